#include "app/Application.h"

#include <csignal>
#include <iostream>

#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/Exception.h"
#include "common/Core/ActionManager.h"
#include "common/Core/Host.h"
#include "common/Core/ImageResourceManager.h"
#include "common/Core/LifecycleJournal.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Dialogs/FrameworkChooserRoute.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "common/GUI/Dialogs/ModalWindowHook.h"
#include "common/GUI/Main/EditorWindowFactory.h"
#include "library/tbx/CTBXResource.h"
#include "platform/UsbPlatform.h"
#include "platform/linux/instance/HandOverListener.h"
#include "platform/linux/instance/InstanceClaim.h"
#include "platform/linux/instance/InstanceFolder.h"
#include "platform/linux/instance/InstanceLock.h"
#include "platform/linux/x11/DisplayLossHandler.h"
#include "platform/linux/x11/ModalWindowHints.h"
#include "platform/linux/x11/QueuedEventWaker.h"
#include "platform/linux/x11/ShownWindowContent.h"
#include "platform/linux/x11/WindowIdentity.h"
#include "platform/linux/x11/WindowManagerAtoms.h"
#include "platform/linux/x11/XftDpiScale.h"

namespace
{
JuceModalRunner& applicationModalRunner()
{
    static JuceModalRunner runner;
    return runner;
}

EditorWindowFactory& applicationWindowFactory()
{
    static EditorWindowFactory factory;
    return factory;
}

void onTerminationSignal(int)
{
    // The framework turns an interrupt into an orderly quit on the message thread.
    std::raise(SIGINT);
}
} // namespace

Application::Application() = default;

Application::~Application() = default;

void Application::initialise(const juce::String&)
{
    // The arguments as the system gave them: the joined command line loses
    // quotes and blanks that belong to file names.
    const auto files = becomeTheUsersEditor(filesOfArguments(getCommandLineParameterArray()));
    if (m_ending)
        return;
    if (!WindowManagerAtoms::hasDisplay())
    {
        endAtOnce(1, "Launch_NeedsDisplay");
        return;
    }
    if (m_instanceLock != nullptr && m_instanceLock->isHeld())
        listenForLaterLaunches();
    installTerminationHandler();
    // The desktop opens the display; the handler then takes the place of the
    // window system's own, before any window exists.
    juce::Desktop::getInstance();
    DisplayLossHandler::install();
    XftDpiScale::apply();
    m_queuedEventWaker = std::make_unique<QueuedEventWaker>();
    ModalRunner::setCurrent(&applicationModalRunner());
    WindowFactory::setCurrent(&applicationWindowFactory());
    // Every window is known to the desktop by the program's name and icon,
    // the boxes that the start may show among them.
    WindowIdentity::install(
        []
        {
            auto* images = CTBXSingleton<ImageResourceManager>::sm_pInstance;
            return images != nullptr ? images->getImage("ApplicationIcon") : juce::Image();
        },
        getApplicationName());
    // Every window shows its content from the moment the display shows it.
    ShownWindowContent::install();
    // The framework's file-name component chooses through the modal runner.
    FrameworkChooserRoute::install();
    if (!startHost())
    {
        quit();
        return;
    }
    // Modal windows are dialogs over the window they stand on.
    ModalWindowHook::modalWindowMade() = ModalWindowHints::apply;
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (!host->createMainWindow(juce::File()))
    {
        quit();
        return;
    }
    openDocuments(files);
    // Developers open the debug window through the environment; nothing else does.
    if (juce::SystemStats::getEnvironmentVariable("VXGBX_DEBUG_WINDOW", {}) == "1")
        host->showDebugWindow();
}

