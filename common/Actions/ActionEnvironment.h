#pragma once

#include <functional>

#include <juce_core/juce_core.h>

class DataCenter;

namespace juce
{
class UndoManager;
}

/** What the undoable actions and the data center's edits reach outside the
    data: the data center, the undo history, the instrument, the sample
    player, the waveform selection, the transmit notices and message boxes.

    Each member starts doing nothing (answering null, 0 or false), except
    broadcastDataChanged, which posts the data-changed message; the
    application core installs the members that reach the application when
    its Host builds, and tests replace members with recorders. Message thread
    only, except that the receive jobs run their actions on the session
    thread while the members stay unchanged. */
struct ActionEnvironment
{
    std::function<DataCenter*()> getDataCenter;
    std::function<juce::UndoManager*()> getUndoManager;

    /** One live parameter change to the instrument. */
    std::function<void(int group, int subId, int value)> sendParameterChange;
    /** Whether a parameter change would reach the instrument now. */
    std::function<bool()> isParameterChangeEnabled;
    /** Sends the whole effect in a communication session (command 39),
        started later from the message loop. */
    std::function<void()> transmitEffectLater;

    std::function<void(int sample)> sampleChanged;
    std::function<void(int sample)> sampleParameterChanged;
    std::function<int()> getCurrentSampleNumber;
    std::function<void()> clearSampleSelection;
    std::function<void(int sample, bool on)> setSampleNotice;
    std::function<bool(int sample)> getSampleNotice;
    std::function<void(bool on)> setPatternNotice;

    /** The data-changed message. */
    std::function<void()> broadcastDataChanged;
    /** A warning box with an OK button. */
    std::function<void(const juce::String& key)> showWarning;

    /** The one environment. */
    static ActionEnvironment& get();
    /** Puts every member back to its default. */
    static void restoreDefaults();

private:
    static ActionEnvironment makeDefaults();
};
