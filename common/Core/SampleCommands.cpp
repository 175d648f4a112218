/*
 * Carries out the sample commands on the Host's current sample. The waveform edits all pass
 * through executeSampleEdit, which hands an operator function and the present selection to an undo
 * action; a rate conversion does likewise and then refreshes the player and listeners. The
 * selection, player and navigation handlers return true even when there is nothing to act on,
 * whereas edits and conversions return false when the host, undo manager or current sample is
 * missing.
 */
#include "common/Core/SampleCommands.h"

#include "common/Actions/EditSampleAction.h"
#include "common/Actions/EditSampleParameterAction.h"
#include "common/Actions/FsConvertAction.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleOperator.h"

namespace
{
// Sample numbers run from 0 to 35; moveCurrentSample wraps at this count.
constexpr int kNumSamples = 36;
} // namespace

SampleCommands::SampleCommands(ActionManager& actions) : CommandGroup(actions) {}

// The selection's end is inclusive, so 1000 public frames give 0 to 999.
bool SampleCommands::performSampleSelectAll()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return true;
    // A sample without public frames has nothing to select.
    if (sample->getNumPublicSamples() > 0)
        host->setSampleSelectedStatus(WaveSelectedStatus(0, sample->getNumPublicSamples() - 1, true));
    return true;
}

// Copies the selection into the start and end point parameters, widening a single position to two
// frames where the sample allows it. Without a selection the parameters stay as they are.
bool SampleCommands::performSampleSelectedToRange()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    auto* undo = getUndoManager();
    if (host == nullptr || sample == nullptr || undo == nullptr)
        return true;
    const auto selection = host->getSampleSelectedStatus();
    if (!selection.isSelected())
        return true;
    int start = selection.getStart();
    int end = selection.getEnd();
    // A selection of 5 to 5 becomes 4 to 5. At 0 there is no earlier frame, so the end moves
    // instead: 0 to 1 with two or more frames, and 0 to 0 with one or none, where the clamp stops
    // the end going negative.
    if (start == end)
    {
        if (end >= 1)
            start = end - 1;
        else
        {
            end = juce::jmin(1, juce::jmax(0, sample->getNumPublicSamples() - 1));
            start = 0;
        }
    }
    const int number = host->getCurrentSampleNumber();
    // Both parameters belong to one transaction, so a single undo restores the two points
    // together.
    undo->beginNewTransaction("EditSampleParameter");
    undo->perform(new EditSampleParameterAction(number, SampleData::kStartPoint, start));
    undo->perform(new EditSampleParameterAction(number, SampleData::kEndPoint, end));
    return true;
}

// The reverse of performSampleSelectedToRange. It changes only the selection, so it opens no undo
// transaction.
bool SampleCommands::performSampleRangeToSelected()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || sample == nullptr)
        return true;
    host->setSampleSelectedStatus(WaveSelectedStatus(sample->getParameter(SampleData::kStartPoint),
                                                     sample->getParameter(SampleData::kEndPoint), true));
    return true;
}

// True means the edit was handed to the undo manager, not that it changed the sample, since the
// result of perform isn't looked at.
bool SampleCommands::executeSampleEdit(void (*edit)(SampleData*, WaveSelectedStatus*), bool clearSelection)
{
    auto* host = getHost();
    auto* undo = getUndoManager();
    if (host == nullptr || undo == nullptr || getCurrentSampleData() == nullptr || edit == nullptr)
        return false;
    // A copy taken before the edit, so clearing the host's selection below doesn't alter what the
    // action was given. Delete and truncate ask for the clearing because frame positions chosen
    // before them need not fit the sample afterwards.
    const auto selection = host->getSampleSelectedStatus();
    undo->beginNewTransaction("WaveEdit");
    undo->perform(new EditSampleAction(host->getCurrentSampleNumber(), edit, selection));
    if (clearSelection)
        host->clearSampleSelectedStatus();
    return true;
}

bool SampleCommands::executeSampleConvert(double rate)
{
    auto* host = getHost();
    auto* undo = getUndoManager();
    if (host == nullptr || undo == nullptr || getCurrentSampleData() == nullptr)
        return false;
    undo->beginNewTransaction("FsConvert");
    undo->perform(new FsConvertAction(host->getCurrentSampleNumber(), rate));
    // Must follow the conversion, so that the player is reset with the converted sample.
    updatedCurrentSample();
    return true;
}

bool SampleCommands::performSampleDeleteSample()
{
    return executeSampleEdit(&SampleOperator::deleteSelected, true);
}

bool SampleCommands::performSampleTruncate()
{
    return executeSampleEdit(&SampleOperator::truncate, true);
}

bool SampleCommands::performSampleSilence()
{
    return executeSampleEdit(&SampleOperator::silence, false);
}

bool SampleCommands::performSampleNormalize()
{
    return executeSampleEdit(&SampleOperator::normalize, false);
}

bool SampleCommands::performSampleFadeIn()
{
    return executeSampleEdit(&SampleOperator::fadeIn, false);
}

bool SampleCommands::performSampleFadeOut()
{
    return executeSampleEdit(&SampleOperator::fadeOut, false);
}

bool SampleCommands::performSamplePlayerPlayStop()
{
    if (auto* player = getAudioPlayerManager())
    {
        if (player->isSamplePlaying())
            player->stopSample();
        else
            player->playSample();
    }
    return true;
}

bool SampleCommands::performSamplePlayerRewind()
{
    if (auto* player = getAudioPlayerManager())
        player->rewindSample();
    return true;
}

// On another page the command counts as handled and does nothing.
bool SampleCommands::moveCurrentSample(int step)
{
    auto* host = getHost();
    if (host == nullptr || host->getGuiController() == nullptr ||
        host->getCurrentEditTargetType() != kSamplePage)
        return true;
    // Adding the count keeps the dividend from going negative, as % in C++ keeps its sign: from 0,
    // a step of -1 gives 35 % 36 = 35, and from 35 a step of 1 gives 72 % 36 = 0. This holds for
    // steps down to -36.
    host->changeCurrentSample((host->getCurrentSampleNumber() + step + kNumSamples) % kNumSamples);
    previewSample();
    return true;
}

// Plays only while the waveform editor is showing and the user's auto-play setting is on.
// moveCurrentSample calls it after the change, so the sample heard is the new one.
void SampleCommands::previewSample()
{
    auto* controller = getGuiController();
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    auto* player = getAudioPlayerManager();
    if (controller != nullptr && preferences != nullptr && player != nullptr &&
        controller->isWaveformEditShowing() && preferences->m_targetSampleAutoPlay)
        player->playSample();
}

bool SampleCommands::performPrevTarget()
{
    return moveCurrentSample(-1);
}

bool SampleCommands::performNextTarget()
{
    return moveCurrentSample(1);
}

// Resets the player before the broadcast, so listeners that react find it already reset.
void SampleCommands::updatedCurrentSample()
{
    if (auto* host = getHost())
    {
        host->resetCurrentSampleToPlayer(true);
        host->broadcastChangeMessage();
    }
}
