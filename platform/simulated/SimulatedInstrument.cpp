#include "platform/simulated/SimulatedInstrument.h"

#include <cmath>
#include <thread>

#include <juce_events/juce_events.h>

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "common/UsbSession/SysExCommand.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"

namespace
{
constexpr int hostCable = 1;
constexpr int sampleHeaderSize = 8;
constexpr int sampleParametersSize = 64;
constexpr int bankParametersSize = 64;
constexpr int effectSize = 36;
constexpr int globalSize = 16;
constexpr int bankBlockPatternOffset = 64 + 64 * SimulatedInstrument::numSamples;
constexpr int bankBlockEffectOffset = bankBlockPatternOffset + SimulatedInstrument::numPatterns;

juce::uint32 readLittle32(const juce::MemoryBlock& block)
{
    if (block.getSize() < 4)
        return 0;
    const auto* b = static_cast<const juce::uint8*>(block.getData());
    return static_cast<juce::uint32>(b[0]) | (static_cast<juce::uint32>(b[1]) << 8) |
           (static_cast<juce::uint32>(b[2]) << 16) | (static_cast<juce::uint32>(b[3]) << 24);
}

/** A block of exactly size bytes: the source's first bytes, zeros after them. */
juce::MemoryBlock fitted(const juce::MemoryBlock& source, int size)
{
    juce::MemoryBlock block(static_cast<size_t>(size), true);
    block.copyFrom(source.getData(), 0, juce::jmin(source.getSize(), static_cast<size_t>(size)));
    return block;
}

/** Is this host write a packetised SysEx message on the host's cable? */
bool looksLikeMessage(const juce::uint8* data, int size)
{
    if (size < 8 || size % 4 != 0 || data[0] != ((hostCable << 4) | 4) || data[1] != 0xF0)
        return false;
    const int lastCin = data[size - 4] & 0x0F;
    return lastCin >= 5 && lastCin <= 7;
}

/** Tones that give a receive something to show. */
juce::AudioBuffer<float> tone(int channels, int frames, double rate, double frequency, bool saw)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = std::fmod(frequency * i / rate, 1.0);
        const double wave = saw ? 2.0 * phase - 1.0 : std::sin(2.0 * juce::MathConstants<double>::pi * phase);
        const double fade = juce::jmin(1.0, (frames - i) / (0.05 * rate));
        for (int c = 0; c < channels; ++c)
            audio.setSample(c, i, static_cast<float>(0.5 * wave * fade * (c == 0 ? 1.0 : 0.8)));
    }
    return audio;
}
} // namespace

SimulatedInstrument::SimulatedInstrument() : SimulatedInstrument(ModelInstrumentImageFactory(), true) {}

SimulatedInstrument::SimulatedInstrument(const InstrumentImageFactory& images, bool withTones)
    : m_busFreeAt(Clock::now()), m_interpreter(this)
{
    m_interpreter.setDefaultCableNumber(hostCable);
    buildDefaultMemory(images, withTones);
}

SimulatedInstrument::~SimulatedInstrument() = default;

namespace
{
/** Holds the process's one instrument until JUCE shuts down. */
class SharedInstrumentHolder : private juce::DeletedAtShutdown
{
public:
    ~SharedInstrumentHolder() override { clearSingletonInstance(); }

    const std::shared_ptr<SimulatedInstrument> instrument = std::make_shared<SimulatedInstrument>();

    JUCE_DECLARE_SINGLETON(SharedInstrumentHolder, false)
};

JUCE_IMPLEMENT_SINGLETON(SharedInstrumentHolder)
} // namespace

std::shared_ptr<SimulatedInstrument> SimulatedInstrument::getShared()
{
    return SharedInstrumentHolder::getInstance()->instrument;
}

