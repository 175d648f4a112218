/*
 * Stacks the sample page's panels and directs edit commands and dropped files to the host's
 * current sample. Drops from the browser and from the system take separate entry points but meet
 * in loadIntoCurrentSample, after a check that the file is loadable. Commands go through perform
 * to the data centre, and the action manager's target is next in the chain. The waveform editor
 * may be absent, so code using m_waveformEdit must allow for null, whereas the other two panels
 * exist from construction to destruction.
 */
#include "common/GUI/SamplePage/SampleEditComponent.h"

#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/CommandIds.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Main/BrowserDrag.h"
#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/SamplePage/SampleParameterEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"

namespace
{
// May return null when no host exists; the callers test for it.
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

/** A file the page loads into a sample: an existing sample or audio file. */
bool isLoadableFile(const juce::String& path)
{
    // The absolute path test comes first because juce::File expects a full path.
    return juce::File::isAbsolutePath(path) && FileManager::isLoadableSampleFile(juce::File(path));
}

/** Loads a file the page has found loadable, which the file manager need not check again. */
void loadIntoCurrentSample(const juce::File& file)
{
    auto* host = getHost();
    if (host != nullptr && host->getFileManager() != nullptr)
        host->getFileManager()->postLoadSampleData(host->getCurrentSampleNumber(), file);
}
} // namespace

SampleEditComponent::SampleEditComponent() : BankEditBaseComponent(juce::String())
{
    m_sampleSelect = std::make_unique<SampleSelectComponent>();
    addAndMakeVisible(m_sampleSelect.get());
    m_parameterEdit = std::make_unique<SampleParameterEditComponent>();
    addAndMakeVisible(m_parameterEdit.get());
    // Must follow the creation of both panels: showing the editor calls resized, which uses them
    // without a null check.
    if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        preferences != nullptr && preferences->m_showWaveformEditor)
        showWaveformEditComponent();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

SampleEditComponent::~SampleEditComponent()
{
    // Unregisters before the panels are destroyed, mirroring the constructor's order.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_waveformEdit.reset();
    m_parameterEdit.reset();
    m_sampleSelect.reset();
}

void SampleEditComponent::showWaveformEditComponent()
{
    if (m_waveformEdit != nullptr)
        return;
    m_waveformEdit = std::make_unique<WaveformEditComponent>();
    addAndMakeVisible(m_waveformEdit.get());
    // Adding a child does not lay it out, so the new editor gets its place here.
    resized();
    m_waveformEdit->toBack();
}

void SampleEditComponent::hideWaveformEditComponent()
{
    m_waveformEdit.reset();
}

void SampleEditComponent::takeFocus()
{
    // JUCE expects a component to be on screen when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
}

void SampleEditComponent::paint(juce::Graphics&) {}

void SampleEditComponent::resized()
{
    m_sampleSelect->setTopLeftPosition(0, 0);
    const int panelTop = m_sampleSelect->getHeight();
    m_parameterEdit->setTopLeftPosition(0, panelTop);
    if (m_waveformEdit != nullptr)
    {
        // The editor keeps its width and takes the height left over: panels of 100 and 150 in a
        // page of 600 put it at 250 with 350 high. A page shorter than 250 gives it height 0
        // rather than a negative one.
        const int top = panelTop + m_parameterEdit->getHeight();
        m_waveformEdit->setBounds(0, top, m_waveformEdit->getWidth(), juce::jmax(0, getHeight() - top));
    }
}

void SampleEditComponent::handleMessage(const juce::Message&) {}

bool SampleEditComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return FileManager::isLoadableSampleFile(BrowserDrag::getFile(details));
}

void SampleEditComponent::itemDropped(const SourceDetails& details)
{
    const auto file = BrowserDrag::getFile(details);
    // Checked again at the drop, since loadIntoCurrentSample relies on its caller for this.
    if (!FileManager::isLoadableSampleFile(file))
        return;
    loadIntoCurrentSample(file);
    takeFocus();
}

bool SampleEditComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One loadable file among several is enough to accept the drag.
    for (const auto& path : files)
        if (isLoadableFile(path))
            return true;
    return false;
}

void SampleEditComponent::filesDropped(const juce::StringArray& files, int, int)
{
    // Only the first loadable file is loaded; the rest are ignored, as there is one current sample
    // to fill.
    for (const auto& path : files)
    {
        if (isLoadableFile(path))
        {
            loadIntoCurrentSample(juce::File(path));
            takeFocus();
            return;
        }
    }
}

juce::ApplicationCommandTarget* SampleEditComponent::getNextCommandTarget()
{
    return ChainedCommandTarget::getActionManagerTarget();
}

void SampleEditComponent::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({CommandEditCut, CommandEditCopy, CommandEditPaste, CommandEditClear});
}

void SampleEditComponent::getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    // Indexed by the distance from CommandEditCut, so the command ids must be consecutive in this
    // order: Paste gives 2.
    static const char* const nameKeys[] = {"Command_Name_Edit_CutSample", "Command_Name_Edit_CopySample",
                                           "Command_Name_Edit_PasteSample", "Command_Name_Edit_ClearSample"};
    if (commandId >= CommandEditCut && commandId <= CommandEditClear)
        info.setInfo(getLocalizedString(nameKeys[commandId - CommandEditCut]), juce::String(),
                     getLocalizedString("Command_Category_Edit"), 0);
    auto* host = getHost();
    auto* actions = host != nullptr ? host->getActionManager() : nullptr;
    // Without a host or action manager, or when it refuses menu actions, the commands are shown
    // disabled.
    if (actions == nullptr || !actions->canExecuteMenu())
        info.flags |= juce::ApplicationCommandInfo::isDisabled;
}

bool SampleEditComponent::perform(const InvocationInfo& info)
{
    auto* host = getHost();
    auto* data = host != nullptr ? host->getDataCenter() : nullptr;
    // False leaves the command to the next target in the chain.
    if (info.commandID < CommandEditCut || info.commandID > CommandEditClear)
        return false;
    // Without data the command still counts as handled, so it does not travel further.
    if (data == nullptr)
        return true;
    // The host cannot be null here, because data was obtained from it.
    const int current = host->getCurrentSampleNumber();
    switch (info.commandID)
    {
    case CommandEditCut:
        data->cutSample(current);
        break;
    case CommandEditCopy:
        data->copySample(current);
        break;
    case CommandEditPaste:
        data->pasteSample(current);
        break;
    // The range check above leaves only Clear for this branch.
    default:
        data->clearSample(current);
        break;
    }
    return true;
}
