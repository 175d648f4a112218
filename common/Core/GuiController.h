#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <memory>

#include "common/Base/ModalBracket.h"
#include "common/Core/OwnedWindow.h"
#include "common/Core/TransmitNoticeManager.h"

class BankMemoryWindow;
class MainWindow;
class PreferencesWindow;
class UsbSessionDialog;

/** The one owner of the application's windows and of the modal-dialog flag.

    It holds the main window, the preferences and bank memory windows and the
    communication dialog, knows the current edit page, shows and hides the
    waveform editor and the About overlay, and owns the transmit notices.
    The windows are made and the main window driven through the installed
    WindowFactory; without one, no window is made.
    Every modal interaction is bracketed by the modal flag: while it is held a
    second modal dialog is not shown, quitting and closing windows are refused
    and every command is disabled. Message thread only. */
class GuiController : public juce::MessageListener, public ModalBracket
{
public:
    /** The window that started the running communication session. */
    enum UsbSessionType
    {
        mainWindowSession = 0,
        bankMemoryWindowSession = 1,
        preferencesWindowSession = 2
    };

    GuiController();
    ~GuiController() override;

    bool createMainWindow();
    MainWindow* getMainWindow() const { return m_mainWindow.get(); }
    /** The main window as a component: for key listeners and dialogs centred on it. */
    juce::Component* getMainWindowComponent() const { return m_mainWindow.getComponent(); }
    void bringToFrontMainWindow();

    /** 1 sample, 2 effect, 3 pattern page; 0 and 4 show none. Ignored without a
        main component, for the current page, outside 0 to 4 and under an overlay. */
    void changeEditPage(int page);
    int getCurrentEditPage() const { return m_currentEditPage; }
    void setKeyFocusToCurrentEditComponent();

    void showWaveformEdit();
    void hideWaveformEdit();
    bool isWaveformEditShowing() const;
    /** Shows or hides the waveform editor after the preference "ShowWaveformEditor". */
    void changeWaveformEditorShowing();

    void showAboutComponent();
    void hideAboutComponent();
    bool isAboutComponentShowing() const;
    bool isOverlayComponentShowing() const;

    void showBankSelect() {}
    void hideBankSelect() {}
    bool isBankSelectShowing() const { return false; }

    void showPreferencesDialog();
    void hidePreferencesDialog();
    bool isPreferencesDialogShowing() const { return m_preferencesWindow != nullptr; }
    void bringToFrontPreferencesDialog();
    PreferencesWindow* getPreferencesWindow() const { return m_preferencesWindow.get(); }

    void showBankMemoryManageWindow();
    void hideBankMemoryManageWindow();
    bool isBankMemoryManageWindowShowing() const { return m_bankMemoryWindow != nullptr; }
    void bringToFrontBankMemoryManageWindow();
    BankMemoryWindow* getBankMemoryWindow() const { return m_bankMemoryWindow.get(); }

    /** Takes the modal flag; false when another modal dialog holds it. */
    bool openModalDialog() override
    {
        if (m_modalDialogShowing)
            return false;
        setModalDialogShowing(true);
        return true;
    }
    void closeModalDialog() override { setModalDialogShowing(false); }
    bool isModalDialogShowing() const { return m_modalDialogShowing; }

    /** Releases a modal flag that was taken with openModalDialog(), also when
        the scope is left by an exception. */
    using ModalDialogScope = ModalBracket::Scope;

    /** Shows the communication dialog and holds the modal flag until
        hideUsbSessionDialog(); nothing when a dialog or the flag is up. */
    void showUsbSessionDialog(const juce::String& title, UsbSessionType type);
    /** Closes the communication dialog, frees the modal flag and brings the
        window that started the session to the front, when it is still open. */
    void hideUsbSessionDialog();
    bool isUsbSessionDialogShowing() const { return m_usbSessionDialog != nullptr; }
    UsbSessionDialog* getUsbSessionDialog() const { return m_usbSessionDialog.get(); }

    /** The warning before data is written to the instrument, run modally
        inside the bracket; true when it was confirmed. False at once while
        another modal dialog is showing. */
    bool openWriteWarningDialog(bool showDontConfirm, bool isWrite);

    TransmitNoticeManager* getTransmitNoticeManager() const { return m_transmitNotices.get(); }

    void handleMessage(const juce::Message& message) override;

private:
    /** Command-bound buttons follow their commands' enablement, which the
        flag changes: they are told on every change. The Host hears when the
        flag goes, to open the files that waited for it. */
    void setModalDialogShowing(bool showing)
    {
        if (m_modalDialogShowing == showing)
            return;
        m_modalDialogShowing = showing;
        if (m_commandStatusChanged)
            m_commandStatusChanged();
        if (!showing && m_modalDialogClosed)
            m_modalDialogClosed();
    }

    OwnedWindow<MainWindow> m_mainWindow;
    OwnedWindow<PreferencesWindow> m_preferencesWindow;
    OwnedWindow<BankMemoryWindow> m_bankMemoryWindow;
    OwnedWindow<UsbSessionDialog> m_usbSessionDialog;
    int m_currentEditPage = 0;
    bool m_modalDialogShowing = false;
    std::function<void()> m_commandStatusChanged;
    std::function<void()> m_modalDialogClosed;
    std::unique_ptr<TransmitNoticeManager> m_transmitNotices;
    UsbSessionType m_usbSessionType = mainWindowSession;

    JUCE_DECLARE_NON_COPYABLE(GuiController)
};
