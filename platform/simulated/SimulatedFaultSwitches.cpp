/*
 * Keeps the injected fault rules and decides which of them act on a message. fire() is the one
 * place where rules are matched, counted, noted in the log and removed once spent; the other
 * methods ask it for the kinds they can handle. prepareAnswer() comes first for a host message and
 * stores the shaping of its answer, then shapingFor() adds to a copy of it the rules for a message
 * the instrument sends. The counts belong to the stored rules, so the order of calls decides which
 * rule fires when.
 */
#include "platform/simulated/SimulatedFaultSwitches.h"

#include <algorithm>

using FaultRule = SimulatedFaultRule;

SimulatedFaultSwitches::SimulatedFaultSwitches(SimulatedWireLog& log) : m_log(log) {}

void SimulatedFaultSwitches::inject(const FaultRule& rule)
{
    m_rules.push_back({rule, 0, 0});
}

void SimulatedFaultSwitches::clear()
{
    m_rules.clear();
}

int SimulatedFaultSwitches::takeOpenFault()
{
    const auto fired =
        fire(FaultRule::Direction::toDevice, FaultRule::anyCommand, {FaultRule::openCode}, "open");
    // When several rules fire at once the earliest injected one gives the code, yet all of them
    // have used up a firing; -1 means no fault.
    return fired.empty() ? -1 : fired.front().value;
}

void SimulatedFaultSwitches::Shaping::add(const FaultRule& rule)
{
    // Delays add up, 100 and 50 ms giving 150, and strays collect in order; for the other values
    // the last rule wins. Negative sizes and times are raised to the smallest usable value.
    switch (rule.kind)
    {
    case FaultRule::delay:
        delayMs += juce::jmax(0, rule.value);
        break;
    case FaultRule::trickle:
        tricklePieces = juce::jmax(1, rule.pieces);
        trickleGapMs = juce::jmax(0, rule.value);
        break;
    case FaultRule::strayFirst:
        strays.push_back(rule.message);
        break;
    case FaultRule::corruptManufacturer:
        corruptManufacturer = true;
        break;
    case FaultRule::corruptChannel:
        corruptChannel = true;
        break;
    case FaultRule::corruptMissingEnd:
        missingEnd = true;
        break;
    case FaultRule::corruptHighBit:
        highBit = true;
        break;
    case FaultRule::corruptPayloadByte:
        flipPayloadIndex = juce::jmax(0, rule.value);
        break;
    case FaultRule::truncatePayload:
        truncateTo = juce::jmax(0, rule.value);
        break;
    case FaultRule::rawShort:
        rawShortBy = juce::jmax(0, rule.value);
        break;
    case FaultRule::rawNoMarker:
        noMarker = true;
        break;
    case FaultRule::strayMarker:
        strayMarker = true;
        break;
    case FaultRule::shortPackets:
        packetSize = juce::jmax(1, rule.value);
        break;
    case FaultRule::unplugAtByte:
        unplugAt = juce::jmax(0, rule.value);
        break;
    case FaultRule::identity:
        identityChannel = rule.channel;
        identityFamily = rule.familyCode;
        identityManufacturer = rule.manufacturer;
        break;
    case FaultRule::leaveResult:
        leaveResult = rule.value;
        break;
    case FaultRule::drop:
    case FaultRule::replace:
    case FaultRule::outStall:
    case FaultRule::openCode:
    case FaultRule::outHalt:
        break;
    }
}

