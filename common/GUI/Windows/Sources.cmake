# The bank memory window and its tabs.
list(APPEND vx_gui_sources
  GUI/Windows/BankMemoryBackupAllComponent.cpp
  GUI/Windows/BankMemoryMainComponent.cpp
  GUI/Windows/BankMemoryReceiveBankComponent.cpp
  GUI/Windows/BankMemoryRestoreAllComponent.cpp
  GUI/Windows/BankMemoryTabParts.cpp
  GUI/Windows/BankMemoryWindow.cpp
  GUI/Windows/BankMemoryWriteBankComponent.cpp)
