# The waveform layers: the drawing of a sample, the selection overlay and the
# start/end marker bar.
list(APPEND vx_gui_sources
  GUI/Waveform/WaveMonoGraphComponent.cpp
  GUI/Waveform/WaveOperationComponent.cpp
  GUI/Waveform/WaveRangeComponent.cpp
  GUI/Waveform/WaveStereoGraphComponent.cpp)
list(APPEND vx_gui_sources
  GUI/Waveform/WaveGraphComponent.cpp
  GUI/Waveform/WaveformEditComponent.cpp
  GUI/Waveform/WaveformEditLookAndFeel.cpp)
