/*
 * Turns live application state into text for a table of 30 items. An item number picks its caption
 * from a fixed list and its value from the switch in getItemString, so the two must keep the same
 * order. Values come from the Host and the objects it hands out, or from the shared preferences
 * for the last seven items. They are read afresh on each call and nothing is cached, and a source
 * found to be missing gives an empty text.
 */
#include "common/GUI/Windows/DebugCoreComponent.h"

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/Core/CommandIds.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
// Block size in bytes used to count sample memory. It must be above zero and no larger than the
// capacity, because getStorageText divides by it and by the number of blocks that results.
constexpr int kSampleBlockSize = 32768;
constexpr int kSequenceBlockSize = 2048;

juce::String boolText(bool value)
{
    return value ? "true" : "false";
}

// An absolute path goes through juce::File and comes back in its full form. Other text, including
// an empty one, is returned unchanged, since juce::File expects an absolute path.
juce::String pathText(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path).getFullPathName() : path;
}

// Empty without a bank or without its sample set, so a missing set does not look like one with 0
// bytes used.
juce::String sampleStorageText(const BankData* bank)
{
    const auto* samples = bank != nullptr ? bank->getSampleSet() : nullptr;
    if (samples == nullptr)
        return {};
    return DebugCoreComponent::getStorageText(samples->getStorageUsage(), SampleSet::kStorageSize,
                                              kSampleBlockSize);
}

juce::String sequenceStorageText(const BankData* bank)
{
    const auto* sequences = bank != nullptr ? bank->getSequenceSet() : nullptr;
    if (sequences == nullptr)
        return {};
    return DebugCoreComponent::getStorageText(sequences->getStorageUsage(), SequenceSet::kStorageSize,
                                              kSequenceBlockSize);
}

juce::String commandText(const Host& host)
{
    auto* commands = host.getCommandManager();
    if (commands == nullptr)
        return {};
    juce::ApplicationCommandInfo info(CommandSampleLoad);
    // getTargetForCommand also fills info from the target it finds, so the flags below are
    // current. Without a target there is no state to show.
    if (commands->getTargetForCommand(CommandSampleLoad, info) == nullptr)
        return {};
    const bool disabled = (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
    // The hex number shows the whole flag word, the text after it just the disabled bit. Flags of
    // 1 give "1 : Disabled..." and flags of 0 give "0 : Enabled".
    return juce::String::toHexString(info.flags) + (disabled ? " : Disabled..." : " : Enabled");
}

// Serves items 23 to 29, one for each entry of kinds in the order of their captions. The index is
// used unchecked, so the caller must keep it in that range: item 25 reads kinds[2], the sample
// file.
juce::String preferenceText(int index)
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return {};
    static const PreferencesData::FilePathType kinds[] = {
        PreferencesData::backupFile,           PreferencesData::bankFile,
        PreferencesData::sampleFile,           PreferencesData::patternFile,
        PreferencesData::globalFile,           PreferencesData::importableSampleFile,
        PreferencesData::importablePatternFile};
    return pathText(preferences->getFilePathString(kinds[index - 23]));
}
} // namespace

DebugCoreComponent::~DebugCoreComponent() = default;

// Both divisions into blocks round down, so a block that is only partly used counts as free. With
// 100000 bytes used of 1048576 and blocks of 32768, there are 32 blocks and 3 in use; 29 * 100 /
// 32 gives 90, and the text reads "100000 / 1048576 bytes (3 / 32 blocks) : 90 % Free".
juce::String DebugCoreComponent::getStorageText(int used, int capacity, int blockSize)
{
    const int allBlocks = capacity / blockSize;
    const int blocks = used / blockSize;
    const int freePercent = (allBlocks - blocks) * 100 / allBlocks;
    return juce::String(used) + " / " + juce::String(capacity) + " bytes (" + juce::String(blocks) + " / " +
           juce::String(allBlocks) + " blocks) : " + juce::String(freePercent) + " % Free";
}

