list(APPEND vx_core_sources
  DataCenter/AllData.cpp
  DataCenter/AudioBuffer.cpp
  DataCenter/AudioBufferIdManager.cpp
  DataCenter/BankChunkCopier.cpp
  DataCenter/BankData.cpp
  DataCenter/BankDataInformation.cpp
  DataCenter/BankParameter.cpp
  DataCenter/BankSet.cpp
  DataCenter/ChunkReader.cpp
  DataCenter/ChunkWriter.cpp
  DataCenter/CurrentBankEdits.cpp
  DataCenter/DataCenter.cpp
  DataCenter/DataSet.cpp
  DataCenter/EffectData.cpp
  DataCenter/EffectParameterAccessor.cpp
  DataCenter/EffectParameterIdConverter.cpp
  DataCenter/EffectParameterTable.cpp
  DataCenter/FileBasedStoredBankData.cpp
  DataCenter/FileFormatManager.cpp
  DataCenter/FsConverterFactory.cpp
  DataCenter/GlobalData.cpp
  DataCenter/MemoryBasedStoredBankData.cpp
  DataCenter/SampleData.cpp
  DataCenter/SampleDataAudioPlayerInput.cpp
  DataCenter/SampleDataAudioRecorderOutput.cpp
  DataCenter/LargePageAdvice.cpp
  DataCenter/SampleDataFsConverter.cpp
  DataCenter/SampleOperator.cpp
  DataCenter/SampleParameterIdConverter.cpp
  DataCenter/SampleSet.cpp
  DataCenter/SequenceData.cpp
  DataCenter/SequenceSet.cpp
  DataCenter/StoredBankData.cpp
  DataCenter/StoredGlobalSettings.cpp
  # The per-user temporary folder, the stored banks' folder and the
  # clipboard's file store: Linux layers that the data model needs, kept
  # with the platform code.
  ../platform/userstore/ClipboardFileStore.cpp
  ../platform/userstore/StoredBankFolder.cpp
  ../platform/userstore/UserTemporaryFolder.cpp)
list(APPEND vx_core_sources
  DataCenter/SequenceDataExporter.cpp
  DataCenter/SequenceDataImporter.cpp
  DataCenter/SmfExportConverter.cpp
  DataCenter/SmfImportConverter.cpp)
list(APPEND vx_core_sources
  DataCenter/AiffSampleImporter.cpp
  DataCenter/JuceFormatSampleImporter.cpp
  DataCenter/JuceSampleImporter.cpp
  DataCenter/SampleExporter.cpp
  DataCenter/SampleFileFilter.cpp
  DataCenter/SampleImportExportManager.cpp
  DataCenter/SampleImporter.cpp
  DataCenter/SampleImporterAudioPlayerInput.cpp
  DataCenter/ThreadRunningSampleImporter.cpp
  DataCenter/WaveSampleImporter.cpp)
