list(APPEND vx_core_sources
  Base/BaseUtilities.cpp
  Base/MessageEngine.cpp
  Base/ModalBracket.cpp
  Base/ModalRunner.cpp
  Base/PreferencesFolder.cpp
  Base/StringTable.cpp
  Base/ThreadRunningAction.cpp)
