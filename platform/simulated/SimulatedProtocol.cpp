/*
 * Turns each host write into memory changes and replies. takeHostBytes first gives the raw bytes
 * still owed to takeRawBytes, then the rest to takePackets, whose interpreter calls back into
 * handleMessage and answer for a complete SysEx message. m_rawOwed switches between the two paths:
 * an accepted sample header or pattern information sets it, and takeRawBytes counts it down and
 * stores the block when it reaches 0. Data requests are served from the item that an earlier
 * header or information message selected, so that message has to come first.
 */
#include "platform/simulated/SimulatedProtocol.h"

#include "common/UsbSession/SysExCommand.h"

namespace
{
constexpr int hostCable = SimulatedReplyBuilder::hostCable;
constexpr int sampleHeaderSize = SimulatedMemory::sampleHeaderSize;
constexpr int sampleParametersSize = SimulatedMemory::sampleParametersSize;
constexpr int effectSize = SimulatedMemory::effectSize;
constexpr int globalSize = SimulatedMemory::globalSize;
constexpr int bankBlockSize = SimulatedMemory::bankBlockSize;
constexpr int sampleMemorySize = SimulatedMemory::sampleMemorySize;

// Reads the first four bytes, lowest first: 00 01 00 00 gives 256. A shorter block, such as an
// empty header, reads as 0. The bytes are widened before the shift because b[3] << 24 could
// overflow an int.
juce::uint32 readLittle32(const juce::MemoryBlock& block)
{
    if (block.getSize() < 4)
        return 0;
    const auto* b = static_cast<const juce::uint8*>(block.getData());
    return static_cast<juce::uint32>(b[0]) | (static_cast<juce::uint32>(b[1]) << 8) |
           (static_cast<juce::uint32>(b[2]) << 16) | (static_cast<juce::uint32>(b[3]) << 24);
}

/** Is this host write a packetised SysEx message on the host's cable? */
bool looksLikeMessage(const juce::uint8* data, int size)
{
    // With hostCable 1 the first byte must be 0x14, a SysEx start or continuation on cable 1,
    // followed by F0. A code of 5, 6 or 7 in the last packet ends a SysEx, so a write with only
    // the beginning of a message does not count.
    if (size < 8 || size % 4 != 0 || data[0] != ((hostCable << 4) | 4) || data[1] != 0xF0)
        return false;
    const int lastCin = data[size - 4] & 0x0F;
    return lastCin >= 5 && lastCin <= 7;
}
} // namespace

SimulatedProtocol::SimulatedProtocol(SimulatedMemory& memory, SimulatedFaultSwitches& faults,
                                     SimulatedWireLog& log, SimulatedInQueue& in)
    : m_memory(memory), m_faults(faults), m_log(log), m_interpreter(this),
      m_replies(faults, log, in, m_interpreter)
{
    m_interpreter.setDefaultCableNumber(hostCable);
}

SimulatedProtocol::~SimulatedProtocol() = default;

int SimulatedProtocol::idOfWrite(const juce::uint8* data, int size) const
{
    return m_rawOwed > 0 ? (m_rawTarget == RawTarget::sample ? SysExCommand::SampleDataDirect
                                                             : SysExCommand::SequenceDataDirect)
                         : messageIdOfWrite(data, size);
}

// One write may finish a raw block and go on with packets: with 100 bytes owed, a write of 112
// gives 100 to the block and 12 to takePackets.
void SimulatedProtocol::takeHostBytes(const juce::uint8* bytes, int size)
{
    int rest = size;
    if (m_rawOwed > 0)
    {
        // This is only logged; the bytes still count towards the raw block.
        if (looksLikeMessage(bytes, rest))
            m_log.addViolation("a message while " + juce::String(m_rawOwed) + " raw bytes are owed");
        const int raw = juce::jmin(rest, m_rawOwed);
        takeRawBytes(bytes, raw);
        bytes += raw;
        rest -= raw;
    }
    if (rest > 0)
        takePackets(bytes, rest);
}

// Item contents stay as they are. A raw block received in part is dropped, so its slot keeps the
// earlier PCM or pattern, while a sample header accepted for it is already stored.
void SimulatedProtocol::forgetSession()
{
    m_memory.setSessionBank(-1);
    m_selectedSample = -1;
    m_selectedPattern = -1;
    m_rawOwed = 0;
    m_rawTarget = RawTarget::none;
    m_rawIn.reset();
    m_rawInSize = 0;
    m_interpreter.resetAll();
}

