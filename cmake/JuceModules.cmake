# Builds the JUCE modules from Debian's juce-modules-source-data as two static
# libraries: juce_headless (no display needed) and juce_modules (the GUI part).
# Every translation unit sees one and the same set of JUCE definitions.

set(VXGBX_JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "JUCE modules folder")
if(NOT EXISTS "${VXGBX_JUCE_MODULES_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE modules not found in ${VXGBX_JUCE_MODULES_DIR}; run scripts/setup")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VXDEPS REQUIRED IMPORTED_TARGET
  zlib libpng libjpeg freetype2 alsa flac vorbis vorbisenc vorbisfile ogg)
find_package(Threads REQUIRED)

set(VXGBX_JUCE_HEADLESS_MODULES
  juce_core juce_events juce_data_structures juce_audio_basics
  juce_audio_formats juce_audio_devices juce_graphics)
set(VXGBX_JUCE_GUI_MODULES
  juce_gui_basics juce_gui_extra juce_audio_processors juce_audio_utils)

add_library(juce_config INTERFACE)
target_include_directories(juce_config SYSTEM INTERFACE "${VXGBX_JUCE_MODULES_DIR}")
target_compile_definitions(juce_config INTERFACE
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_LOG_ASSERTIONS=1
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  JUCE_JACK=1
  $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1>)
foreach(module IN LISTS VXGBX_JUCE_HEADLESS_MODULES VXGBX_JUCE_GUI_MODULES)
  target_compile_definitions(juce_config INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_link_libraries(juce_config INTERFACE
  PkgConfig::VXDEPS Threads::Threads ${CMAKE_DL_LIBS} rt)

include("${CMAKE_CURRENT_LIST_DIR}/JucePatches.cmake")

function(vxgbx_juce_sources out)
  set(sources)
  foreach(module IN LISTS ARGN)
    file(GLOB module_sources "${VXGBX_JUCE_MODULES_DIR}/${module}/${module}*.cpp")
    if(module STREQUAL "juce_events")
      set(module_sources "${VXGBX_JUCE_EVENTS_UNITY}")
    elseif(module STREQUAL "juce_gui_basics")
      set(module_sources "${VXGBX_JUCE_GUI_BASICS_UNITY}")
    elseif(module STREQUAL "juce_audio_utils")
      set(module_sources "${VXGBX_JUCE_AUDIO_UTILS_UNITY}")
    endif()
    list(APPEND sources ${module_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

vxgbx_juce_sources(juce_headless_sources ${VXGBX_JUCE_HEADLESS_MODULES})
add_library(juce_headless STATIC ${juce_headless_sources})
target_link_libraries(juce_headless PUBLIC juce_config)
target_compile_options(juce_headless PRIVATE -w)

vxgbx_juce_sources(juce_gui_sources ${VXGBX_JUCE_GUI_MODULES})
add_library(juce_modules STATIC ${juce_gui_sources})
target_link_libraries(juce_modules PUBLIC juce_headless)
target_compile_options(juce_modules PRIVATE -w)

# JACK's patchbays list the editor's client by the editor's name (the audio
# devices module names it "JUCEJack" unless told otherwise). Only that module
# reads the name, so only its translation unit gets it.
set_source_files_properties("${VXGBX_JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
  PROPERTIES COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=\"vexaGRAINBOX Editor\"")
