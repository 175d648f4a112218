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
            callback = m_plugChanged;
    }
    m_inChanged.notify_all();
    if (callback)
        callback(!unplugged);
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

UsbPipeResult SimulatedInstrument::hostWrite(const void* data, int size)
{
    Clock::time_point done;
    std::function<void(bool)> unpluggedCallback;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unplugged.load())
            return UsbPipeResult::noDevice;
        const auto* bytes = static_cast<const juce::uint8*>(data);
        m_log.addTransfer(SimulatedWireLog::Direction::toDevice, bytes, size);
        m_unpluggedByFault = false;
        done = claimBus(size);
        if (m_rawOwed > 0)
        {
            if (looksLikeMessage(bytes, size))
                m_log.addViolation("a message while " + juce::String(m_rawOwed) + " raw bytes are owed");
            const int take = juce::jmin(size, m_rawOwed);
            takeRawBytes(bytes, take);
            bytes += take;
            size -= take;
        }
        if (size > 0)
            takePackets(bytes, size);
        if (m_unpluggedByFault)
            unpluggedCallback = m_plugChanged;
    }
    m_inChanged.notify_all();
    if (unpluggedCallback)
        unpluggedCallback(false);
    std::this_thread::sleep_until(done);
    return UsbPipeResult::ok;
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
    m_rawIn.reset();
    m_rawInSize = 0;
    m_rawTarget = RawTarget::none;
    reply(SysExCommand::Reply21);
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
    const auto fault =
        std::find_if(m_faults.begin(), m_faults.end(), [&](const auto& f) { return f.first == id; });
    if (fault != m_faults.end())
    {
        const Fault f = fault->second;
        m_faults.erase(fault);
        static const char* const names[] = {"silence", "reply instead", "cut answer", "unplug"};
        m_log.addNote(juce::String("fault ") + names[f.kind] + " for " + SimulatedWireLog::describe(message));
        switch (f.kind)
        {
        case Fault::silence:
            return;
        case Fault::replyInstead:
            reply(f.replyId);
            return;
        case Fault::unplug:
            m_unplugged.store(true);
            m_unpluggedByFault = true;
            return;
        case Fault::cutAnswer:
            m_cutRemaining = juce::jmax(0, f.keepBytes);
            answer(message, data, size);
            m_cutRemaining = -1;
            return;
        }
    }
    answer(message, data, size);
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
    {
        const juce::uint8 identity[] = {0xF0,
                                        0x7E,
                                        static_cast<juce::uint8>(m_channel),
                                        0x06,
                                        0x02,
                                        SysExCommand::manufacturerId,
                                        SysExCommand::instrumentFamilyCode & 0x7F,
                                        0x00,
                                        memberCode & 0x7F,
                                        memberCode >> 7,
                                        0x00,
                                        0x00,
                                        0x00,
                                        0x00,
                                        0xF7};
        SysExCommand logged(identity, static_cast<int>(sizeof(identity)));
        m_log.addMessage(SimulatedWireLog::Direction::toHost, logged, static_cast<int>(sizeof(identity)));
        juce::MemoryBlock packets;
        m_interpreter.createPackets(identity, static_cast<int>(sizeof(identity)), packets, hostCable, false);
        queueIn(static_cast<const juce::uint8*>(packets.getData()), static_cast<int>(packets.getSize()));
        return;
    }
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
        queueRawToHost(slot.pcm, static_cast<int>(readLittle32(slot.header)));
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
        queueRawToHost(pattern, static_cast<int>(pattern.getSize()));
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

void SimulatedInstrument::reply(int commandId, const juce::MemoryBlock& payload, int echoedByte, int bank,
                                int value7)
{
    if (commandId < 0 || commandId >= SysExCommand::NumCommandIds)
        return;
    SysExCommand message(commandId, payload);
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

    m_log.addMessage(SimulatedWireLog::Direction::toHost, SysExCommand(wire),
                     static_cast<int>(wire.getSize()));
    juce::MemoryBlock packets;
    m_interpreter.createPackets(wire, packets, hostCable, false);
    queueIn(static_cast<const juce::uint8*>(packets.getData()), static_cast<int>(packets.getSize()));
}

void SimulatedInstrument::queueIn(const juce::uint8* data, int size)
{
    if (m_cutRemaining >= 0)
    {
        size = juce::jmin(size, m_cutRemaining);
        m_cutRemaining -= size;
    }
    const auto readyAt = Clock::now() + std::chrono::milliseconds(m_latencyMs);
    for (int pos = 0; pos < size; pos += usbPacketSize)
    {
        const int n = juce::jmin(usbPacketSize, size - pos);
        m_in.push_back({std::vector<juce::uint8>(data + pos, data + pos + n), readyAt});
    }
}

void SimulatedInstrument::queueRawToHost(const juce::MemoryBlock& data, int size)
{
    queueIn(DirectUsbAccessBase::rawDataMarker, DirectUsbAccessBase::rawDataMarkerSize);
    m_log.addMarker();
    const juce::MemoryBlock raw = fitted(data, juce::jmax(0, size));
    queueIn(static_cast<const juce::uint8*>(raw.getData()), static_cast<int>(raw.getSize()));
    m_log.addRawBlock(SimulatedWireLog::Direction::toHost, static_cast<int>(raw.getSize()));
}

UsbPipeResult SimulatedInstrument::hostRead(void* data, int size, int& received, int waitMs,
                                            const std::function<bool()>& shouldStop)
{
    received = 0;
    Clock::time_point done;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto deadline = Clock::now() + std::chrono::milliseconds(juce::jmax(0, waitMs));
        for (;;)
        {
            if (m_unplugged.load())
                return UsbPipeResult::noDevice;
            if (shouldStop && shouldStop())
                return UsbPipeResult::timeout;
            const auto now = Clock::now();
            if (!m_in.empty() && m_in.front().readyAt <= now)
                break;
            if (now >= deadline)
                return UsbPipeResult::timeout;
            m_inChanged.wait_until(lock,
                                   m_in.empty() ? deadline : juce::jmin(deadline, m_in.front().readyAt));
        }

        auto* out = static_cast<juce::uint8*>(data);
        const auto now = Clock::now();
        while (received < size && !m_in.empty() && m_in.front().readyAt <= now)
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

void SimulatedInstrument::injectFault(int hostCommandId, const Fault& fault)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.emplace_back(hostCommandId, fault);
}

void SimulatedInstrument::injectInBytes(const void* data, int size)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        queueIn(static_cast<const juce::uint8*>(data), size);
    }
    m_inChanged.notify_all();
}
