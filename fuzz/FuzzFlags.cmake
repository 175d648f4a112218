# Compiler flags of the fuzz build: every library is instrumented for
# libFuzzer's coverage and built with AddressSanitizer and UBSan, so that the
# targets find faults in our code and in the JUCE readers it calls.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VXGBX_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr
  -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
