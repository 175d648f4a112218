# The main window with its main component and About overlay, the bank
# header, the base of the edit pages, the file browser and the command target
# chain, and the factory through which the application core makes and
# drives these windows.
list(APPEND vx_gui_sources
  GUI/Main/AboutComponent.cpp
  GUI/Main/BankCommonComponent.cpp
  GUI/Main/BankCommonLookAndFeel.cpp
  GUI/Main/BankEditBaseComponent.cpp
  GUI/Main/BrowserComponent.cpp
  GUI/Main/BrowserDrag.cpp
  GUI/Main/ChainedCommandTarget.cpp
  GUI/Main/CustomFileListTreeItem.cpp
  GUI/Main/CustomFileTreeComponent.cpp
  GUI/Main/EditorWindowFactory.cpp
  GUI/Main/FolderContentsList.cpp
  GUI/Main/MainComponent.cpp
  GUI/Main/MainMenuBar.cpp
  GUI/Main/MainWindow.cpp
  GUI/Main/NativeDocumentWindow.cpp
  GUI/Main/OverlayComponentHolder.cpp)
