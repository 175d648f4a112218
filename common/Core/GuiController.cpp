/*
 * Owns the application's windows and passes work on the main window to the installed
 * WindowFactory, so this code handles state and order rather than drawing. Windows are made on
 * request and deleted by the hide methods, which handleMessage() also calls when a close message
 * arrives. The communication dialog and the write warning both take the modal flag first; the
 * former keeps it across messages, the latter only for one call. The edit page and the waveform
 * editor are linked, since the editor is shown on page 1 only.
 */
#include "common/Core/GuiController.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Base/ModalRunner.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/Core/WindowFactory.h"

namespace
{
/** The installed factory, when there is a main window for it to drive. */
WindowFactory* driverOf(const OwnedWindow<MainWindow>& window)
{
    // A non-null result also proves that the main window exists, which is why callers dereference
    // m_mainWindow.get() after testing only the factory.
    return window.get() != nullptr ? WindowFactory::getCurrent() : nullptr;
}
} // namespace

GuiController::GuiController() : m_transmitNotices(std::make_unique<TransmitNoticeManager>())
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    // Both callbacks look the Host up on each call instead of keeping a pointer, so a change of
    // the flag while there is no Host does nothing.
    m_commandStatusChanged = []
    {
        if (auto* host = CTBXSingleton<Host>::sm_pInstance)
            if (auto* commands = host->getCommandManager())
                commands->commandStatusChanged();
    };
    m_modalDialogClosed = []
    {
        if (auto* host = CTBXSingleton<Host>::sm_pInstance)
            host->modalDialogClosed();
    };
}

GuiController::~GuiController()
{
    // The order is spelled out because the members' own reverse order would destroy
    // m_transmitNotices before the windows, as it is declared after them. Here it goes last.
    m_preferencesWindow.reset();
    m_bankMemoryWindow.reset();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_usbSessionDialog.reset();
    m_mainWindow.reset();
    m_transmitNotices.reset();
}

bool GuiController::createMainWindow()
{
    auto* windows = WindowFactory::getCurrent();
    if (windows == nullptr)
        return false;
    m_mainWindow = windows->createMainWindow();
    if (m_mainWindow == nullptr)
        return false;
    // The page starts at 0, so this counts as a change. It has to come before the next call, which
    // shows the waveform editor only on page 1.
    changeEditPage(1);
    changeWaveformEditorShowing();
    return true;
}

void GuiController::bringToFrontMainWindow()
{
    if (auto* window = m_mainWindow.getComponent())
        window->toFront(true);
}

void GuiController::changeEditPage(int page)
{
    auto* windows = driverOf(m_mainWindow);
    // The null test must stay first, since the later terms dereference both the factory and the
    // main window.
    if (windows == nullptr || !windows->hasMainComponent(*m_mainWindow.get()) || page == m_currentEditPage ||
        page < 0 || page > 4 || windows->isOverlayComponentShowing(*m_mainWindow.get()))
        return;
    // Stored before the factory is called, so code that runs during the switch already reads the
    // new page.
    m_currentEditPage = page;
    windows->changeEditPage(*m_mainWindow.get(), page);
}

void GuiController::setKeyFocusToCurrentEditComponent()
{
    if (auto* windows = driverOf(m_mainWindow))
        windows->setKeyFocusToCurrentEditComponent(*m_mainWindow.get());
}

void GuiController::showWaveformEdit()
{
    auto* windows = driverOf(m_mainWindow);
    if (m_currentEditPage == 1 && windows != nullptr)
        windows->showWaveformEdit(*m_mainWindow.get());
}

void GuiController::hideWaveformEdit()
{
    auto* windows = driverOf(m_mainWindow);
    // Off page 1 nothing is hidden and the sample is not stopped either.
    if (m_currentEditPage != 1 || windows == nullptr)
        return;
    windows->hideWaveformEdit(*m_mainWindow.get());
    if (auto* player = getAudioPlayerManager())
        player->stopSample();
}

bool GuiController::isWaveformEditShowing() const
{
    auto* windows = driverOf(m_mainWindow);
    return windows != nullptr && windows->isWaveformEditShowing(*m_mainWindow.get());
}

void GuiController::changeWaveformEditorShowing()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return;
    // The preference alone does not show the editor: with it on and page 3 current, nothing
    // happens. The showing test keeps an editor that is already up from being shown again.
    if (preferences->m_showWaveformEditor)
    {
        auto* windows = driverOf(m_mainWindow);
        if (!isWaveformEditShowing() && m_currentEditPage == 1 && windows != nullptr)
            windows->showWaveformEdit(*m_mainWindow.get());
    }
    else if (isWaveformEditShowing())
    {
        hideWaveformEdit();
    }
}

void GuiController::showAboutComponent()
{
    if (auto* windows = driverOf(m_mainWindow))
        windows->showAboutComponent(*m_mainWindow.get());
}

void GuiController::hideAboutComponent()
{
    if (auto* windows = driverOf(m_mainWindow))
        windows->hideAboutComponent(*m_mainWindow.get());
}

