# The sample page: its parameter panel and the knobs of it.
list(APPEND vx_gui_sources
  GUI/SamplePage/SampleCenterParameterKnob.cpp
  GUI/SamplePage/SampleEditComponent.cpp
  GUI/SamplePage/SampleEditLookAndFeel.cpp
  GUI/SamplePage/SampleLevelParameterKnob.cpp
  GUI/SamplePage/SamplePanParameterKnob.cpp
  GUI/SamplePage/SampleParameterEditComponent.cpp
  GUI/SamplePage/SampleParameterKnob.cpp
  GUI/SamplePage/SamplePitchParameterKnob.cpp)