void SimulatedInstrument::buildDefaultMemory(const InstrumentImageFactory& images, bool withTones)
{
    for (auto& bank : m_banks)
    {
        bank.parameters = images.createBankParameters();
        bank.effect = images.createEffect();
        for (auto& slot : bank.samples)
        {
            auto sample = images.createSample();
            slot = {sample.parameters, sample.header, sample.pcm};
        }
        for (auto& pattern : bank.patterns)
            pattern = images.createPattern();
    }
    m_global = images.createGlobal();

    if (withTones)
    {
        const struct
        {
            const char* name;
            int channels;
            int frames;
            double rate;
            double frequency;
            bool saw;
        } tones[] = {{"SINE A4", 1, 24000, 48000.0, 440.0, false},
                     {"SAW A2", 2, 12000, 24000.0, 110.0, true},
                     {"SINE E6", 1, 3000, 12000.0, 1318.5, false}};
        for (int i = 0; i < static_cast<int>(std::size(tones)); ++i)
        {
            const auto& t = tones[i];
            auto sample =
                images.createSample(t.name, tone(t.channels, t.frames, t.rate, t.frequency, t.saw), t.rate);
            m_banks[0].samples[static_cast<size_t>(i)] = {sample.parameters, sample.header, sample.pcm};
        }
    }
}

void SimulatedInstrument::setReplyLatencyMs(int ms)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = juce::jmax(0, ms);
}

void SimulatedInstrument::setThrottle(double bytesPerSecond)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_throttle = juce::jmax(0.0, bytesPerSecond);
}

void SimulatedInstrument::setUnplugged(bool unplugged)
{
    std::function<void(bool)> callback;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unplugged.exchange(unplugged) != unplugged)
        {
            callback = m_plugChanged;
            forgetSessionState();
        }
    }
    m_inChanged.notify_all();
    if (callback)
        callback(!unplugged);
}

void SimulatedInstrument::forgetSessionState()
{
    m_in.clear();
    m_sessionBank = -1;
    m_selectedSample = -1;
    m_selectedPattern = -1;
    m_rawOwed = 0;
    m_rawTarget = RawTarget::none;
    m_rawIn.reset();
    m_rawInSize = 0;
    m_outUnplugIn = -1;
    m_outHaltIn = -1;
    m_interpreter.resetAll();
}

void SimulatedInstrument::unplugNow()
{
    m_unplugged.store(true);
    forgetSessionState();
}

void SimulatedInstrument::setPlugChangeCallback(std::function<void(bool pluggedIn)> callback)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_plugChanged = std::move(callback);
}

void SimulatedInstrument::setChannel(int channel)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (channel >= 0 && channel <= 15)
        m_channel = channel;
}

SimulatedInstrument::Bank SimulatedInstrument::getBank(int bank) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_banks[static_cast<size_t>(juce::jlimit(0, numBanks - 1, bank))];
}

void SimulatedInstrument::setBank(int bank, const Bank& content)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Copied, then moved in: copy-assigning an empty block would hand memcpy a null pointer.
    m_banks[static_cast<size_t>(juce::jlimit(0, numBanks - 1, bank))] = Bank(content);
}

juce::MemoryBlock SimulatedInstrument::getGlobal() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_global;
}

int SimulatedInstrument::getCurrentBank() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentBank;
}

int SimulatedInstrument::getDumpSessionBank() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionBank;
}

juce::MemoryBlock SimulatedInstrument::getBankBlock(int bank) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return bankBlockOf(m_banks[static_cast<size_t>(juce::jlimit(0, numBanks - 1, bank))]);
}

juce::MemoryBlock SimulatedInstrument::bankBlockOf(const Bank& bank) const
{
    juce::MemoryBlock block(bankBlockSize, true);
    block.copyFrom(fitted(bank.parameters, bankParametersSize).getData(), 0, bankParametersSize);
    for (int i = 0; i < numSamples; ++i)
        block.copyFrom(
            fitted(bank.samples[static_cast<size_t>(i)].parameters, sampleParametersSize).getData(),
            64 + 64 * i, sampleParametersSize);
    for (int j = 0; j < numPatterns; ++j)
    {
        // The low byte of the recorded length, bytes 10-11 of the pattern image.
        const auto& pattern = bank.patterns[static_cast<size_t>(j)];
        block[bankBlockPatternOffset + j] = pattern.getSize() >= 12 ? static_cast<char>(pattern[11]) : 0;
    }
    block.copyFrom(fitted(bank.effect, effectSize).getData(), bankBlockEffectOffset, effectSize);
    return block;
}

void SimulatedInstrument::storeBankBlock(int bankIndex, const juce::MemoryBlock& block)
{
    auto& bank = m_banks[static_cast<size_t>(bankIndex)];
    const auto* b = static_cast<const char*>(block.getData());
    bank.parameters.replaceAll(b, bankParametersSize);
    for (int i = 0; i < numSamples; ++i)
        bank.samples[static_cast<size_t>(i)].parameters.replaceAll(b + 64 + 64 * i, sampleParametersSize);
    bank.effect.replaceAll(b + bankBlockEffectOffset, effectSize);
}