std::vector<FaultRule> SimulatedFaultSwitches::fire(FaultRule::Direction direction, int commandId,
                                                    std::initializer_list<FaultRule::Kind> kinds,
                                                    const juce::String& what)
{
    // Indexed by the kind, so the order must be that of SimulatedFaultRule::Kind; a new kind needs
    // its name at the same place.
    static const char* const names[] = {"drop",
                                        "delay",
                                        "trickle",
                                        "replace",
                                        "stray first",
                                        "corrupt manufacturer",
                                        "corrupt channel",
                                        "corrupt end",
                                        "corrupt high bit",
                                        "corrupt payload byte",
                                        "truncate",
                                        "raw short",
                                        "raw without marker",
                                        "stray marker",
                                        "short packets",
                                        "OUT stall",
                                        "unplug at byte",
                                        "identity",
                                        "leave result",
                                        "open code",
                                        "OUT halt"};
    std::vector<FaultRule> fired;
    for (auto it = m_rules.begin(); it != m_rules.end();)
    {
        const auto& rule = it->rule;
        const bool kindMatches = std::find(kinds.begin(), kinds.end(), rule.kind) != kinds.end();
        const bool matches =
            kindMatches && (rule.kind == FaultRule::openCode ||
                            (rule.direction == direction &&
                             (rule.commandId == FaultRule::anyCommand || rule.commandId == commandId)));
        // Only a matching message is counted, and only when the caller asks for the rule's kind.
        // With occurrence 2 and uses 2 the first match passes, the second and third fire, and the
        // rule is then removed.
        if (matches && ++it->seen >= rule.occurrence)
        {
            ++it->fired;
            fired.push_back(rule);
            m_log.addNote(juce::String("fault ") + names[rule.kind] + " (" + juce::String(rule.value) +
                          ") on " + what);
        }
        // A rule with uses 0 is never removed. erase() gives the next element, so the iterator is
        // incremented in only one of the two branches; rule refers into the vector and must not be
        // used after it.
        if (rule.uses > 0 && it->fired >= rule.uses)
            it = m_rules.erase(it);
        else
            ++it;
    }
    return fired;
}

bool SimulatedFaultSwitches::prepareAnswer(int hostCommandId, const juce::String& what, int& replaceId)
{
    replaceId = -1;
    // Clears what the last host message left behind, so that its faults do not reach this answer.
    m_answerShaping = {};
    bool dropped = false;
    for (const auto& rule :
         fire(FaultRule::Direction::toDevice, hostCommandId,
              {FaultRule::drop, FaultRule::replace, FaultRule::delay, FaultRule::trickle,
               FaultRule::strayFirst, FaultRule::corruptManufacturer, FaultRule::corruptChannel,
               FaultRule::corruptMissingEnd, FaultRule::corruptHighBit, FaultRule::corruptPayloadByte,
               FaultRule::truncatePayload, FaultRule::rawShort, FaultRule::rawNoMarker,
               FaultRule::strayMarker, FaultRule::shortPackets, FaultRule::identity, FaultRule::leaveResult},
              what))
    {
        // A drop does not end the loop; of several replace rules the last gives the id.
        if (rule.kind == FaultRule::drop)
            dropped = true;
        else if (rule.kind == FaultRule::replace)
            replaceId = rule.value;
        else
            m_answerShaping.add(rule);
    }
    return !dropped;
}

SimulatedFaultSwitches::Shaping SimulatedFaultSwitches::shapingFor(int instrumentCommandId,
                                                                   const juce::String& what)
{
    // Works on a copy, so the host message's shaping applies anew to each message of the answer: a
    // host delay of 100 ms and an instrument delay of 50 ms give 150 ms here, and 100 ms on the
    // next message if no instrument rule fires.
    Shaping shaping = m_answerShaping;
    for (const auto& rule :
         fire(FaultRule::Direction::toHost, instrumentCommandId,
              {FaultRule::delay, FaultRule::trickle, FaultRule::strayFirst, FaultRule::corruptManufacturer,
               FaultRule::corruptChannel, FaultRule::corruptMissingEnd, FaultRule::corruptHighBit,
               FaultRule::corruptPayloadByte, FaultRule::truncatePayload, FaultRule::rawShort,
               FaultRule::rawNoMarker, FaultRule::strayMarker, FaultRule::shortPackets,
               FaultRule::unplugAtByte, FaultRule::identity, FaultRule::leaveResult},
              what))
        shaping.add(rule);
    return shaping;
}
