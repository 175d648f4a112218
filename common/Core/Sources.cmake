list(APPEND vx_core_sources
  Core/DebugLogger.cpp
  Core/DoubleDensityImage.cpp
  Core/FontManager.cpp
  Core/ImageResourceManager.cpp
  Core/LifecycleJournal.cpp
  Core/MessageEngine.cpp
  Core/ModalRunner.cpp
  Core/OpenRequestQueue.cpp
  Core/PreferencesData.cpp
  Core/StringTable.cpp
  Core/ThreadRunningAction.cpp
  Core/TransmitNoticeManager.cpp
  Core/Utilities.cpp)
list(APPEND vx_gui_sources
  Core/ActionManager.cpp
  Core/DataFileLoader.cpp
  Core/DataFileSaver.cpp
  Core/FileChoosers.cpp
  Core/FileDiscardChecker.cpp
  Core/FileManager.cpp
  Core/FileWarnings.cpp
  Core/GuiController.cpp
  Core/Host.cpp
  Core/MenuBarManager.cpp
  Core/SampleAndPatternFiles.cpp)
