list(APPEND vx_core_sources
  GUI/MessageDisplay.cpp
  GUI/ReceiveBankSelectionState.cpp
  GUI/WriteBankSelectionState.cpp)
list(APPEND vx_gui_sources
  GUI/BankMemoryWindow.cpp
  GUI/JuceModalRunner.cpp
  GUI/MainComponent.cpp
  GUI/MainWindow.cpp
  GUI/PreferencesWindow.cpp
  GUI/ToolWindow.cpp
  GUI/UsbSessionDialog.cpp
  GUI/WriteWarningComponent.cpp)
