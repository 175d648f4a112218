# The main window's parts: the bank header and the base of the edit pages.
list(APPEND vx_gui_sources
  GUI/Main/BankCommonComponent.cpp
  GUI/Main/BankCommonLookAndFeel.cpp
  GUI/Main/BankEditBaseComponent.cpp)
