#include "app/Application.h"

#include <csignal>

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/ActionManager.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/Exception.h"
#include "common/Core/Host.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "platform/UsbPlatform.h"
#include "platform/linux/instance/HandOverListener.h"
#include "platform/linux/instance/HandOverSender.h"
#include "platform/linux/instance/InstanceFolder.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/linux/x11/DisplayLossHandler.h"
#include "platform/linux/x11/QueuedEventWaker.h"

namespace
{
JuceModalRunner& applicationModalRunner()
{
    static JuceModalRunner runner;
    return runner;
}

void onTerminationSignal(int)
{
    // The framework turns an interrupt into an orderly quit on the message thread.
    std::raise(SIGINT);
}
} // namespace

Application::Application() = default;

Application::~Application() = default;

void Application::initialise(const juce::String& commandLine)
{
    if (!becomeTheUsersEditor(commandLine))
    {
        // The running editor opens the files; this launch has nothing more to do.
        m_handedOver = true;
        quit();
        return;
    }
    installTerminationHandler();
    // The desktop opens the display; the handler then takes the place of the
    // window system's own, before any window exists.
    juce::Desktop::getInstance();
    DisplayLossHandler::install();
    m_queuedEventWaker = std::make_unique<QueuedEventWaker>();
    ModalRunner::setCurrent(&applicationModalRunner());
    if (!startHost())
    {
        quit();
        return;
    }
    m_fileToOpen = parseCommandLine(commandLine);
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (!host->createMainWindow(m_fileToOpen))
    {
        quit();
        return;
    }
    // Developers open the debug window through the environment; nothing else does.
    if (juce::SystemStats::getEnvironmentVariable("VXGBX_DEBUG_WINDOW", {}) == "1")
        host->showDebugWindow();
}

void Application::shutdown()
{
    // A launch that handed its files over started nothing of its own.
    if (m_handedOver)
        return;
    // Later launches are refused from here on; the lock goes once the stored
    // banks and the preferences are written, so that one of them may then
    // become the editor.
    m_handOver.reset();
    stopHost();
    m_instanceLock.reset();
    m_queuedEventWaker.reset();
    ModalRunner::setCurrent(nullptr);
    LifecycleJournal::writeToFileNamedByEnvironment();
}

void Application::systemRequestedQuit()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (host != nullptr && host->receiveQuitRequest())
        quit();
}

juce::ApplicationCommandTarget* Application::getNextCommandTarget()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getActionManager() : nullptr;
}

bool Application::becomeTheUsersEditor(const juce::String& commandLine)
{
    juce::StringArray paths;
    for (const auto& file : filesOfCommandLine(commandLine))
        paths.add(file.getFullPathName());

    // Without a private folder there is nowhere safe for a lock: run alone.
    const auto folder = InstanceFolder::prepare();
    if (folder == juce::File())
        return true;
    // The running editor refuses the files while it cannot open them (a
    // dialog is open, or it is quitting): try again until it takes them or
    // has ended and left the lock to this launch.
    const auto giveUpAt =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kHandOverPatienceMs);
    for (;;)
    {
        m_instanceLock = std::make_unique<InstanceLock>(folder);
        if (m_instanceLock->isHeld())
            break;
        if (!m_instanceLock->isHeldByAnother())
        {
            // The lock file cannot be used: an editor that answers at once still
            // takes the files, so that two never share the stored banks.
            return !HandOverSender::send(folder, paths, 0);
        }
        m_instanceLock.reset();
        if (HandOverSender::send(folder, paths, kHandOverRetryMs))
            return false;
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;
        juce::Thread::sleep(kHandOverRetryMs);
    }
    m_handOver = std::make_unique<HandOverListener>(
        folder,
        [](const juce::StringArray& received, HandOverListener::Answer answer)
        {
            juce::Array<juce::File> files;
            for (const auto& path : received)
                if (juce::File::isAbsolutePath(path))
                    files.add(juce::File(path));
            // Taken only when they are opened now: a quitting editor, or one
            // that shows a dialog, would drop them.
            const bool posted = juce::MessageManager::callAsync(
                [files, answer]
                {
                    if (canOpenHandedOverFiles() && answer(true))
                        openDocuments(files);
                    else
                        answer(false);
                });
            if (!posted)
                answer(false);
        });
    return true;
}

bool Application::canOpenHandedOverFiles()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return messageManager != nullptr && !messageManager->hasStopMessageBeenSent() && host != nullptr &&
           host->canOpenFileNow();
}

juce::Array<juce::File> Application::filesOfCommandLine(const juce::String& commandLine)
{
    juce::Array<juce::File> files;
    for (const auto& token : tokeniseCommandLine(commandLine))
        if (token.isNotEmpty() && !token.startsWithChar('-'))
            files.add(juce::File::getCurrentWorkingDirectory().getChildFile(token));
    return files;
}

void Application::openDocuments(const juce::Array<juce::File>& files)
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (host == nullptr)
        return;
    for (const auto& file : files)
    {
        host->setFileToOpen(file);
        broadcastMessage(new ApplicationMessage(MessageOpenDocument, file), nullptr);
    }
}

bool Application::startHost()
{
    // The instrument's transport and device events come from this platform.
    installUsbPlatform();
    // A failed audio start shows its box only when an X display is there.
    AudioPlayerManager::displayCheck() = []
    { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; };
    Host* host = nullptr;
    try
    {
        host = CTBXSingleton<Host>::CreateInstance();
    }
    catch (const Exception&)
    {
        host = nullptr;
    }
    if (host != nullptr && host->isReady())
        return true;
    MessageDisplay::show("Error_FailedToStartApplication", juce::AlertWindow::WarningIcon, false);
    return false;
}

void Application::stopHost()
{
    CTBXSingleton<Host>::DestroyInstance();
}

juce::StringArray Application::tokeniseCommandLine(const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String current;
    bool quoted = false;
    for (auto p = commandLine.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (!quoted)
        {
            if (c == '"')
                quoted = true;
            else if (c == ' ')
            {
                tokens.add(current);
                current.clear();
            }
            else
                current += juce::String::charToString(c);
        }
        else if (c == '"')
        {
            tokens.add(current);
            current.clear();
            quoted = false;
        }
        else
            current += juce::String::charToString(c);
    }
    if (current.isNotEmpty())
        tokens.add(current);
    return tokens;
}

juce::File Application::parseCommandLine(const juce::String& commandLine)
{
    for (const auto& token : tokeniseCommandLine(commandLine))
    {
        if (token.startsWithChar('-'))
            continue;
        if (token.isEmpty())
            return {};
        return juce::File::getCurrentWorkingDirectory().getChildFile(token);
    }
    return {};
}

void Application::installTerminationHandler()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}
