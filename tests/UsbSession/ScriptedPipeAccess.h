#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "common/UsbSession/DirectUsbAccessBase.h"
#include "tests/UsbSession/Bytes.h"

namespace usbtest
{
/** A transport whose pipes follow a script: each read hands out the next
    scripted piece (at most the bytes asked, the rest stays for the next read),
    each write is recorded and may trigger the device's answer. With nothing
    scripted a read blocks until the receive is stopped. */
class ScriptedPipeAccess : public DirectUsbAccessBase
{
public:
    struct Read
    {
        UsbPipeResult result = UsbPipeResult::ok;
        Bytes bytes;
        /** The device takes this long before the read returns. */
        int delayMs = 0;
    };

    /** Short pauses and the production time-outs unless told otherwise. */
    explicit ScriptedPipeAccess(UsbTiming timing = UsbTiming{0.02}) : DirectUsbAccessBase(timing) {}
    ~ScriptedPipeAccess() override { close(); }

    bool isOpened() const override { return m_open.load(); }
    bool isValid() const override { return m_open.load(); }

    /** Queues a read. */
    void push(Read read)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_reads.push_back(std::move(read));
        }
        m_changed.notify_all();
    }

    /** Queues a message as event packets on cable 1, in reads of 64 bytes. */
    void pushMessage(const Bytes& sysEx, int delayMs = 0)
    {
        const Bytes packets = packetsOf(sysEx);
        for (size_t i = 0; i < packets.size(); i += 64)
            push({UsbPipeResult::ok,
                  Bytes(packets.begin() + static_cast<std::ptrdiff_t>(i),
                        packets.begin() + static_cast<std::ptrdiff_t>(std::min(packets.size(), i + 64))),
                  delayMs});
    }

    void pushMarker() { push({UsbPipeResult::ok, Bytes(rawDataMarker, rawDataMarker + rawDataMarkerSize)}); }

    static Bytes packetsOf(const Bytes& sysEx)
    {
        UsbMidiInterpreter interpreter(nullptr);
        juce::MemoryBlock out;
        interpreter.createPackets(sysEx.data(), static_cast<int>(sysEx.size()), out, messageCable, false);
        return toBytes(out);
    }

    std::vector<Bytes> writes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    std::vector<int> readSizes() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_readSizes;
    }
    bool wasWoken() const { return m_woken.load(); }

    /** Blocks until the receive thread has asked for its n-th read, that is, has
        handled everything before it. */
    void waitUntilReadCalls(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_readSizes.size() >= n; });
    }

    /** Runs on every write, on the writing thread: the device's behaviour. */
    std::function<void(const Bytes&)> onWrite;
    /** What every write returns. */
    std::atomic<UsbPipeResult> writeResult{UsbPipeResult::ok};
    /** The code openDevice() returns. */
    int openCode = 0;

    UsbPipeResult sendRawData(const void* data, int size) override
    {
        if (!m_open.load())
            return UsbPipeResult::noDevice;
        const auto* p = static_cast<const juce::uint8*>(data);
        const Bytes bytes(p, p + size);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_writes.push_back(bytes);
        }
        const UsbPipeResult result = writeResult.load();
        if (result == UsbPipeResult::ok && onWrite)
            onWrite(bytes);
        return result;
    }

    UsbPipeResult receiveRawData(void* data, int size, int& received) override
    {
        received = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_readSizes.push_back(size);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_reads.empty() || isReceiveStopping(); });
        if (m_reads.empty())
            return UsbPipeResult::timeout;
        if (m_reads.front().delayMs > 0)
        {
            const int delay = std::exchange(m_reads.front().delayMs, 0);
            if (m_changed.wait_for(lock, std::chrono::milliseconds(delay),
                                   [&] { return isReceiveStopping(); }))
                return UsbPipeResult::timeout;
        }
        Read& read = m_reads.front();
        const int n = std::min(size, static_cast<int>(read.bytes.size()));
        std::copy(read.bytes.begin(), read.bytes.begin() + n, static_cast<juce::uint8*>(data));
        received = n;
        const UsbPipeResult result = read.result;
        if (n < static_cast<int>(read.bytes.size()))
            read.bytes.erase(read.bytes.begin(), read.bytes.begin() + n);
        else
            m_reads.pop_front();
        return result;
    }

protected:
    int openDevice() override
    {
        if (openCode == 0)
            m_open.store(true);
        return openCode;
    }
    void closeDevice() override { m_open.store(false); }
    void wakeReceive() override
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_woken.store(true);
        }
        m_changed.notify_all();
    }

private:
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_woken{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Read> m_reads;
    std::vector<Bytes> m_writes;
    std::vector<int> m_readSizes;
};
} // namespace usbtest
