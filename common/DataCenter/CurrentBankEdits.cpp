/*
 * Supplies empty bodies for the edits and notices, so DataCenter can call them without asking
 * whether the application installed its own.
 */
#include "common/DataCenter/CurrentBankEdits.h"

CurrentBankEdits::~CurrentBankEdits() = default;

void CurrentBankEdits::beginTransaction(const juce::String&) {}

void CurrentBankEdits::clearSample(int) {}

void CurrentBankEdits::setNewSample(int, const SampleData&) {}

void CurrentBankEdits::setNewSequence(int, const SequenceData&) {}

void CurrentBankEdits::sampleChangedDirectly(int) {}

int CurrentBankEdits::getCurrentSampleNumber()
{
    // Equals no index from 0 up, so DataCenter's comparisons find no current sample.
    return -1;
}

void CurrentBankEdits::broadcastDataChanged() {}

void CurrentBankEdits::showWarning(const juce::String&) {}