bool GuiController::isAboutComponentShowing() const
{
    auto* windows = driverOf(m_mainWindow);
    return windows != nullptr && windows->isAboutComponentShowing(*m_mainWindow.get());
}

bool GuiController::isOverlayComponentShowing() const
{
    auto* windows = driverOf(m_mainWindow);
    return windows != nullptr && windows->isOverlayComponentShowing(*m_mainWindow.get());
}

void GuiController::showPreferencesDialog()
{
    // There is one window at most: a second request raises the existing one, and
    // hidePreferencesDialog() must empty the owner before a new one can be made.
    if (m_preferencesWindow != nullptr)
        m_preferencesWindow.getComponent()->toFront(true);
    else if (auto* windows = WindowFactory::getCurrent())
        m_preferencesWindow = windows->createPreferencesWindow();
}

void GuiController::hidePreferencesDialog()
{
    m_preferencesWindow.reset();
}

void GuiController::bringToFrontPreferencesDialog()
{
    if (auto* window = m_preferencesWindow.getComponent())
        window->toFront(true);
}

void GuiController::showBankMemoryManageWindow()
{
    if (m_bankMemoryWindow != nullptr)
        m_bankMemoryWindow.getComponent()->toFront(true);
    else if (auto* windows = WindowFactory::getCurrent())
        m_bankMemoryWindow = windows->createBankMemoryWindow();
}

void GuiController::hideBankMemoryManageWindow()
{
    m_bankMemoryWindow.reset();
}

void GuiController::bringToFrontBankMemoryManageWindow()
{
    if (auto* window = m_bankMemoryWindow.getComponent())
        window->toFront(true);
}

void GuiController::showUsbSessionDialog(const juce::String& title, UsbSessionType type)
{
    auto* windows = WindowFactory::getCurrent();
    // openModalDialog() stands last because it takes the flag. Tested earlier, it would leave the
    // flag held when a dialog is already up or no factory is installed.
    if (m_usbSessionDialog != nullptr || windows == nullptr || !openModalDialog())
        return;
    // The flag stays held across messages until hideUsbSessionDialog(); only
    // a failure to make the dialog gives it back here.
    m_usbSessionType = type;
    try
    {
        m_usbSessionDialog = windows->createUsbSessionDialog(title);
    }
    catch (...)
    {
        closeModalDialog();
        throw;
    }
    if (m_usbSessionDialog == nullptr)
        closeModalDialog();
}

void GuiController::hideUsbSessionDialog()
{
    // Without this return, a stray close message would release a flag held by some other modal
    // dialog.
    if (m_usbSessionDialog == nullptr)
        return;
    // The dialog goes before the flag is released, because the release calls
    // Host::modalDialogClosed(), which may open a waiting file at once.
    m_usbSessionDialog.reset();
    closeModalDialog();
    switch (m_usbSessionType)
    {
    case mainWindowSession:
        bringToFrontMainWindow();
        break;
    case bankMemoryWindowSession:
        bringToFrontBankMemoryManageWindow();
        break;
    case preferencesWindowSession:
        bringToFrontPreferencesDialog();
        break;
    }
}

bool GuiController::openWriteWarningDialog(bool showDontConfirm, bool isWrite)
{
    if (!openModalDialog())
        return false;
    // The flag is already taken at this point; the scope only gives it back, on the early return
    // below as well as after the dialog.
    const ModalDialogScope scope(*this);
    auto* runner = ModalRunner::getCurrent();
    auto* windows = WindowFactory::getCurrent();
    if (runner == nullptr || windows == nullptr)
        return false;
    const auto content = windows->createWriteWarning(showDontConfirm, isWrite);
    ModalDialog dialog;
    // The dialog gets a plain pointer, so content has to stay alive in this function until
    // runDialog() returns.
    dialog.content = content.get();
    dialog.title = getLocalizedString("WarnBeforeTransmitting_Title");
    dialog.background = juce::Colours::white;
    dialog.centreAround = nullptr;
    dialog.escapeKeyCloses = false;
    dialog.resizable = false;
    // Only the result 1 confirms; any other way of ending the dialog counts as a refusal.
    return runner->runDialog(dialog) == 1;
}

void GuiController::handleMessage(const juce::Message& message)
{
    // Messages are delivered from the queue, so a window that posts its own close message is
    // deleted here, after the call that posted it has returned.
    switch (ApplicationMessage::idOf(message))
    {
    case MessageAboutClosed:
        hideAboutComponent();
        break;
    case MessagePreferencesWindowClosed:
        hidePreferencesDialog();
        break;
    case MessageUsbSessionDialogClosed:
        hideUsbSessionDialog();
        break;
    case MessageBankMemoryWindowClosed:
        hideBankMemoryManageWindow();
        break;
    case MessageToggleWaveformEditor:
        changeWaveformEditorShowing();
        break;
    default:
        break;
    }
}
