# The effect page: the page itself, its parameter panel with the layout
# table, and the effect parameter knobs.
list(APPEND vx_gui_sources
  GUI/EffectPage/EffectEditComponent.cpp)
