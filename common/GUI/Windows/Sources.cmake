# The bank memory window and its tabs, the preferences window with its
# pages, and the debug window.
list(APPEND vx_gui_sources
  GUI/Windows/AudioPreferencesComponent.cpp
  GUI/Windows/BankMemoryBackupAllComponent.cpp
  GUI/Windows/BankMemoryCommandTab.cpp
  GUI/Windows/BankMemoryMainComponent.cpp
  GUI/Windows/BankMemoryReceiveBankComponent.cpp
  GUI/Windows/BankMemoryRestoreAllComponent.cpp
  GUI/Windows/BankMemoryTabParts.cpp
  GUI/Windows/BankMemoryWindow.cpp
  GUI/Windows/BankMemoryWriteBankComponent.cpp
  GUI/Windows/CommonPreferencesComponent.cpp
  GUI/Windows/DebugCoreComponent.cpp
  GUI/Windows/DebugEffectComponent.cpp
  GUI/Windows/DebugListComponentBase.cpp
  GUI/Windows/DebugMainComponent.cpp
  GUI/Windows/DebugWindow.cpp
  GUI/Windows/GlobalEditPage.cpp
  GUI/Windows/ModelessWindow.cpp
  GUI/Windows/PreferencesBaseComponent.cpp
  GUI/Windows/PreferencesDialogComponent.cpp
  GUI/Windows/PreferencesWindow.cpp)
