#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/ChainedCommandTarget.h"

class CustomLookAndFeel;
class MainComponent;
class MenuBarManager;

/** The application's main window, with the menu bar. */
class MainWindow : public juce::DocumentWindow, public ChainedCommandTarget
{
public:
    static constexpr int kWidth = 794;

    MainWindow();
    ~MainWindow() override;

    MainComponent* getMainComponent() const;

    /** Shows the waveform editor and re-applies the window size. */
    void showWaveformEdit();
    /** Hides the waveform editor and re-applies the window size. */
    void hideWaveformEdit();
    bool isWaveformEditShowing() const;

    void setKeyFocusToCurrentEditComponent();

    /** Nothing while a modal dialog is showing; otherwise quits when the
        question about unsaved data allows it. */
    void closeButtonPressed() override;

    MenuBarManager* getMenuBarManager() const { return m_menuBar.get(); }

private:
    void applyWindowSize();

    std::unique_ptr<CustomLookAndFeel> m_lookAndFeel;
    std::unique_ptr<MenuBarManager> m_menuBar;
};
