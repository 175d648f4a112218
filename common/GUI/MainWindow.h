#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's main window. */
class MainWindow : public juce::DocumentWindow
{
public:
    static constexpr int kWidth = 794;

    MainWindow();
    ~MainWindow() override;

    void closeButtonPressed() override;
};
