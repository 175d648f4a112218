list(APPEND vx_core_sources
  GUI/MessageDisplay.cpp
  GUI/ReceiveBankSelectionState.cpp
  GUI/WriteBankSelectionState.cpp)
list(APPEND vx_gui_sources
  GUI/JuceModalRunner.cpp
  GUI/MainWindow.cpp)
