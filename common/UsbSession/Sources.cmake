list(APPEND vx_core_sources
  UsbSession/DirectUsbAccessBase.cpp
  UsbSession/SysExCommand.cpp
  UsbSession/UsbMidiInterpreter.cpp
  UsbSession/UsbTiming.cpp)
