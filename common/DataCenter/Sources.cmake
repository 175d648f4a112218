list(APPEND vx_core_sources
  DataCenter/AllData.cpp
  DataCenter/AudioBuffer.cpp
  DataCenter/AudioBufferIdManager.cpp
  DataCenter/ChunkReader.cpp
  DataCenter/ChunkWriter.cpp
  DataCenter/DataCenter.cpp
  DataCenter/DataSet.cpp
  DataCenter/EffectParameterTable.cpp
  DataCenter/FileFormatManager.cpp
  DataCenter/GlobalData.cpp
  DataCenter/SafeFileWriter.cpp
  DataCenter/SampleData.cpp
  DataCenter/SampleParameterIdConverter.cpp
  DataCenter/SampleSet.cpp
  DataCenter/StoredGlobalSettings.cpp)
