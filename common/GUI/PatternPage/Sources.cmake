# The pattern page: its table, the table's cell editors and its look.
list(APPEND vx_gui_sources
  GUI/PatternPage/CustomTableListBox.cpp
  GUI/PatternPage/PatternEditComponent.cpp
  GUI/PatternPage/PatternEditLookAndFeel.cpp
  GUI/PatternPage/SampleNumberSelector.cpp
  GUI/PatternPage/SequenceLengthSelector.cpp
  GUI/PatternPage/SequenceNameEditor.cpp)