int SimulatedProtocol::messageIdOfWrite(const juce::uint8* data, int size) const
{
    juce::uint8 header[8] = {};
    int n = 0;
    // Two full packets give six bytes and end the loop. After a shorter packet the count can stand
    // at five, and three more bytes then fill the eight places of the header.
    for (int i = 0; i + 4 <= size && n < 6; i += 4)
    {
        const int cin = data[i] & 0x0F;
        const int count = cin == 4 || cin == 7 ? 3 : cin == 5 ? 1 : cin == 6 ? 2 : 0;
        for (int k = 0; k < count && n < 8; ++k)
            header[n++] = data[i + 1 + k];
    }
    return SysExCommand::getCommandIdFromSysExHeader(header, n);
}

// Appends to m_rawIn, which answer has sized for the whole transfer, and stores and answers the
// block once nothing is owed. Both callers pass at most m_rawOwed bytes, so the count ends exactly
// at 0.
void SimulatedProtocol::takeRawBytes(const juce::uint8* data, int size)
{
    m_rawIn.copyFrom(data, m_rawInSize, static_cast<size_t>(size));
    m_rawInSize += size;
    m_rawOwed -= size;
    if (m_rawOwed > 0)
        return;

    m_log.addRawBlock(SimulatedWireLog::Direction::toDevice, m_rawInSize);
    auto& bank = m_memory.getBank(m_rawBank);
    m_rawIn.setSize(static_cast<size_t>(m_rawInSize));
    // The swap hands the block over without copying it and leaves the former contents in m_rawIn,
    // to be freed by the reset below.
    if (m_rawTarget == RawTarget::sample)
        bank.samples[static_cast<size_t>(m_rawIndex)].pcm.swapWith(m_rawIn);
    else
        bank.patterns[static_cast<size_t>(m_rawIndex)].swapWith(m_rawIn);
    const int rawId =
        m_rawTarget == RawTarget::sample ? SysExCommand::SampleDataDirect : SysExCommand::SequenceDataDirect;
    m_rawIn.reset();
    m_rawInSize = 0;
    m_rawTarget = RawTarget::none;

    int replaceId = -1;
    // The block is stored by now, so a fault that withholds or replaces this answer leaves the
    // data written, unlike in handleMessage.
    if (m_faults.prepareAnswer(rawId, "raw data of " + juce::String(size) + " bytes", replaceId))
    {
        if (replaceId >= 0)
            m_replies.replyReplacement(replaceId);
        else
            m_replies.reply(SysExCommand::Reply21);
    }
    m_faults.endAnswer();
}

void SimulatedProtocol::takePackets(const juce::uint8* data, int size)
{
    // The whole write is checked before a packet is parsed: an odd length or a single code outside
    // 4 to 7 rejects all of it, and no message in it is acted on.
    bool packets = size % 4 == 0;
    for (int i = 0; packets && i < size; i += 4)
    {
        const int cin = data[i] & 0x0F;
        packets = cin >= 4 && cin <= 7;
    }
    if (!packets)
    {
        m_log.addViolation(juce::String(size) + " raw bytes when none are owed");
        return;
    }
    bool wrongCable = false;
    for (int i = 0; i < size; i += 4)
    {
        if ((data[i] >> 4) != hostCable)
        {
            wrongCable = true;
            continue;
        }
        // Packets go in one at a time because the callback runs inside this call and may set
        // m_rawOwed, which changes how the bytes after this packet must be read.
        m_interpreter.parsePackets(data + i, 4);
        if (m_rawOwed > 0 && i + 4 < size)
        {
            // The rest of this write is raw data already.
            const int take = juce::jmin(size - i - 4, m_rawOwed);
            // With 64 bytes left and 40 owed, 40 complete the block and the other 24 are checked
            // afresh as packets.
            takeRawBytes(data + i + 4, take);
            if (i + 4 + take < size)
                takePackets(data + i + 4 + take, size - i - 4 - take);
            break;
        }
    }
    if (wrongCable)
        m_log.addViolation("packets on a cable other than " + juce::String(hostCable));
}

void SimulatedProtocol::midiMessageParsed(const juce::MidiMessage&, int)
{
    m_log.addViolation("a MIDI message that is no SysEx");
}

void SimulatedProtocol::partialSysExParsed(const juce::uint8* data, int size, bool complete, int)
{
    if (complete)
        handleMessage(data, size);
}