void Application::shutdown()
{
    // A launch that handed its files over started nothing of its own.
    if (m_ending)
        return;
    // Later launches are refused from here on; the lock goes once the stored
    // banks and the preferences are written, so that one of them may then
    // become the editor.
    m_handOver.reset();
    stopHost();
    ModalWindowHook::modalWindowMade() = nullptr;
    FrameworkChooserRoute::remove();
    ShownWindowContent::remove();
    WindowIdentity::remove();
    m_instanceLock.reset();
    m_queuedEventWaker.reset();
    WindowFactory::setCurrent(nullptr);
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

juce::Array<juce::File> Application::becomeTheUsersEditor(const juce::Array<juce::File>& files)
{
    // Without a private folder there is nowhere safe for a lock: run alone.
    m_instanceFolder = InstanceFolder::prepare();
    if (m_instanceFolder == juce::File())
        return files;
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add(file.getFullPathName());
    InstanceClaim claim(m_instanceFolder, paths);
    switch (claim.getOutcome())
    {
    case InstanceClaim::Outcome::handedOver:
        // The running editor opens the files; this launch has nothing more to do.
        m_ending = true;
        quit();
        return {};
    case InstanceClaim::Outcome::notHandedOver:
        if (claim.getPathsLeft().isEmpty())
            endAtOnce(1, "Launch_NotHandedOver");
        else
            endAtOnce(1, "Launch_FilesNotHandedOver", claim.getPathsLeft());
        return {};
    case InstanceClaim::Outcome::editor:
        break;
    }
    m_instanceLock = claim.takeLock();
    juce::Array<juce::File> left;
    for (const auto& path : claim.getPathsLeft())
        left.add(juce::File(path));
    return left;
}

void Application::listenForLaterLaunches()
{
    m_handOver = std::make_unique<HandOverListener>(
        InstanceFolder::socketFolder(m_instanceFolder),
        [](const juce::StringArray& received, HandOverListener::Answer answer)
        {
            juce::Array<juce::File> files;
            for (const auto& path : received)
                if (path.startsWithChar('/'))
                    files.add(juce::File(path));
            // Taken once they are queued, also while a dialog shows: the Host
            // opens each when no dialog is showing. A quitting editor would
            // drop them.
            const bool posted = juce::MessageManager::callAsync(
                [files, answer]
                {
                    if (canTakeHandedOverFiles() && answer(true))
                        openDocuments(files);
                    else
                        answer(false);
                });
            if (!posted)
                answer(false);
        });
    // Later launches find the socket through the lock, whatever their own
    // environment names.
    if (m_handOver->isListening())
        m_instanceLock->recordSocket(m_handOver->getSocketFile());
}

bool Application::canTakeHandedOverFiles()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return messageManager != nullptr && !messageManager->hasStopMessageBeenSent() && host != nullptr &&
           host->canTakeOpenRequests();
}

juce::Array<juce::File> Application::filesOfArguments(const juce::StringArray& arguments,
                                                      const juce::File& workingFolder)
{
    juce::Array<juce::File> files;
    bool options = true;
    for (const auto& argument : arguments)
    {
        if (options && argument == "--")
        {
            options = false;
            continue;
        }
        if ((options && argument.startsWithChar('-')) || argument.isEmpty())
            continue;
        // Joined by hand: the framework would read a leading '~' as a home folder.
        files.add(juce::File(
            argument.startsWithChar('/') ? argument : workingFolder.getFullPathName() + "/" + argument));
    }
    return files;
}

void Application::endAtOnce(int exitCode, const juce::String& key, const juce::StringArray& paths)
{
    // The Host, which holds the texts, does not exist yet.
    const CTBXResource texts;
    std::cerr << texts.GetLocalizedString(key) << '\n';
    for (const auto& path : paths)
        std::cerr << "  " << path << '\n';
    std::cerr.flush();
    m_ending = true;
    setApplicationReturnValue(exitCode);
    quit();
}

void Application::openDocuments(const juce::Array<juce::File>& files)
{
    if (CTBXSingleton<Host>::sm_pInstance == nullptr)
        return;
    for (const auto& file : files)
        broadcastMessage(new ApplicationMessage(MessageOpenDocument, file), nullptr);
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

void Application::installTerminationHandler()
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}
