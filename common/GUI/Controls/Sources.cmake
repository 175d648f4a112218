# Shared controls: the look and feel, the base component, the combo box, the
# knobs and image buttons, the memory size bar and the peak meters.
list(APPEND vx_gui_sources
  GUI/Controls/BaseComponent.cpp
  GUI/Controls/BoxLookAndFeel.cpp
  GUI/Controls/BlinkImageButton.cpp
  GUI/Controls/CustomComboBox.cpp
  GUI/Controls/CustomLookAndFeel.cpp
  GUI/Controls/ImageKnob.cpp
  GUI/Controls/ImageToggleButton.cpp
  GUI/Controls/MemorySizeBar.cpp
  GUI/Controls/OnOffButton.cpp
  GUI/Controls/ParameterKnob.cpp
  GUI/Controls/PeakMeterBar.cpp
  GUI/Controls/PeakMeterMonoComponent.cpp
  GUI/Controls/PopupMenuStyle.cpp
  GUI/Controls/StereoPeakMeter.cpp)
# The value sliders and the mouse mediator, for panels that place them.
list(APPEND vx_gui_sources
  GUI/Controls/AmpLevelSlider.cpp
  GUI/Controls/ComponentMouseMediator.cpp
  GUI/Controls/ParameterValueTables.cpp
  GUI/Controls/PitchSlider.cpp)
# The three-image background of the page panels.
list(APPEND vx_gui_sources
  GUI/Controls/PanelBackground.cpp)
# The mark that follows the keyboard focus, and the tooltip window.
list(APPEND vx_gui_sources
  GUI/Controls/EditorTooltip.cpp
  GUI/Controls/FocusMark.cpp)
