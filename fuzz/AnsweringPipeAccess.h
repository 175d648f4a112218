#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "fuzz/FuzzSupport.h"

namespace vxfuzz
{
/** The layout of the answers an AnsweringPipeAccess reads from its input,
    shared with the seed maker (AnswerScriptWriter).

    Every host write takes one answer, led by a selector byte: its low three
    bits are the kind, bits 3 to 6 a variant of the kind, and bit 7 says that
    another answer follows for the same write.

    - message: a command id byte, a shape byte (Shape), then what the shape
      asks for in this order: the channel byte, the parameters (two bytes
      each for Value4 to Value7, one for the others, only those the command
      carries; four bytes of family and member code for the identity reply),
      the payload, the split byte. The message is well formed and goes out as
      USB-MIDI event packets on the message cable.
    - raw: the raw-data marker and a run of raw bytes: two bytes of length
      (times 16 with variant bit 1), the split byte, then the content (from
      the input with variant bit 0, else made from one seed byte; variant
      bit 2 leaves the marker out).
    - bytes: a length byte, then that many bytes (plus one) as one read.
    - readError: one read ending with the result of the variant.
    - writeFails: the write itself fails (noDevice with variant bit 0).
    - silence: nothing comes; the job times out.

    Past the end of the input every write fails with noDevice, so that every
    run ends quickly once its input is used up. */
namespace answer
{
enum Kind : std::uint8_t
{
    silence = 0,
    message = 1,
    raw = 2,
    bytes = 3,
    readError = 4,
    writeFails = 5,
    /** Kinds 6 and 7 are messages as well. */
    numKinds = 8
};

constexpr std::uint8_t chained = 0x80;
constexpr int variantShift = 3;

enum Shape : std::uint8_t
{
    /** Bits 0 and 1: the payload. */
    payloadNone = 0,
    /** The command's fixed payload size, the bytes from the input (zero past its end). */
    payloadFixedFromInput = 1,
    /** The command's fixed payload size, the bytes made from one seed byte. */
    payloadFixedSeeded = 2,
    /** Two bytes of size (below 4096), the bytes from the input (zero past its end). */
    payloadSized = 3,
    payloadMask = 3,
    withChannel = 0x04,
    withParameters = 0x08,
    /** A split byte: reads of 1 + byte % 64 bytes instead of 64. */
    splitReads = 0x10
};

constexpr int maxPayloadSize = 4096;
} // namespace answer

/** A transport whose peer is an input: each host write is answered with the
    next answer of the input (see vxfuzz::answer), queued as the reads the
    receive thread takes next. A read hands out at most the bytes asked and
    keeps the rest; with nothing queued it waits until the receive is
    stopped. Input left over from an earlier receive is dropped when the next
    one starts. */
class AnsweringPipeAccess : public DirectUsbAccessBase
{
public:
    explicit AnsweringPipeAccess(UsbTiming timing);
    ~AnsweringPipeAccess() override;

    bool isOpened() const override { return m_open.load(); }
    bool isValid() const override { return m_open.load(); }

    /** The answers of the next writes; the reader must outlive their use. Null:
        every write fails. */
    void setInput(InputReader* input);
    /** Drops every queued read. */
    void clearReads();

    UsbPipeResult sendRawData(const void* data, int size) override;
    UsbPipeResult receiveRawData(void* data, int size, int& received) override;

protected:
    int openDevice() override;
    void closeDevice() override;
    void wakeReceive() override;
    void discardPendingInput() override { clearReads(); }

private:
    struct Read
    {
        UsbPipeResult result = UsbPipeResult::ok;
        std::vector<std::uint8_t> bytes;
    };

    /** Takes one answer from the input; what the write returns. */
    UsbPipeResult answerOne(bool& another);
    void queueMessage(InputReader& in);
    void queueRaw(InputReader& in, int variant);
    /** Queues the bytes as reads of at most piece bytes. */
    void queueInPieces(const std::uint8_t* data, size_t size, size_t piece);
    void queue(Read read);

    std::atomic<bool> m_open{false};
    InputReader* m_input = nullptr;
    UsbMidiInterpreter m_packetiser{nullptr};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Read> m_reads;
};
} // namespace vxfuzz
