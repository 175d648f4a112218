list(APPEND vx_core_sources
  UsbSession/DeviceChangeNotifier.cpp
  UsbSession/DeviceInquiry.cpp
  UsbSession/DirectUsbAccessBase.cpp
  UsbSession/MidiUsbAccess.cpp
  UsbSession/SysExCommand.cpp
  UsbSession/UsbMidiInterpreter.cpp
  UsbSession/UsbSession.cpp
  UsbSession/UsbSessionManager.cpp
  UsbSession/UsbTiming.cpp)

# The transfer jobs.
list(APPEND vx_core_sources
  UsbSession/AllBankReceive.cpp
  UsbSession/AllBankWrite.cpp
  UsbSession/BankDumpJob.cpp
  UsbSession/BankListReceive.cpp
  UsbSession/BankListWrite.cpp
  UsbSession/BankReceive.cpp
  UsbSession/BankWrite.cpp
  UsbSession/EffectReceive.cpp
  UsbSession/EffectReceiveBase.cpp
  UsbSession/EffectReceiveInternal.cpp
  UsbSession/EffectWrite.cpp
  UsbSession/GlobalReceive.cpp
  UsbSession/GlobalWrite.cpp
  UsbSession/SampleReceive.cpp
  UsbSession/SampleReceiveBase.cpp
  UsbSession/SampleReceiveInternal.cpp
  UsbSession/SampleWrite.cpp
  UsbSession/SelectedBankReceive.cpp
  UsbSession/SelectedBankWrite.cpp
  UsbSession/SequenceReceive.cpp
  UsbSession/SequenceSetReceive.cpp
  UsbSession/SequenceSetWrite.cpp
  UsbSession/SequenceWrite.cpp
  UsbSession/TransferEnvironment.cpp
  UsbSession/TransferJob.cpp)
