# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<name> -P embed_file.cmake
# Writes a source defining `std::span<const unsigned char> bv::<FUNCTION>()` over the file's bytes.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
     "// Generated at build time; do not edit.\n"
     "#include <span>\n\n"
     "namespace bv {\n\n"
     "std::span<const unsigned char> ${FUNCTION}();\n\n"
     "std::span<const unsigned char> ${FUNCTION}() {\n"
     "  static const unsigned char data[] = {\n${bytes}0};\n"
     "  return {data, sizeof(data) - 1};\n"
     "}\n\n"
     "}  // namespace bv\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
