list(APPEND vx_core_sources
  GUI/MessageDisplay.cpp
  GUI/ReceiveBankSelectionState.cpp
  GUI/ThreadRunningDialog.cpp
  GUI/WriteBankSelectionState.cpp)
list(APPEND vx_gui_sources
  GUI/BankMemoryWindow.cpp
  GUI/ChainedCommandTarget.cpp
  GUI/JuceModalRunner.cpp
  GUI/MainComponent.cpp
  GUI/MainWindow.cpp
  GUI/ModalWindowWithNoCloseButton.cpp
  GUI/MultipleFileSelectorComponent.cpp
  GUI/PreferencesWindow.cpp
  GUI/ProgressBarComponent.cpp
  GUI/ThreadRunningDialogComponent.cpp
  GUI/ToolWindow.cpp
  GUI/UsbSessionDialog.cpp
  GUI/WriteWarningComponent.cpp)
