list(APPEND vx_core_sources
  Core/DebugLogger.cpp
  Core/DoubleDensityImage.cpp
  Core/FontManager.cpp
  Core/ImageResourceManager.cpp
  Core/LifecycleJournal.cpp
  Core/OpenRequestQueue.cpp
  Core/PreferencesData.cpp
  Core/TransmitNoticeManager.cpp
  Core/Utilities.cpp
  Core/WindowFactory.cpp)
list(APPEND vx_gui_sources
  Core/ActionManager.cpp
  Core/FileDiscardChecker.cpp
  Core/FileManager.cpp
  Core/GuiController.cpp
  Core/Host.cpp
  Core/MenuBarManager.cpp)
