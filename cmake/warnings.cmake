# Applied to every target of ours through bv_options; third-party headers come in as SYSTEM.
add_library(bv_options INTERFACE)
target_compile_options(bv_options INTERFACE -Wall -Wextra -Wpedantic)
if(BV_WERROR)
  target_compile_options(bv_options INTERFACE -Werror)
endif()
if(BV_SANITIZE)
  target_compile_options(bv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(bv_options INTERFACE -fsanitize=address,undefined)
endif()
# Standalone Asio, no Boost; coroutines are C++20 and on by default in C++23 mode.
target_compile_definitions(bv_options INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
