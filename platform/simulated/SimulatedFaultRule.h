#pragma once

#include <juce_core/juce_core.h>

/** One rule of fault injection. A rule matches a direction (a message of the
    host, or one the instrument sends), a message id (the raw-data ids for raw
    data) and the n-th occurrence of it, and fires on that occurrence and the
    next ones until its uses are spent. Rules combine; every firing is noted in
    the wire log. Durations are real milliseconds. */
struct SimulatedFaultRule
{
    enum Kind
    {
        drop,       ///< host message: no answer, nothing stored or selected
        delay,      ///< the answer value ms later
        trickle,    ///< the answer in `pieces` parts, value ms apart
        replace,    ///< host message: the bare message value (a dump of zeros) as the answer, nothing stored
        strayFirst, ///< `message` (an unsolicited ParameterChange when empty) just before the answer
        corruptManufacturer, ///< a manufacturer byte that is not the instrument's
        corruptChannel,      ///< a channel byte without bits 4 and 5
        corruptMissingEnd,   ///< no F7: the message never ends
        corruptHighBit,      ///< a byte in the middle with bit 7 set
        corruptPayloadByte,  ///< bit 0 of payload byte value flipped (of identity byte 6 + value)
        truncatePayload,     ///< a dump's packed payload cut to value bytes
        rawShort,            ///< raw data value bytes short, then silence
        rawNoMarker,         ///< raw data without its marker
        strayMarker,         ///< a raw-data marker before the answer
        shortPackets,        ///< the answer in USB packets of value bytes
        outStall,            ///< host message: its write not taken for value ms
        unplugAtByte,        ///< unplugged after value bytes of the message (host's: OUT; instrument's: IN)
        identity,            ///< identity reply with these channel, familyCode and manufacturer (-1 keeps)
        leaveResult,         ///< BankDumpModeResult carries value
        openCode,            ///< the next open() returns value (no matching)
        outHalt              ///< host message: OUT halts after value bytes of it; that write fails stalled
    };

    enum class Direction
    {
        toDevice,
        toHost
    };

    static constexpr int anyCommand = -1;

    Kind kind = drop;
    Direction direction = Direction::toDevice;
    int commandId = anyCommand;
    /** The first occurrence (1-based) of a matching message that fires. */
    int occurrence = 1;
    /** Firings; 0 for every later occurrence. */
    int uses = 1;
    int value = 0;
    int pieces = 2;
    int channel = -1;
    int familyCode = -1;
    int manufacturer = -1;
    juce::MemoryBlock message;

    /** A rule on the answer to (or the writing of) the host's message of that id. */
    static SimulatedFaultRule onHost(Kind kind, int commandId, int value = 0);
    /** A rule on the instrument's message of that id (raw data: 12 or 13). */
    static SimulatedFaultRule onInstrument(Kind kind, int commandId, int value = 0);
};