SimulatedInstrument::Bank& SimulatedInstrument::itemBank()
{
    return m_banks[static_cast<size_t>(m_sessionBank >= 0 ? m_sessionBank : m_currentBank)];
}

SimulatedInstrument::Clock::time_point SimulatedInstrument::claimBus(int bytes)
{
    const auto now = Clock::now();
    if (m_throttle <= 0.0)
        return now;
    const auto start = juce::jmax(now, m_busFreeAt);
    m_busFreeAt = start + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(bytes) / m_throttle));
    return m_busFreeAt;
}

int SimulatedInstrument::messageIdOfWrite(const juce::uint8* data, int size) const
{
    juce::uint8 header[8] = {};
    int n = 0;
    for (int i = 0; i + 4 <= size && n < 6; i += 4)
    {
        const int cin = data[i] & 0x0F;
        const int count = cin == 4 || cin == 7 ? 3 : cin == 5 ? 1 : cin == 6 ? 2 : 0;
        for (int k = 0; k < count && n < 8; ++k)
            header[n++] = data[i + 1 + k];
    }
    return SysExCommand::getCommandIdFromSysExHeader(header, n);
}

UsbPipeResult SimulatedInstrument::hostWrite(const void* data, int size, int timeOutMs,
                                             const std::function<bool()>& shouldStop)
{
    Clock::time_point done;
    std::function<void(bool)> unpluggedCallback;
    UsbPipeResult result = UsbPipeResult::ok;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_unplugged.load())
            return UsbPipeResult::noDevice;
        const auto* bytes = static_cast<const juce::uint8*>(data);

        // Faults on the writing of a message, or of a raw block, fire at its first write.
        int stallMs = 0;
        if (m_rawOwed == 0 || m_rawInSize == 0)
        {
            const int id = m_rawOwed > 0
                               ? (m_rawTarget == RawTarget::sample ? SysExCommand::SampleDataDirect
                                                                   : SysExCommand::SequenceDataDirect)
                               : messageIdOfWrite(bytes, size);
            for (const auto& rule : fire(FaultRule::Direction::toDevice, id,
                                         {FaultRule::outStall, FaultRule::unplugAtByte, FaultRule::outHalt},
                                         "the write of " + SysExCommand::getCommandName(id)))
            {
                if (rule.kind == FaultRule::outStall)
                    stallMs = juce::jmax(stallMs, rule.value);
                else if (rule.kind == FaultRule::outHalt)
                    m_outHaltIn = juce::jmax(0, rule.value);
                else
                    m_outUnplugIn = juce::jmax(0, rule.value);
            }
        }
        if (stallMs > 0)
        {
            const auto start = Clock::now();
            const auto stallEnd = start + std::chrono::milliseconds(stallMs);
            const auto limit = timeOutMs > 0 ? start + std::chrono::milliseconds(timeOutMs) : stallEnd;
            const auto until = juce::jmin(stallEnd, limit);
            const auto stop = [&] { return m_unplugged.load() || (shouldStop && shouldStop()); };
            m_inChanged.wait_until(lock, until, stop);
            if (stop())
                return UsbPipeResult::noDevice;
            if (Clock::now() < stallEnd)
            {
                m_log.addNote("a write of " + juce::String(size) + " bytes not taken");
                return UsbPipeResult::timeout;
            }
        }

        int take = size;
        bool unplugAfter = false;
        bool halted = false;
        if (m_outUnplugIn >= 0)
        {
            take = juce::jmin(size, m_outUnplugIn);
            m_outUnplugIn -= take;
            unplugAfter = m_outUnplugIn == 0;
        }
        if (m_outHaltIn >= 0 && m_outHaltIn < take)
        {
            take = m_outHaltIn;
            m_outHaltIn = -1;
            halted = true;
            m_log.addNote("OUT halted after " + juce::String(take) + " bytes of a write");
        }
        else if (m_outHaltIn >= 0)
        {
            m_outHaltIn -= take;
        }
        if (take > 0)
        {
            m_log.addTransfer(SimulatedWireLog::Direction::toDevice, bytes, take);
            done = claimBus(take);
            int rest = take;
            if (m_rawOwed > 0)
            {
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
        else
        {
            done = Clock::now();
        }
        if (unplugAfter && !m_unplugged.load())
        {
            m_log.addNote("unplugged after " + juce::String(take) + " bytes of a write");
            unplugNow();
            unpluggedCallback = m_plugChanged;
        }
        if (halted)
            result = UsbPipeResult::stalled;
        else if (take < size)
            result = UsbPipeResult::noDevice;
    }
    m_inChanged.notify_all();
    if (unpluggedCallback)
        unpluggedCallback(false);
    std::this_thread::sleep_until(done);
    return result;
}

