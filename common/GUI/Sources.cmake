# Each area of the interface lists its own sources in GUI/<area>/Sources.cmake.
foreach(area Model Controls Dialogs Main Waveform SamplePage EffectPage PatternPage Windows)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${area}/Sources.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/${area}/Sources.cmake")
  endif()
endforeach()
