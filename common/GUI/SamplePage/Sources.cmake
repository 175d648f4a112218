# The sample page: the sample select keyboard, the parameter panel and its knobs.
list(APPEND vx_gui_sources
  GUI/SamplePage/DraggableKeyboard.cpp
  GUI/SamplePage/SampleCenterParameterKnob.cpp
  GUI/SamplePage/SampleEditComponent.cpp
  GUI/SamplePage/SampleEditLookAndFeel.cpp
  GUI/SamplePage/SampleLevelParameterKnob.cpp
  GUI/SamplePage/SamplePanParameterKnob.cpp
  GUI/SamplePage/SampleParameterEditComponent.cpp
  GUI/SamplePage/SampleParameterKnob.cpp
  GUI/SamplePage/SamplePitchParameterKnob.cpp
  GUI/SamplePage/SampleSelectComponent.cpp)
