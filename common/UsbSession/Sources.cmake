list(APPEND vx_core_sources
  UsbSession/SysExCommand.cpp
  UsbSession/UsbMidiInterpreter.cpp)
