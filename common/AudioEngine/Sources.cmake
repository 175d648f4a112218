list(APPEND vx_core_sources
  AudioEngine/AudioEngine.cpp
  AudioEngine/AudioPlayerManager.cpp
  AudioEngine/AudioPreferences.cpp
  AudioEngine/PcmRingBuffer.cpp
  AudioEngine/PreviewPlayer.cpp
  AudioEngine/SamplePlayer.cpp
  AudioEngine/V4807AudioDeviceManager.cpp)
