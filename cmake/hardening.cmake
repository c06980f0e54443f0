# The hardening a Debian package gets from its build flags, for every target of the Linux
# build (the Windows cross build does not include this file): a stack canary in functions
# with arrays or address-taken locals, checked libc calls where the optimiser knows a
# buffer's size, a position-independent program, and the relocations resolved at start and
# then made read-only. tests/hardening reads the release binary for them.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_options(bv_options INTERFACE -fstack-protector-strong)
# The checks need optimisation; a compiler that defines the macro itself would warn of a
# redefinition without the -U.
target_compile_options(bv_options INTERFACE "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_link_options(bv_options INTERFACE LINKER:-z,relro,-z,now)
