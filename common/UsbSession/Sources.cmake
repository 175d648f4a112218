list(APPEND vx_core_sources
  UsbSession/DeviceChangeNotifier.cpp
  UsbSession/DeviceInquiry.cpp
  UsbSession/DirectUsbAccessBase.cpp
  UsbSession/SysExCommand.cpp
  UsbSession/UsbMidiInterpreter.cpp
  UsbSession/UsbSession.cpp
  UsbSession/UsbSessionManager.cpp
  UsbSession/UsbTiming.cpp)
