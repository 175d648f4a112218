# The message box front is window-free: the core shows boxes through it.
list(APPEND vx_core_sources
  GUI/Dialogs/MessageDisplay.cpp)
list(APPEND vx_gui_sources
  GUI/Dialogs/JuceModalRunner.cpp)
