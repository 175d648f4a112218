#include "common/Core/GuiController.h"

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Base/ModalRunner.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Dialogs/WriteWarningComponent.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/PreferencesWindow.h"

GuiController::GuiController() : m_transmitNotices(std::make_unique<TransmitNoticeManager>())
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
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
    m_mainWindow = std::make_unique<MainWindow>();
    if (m_mainWindow == nullptr)
        return false;
    changeEditPage(1);
    changeWaveformEditorShowing();
    return true;
}

void GuiController::bringToFrontMainWindow()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->toFront(true);
}

MainComponent* GuiController::getMainComponent() const
{
    return m_mainWindow != nullptr ? m_mainWindow->getMainComponent() : nullptr;
}

void GuiController::changeEditPage(int page)
{
    auto* main = getMainComponent();
    if (main == nullptr || page == m_currentEditPage || page < 0 || page > 4 ||
        main->isOverlayComponentShowing())
        return;
    m_currentEditPage = page;
    main->changeEditPage(page);
}

void GuiController::setKeyFocusToCurrentEditComponent()
{
    if (m_mainWindow != nullptr)
        m_mainWindow->setKeyFocusToCurrentEditComponent();
}

void GuiController::showWaveformEdit()
{
    if (m_currentEditPage == 1 && m_mainWindow != nullptr)
        m_mainWindow->showWaveformEdit();
}

void GuiController::hideWaveformEdit()
{
    if (m_currentEditPage != 1 || m_mainWindow == nullptr)
        return;
    m_mainWindow->hideWaveformEdit();
    if (auto* player = getAudioPlayerManager())
        player->stopSample();
}

bool GuiController::isWaveformEditShowing() const
{
    return m_mainWindow != nullptr && m_mainWindow->isWaveformEditShowing();
}

void GuiController::changeWaveformEditorShowing()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return;
    if (preferences->m_showWaveformEditor)
    {
        if (!isWaveformEditShowing() && m_currentEditPage == 1 && m_mainWindow != nullptr)
            m_mainWindow->showWaveformEdit();
    }
    else if (isWaveformEditShowing())
    {
        hideWaveformEdit();
    }
}

void GuiController::showAboutComponent()
{
    if (auto* main = getMainComponent())
        main->showAboutComponent();
}

void GuiController::hideAboutComponent()
{
    if (auto* main = getMainComponent())
        main->hideAboutComponent();
}

bool GuiController::isAboutComponentShowing() const
{
    auto* main = getMainComponent();
    return main != nullptr && main->isAboutComponentShowing();
}

bool GuiController::isOverlayComponentShowing() const
{
    auto* main = getMainComponent();
    return main != nullptr && main->isOverlayComponentShowing();
}

void GuiController::showPreferencesDialog()
{
    if (m_preferencesWindow == nullptr)
        m_preferencesWindow = std::make_unique<PreferencesWindow>();
    else
        m_preferencesWindow->toFront(true);
}

void GuiController::hidePreferencesDialog()
{
    m_preferencesWindow.reset();
}

void GuiController::bringToFrontPreferencesDialog()
{
    if (m_preferencesWindow != nullptr)
        m_preferencesWindow->toFront(true);
}

void GuiController::showBankMemoryManageWindow()
{
    if (m_bankMemoryWindow == nullptr)
        m_bankMemoryWindow = std::make_unique<BankMemoryWindow>();
    else
        m_bankMemoryWindow->toFront(true);
}

void GuiController::hideBankMemoryManageWindow()
{
    m_bankMemoryWindow.reset();
}

void GuiController::bringToFrontBankMemoryManageWindow()
{
    if (m_bankMemoryWindow != nullptr)
        m_bankMemoryWindow->toFront(true);
}

void GuiController::showUsbSessionDialog(const juce::String& title, UsbSessionType type)
{
    if (m_usbSessionDialog != nullptr || !openModalDialog())
        return;
    // The flag stays held across messages until hideUsbSessionDialog(); only
    // a failure to make the dialog gives it back here.
    m_usbSessionType = type;
    try
    {
        m_usbSessionDialog = std::make_unique<UsbSessionDialog>(title);
    }
    catch (...)
    {
        closeModalDialog();
        throw;
    }
}

void GuiController::hideUsbSessionDialog()
{
    if (m_usbSessionDialog == nullptr)
        return;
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
    const ModalDialogScope scope(*this);
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return false;
    WriteWarningComponent content(showDontConfirm, isWrite);
    ModalDialog dialog;
    dialog.content = &content;
    dialog.title = getLocalizedString("WarnBeforeTransmitting_Title");
    dialog.background = juce::Colours::white;
    dialog.centreAround = nullptr;
    dialog.escapeKeyCloses = false;
    dialog.resizable = false;
    return runner->runDialog(dialog) == 1;
}

void GuiController::handleMessage(const juce::Message& message)
{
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
