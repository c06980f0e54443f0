# The Windows cross build (preset "windows"): core, the platform layer's Windows realisations,
# the diagnostics report's rules and their tests, run under Wine. What needs libcurl, libsodium,
# GTK or WebKit has no Windows build here.

# nlohmann/json is header-only. Its folder alone is put on the include path, so the build
# machine's other headers cannot shadow the Windows ones.
find_path(BV_NLOHMANN_INCLUDE nlohmann/json.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(bv_forwarded_include ${CMAKE_BINARY_DIR}/forwarded-include)
file(MAKE_DIRECTORY ${bv_forwarded_include})
file(CREATE_LINK ${BV_NLOHMANN_INCLUDE}/nlohmann ${bv_forwarded_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${bv_forwarded_include})

if(BV_BUILD_TESTS)
  # GoogleTest from Debian's sources, built with the same cross compiler.
  set(BV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${BV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)  # GTest::*

  # ctest starts every test program through Wine, in a prefix of this build folder that
  # scripts/test-windows makes anew for each run.
  find_program(BV_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)
  set(BV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The programs use the compiler's runtime DLLs, found through WINEPATH: GCC 12 cannot link
  # libstdc++ statically in C++23 mode (type_info::operator== is defined twice).
  set(bv_runtime_dirs "")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE dll_path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dll_dir ${dll_path} DIRECTORY)
    get_filename_component(dll_dir ${dll_dir} REALPATH)
    list(APPEND bv_runtime_dirs Z:${dll_dir})  # Wine's drive Z: is the build machine's /
  endforeach()
  list(REMOVE_DUPLICATES bv_runtime_dirs)
  set(BV_WINE_PATH "${bv_runtime_dirs}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/run-under-wine.in ${CMAKE_BINARY_DIR}/run-under-wine
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine)
endif()

add_subdirectory(src)
if(BV_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
