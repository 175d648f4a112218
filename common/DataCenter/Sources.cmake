list(APPEND vx_core_sources
  DataCenter/AllData.cpp
  DataCenter/DataCenter.cpp)
