/*
 * Plays the instrument's side of the USB pipe from a byte script. A host write ignores what was
 * sent and takes one or more answers from the input; these become queued reads, which
 * receiveRawData hands out in order. The mutex guards the queue and the input pointer, and the
 * condition variable wakes a waiting receive when a read is queued or a stop is asked. The script
 * itself is parsed outside the lock, so writes must not run at the same time as each other.
 */
#include "fuzz/AnsweringPipeAccess.h"

#include <algorithm>

namespace vxfuzz
{
namespace
{
constexpr std::uint8_t sysExStart = 0xF0;
constexpr std::uint8_t sysExEnd = 0xF7;

/** The bytes of a payload: from the input (zero past its end) or made from a seed byte. */
juce::MemoryBlock takePayload(InputReader& in, int size, bool fromInput)
{
    // The block starts zeroed, so an input that ends early leaves the rest of the payload at zero.
    juce::MemoryBlock payload(static_cast<size_t>(size), true);
    auto* out = static_cast<std::uint8_t*>(payload.getData());
    if (fromInput)
    {
        std::size_t taken = 0;
        const auto* bytes = in.takeBytes(static_cast<std::size_t>(size), taken);
        std::copy(bytes, bytes + taken, out);
    }
    else
    {
        const std::uint8_t seed = in.takeByte();
        // The sum wraps at 256: seed 250 gives 250, 7, 20 and so on.
        for (int i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(seed + i * 13);
    }
    return payload;
}
} // namespace

AnsweringPipeAccess::AnsweringPipeAccess(UsbTiming timing) : DirectUsbAccessBase(timing) {}

AnsweringPipeAccess::~AnsweringPipeAccess()
{
    // Closing has to happen here, while virtual calls still reach this class's closeDevice and
    // wakeReceive; in the base destructor they no longer would.
    close();
}

void AnsweringPipeAccess::setInput(InputReader* input)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_input = input;
}

void AnsweringPipeAccess::clearReads()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_reads.clear();
}

int AnsweringPipeAccess::openDevice()
{
    m_open.store(true);
    return opened;
}

void AnsweringPipeAccess::closeDevice()
{
    m_open.store(false);
}

void AnsweringPipeAccess::wakeReceive()
{
    {
        // The empty locked block matters: a receive tests for the stop while holding the mutex, so
        // passing through it keeps the notification from falling between that test and the wait,
        // where it would be lost.
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}

void AnsweringPipeAccess::queue(Read read)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back(std::move(read));
    }
    m_changed.notify_all();
}

void AnsweringPipeAccess::queueInPieces(const std::uint8_t* data, size_t size, size_t piece)
{
    // A piece of 0 would keep the loop from ever advancing. With pieces of 64, 130 bytes become
    // reads of 64, 64 and 2.
    piece = std::max<size_t>(1, piece);
    for (size_t i = 0; i < size; i += piece)
    {
        const size_t n = std::min(piece, size - i);
        queue({UsbPipeResult::ok, std::vector<std::uint8_t>(data + i, data + i + n)});
    }
}

UsbPipeResult AnsweringPipeAccess::sendRawData(const void*, int)
{
    if (!m_open.load())
        return UsbPipeResult::noDevice;
    UsbPipeResult result = UsbPipeResult::ok;
    for (bool another = true; another;)
    {
        another = false;
        const UsbPipeResult r = answerOne(another);
        // A later success does not clear an earlier failure of the same write, and of several
        // failures the last one is returned. Reads queued along the way stay queued.
        if (r != UsbPipeResult::ok)
            result = r;
    }
    return result;
}

UsbPipeResult AnsweringPipeAccess::answerOne(bool& another)
{
    InputReader* in = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        in = m_input;
    }
    // The flag is still false here, so a chained answer at the end of the input stops the loop in
    // sendRawData instead of repeating it.
    if (in == nullptr || in->isEmpty())
        return UsbPipeResult::noDevice;

    // For example, 0x9C has kind 4 (readError), variant 3 and the chained bit: it queues a failed
    // read, then takes another answer.
    const std::uint8_t selector = in->takeByte();
    another = (selector & answer::chained) != 0;
    const int variant = (selector >> answer::variantShift) & 0x0F;
    switch (selector & 0x07)
    {
    case answer::silence:
        return UsbPipeResult::ok;
    case answer::raw:
        queueRaw(*in, variant);
        return UsbPipeResult::ok;
    case answer::bytes:
    {
        std::size_t taken = 0;
        // The added 1 makes the run 1 to 256 bytes long; near the end of the input it is cut to
        // what is left.
        const auto* bytes = in->takeBytes(1 + static_cast<std::size_t>(in->takeByte()), taken);
        if (taken > 0)
            queue({UsbPipeResult::ok, std::vector<std::uint8_t>(bytes, bytes + taken)});
        return UsbPipeResult::ok;
    }
    case answer::readError:
    {
        static const UsbPipeResult results[] = {UsbPipeResult::timeout, UsbPipeResult::noDevice,
                                                UsbPipeResult::stalled, UsbPipeResult::failed};
        // The write still succeeds; the error only shows when the receive reaches this entry.
        queue({results[variant % 4], {}});
        return UsbPipeResult::ok;
    }
    case answer::writeFails:
        return (variant & 1) != 0 ? UsbPipeResult::noDevice : UsbPipeResult::failed;
    default:
        queueMessage(*in);
        return UsbPipeResult::ok;
    }
}