void SimulatedInstrument::takeRawBytes(const juce::uint8* data, int size)
{
    m_rawIn.copyFrom(data, m_rawInSize, static_cast<size_t>(size));
    m_rawInSize += size;
    m_rawOwed -= size;
    if (m_rawOwed > 0)
        return;

    m_log.addRawBlock(SimulatedWireLog::Direction::toDevice, m_rawInSize);
    auto& bank = m_banks[static_cast<size_t>(m_rawBank)];
    m_rawIn.setSize(static_cast<size_t>(m_rawInSize));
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
    if (prepareAnswer(rawId, "raw data of " + juce::String(size) + " bytes", replaceId))
    {
        if (replaceId >= 0)
            replyReplacement(replaceId);
        else
            reply(SysExCommand::Reply21);
    }
    m_answerShaping = {};
}

void SimulatedInstrument::takePackets(const juce::uint8* data, int size)
{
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
        m_interpreter.parsePackets(data + i, 4);
        if (m_rawOwed > 0 && i + 4 < size)
        {
            // The rest of this write is raw data already.
            const int take = juce::jmin(size - i - 4, m_rawOwed);
            takeRawBytes(data + i + 4, take);
            if (i + 4 + take < size)
                takePackets(data + i + 4 + take, size - i - 4 - take);
            break;
        }
    }
    if (wrongCable)
        m_log.addViolation("packets on a cable other than " + juce::String(hostCable));
}

void SimulatedInstrument::midiMessageParsed(const juce::MidiMessage&, int)
{
    m_log.addViolation("a MIDI message that is no SysEx");
}

void SimulatedInstrument::partialSysExParsed(const juce::uint8* data, int size, bool complete, int)
{
    if (complete)
        handleMessage(data, size);
}

void SimulatedInstrument::handleMessage(const juce::uint8* data, int size)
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
    if (prepareAnswer(id, SimulatedWireLog::describe(message), replaceId))
    {
        if (replaceId >= 0)
            replyReplacement(replaceId);
        else
            answer(message, data, size);
    }
    m_answerShaping = {};
}

bool SimulatedInstrument::prepareAnswer(int hostCommandId, const juce::String& what, int& replaceId)
{
    replaceId = -1;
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
        if (rule.kind == FaultRule::drop)
            dropped = true;
        else if (rule.kind == FaultRule::replace)
            replaceId = rule.value;
        else
            m_answerShaping.add(rule);
    }
    return !dropped;
}

void SimulatedInstrument::replyReplacement(int commandId)
{
    const int size = SysExCommand::getFixedPayloadSize(commandId);
    reply(commandId, size > 0 ? juce::MemoryBlock(static_cast<size_t>(size), true) : juce::MemoryBlock());
}