juce::String DebugCoreComponent::getItemCaption(int index)
{
    // Built on the first call and shared from then on. The position of a caption is the item
    // number that getItemString switches on, so an entry added or moved here needs the same change
    // there and in kNumItems.
    static const juce::StringArray captions{"USB: Connected",
                                            "SamplePlayer : Position",
                                            "SamplePlayer : Playing",
                                            "PreviewPlayer : Position",
                                            "PreviewPlayer : Playing",
                                            "WaveSelect : Start",
                                            "WaveSelect : End",
                                            "WaveSelect : Selected",
                                            "WaveGraph : Start",
                                            "WaveGraph : Scale",
                                            "Command: DefaultCommandTarget",
                                            "GUI: Focued Component",
                                            "GUI : CurrentPage",
                                            "GUI : ModalDialogShowing",
                                            "Data : CurrentSample",
                                            "Data : CurrentSequence",
                                            "Data : SampleStorageSize",
                                            "Data : SequenceStorageSize",
                                            "Data : Modified",
                                            "Data : SavedPath",
                                            "Data : CurrentSampleExportable",
                                            "Host : CurrentEditType",
                                            "Host : UndoBufferSize",
                                            "Pref : Backup",
                                            "Pref : Bank",
                                            "Pref : Sample",
                                            "Pref : Pattern",
                                            "Pref : Global",
                                            "Pref : ImportableSample",
                                            "Pref : ImportablePattern"};
    // An index of -1 gives the first caption and 30 the last, whereas getItemString answers such
    // an index with an empty text.
    return captions[juce::jlimit(0, kNumItems - 1, index)];
}

juce::String DebugCoreComponent::getItemString(int index)
{
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    // The range check also protects preferenceText, which trusts the index it gets from the
    // default branch.
    if (host == nullptr || index < 0 || index >= kNumItems)
        return {};
    const auto* players = host->getAudioPlayerManager();
    const auto* engine = host->getAudioEngine();
    const auto* controller = host->getGuiController();
    const auto* dataCenter = host->getDataCenter();
    // A missing data center leads to a null bank, which the two storage helpers turn into an empty
    // text.
    const auto* bank = dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
    switch (index)
    {
    case 0:
        return host->getUsbSessionManager() != nullptr
                   ? boolText(host->getUsbSessionManager()->isUsbPortValid())
                   : juce::String();
    case 1:
        return players != nullptr ? juce::String(players->getSampleCurrentPosition()) : juce::String();
    case 2:
        return players != nullptr ? boolText(players->isSamplePlaying()) : juce::String();
    case 3:
        return engine != nullptr ? juce::String(engine->getPreviewPlayer()->getCurrentPosition())
                                 : juce::String();
    case 4:
        return players != nullptr ? boolText(players->isPreviewPlaying()) : juce::String();
    case 5:
        return juce::String(host->getSampleSelectedStatus().getStart());
    case 6:
        return juce::String(host->getSampleSelectedStatus().getEnd());
    case 7:
        return boolText(host->getSampleSelectedStatus().isSelected(0));
    case 8:
        return juce::String(host->getWaveGraphViewInfo().getStartSample());
    case 9:
        return juce::String(host->getWaveGraphViewInfo().getScale());
    case 10:
        return commandText(*host);
    case 11:
        // Shows the name of the focused component, which is empty if the component was given none;
        // without any focus the item is empty as well.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            return focused->getName();
        return {};
    case 12:
        return controller != nullptr ? juce::String(controller->getCurrentEditPage()) : juce::String();
    case 13:
        return controller != nullptr ? boolText(controller->isModalDialogShowing()) : juce::String();
    case 14:
        return juce::String(host->getCurrentSampleNumber());
    case 15:
        return juce::String(host->getCurrentSequenceNumber());
    case 16:
        return sampleStorageText(bank);
    case 17:
        return sequenceStorageText(bank);
    case 18:
        return dataCenter != nullptr ? boolText(dataCenter->isModified()) : juce::String();
    case 19:
        return dataCenter != nullptr ? dataCenter->getSavedFile().getFullPathName() : juce::String();
    case 20:
        // Samples carry no exportable flag in this model: there is nothing to show.
        return {};
    case 21:
        return controller != nullptr ? juce::String(host->getCurrentEditTargetType()) : juce::String();
    // The undo manager adds up the size that each stored action reports for itself, so this is
    // neither a count of actions nor a number of bytes.
    case 22:
        return host->getUndoManager() != nullptr
                   ? juce::String(host->getUndoManager()->getNumberOfUnitsTakenUpByStoredCommands())
                   : juce::String();
    // Items 0 to 22 have their own case and the check at the top stops anything outside the table,
    // so 23 to 29 arrive here.
    default:
        return preferenceText(index);
    }
}
