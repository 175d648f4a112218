#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/Core/OwnedWindow.h"

class BankMemoryWindow;
class DebugWindow;
class MainWindow;
class PreferencesWindow;
class UsbSessionDialog;

/** The windows the application core opens and drives, made by the window layer.

    The core names its windows but never includes them: the GUI controller,
    the Host and the file manager have the installed factory make each window
    and own it as an OwnedWindow, and change what the main window shows
    through the factory; bringing a window to the front, the key listener and
    centring a dialog use the window's juce::Component. The application
    installs the window layer's factory for its run; tests and benchmarks
    that make windows install it with a ScopedWindowFactory. Without a
    factory no window is made. Message thread only. */
class WindowFactory
{
public:
    virtual ~WindowFactory() = default;

    virtual OwnedWindow<MainWindow> createMainWindow() = 0;
    virtual OwnedWindow<PreferencesWindow> createPreferencesWindow() = 0;
    virtual OwnedWindow<BankMemoryWindow> createBankMemoryWindow() = 0;
    /** The communication dialog under the title. */
    virtual OwnedWindow<UsbSessionDialog> createUsbSessionDialog(const juce::String& title) = 0;
    virtual OwnedWindow<DebugWindow> createDebugWindow() = 0;

    /** The content of the warning shown before data are written to or
        received from the instrument, for a modal dialog. */
    virtual std::unique_ptr<juce::Component> createWriteWarning(bool showDontConfirm, bool isWrite) = 0;
    /** The content of the dialog that asks where received banks are stored. */
    virtual std::unique_ptr<juce::Component> createMultipleFileSelector() = 0;

    /** Whether the main window holds its main component, which shows the
        edit pages, the waveform editor and the overlays. */
    virtual bool hasMainComponent(const MainWindow& window) const = 0;
    /** Shows the edit page: 1 sample, 2 effect, 3 pattern; 0 and 4 none. */
    virtual void changeEditPage(MainWindow& window, int page) = 0;
    virtual void setKeyFocusToCurrentEditComponent(MainWindow& window) = 0;
    virtual void showWaveformEdit(MainWindow& window) = 0;
    virtual void hideWaveformEdit(MainWindow& window) = 0;
    virtual bool isWaveformEditShowing(const MainWindow& window) const = 0;
    virtual void showAboutComponent(MainWindow& window) = 0;
    virtual void hideAboutComponent(MainWindow& window) = 0;
    virtual bool isAboutComponentShowing(const MainWindow& window) const = 0;
    virtual bool isOverlayComponentShowing(const MainWindow& window) const = 0;

    /** The factory in use; null when none is installed. */
    static WindowFactory* getCurrent();
    static void setCurrent(WindowFactory* factory);
};

/** Installs a factory for its lifetime and puts the previous one back after. */
class ScopedWindowFactory
{
public:
    explicit ScopedWindowFactory(WindowFactory* factory) : m_previous(WindowFactory::getCurrent())
    {
        WindowFactory::setCurrent(factory);
    }
    ~ScopedWindowFactory() { WindowFactory::setCurrent(m_previous); }
    ScopedWindowFactory(const ScopedWindowFactory&) = delete;
    ScopedWindowFactory& operator=(const ScopedWindowFactory&) = delete;

private:
    WindowFactory* m_previous;
};
