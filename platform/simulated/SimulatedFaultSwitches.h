#pragma once

#include <initializer_list>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/simulated/SimulatedFaultRule.h"
#include "platform/simulated/SimulatedWireLog.h"

/** The fault switches of the simulated instrument: the injected rules, which
    fire on the messages they match and note every firing in the wire log,
    and the shaping that the rules fired by a host message give the
    instrument's answer to it.

    Not locked: the instrument holds its lock around every use. */
class SimulatedFaultSwitches
{
public:
    /** How the faults that fired change one answer. */
    struct Shaping
    {
        int delayMs = 0;
        int tricklePieces = 0;
        int trickleGapMs = 0;
        std::vector<juce::MemoryBlock> strays;
        bool strayMarker = false;
        bool corruptManufacturer = false;
        bool corruptChannel = false;
        bool missingEnd = false;
        bool highBit = false;
        int flipPayloadIndex = -1;
        int truncateTo = -1;
        int rawShortBy = 0;
        bool noMarker = false;
        int packetSize = 0;
        int unplugAt = -1;
        int identityChannel = -1;
        int identityFamily = -1;
        int identityManufacturer = -1;
        int leaveResult = -1;

        void add(const SimulatedFaultRule& rule);
    };

    explicit SimulatedFaultSwitches(SimulatedWireLog& log);

    void inject(const SimulatedFaultRule& rule);
    void clear();

    /** The rules of these kinds that match the message and fire on this occurrence
        of it, each noted in the wire log as a fault on what; spent rules go. */
    std::vector<SimulatedFaultRule> fire(SimulatedFaultRule::Direction direction, int commandId,
                                         std::initializer_list<SimulatedFaultRule::Kind> kinds,
                                         const juce::String& what);

    /** Fires the rules on the answer to the host's message of that id. False when
        the message is dropped; replaceId is the id of a bare message to answer
        with instead, or -1. The other rules shape the answer until endAnswer(). */
    bool prepareAnswer(int hostCommandId, const juce::String& what, int& replaceId);
    /** The shaping of the instrument's message of that id: the answer's, and
        that of the rules that fire on this message. */
    Shaping shapingFor(int instrumentCommandId, const juce::String& what);
    /** The answer to the host's message is complete. */
    void endAnswer() { m_answerShaping = {}; }

    /** The code of an injected open failure, or -1. */
    int takeOpenFault();

private:
    struct RuleState
    {
        SimulatedFaultRule rule;
        int seen = 0;
        int fired = 0;
    };

    SimulatedWireLog& m_log;
    std::vector<RuleState> m_rules;
    /** The faults fired by the host message being answered. */
    Shaping m_answerShaping;
};
