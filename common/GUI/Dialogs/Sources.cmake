# The message box front is window-free: the core shows boxes through it.
list(APPEND vx_core_sources
  GUI/Dialogs/MessageDisplay.cpp)
list(APPEND vx_gui_sources
  GUI/Dialogs/FileChooserBox.cpp
  GUI/Dialogs/FrameworkChooserRoute.cpp
  GUI/Dialogs/JuceModalRunner.cpp
  GUI/Dialogs/ModalDialogWindow.cpp
  GUI/Dialogs/ModalWindowHook.cpp)
# The progress dialog's handle goes through the modal seam, so the core
# runs it without knowing the window.
list(APPEND vx_core_sources
  GUI/Dialogs/ThreadRunningDialog.cpp)
list(APPEND vx_gui_sources
  GUI/Dialogs/ModalWindowWithNoCloseButton.cpp
  GUI/Dialogs/MultipleFileSelectorComponent.cpp
  GUI/Dialogs/ProgressBarComponent.cpp
  GUI/Dialogs/ThreadRunningDialogComponent.cpp
  GUI/Dialogs/UsbSessionDialog.cpp
  GUI/Dialogs/UsbSessionDialogComponent.cpp
  GUI/Dialogs/WriteWarningComponent.cpp)
