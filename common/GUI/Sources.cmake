list(APPEND vx_core_sources
  GUI/ThreadRunningDialog.cpp)
list(APPEND vx_gui_sources
  GUI/BankMemoryWindow.cpp
  GUI/ChainedCommandTarget.cpp
  GUI/MainComponent.cpp
  GUI/MainWindow.cpp
  GUI/ModalWindowWithNoCloseButton.cpp
  GUI/MultipleFileSelectorComponent.cpp
  GUI/ProgressBarComponent.cpp
  GUI/ThreadRunningDialogComponent.cpp
  GUI/ToolWindow.cpp
  GUI/UsbSessionDialog.cpp
  GUI/WriteWarningComponent.cpp)

# Each area of the interface lists its own sources in GUI/<area>/Sources.cmake.
foreach(area Model Controls Dialogs Main Waveform SamplePage EffectPage PatternPage Windows)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${area}/Sources.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/${area}/Sources.cmake")
  endif()
endforeach()
