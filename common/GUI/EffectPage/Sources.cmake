# The effect page: the page itself, its parameter panel with the layout
# table, and the effect parameter knobs.
list(APPEND vx_gui_sources
  GUI/EffectPage/EffectEditComponent.cpp
  GUI/EffectPage/EffectEditLookAndFeel.cpp
  GUI/EffectPage/EffectParameterBaseKnob.cpp
  GUI/EffectPage/EffectParameterEditComponent.cpp
  GUI/EffectPage/EffectParameterKnob.cpp
  GUI/EffectPage/EffectParameterSlider.cpp
  GUI/EffectPage/EffectPopupParameterKnob.cpp
  GUI/EffectPage/FxKnobAssignTable.cpp
  GUI/EffectPage/TabledEffectParameterLayout.cpp)
