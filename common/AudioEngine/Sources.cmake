list(APPEND vx_core_sources
  AudioEngine/AudioPreferences.cpp)