void SimulatedInstrument::answer(const SysExCommand& message, const juce::uint8* data, int size)
{
    const int id = message.getCommandId();
    const int echoed = size > 5 ? data[5] : -1;
    const auto& payload = message.getDataRef();
    const int payloadSize = static_cast<int>(payload.getSize());
    const int sample = message.getParameter(SysExCommand::Sample);
    const int sequence = message.getParameter(SysExCommand::Sequence);
    const auto refuseSize = [&](int expected)
    {
        if (payloadSize == expected)
            return false;
        m_log.addViolation(SimulatedWireLog::describe(message) + " with " + juce::String(payloadSize) +
                           " payload bytes, not " + juce::String(expected));
        reply(SysExCommand::Reply24);
        return true;
    };

    switch (id)
    {
    case SysExCommand::DeviceInquiryRequest:
        sendIdentity();
        return;
    case SysExCommand::RequestCurrentBankData:
        m_sessionBank = m_currentBank;
        reply(SysExCommand::CurrentBankDataDump, bankBlockOf(m_banks[static_cast<size_t>(m_currentBank)]));
        return;
    case SysExCommand::RequestBankData:
    {
        const int bank = message.getParameter(SysExCommand::Bank);
        m_sessionBank = bank;
        reply(SysExCommand::BankDataDump, bankBlockOf(m_banks[static_cast<size_t>(bank)]), -1, bank);
        return;
    }
    case SysExCommand::RequestSampleHeader:
        m_selectedSample = sample;
        reply(SysExCommand::SampleHeaderDump,
              fitted(itemBank().samples[static_cast<size_t>(sample)].header, sampleHeaderSize), echoed);
        return;
    case SysExCommand::RequestSequenceInfo:
        m_selectedPattern = sequence;
        reply(SysExCommand::SequenceInfoDump, {}, echoed, -1,
              static_cast<int>(itemBank().patterns[static_cast<size_t>(sequence)].getSize()));
        return;
    case SysExCommand::RequestSampleData:
    {
        if (m_selectedSample < 0)
        {
            reply(SysExCommand::Reply24);
            return;
        }
        const auto& slot = itemBank().samples[static_cast<size_t>(m_selectedSample)];
        queueRawToHost(SysExCommand::SampleDataDirect, slot.pcm, static_cast<int>(readLittle32(slot.header)));
        return;
    }
    case SysExCommand::RequestSequenceData:
    {
        if (m_selectedPattern < 0)
        {
            reply(SysExCommand::Reply24);
            return;
        }
        const auto& pattern = itemBank().patterns[static_cast<size_t>(m_selectedPattern)];
        queueRawToHost(SysExCommand::SequenceDataDirect, pattern, static_cast<int>(pattern.getSize()));
        return;
    }
    case SysExCommand::RequestSampleParameter:
        reply(SysExCommand::SampleParameterDump,
              fitted(itemBank().samples[static_cast<size_t>(sample)].parameters, sampleParametersSize),
              echoed);
        return;
    case SysExCommand::RequestEffectData:
        reply(SysExCommand::EffectDataDump, fitted(itemBank().effect, effectSize));
        return;
    case SysExCommand::RequestGlobalData:
        reply(SysExCommand::GlobalDataDump, fitted(m_global, globalSize));
        return;
    case SysExCommand::CurrentBankDataDump:
    case SysExCommand::BankDataDump:
    {
        if (refuseSize(bankBlockSize))
            return;
        const int bank =
            id == SysExCommand::BankDataDump ? message.getParameter(SysExCommand::Bank) : m_currentBank;
        m_sessionBank = bank;
        storeBankBlock(bank, payload);
        reply(SysExCommand::Reply23);
        return;
    }
    case SysExCommand::SampleHeaderDump:
    {
        if (refuseSize(sampleHeaderSize))
            return;
        const auto pcmSize = readLittle32(payload);
        if (pcmSize > static_cast<juce::uint32>(sampleMemorySize))
        {
            m_log.addViolation("a sample header of " + juce::String(pcmSize) + " bytes");
            reply(SysExCommand::Reply28);
            return;
        }
        const int bank = m_sessionBank >= 0 ? m_sessionBank : m_currentBank;
        auto& slot = m_banks[static_cast<size_t>(bank)].samples[static_cast<size_t>(sample)];
        slot.header = payload;
        m_selectedSample = sample;
        reply(SysExCommand::Reply27);
        if (pcmSize == 0)
        {
            slot.pcm.reset();
            return;
        }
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
        const int patternSize = message.getParameter(SysExCommand::Value7);
        const int bank = m_sessionBank >= 0 ? m_sessionBank : m_currentBank;
        m_selectedPattern = sequence;
        reply(SysExCommand::Reply27);
        if (patternSize == 0)
        {
            m_banks[static_cast<size_t>(bank)].patterns[static_cast<size_t>(sequence)].reset();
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
        itemBank().samples[static_cast<size_t>(sample)].parameters = payload;
        reply(SysExCommand::Reply21);
        return;
    case SysExCommand::EffectDataDump:
        if (refuseSize(effectSize))
            return;
        itemBank().effect = payload;
        reply(SysExCommand::Reply23);
        return;
    case SysExCommand::GlobalDataDump:
        if (refuseSize(globalSize))
            return;
        m_global = payload;
        reply(SysExCommand::Reply21);
        return;
    case SysExCommand::ParameterChange:
        return;
    case SysExCommand::LeaveBankDumpMode:
    {
        const bool inSession = m_sessionBank >= 0;
        if (message.getParameter(SysExCommand::Value8) == 1)
            m_sessionBank = -1;
        reply(SysExCommand::BankDumpModeResult, {}, -1, inSession ? 0 : 2);
        return;
    }
    default:
        m_log.addViolation("an unknown host message " + SimulatedWireLog::describe(message));
        return;
    }
}

SimulatedInstrument::Shaping SimulatedInstrument::shapingFor(int instrumentCommandId,
                                                             const juce::String& what)
{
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

void SimulatedInstrument::reply(int commandId, const juce::MemoryBlock& payload, int echoedByte, int bank,
                                int value7)
{
    if (commandId < 0 || commandId >= SysExCommand::NumCommandIds)
        return;
    const Shaping shaping = shapingFor(commandId, SysExCommand::getCommandName(commandId));
    if (commandId == SysExCommand::BankDumpModeResult && shaping.leaveResult >= 0)
        bank = shaping.leaveResult;
    juce::MemoryBlock body = payload;
    if (shaping.flipPayloadIndex >= 0 && static_cast<size_t>(shaping.flipPayloadIndex) < body.getSize())
        body[shaping.flipPayloadIndex] = static_cast<char>(body[shaping.flipPayloadIndex] ^ 0x01);

    SysExCommand message(commandId, body);
    message.setChannel(m_channel);
    if (bank >= 0)
        message.setParameter(SysExCommand::Bank, bank);
    if (value7 >= 0)
        message.setParameter(SysExCommand::Value7, value7);
    juce::MemoryBlock wire;
    message.getSysExData(wire, true);
    const auto* desc = SysExCommand::m_commandDescs[commandId];
    if (echoedByte >= 0 && (desc[SysExCommand::DescSample] != 0 || desc[SysExCommand::DescSequence] != 0) &&
        wire.getSize() > 6)
        wire[5] = static_cast<char>(echoedByte);

    if (shaping.truncateTo >= 0 && body.getSize() > 0)
    {
        // The header as encoded, then the packed payload cut short, then F7.
        const int header = SysExCommand::getSysExDataSize(commandId, 0, false, true) - 1;
        const int packed = static_cast<int>(wire.getSize()) - header - 1;
        const int keep = juce::jlimit(0, packed, shaping.truncateTo);
        wire.setSize(static_cast<size_t>(header + keep));
        const juce::uint8 end = 0xF7;
        wire.append(&end, 1);
    }
    sendToHost(std::move(wire), shaping);
}

void SimulatedInstrument::sendIdentity()
{
    const Shaping shaping = shapingFor(SysExCommand::DeviceInquiryReply, "DeviceInquiryReply");
    const int channel = shaping.identityChannel >= 0 ? shaping.identityChannel : m_channel;
    const int family =
        shaping.identityFamily >= 0 ? shaping.identityFamily : SysExCommand::instrumentFamilyCode;
    const int manufacturer =
        shaping.identityManufacturer >= 0 ? shaping.identityManufacturer : SysExCommand::manufacturerId;
    juce::uint8 identity[] = {0xF0,
                              0x7E,
                              static_cast<juce::uint8>(channel & 0x7F),
                              0x06,
                              0x02,
                              static_cast<juce::uint8>(manufacturer & 0x7F),
                              static_cast<juce::uint8>(family & 0x7F),
                              static_cast<juce::uint8>((family >> 8) & 0x7F),
                              memberCode & 0x7F,
                              memberCode >> 7,
                              0x00,
                              0x00,
                              0x00,
                              0x00,
                              0xF7};
    if (shaping.flipPayloadIndex >= 0 && 6 + shaping.flipPayloadIndex < 14)
        identity[6 + shaping.flipPayloadIndex] ^= 0x01;
    int size = static_cast<int>(sizeof(identity));
    juce::MemoryBlock wire(identity, static_cast<size_t>(size));
    if (shaping.truncateTo >= 0)
    {
        wire.setSize(static_cast<size_t>(juce::jlimit(6, size - 1, 6 + shaping.truncateTo)));
        const juce::uint8 end = 0xF7;
        wire.append(&end, 1);
    }
    sendToHost(std::move(wire), shaping);
}

void SimulatedInstrument::sendToHost(juce::MemoryBlock wire, const Shaping& shaping)
{
    const int size = static_cast<int>(wire.getSize());
    if (shaping.corruptManufacturer && size > 1)
        wire[1] = 0x7C;
    if (shaping.corruptChannel && size > 2)
        wire[2] = static_cast<char>(wire[2] & 0x0F);
    if (shaping.highBit && size > 4)
        wire[size / 2] = static_cast<char>(wire[size / 2] | 0x80);
    if (shaping.missingEnd && size > 1)
        wire.setSize(static_cast<size_t>(size - 1));
    m_log.addMessage(SimulatedWireLog::Direction::toHost, SysExCommand(wire),
                     static_cast<int>(wire.getSize()));

    juce::MemoryBlock out;
    if (shaping.strayMarker)
    {
        out.append(DirectUsbAccessBase::rawDataMarker, DirectUsbAccessBase::rawDataMarkerSize);
        m_log.addMarker();
    }
    for (const auto& stray : shaping.strays)
    {
        juce::MemoryBlock strayWire = stray;
        if (strayWire.isEmpty())
        {
            SysExCommand change(SysExCommand::ParameterChange);
            change.setChannel(m_channel);
            change.getSysExData(strayWire, true);
        }
        m_log.addMessage(SimulatedWireLog::Direction::toHost, SysExCommand(strayWire),
                         static_cast<int>(strayWire.getSize()));
        m_interpreter.createPackets(strayWire, out, hostCable, true);
    }
    const auto start = out.getSize();
    m_interpreter.createPackets(wire, out, hostCable, true);
    if (shaping.missingEnd && out.getSize() > start)
    {
        // The last packet continues the message instead of ending it.
        auto& cin = out[out.getSize() - 4];
        cin = static_cast<char>((cin & 0xF0) | 4);
    }
    queueShaped(static_cast<const juce::uint8*>(out.getData()), static_cast<int>(out.getSize()), shaping);
}

void SimulatedInstrument::queueIn(const juce::uint8* data, int size)
{
    queueShaped(data, size, {});
}

void SimulatedInstrument::queueShaped(const juce::uint8* data, int size, const Shaping& shaping)
{
    const int packetSize =
        shaping.packetSize > 0 ? juce::jmin(shaping.packetSize, usbPacketSize) : usbPacketSize;
    const auto base = Clock::now() + std::chrono::milliseconds(m_latencyMs + shaping.delayMs);
    const int pieces = juce::jmax(1, shaping.tricklePieces);
    // Pieces end on whole USB-MIDI packets.
    const int pieceSize = juce::jmax(4, ((size + pieces - 1) / pieces + 3) / 4 * 4);
    const int unplugAt = shaping.unplugAt >= 0 ? juce::jmin(shaping.unplugAt, size) : -1;
    const int end = unplugAt >= 0 ? unplugAt : size;

    for (int pieceStart = 0, piece = 0; pieceStart < end; pieceStart += pieceSize, ++piece)
    {
        const auto readyAt = base + std::chrono::milliseconds(piece * shaping.trickleGapMs);
        const int pieceEnd = juce::jmin(end, pieceStart + pieceSize);
        for (int pos = pieceStart; pos < pieceEnd; pos += packetSize)
        {
            const int n = juce::jmin(packetSize, pieceEnd - pos);
            m_in.push_back({std::vector<juce::uint8>(data + pos, data + pos + n), readyAt, false});
        }
    }
    if (unplugAt >= 0)
    {
        const int piece = unplugAt / pieceSize;
        m_in.push_back({{}, base + std::chrono::milliseconds(piece * shaping.trickleGapMs), true});
    }
}

void SimulatedInstrument::queueRawToHost(int rawId, const juce::MemoryBlock& data, int size)
{
    const Shaping shaping = shapingFor(rawId, SysExCommand::getCommandName(rawId));
    juce::MemoryBlock out;
    if (!shaping.noMarker)
    {
        out.append(DirectUsbAccessBase::rawDataMarker, DirectUsbAccessBase::rawDataMarkerSize);
        m_log.addMarker();
    }
    const juce::MemoryBlock raw = fitted(data, juce::jmax(0, size - juce::jmax(0, shaping.rawShortBy)));
    out.append(raw.getData(), raw.getSize());
    m_log.addRawBlock(SimulatedWireLog::Direction::toHost, static_cast<int>(raw.getSize()));
    queueShaped(static_cast<const juce::uint8*>(out.getData()), static_cast<int>(out.getSize()), shaping);
}

UsbPipeResult SimulatedInstrument::hostRead(void* data, int size, int& received, int waitMs,
                                            const std::function<bool()>& shouldStop)
{
    received = 0;
    Clock::time_point done;
    std::function<void(bool)> unpluggedCallback;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto deadline = Clock::now() + std::chrono::milliseconds(juce::jmax(0, waitMs));
        for (;;)
        {
            if (m_unplugged.load())
            {
                ++m_noDeviceReads;
                return UsbPipeResult::noDevice;
            }
            if (shouldStop && shouldStop())
                return UsbPipeResult::timeout;
            const auto now = Clock::now();
            if (!m_in.empty() && m_in.front().readyAt <= now)
            {
                if (!m_in.front().unplugHere)
                    break;
                m_log.addNote("unplugged while the host reads");
                unplugNow();
                unpluggedCallback = m_plugChanged;
                break;
            }
            if (now >= deadline)
                return UsbPipeResult::timeout;
            m_inChanged.wait_until(lock,
                                   m_in.empty() ? deadline : juce::jmin(deadline, m_in.front().readyAt));
        }

        if (!unpluggedCallback && !m_unplugged.load())
        {
            auto* out = static_cast<juce::uint8*>(data);
            const auto now = Clock::now();
            while (received < size && !m_in.empty() && m_in.front().readyAt <= now &&
                   !m_in.front().unplugHere)
            {
                auto& packet = m_in.front().bytes;
                const int packetSize = static_cast<int>(packet.size());
                const int n = juce::jmin(size - received, packetSize);
                std::copy(packet.begin(), packet.begin() + n, out + received);
                m_log.addTransfer(SimulatedWireLog::Direction::toHost, out + received, n);
                received += n;
                if (n < packetSize)
                {
                    packet.erase(packet.begin(), packet.begin() + n);
                    break;
                }
                m_in.pop_front();
                if (packetSize < usbPacketSize)
                    break;
            }
            done = claimBus(received);
        }
    }
    if (unpluggedCallback || m_unplugged.load())
    {
        ++m_noDeviceReads;
        m_inChanged.notify_all();
        if (unpluggedCallback)
            unpluggedCallback(false);
        return UsbPipeResult::noDevice;
    }
    std::this_thread::sleep_until(done);
    return UsbPipeResult::ok;
}

void SimulatedInstrument::wakeReaders()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_inChanged.notify_all();
}

SimulatedInstrument::FaultRule SimulatedInstrument::FaultRule::onHost(Kind kind, int commandId, int value)
{
    FaultRule rule;
    rule.kind = kind;
    rule.direction = Direction::toDevice;
    rule.commandId = commandId;
    rule.value = value;
    return rule;
}

SimulatedInstrument::FaultRule SimulatedInstrument::FaultRule::onInstrument(Kind kind, int commandId,
                                                                            int value)
{
    FaultRule rule = onHost(kind, commandId, value);
    rule.direction = Direction::toHost;
    return rule;
}

void SimulatedInstrument::Shaping::add(const FaultRule& rule)
{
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

std::vector<SimulatedInstrument::FaultRule>
SimulatedInstrument::fire(FaultRule::Direction direction, int commandId,
                          std::initializer_list<FaultRule::Kind> kinds, const juce::String& what)
{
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
        if (matches && ++it->seen >= rule.occurrence)
        {
            ++it->fired;
            fired.push_back(rule);
            m_log.addNote(juce::String("fault ") + names[rule.kind] + " (" + juce::String(rule.value) +
                          ") on " + what);
        }
        if (rule.uses > 0 && it->fired >= rule.uses)
            it = m_rules.erase(it);
        else
            ++it;
    }
    return fired;
}

void SimulatedInstrument::injectFault(const FaultRule& rule)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back({rule, 0, 0});
}

void SimulatedInstrument::clearFaults()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.clear();
}

int SimulatedInstrument::takeOpenFault()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto fired =
        fire(FaultRule::Direction::toDevice, FaultRule::anyCommand, {FaultRule::openCode}, "open");
    return fired.empty() ? -1 : fired.front().value;
}

void SimulatedInstrument::injectInBytes(const void* data, int size)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        queueIn(static_cast<const juce::uint8*>(data), size);
    }
    m_inChanged.notify_all();
}
