#pragma once

#include "common/Core/WindowFactory.h"

/** The window layer's side of WindowFactory: makes the editor's real
    windows and dialog contents, and drives the main window for the
    application core. The application installs one for its run; so do the
    GUI tests' main and the benchmarks that make windows. */
class EditorWindowFactory : public WindowFactory
{
public:
    OwnedWindow<MainWindow> createMainWindow() override;
    OwnedWindow<PreferencesWindow> createPreferencesWindow() override;
    OwnedWindow<BankMemoryWindow> createBankMemoryWindow() override;
    OwnedWindow<UsbSessionDialog> createUsbSessionDialog(const juce::String& title) override;
    OwnedWindow<DebugWindow> createDebugWindow() override;

    std::unique_ptr<juce::Component> createWriteWarning(bool showDontConfirm, bool isWrite) override;
    std::unique_ptr<juce::Component> createMultipleFileSelector() override;

    bool hasMainComponent(const MainWindow& window) const override;
    void changeEditPage(MainWindow& window, int page) override;
    void setKeyFocusToCurrentEditComponent(MainWindow& window) override;
    void showWaveformEdit(MainWindow& window) override;
    void hideWaveformEdit(MainWindow& window) override;
    bool isWaveformEditShowing(const MainWindow& window) const override;
    void showAboutComponent(MainWindow& window) override;
    void hideAboutComponent(MainWindow& window) override;
    bool isAboutComponentShowing(const MainWindow& window) const override;
    bool isOverlayComponentShowing(const MainWindow& window) const override;
};
