# Window-free state of the interface: the core, the actions and the device jobs use it.
list(APPEND vx_core_sources
  GUI/Model/EditJoinCountdown.cpp
  GUI/Model/EditTransactionJoin.cpp
  GUI/Model/ReceiveBankSelectionState.cpp
  GUI/Model/WaveEdgeScroll.cpp
  GUI/Model/WaveGraphBase.cpp
  GUI/Model/WaveGraphViewInfo.cpp
  GUI/Model/WaveSelectedStatus.cpp
  GUI/Model/WriteBankSelectionState.cpp)
