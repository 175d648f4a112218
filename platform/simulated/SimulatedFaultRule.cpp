/*
 * Builds fault rules for either direction, leaving the other fields at their defaults, so that a
 * rule fires once, on the first matching message.
 */
#include "platform/simulated/SimulatedFaultRule.h"

SimulatedFaultRule SimulatedFaultRule::onHost(Kind kind, int commandId, int value)
{
    SimulatedFaultRule rule;
    rule.kind = kind;
    rule.direction = Direction::toDevice;
    rule.commandId = commandId;
    rule.value = value;
    return rule;
}

SimulatedFaultRule SimulatedFaultRule::onInstrument(Kind kind, int commandId, int value)
{
    SimulatedFaultRule rule = onHost(kind, commandId, value);
    rule.direction = Direction::toHost;
    return rule;
}