void SimulatedProtocol::handleMessage(const juce::uint8* data, int size)
{
    SysExCommand message;
    const bool wellFormed = message.extractSysEx(data, size);
    m_log.addMessage(SimulatedWireLog::Direction::toDevice, message, size);
    const int id = message.getCommandId();
    if (!wellFormed)
    {
        m_log.addViolation("a malformed message " + SimulatedWireLog::describe(message));
        return;
    }
    int replaceId = -1;
    // answer runs only when no replacement is named. A message whose answer is withheld or
    // replaced therefore changes no memory, selects no item and announces no raw block.
    if (m_faults.prepareAnswer(id, SimulatedWireLog::describe(message), replaceId))
    {
        if (replaceId >= 0)
            m_replies.replyReplacement(replaceId);
        else
            answer(message, data, size);
    }
    // Pairs with prepareAnswer on both routes, with or without a reply; the replies ask for their
    // shaping in between.
    m_faults.endAnswer();
}

void SimulatedProtocol::answer(const SysExCommand& message, const juce::uint8* data, int size)
{
    const int id = message.getCommandId();
    // The item byte is kept as the host sent it, so that the reply can repeat it unchanged; -1
    // means the message is too short to have one.
    const int echoed = size > 5 ? data[5] : -1;
    const auto& payload = message.getDataRef();
    const int payloadSize = static_cast<int>(payload.getSize());
    const int sample = message.getParameter(SysExCommand::Sample);
    const int sequence = message.getParameter(SysExCommand::Sequence);
    // Returns true once it has refused the payload with Reply24. The caller must then return at
    // once, or it would store an image of the wrong size and reply twice.
    const auto refuseSize = [&](int expected)
    {
        if (payloadSize == expected)
            return false;
        m_log.addViolation(SimulatedWireLog::describe(message) + " with " + juce::String(payloadSize) +
                           " payload bytes, not " + juce::String(expected));
        m_replies.reply(SysExCommand::Reply24);
        return true;
    };

    switch (id)
    {
    case SysExCommand::DeviceInquiryRequest:
        m_replies.sendIdentity();
        return;
    case SysExCommand::RequestCurrentBankData:
        // Asking for a bank opens the dump session on it, so later requests for single items read
        // that bank through getItemBank.
        m_memory.setSessionBank(m_memory.getCurrentBank());
        m_replies.reply(SysExCommand::CurrentBankDataDump,
                        SimulatedMemory::bankBlockOf(m_memory.getBank(m_memory.getCurrentBank())));
        return;
    case SysExCommand::RequestBankData:
    {
        const int bank = message.getParameter(SysExCommand::Bank);
        m_memory.setSessionBank(bank);
        m_replies.reply(SysExCommand::BankDataDump, SimulatedMemory::bankBlockOf(m_memory.getBank(bank)), -1,
                        bank);
        return;
    }
    case SysExCommand::RequestSampleHeader:
        m_selectedSample = sample;
        m_replies.reply(
            SysExCommand::SampleHeaderDump,
            SimulatedMemory::fitted(m_memory.getItemBank().samples[static_cast<size_t>(sample)].header,
                                    sampleHeaderSize),
            echoed);
        return;
    case SysExCommand::RequestSequenceInfo:
        m_selectedPattern = sequence;
        m_replies.reply(
            SysExCommand::SequenceInfoDump, {}, echoed, -1,
            static_cast<int>(m_memory.getItemBank().patterns[static_cast<size_t>(sequence)].getSize()));
        return;
    case SysExCommand::RequestSampleData:
    {
        // The sample is that of the last header request or accepted header dump. The selection
        // outlasts a transfer, so the same data can be requested again.
        if (m_selectedSample < 0)
        {
            m_replies.reply(SysExCommand::Reply24);
            return;
        }
        const auto& slot = m_memory.getItemBank().samples[static_cast<size_t>(m_selectedSample)];
        // The length comes from the header, not from the stored PCM; queueRawToHost pads or cuts
        // the data to it, so that the block matches what the header announced.
        m_replies.queueRawToHost(SysExCommand::SampleDataDirect, slot.pcm,
                                 static_cast<int>(readLittle32(slot.header)));
        return;
    }
    case SysExCommand::RequestSequenceData:
    {
        if (m_selectedPattern < 0)
        {
            m_replies.reply(SysExCommand::Reply24);
            return;
        }
        const auto& pattern = m_memory.getItemBank().patterns[static_cast<size_t>(m_selectedPattern)];
        m_replies.queueRawToHost(SysExCommand::SequenceDataDirect, pattern,
                                 static_cast<int>(pattern.getSize()));
        return;
    }
    case SysExCommand::RequestSampleParameter:
        m_replies.reply(
            SysExCommand::SampleParameterDump,
            SimulatedMemory::fitted(m_memory.getItemBank().samples[static_cast<size_t>(sample)].parameters,
                                    sampleParametersSize),
            echoed);
        return;
    case SysExCommand::RequestEffectData:
        m_replies.reply(SysExCommand::EffectDataDump,
                        SimulatedMemory::fitted(m_memory.getItemBank().effect, effectSize));
        return;
    case SysExCommand::RequestGlobalData:
        m_replies.reply(SysExCommand::GlobalDataDump,
                        SimulatedMemory::fitted(m_memory.getGlobal(), globalSize));
        return;
    case SysExCommand::CurrentBankDataDump:
    case SysExCommand::BankDataDump:
    {
        if (refuseSize(bankBlockSize))
            return;
        const int bank = id == SysExCommand::BankDataDump ? message.getParameter(SysExCommand::Bank)
                                                          : m_memory.getCurrentBank();
        m_memory.setSessionBank(bank);
        m_memory.storeBankBlock(bank, payload);
        m_replies.reply(SysExCommand::Reply23);
        return;
    }
    case SysExCommand::SampleHeaderDump:
    {
        if (refuseSize(sampleHeaderSize))
            return;
        const auto pcmSize = readLittle32(payload);
        // Compared while still unsigned: a size of 0x80000000 or more would turn negative as an
        // int and slip under the limit.
        if (pcmSize > static_cast<juce::uint32>(sampleMemorySize))
        {
            m_log.addViolation("a sample header of " + juce::String(pcmSize) + " bytes");
            m_replies.reply(SysExCommand::Reply28);
            return;
        }
        const int bank = m_memory.getItemBankIndex();
        auto& slot = m_memory.getBank(bank).samples[static_cast<size_t>(sample)];
        slot.header = payload;
        m_selectedSample = sample;
        m_replies.reply(SysExCommand::Reply27);
        // No raw block follows an empty sample: m_rawOwed stays 0, and the next write is read as
        // packets.
        if (pcmSize == 0)
        {
            slot.pcm.reset();
            return;
        }
        // From here on host writes are raw data. The bank and index are noted now, so the finished
        // block lands in the slot whose header was accepted.
        m_rawOwed = static_cast<int>(pcmSize);
        m_rawTarget = RawTarget::sample;
        m_rawBank = bank;
        m_rawIndex = sample;
        m_rawIn.setSize(pcmSize);
        m_rawInSize = 0;
        return;
    }
    case SysExCommand::SequenceInfoDump:
    {
        // A pattern has no stored header: its length is the size of its block, which
        // RequestSequenceInfo reports back.
        const int patternSize = message.getParameter(SysExCommand::Value7);
        const int bank = m_memory.getItemBankIndex();
        m_selectedPattern = sequence;
        m_replies.reply(SysExCommand::Reply27);
        if (patternSize == 0)
        {
            m_memory.getBank(bank).patterns[static_cast<size_t>(sequence)].reset();
            return;
        }
        m_rawOwed = patternSize;
        m_rawTarget = RawTarget::pattern;
        m_rawBank = bank;
        m_rawIndex = sequence;
        m_rawIn.setSize(static_cast<size_t>(patternSize));
        m_rawInSize = 0;
        return;
    }
    case SysExCommand::SampleParameterDump:
        if (refuseSize(sampleParametersSize))
            return;
        m_memory.getItemBank().samples[static_cast<size_t>(sample)].parameters = payload;
        m_replies.reply(SysExCommand::Reply21);
        return;
    case SysExCommand::EffectDataDump:
        if (refuseSize(effectSize))
            return;
        m_memory.getItemBank().effect = payload;
        m_replies.reply(SysExCommand::Reply23);
        return;
    case SysExCommand::GlobalDataDump:
        if (refuseSize(globalSize))
            return;
        m_memory.getGlobal() = payload;
        m_replies.reply(SysExCommand::Reply21);
        return;
    // Accepted without a reply and without a change to the memory.
    case SysExCommand::ParameterChange:
        return;
    case SysExCommand::LeaveBankDumpMode:
    {
        // Read before the session may end, because the result tells whether one was open: 0 if so,
        // 2 if not. The result is sent even when Value8 is not 1 and the session stays open.
        const bool inSession = m_memory.getSessionBank() >= 0;
        if (message.getParameter(SysExCommand::Value8) == 1)
            m_memory.setSessionBank(-1);
        m_replies.reply(SysExCommand::BankDumpModeResult, {}, -1, inSession ? 0 : 2);
        return;
    }
    default:
        m_log.addViolation("an unknown host message " + SimulatedWireLog::describe(message));
        return;
    }
}
