#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"

class BankData;
class DataCenter;
class EffectData;
class GlobalData;
class SampleData;
class SequenceData;

/** Base of every undoable edit of the bank data. An action finds its target
    again by number at each perform and undo, and does nothing (returning
    false) when the target is missing. A perform that would leave the data as
    it was returns false without any side effect, so the undo history never
    holds a step that changes nothing. */
class ActionBase : public juce::UndoableAction
{
public:
    ActionBase() = default;
    ~ActionBase() override = default;

protected:
    static ActionEnvironment& env() { return ActionEnvironment::get(); }
    static DataCenter* getDataCenter();
    static BankData* getBankData();
    static SampleData* getSampleData(int n);
    static SequenceData* getSequenceData(int n);
    static EffectData* getEffectData();
    static GlobalData* getGlobalData();

    /** Notes the modified flag before the change and sets it. */
    void markModified();
    /** Puts back the flag noted by markModified(). */
    void restoreModified();

    /** Names, parameters, the not-converted flag and the audio. */
    static bool isSameSample(const SampleData& a, const SampleData& b);
    /** Each of the 8 characters of the name, blank-padded, to the
        instrument. */
    static void sendSampleName(int n, const juce::String& name);

private:
    bool m_wasModified = false;
};
