// The MIDI port wrapper's packet parser, fed whatever bytes a port delivers,
// split into packets at the places the input's first bytes choose. Every
// message handed to a listener must be well formed.

#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "library/tbx/CTBXMidi.h"

namespace
{
/** Ports that are never opened: the parser is fed directly. */
class NoPorts : public CTBXMidiPorts
{
public:
    bool CreateClient(const std::string&, Handler*) override { return false; }
    bool DisposeClient() override { return true; }
    int GetNumSources() override { return 0; }
    int GetNumDestinations() override { return 0; }
    void GetSourceName(int, std::string&, std::string&) override {}
    void GetDestinationName(int, std::string&, std::string&) override {}
    bool CreateInputPort(const std::string&) override { return false; }
    bool ConnectSource(int) override { return false; }
    void DisconnectSource() override {}
    void DisposeInputPort() override {}
    bool CreateOutputPort(const std::string&, int) override { return false; }
    void DisposeOutputPort() override {}
    bool SendShort(const std::uint8_t*, int) override { return false; }
    bool SendSysEx(std::vector<std::uint8_t>) override { return false; }
};

class Checker : public CTBXMidiListener
{
public:
    void OnTBXMidiInShortMessage(CTBXMidi*, const CTBXMidiMessage& m) override
    {
        if (m.GetSize() < 1 || m.GetSize() > 3 || m[0] < 0x80 ||
            static_cast<int>(m.GetSize()) != CTBXMidi::GetShortMessageLength(m[0]))
            std::abort();
    }
    void OnTBXMidiInLongMessageReceived(CTBXMidi*, const CTBXMidiMessage& m) override
    {
        if (m.GetSize() < 2 || m[0] != 0xF0 || m[m.GetSize() - 1] != 0xF7 ||
            m.GetSize() > CTBXMidi::kMaxSysExBytes + 1)
            std::abort();
        for (unsigned int i = 1; i + 1 < m.GetSize(); ++i)
            if (m[i] >= 0x80)
                std::abort();
    }
    void OnTBXMidiInLongMessageReceiving(CTBXMidi*, int count, const unsigned char* bytes) override
    {
        if (count < 1 || bytes == nullptr)
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > (1 << 20))
        return 0;
    // The first byte gives the packet length (1-256) for the rest of the input.
    const std::size_t packetLength = static_cast<std::size_t>(data[0]) + 1;
    CTBXMidi midi(std::make_unique<NoPorts>());
    Checker checker;
    midi.AddListener(&checker);
    for (std::size_t at = 1; at < size; at += packetLength)
    {
        const std::size_t n = std::min(packetLength, size - at);
        // Copied to a block of the exact size, so that reads past it are caught.
        const std::vector<std::uint8_t> packet(data + at, data + at + n);
        midi.AnalyzeMidiBuffer(static_cast<int>(n), packet.data());
    }
    return 0;
}