void AnsweringPipeAccess::queueMessage(InputReader& in)
{
    // The modulo turns any byte into a valid id, which keeps the index into m_commandDescs in
    // range.
    const int id = in.takeByte() % SysExCommand::NumCommandIds;
    const std::uint8_t shape = in.takeByte();
    const int channel = (shape & answer::withChannel) != 0 ? in.takeByte() & 0x0F : 0;

    juce::MemoryBlock message;
    if (id == SysExCommand::DeviceInquiryReply)
    {
        // The identity reply carries codes the command object does not encode.
        std::uint8_t codes[4] = {static_cast<std::uint8_t>(SysExCommand::instrumentFamilyCode), 0, 0, 0};
        // SysEx data bytes must stay below 0x80, since a set top bit would mark a status byte
        // inside the message.
        if ((shape & answer::withParameters) != 0)
            for (auto& code : codes)
                code = in.takeByte() & 0x7F;
        const std::uint8_t reply[] = {sysExStart, 0x7E,     static_cast<std::uint8_t>(channel),
                                      0x06,       0x02,     SysExCommand::manufacturerId,
                                      codes[0],   codes[1], codes[2],
                                      codes[3],   0,        0,
                                      0,          0,        sysExEnd};
        message.append(reply, sizeof(reply));
    }
    else
    {
        SysExCommand command(id);
        command.setChannel(channel);
        if ((shape & answer::withParameters) != 0)
            for (int p = 0; p < SysExCommand::NumParameters; ++p)
                if (SysExCommand::m_commandDescs[id][p + 1] != 0)
                    command.setParameter(p, p >= SysExCommand::Value4 && p <= SysExCommand::Value7
                                                ? in.takeInt(65536)
                                                : in.takeByte());
        // While the size stays 0 no payload is taken, so a seeded shape on a command without a
        // fixed size does not use up a seed byte either.
        int size = 0;
        bool fromInput = true;
        switch (shape & answer::payloadMask)
        {
        case answer::payloadFixedFromInput:
            size = SysExCommand::getFixedPayloadSize(id);
            break;
        case answer::payloadFixedSeeded:
            size = SysExCommand::getFixedPayloadSize(id);
            fromInput = false;
            break;
        case answer::payloadSized:
            size = in.takeInt(answer::maxPayloadSize);
            break;
        default:
            break;
        }
        if (size > 0)
            command.setDataRef(takePayload(in, size, fromInput));
        command.getSysExData(message, true);
    }

    // The split byte is taken last, after the payload: 0 gives reads of 1 byte, 63 gives 64, and
    // 64 gives 1 again. Small pieces can cut through a four-byte event packet, so the receiver has
    // to join them.
    const size_t piece =
        (shape & answer::splitReads) != 0 ? 1 + in.takeByte() % 64u : static_cast<size_t>(sysExReadSize);
    juce::MemoryBlock packets;
    m_packetiser.createPackets(message, packets, messageCable, false);
    queueInPieces(static_cast<const std::uint8_t*>(packets.getData()), packets.getSize(), piece);
}

void AnsweringPipeAccess::queueRaw(InputReader& in, int variant)
{
    // Two length bytes reach 65535, and the factor of 16 raises that to 1048560 bytes.
    int size = in.takeInt(65536);
    if ((variant & 2) != 0)
        size *= 16;
    const int split = in.takeByte();
    const auto content = takePayload(in, size, (variant & 1) != 0);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(rawDataMarkerSize + size));
    if ((variant & 4) == 0)
        bytes.insert(bytes.end(), rawDataMarker, rawDataMarker + rawDataMarkerSize);
    const auto* data = static_cast<const std::uint8_t*>(content.getData());
    bytes.insert(bytes.end(), data, data + content.getSize());
    // At most a few hundred reads, however small the pieces asked.
    const size_t piece = std::max(split == 0 ? static_cast<size_t>(rawReadSize) : static_cast<size_t>(split),
                                  bytes.size() / 256);
    // With 100000 bytes in all and a split of 1, the piece is raised to 390 bytes, which makes 257
    // reads.
    queueInPieces(bytes.data(), bytes.size(), piece);
}

UsbPipeResult AnsweringPipeAccess::receiveRawData(void* data, int size, int& received)
{
    received = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Queued reads are handed out even during a stop; only an empty queue together with a stop
    // ends the wait without data, reported as a time-out.
    m_changed.wait(lock, [&] { return !m_reads.empty() || isReceiveStopping(); });
    if (m_reads.empty())
        return UsbPipeResult::timeout;
    Read& read = m_reads.front();
    const int n = std::min(size, static_cast<int>(read.bytes.size()));
    std::copy(read.bytes.begin(), read.bytes.begin() + n, static_cast<std::uint8_t*>(data));
    received = n;
    // Copied before the entry is removed, because pop_front destroys what the reference points to.
    const UsbPipeResult result = read.result;
    // A longer read stays at the front with its remainder: asking for 16 of 64 bytes leaves 48 for
    // the next call. An error entry has no bytes, so it is removed at once.
    if (n < static_cast<int>(read.bytes.size()))
        read.bytes.erase(read.bytes.begin(), read.bytes.begin() + n);
    else
        m_reads.pop_front();
    return result;
}
} // namespace vxfuzz
