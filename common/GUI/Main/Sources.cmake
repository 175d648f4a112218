# The main window's parts: the bank header, the base of the edit pages and
# the file browser.
list(APPEND vx_gui_sources
  GUI/Main/BankCommonComponent.cpp
  GUI/Main/BankCommonLookAndFeel.cpp
  GUI/Main/BankEditBaseComponent.cpp
  GUI/Main/BrowserComponent.cpp
  GUI/Main/CustomFileListTreeItem.cpp
  GUI/Main/CustomFileTreeComponent.cpp)
