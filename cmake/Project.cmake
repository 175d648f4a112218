# Helpers for the project's own targets.

# Warning flags for our own code (never for JUCE's).
function(vxgbx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wpedantic
    $<$<BOOL:${VXGBX_WERROR}>:-Werror>)
endfunction()

# A static library of our own code.
function(vxgbx_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  vxgbx_warnings(${target})
endfunction()

# Resources: resources/ is copied to Resources/ beside the executables.
# The editor lands in bin/ with Resources/ beside it.
set(VXGBX_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
set(VXGBX_RESOURCES_DIR "${VXGBX_BIN_DIR}/Resources")
file(GLOB_RECURSE VXGBX_RESOURCE_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/*")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/resources.stamp"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/resources" "${VXGBX_RESOURCES_DIR}"
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/resources.stamp"
  DEPENDS ${VXGBX_RESOURCE_FILES}
  COMMENT "Copying resources")
add_custom_target(vxgbx_resources ALL DEPENDS "${CMAKE_BINARY_DIR}/resources.stamp")

# vxgbx_umockdev_emulator(<out>): the command that runs a program of ours
# against devices emulated by umockdev, for CMAKE_CROSSCOMPILING_EMULATOR:
# umockdev-wrapper, with AddressSanitizer's runtime preloaded before umockdev's
# library in a sanitizer build, since that runtime must come first.
function(vxgbx_umockdev_emulator out)
  find_program(UMOCKDEV_WRAPPER umockdev-wrapper REQUIRED)
  set(command "${UMOCKDEV_WRAPPER}")
  if(VXGBX_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
      OUTPUT_VARIABLE asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(asan_runtime "${asan_runtime}" REALPATH)
    list(APPEND command env "LD_PRELOAD=${asan_runtime}:libumockdev-preload.so.0")
  endif()
  set(${out} "${command}" PARENT_SCOPE)
endfunction()
