/*
 * Moves MIDI between a port layer and a list of listeners. Incoming packets run from OnPortPacket
 * through AnalyzeMidiBuffer, which hands out short messages itself and leaves SysEx bytes to
 * OnReceivingSysEx, whose buffer lives on from packet to packet. One lock guards the listener list
 * and is held while listeners are called; a second guards the SysEx flags and is never held during
 * such a call, so a listener may ask for those flags. The static dump helpers pack 8-bit data into
 * 7-bit bytes and back.
 */
#include "library/tbx/CTBXMidi.h"

#include <algorithm>
#include <cstring>

// Takes ownership of the port layer, which must not be null because the methods use it directly.
CTBXMidi::CTBXMidi(std::unique_ptr<CTBXMidiPorts> ports) : m_ports(std::move(ports))
{
    juce::ignoreUnused(m_sysExLimit);
}

CTBXMidi::~CTBXMidi()
{
    // Both ports go before the client they belong to. Each call does nothing to the port layer
    // when its part was never opened.
    MidiOutClose();
    MidiInClose();
    Destroy();
}

bool CTBXMidi::Fail(const char* reason)
{
    // Returning false lets a caller record the reason and leave in one statement. A later success
    // does not clear the text.
    m_lastReason = reason;
    return false;
}

bool CTBXMidi::Create(const char* name)
{
    if (m_clientCreated)
        return Fail("Client is already created.");
    if (name == nullptr || !juce::CharPointer_UTF8::isValidString(name, std::numeric_limits<int>::max()))
        return Fail("Failed to create CFString.");
    if (!m_ports->CreateClient(name, this))
        return Fail("Failed to call MIDIClientCreate().");
    m_clientCreated = true;
    return true;
}

bool CTBXMidi::Destroy()
{
    if (!m_clientCreated)
        return Fail("Client is not created yet.");
    if (!m_ports->DisposeClient())
        return Fail("Failed to call MIDIClientDispose().");
    m_clientCreated = false;
    return true;
}

bool CTBXMidi::MidiInOpen(int index)
{
    if (m_inPortCreated)
        return Fail("MIDI IN already opened.");
    if (index < 0 || index >= m_ports->GetNumSources())
        return Fail("Not found MIDI IN device.");
    if (!m_ports->CreateInputPort("TBXMidiInPort"))
        return Fail("Faild to MIDIInputPortCreate().");
    {
        const juce::ScopedLock lock(m_stateLock);
        // Leftovers of an earlier connection are cleared before the source is connected, since
        // packets may arrive from that moment on.
        m_buffer.Clear();
        m_buffer.SetReceiving(false);
        m_discardingSysEx = false;
    }
    if (!m_ports->ConnectSource(index))
    {
        // The port made above is given back, so that a later attempt starts from a clean state.
        m_ports->DisposeInputPort();
        return Fail("Faild to MIDIPortConnectSource().");
    }
    m_inIndex = index;
    m_inPortCreated = true;
    return true;
}

bool CTBXMidi::MidiOutOpen(int index)
{
    if (m_outPortCreated)
        return Fail("MIDI OUT already opened.");
    if (index < 0 || index >= m_ports->GetNumDestinations())
        return Fail("Not found MIDI Out device.");
    if (!m_ports->CreateOutputPort("TBXMidiOutPort", index))
        return Fail("Faild to MIDIOutputPortCreate().");
    m_outIndex = index;
    m_outPortCreated = true;
    return true;
}

bool CTBXMidi::OpenByName(const char* name, bool input)
{
    if (name == nullptr)
        return false;
    const int count = input ? GetNumMidiInDevices() : GetNumMidiOutDevices();
    // Room for the longest display name: 255 + 3 + 255 characters and the terminator make 514.
    char display[520];
    for (int i = 0; i < count; ++i)
    {
        if (input)
            GetMidiInDeviceName(i, display, static_cast<int>(sizeof(display)));
        else
            GetMidiOutDeviceName(i, display, static_cast<int>(sizeof(display)));
        // The whole "device - endpoint" text must match. Where two endpoints share a name, the
        // lower index is opened.
        if (std::strcmp(display, name) == 0)
            return input ? MidiInOpen(i) : MidiOutOpen(i);
    }
    return false;
}

bool CTBXMidi::MidiInOpen(const char* name)
{
    return OpenByName(name, true);
}

bool CTBXMidi::MidiOutOpen(const char* name)
{
    return OpenByName(name, false);
}

void CTBXMidi::MidiInClose()
{
    if (!m_inPortCreated)
        return;
    m_inIndex = -1;
    // The source is cut off first, while the port it feeds still exists.
    m_ports->DisconnectSource();
    m_ports->DisposeInputPort();
    m_inPortCreated = false;
}

void CTBXMidi::MidiOutClose()
{
    if (!m_outPortCreated)
        return;
    m_outIndex = -1;
    m_ports->DisposeOutputPort();
    m_outPortCreated = false;
}

int CTBXMidi::GetNumMidiInDevices()
{
    return m_ports->GetNumSources();
}

int CTBXMidi::GetNumMidiOutDevices()
{
    return m_ports->GetNumDestinations();
}

namespace
{
// Joins the two names, each cut to 255 bytes, and cuts the result to the buffer with its
// terminator: a size of 4 leaves 3 bytes of text. A null or zero-sized buffer is left alone and
// still gives true.
bool WriteDisplayName(const std::string& device, const std::string& endpoint, char* dst, int size)
{
    if (dst == nullptr || size < 1)
        return true;
    const std::string text = device.substr(0, 255) + " - " + endpoint.substr(0, 255);
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(dst, text.data(), count);
    dst[count] = '\0';
    return true;
}
} // namespace

bool CTBXMidi::GetMidiInDeviceName(int index, char* dst, int size)
{
    std::string device, endpoint;
    m_ports->GetSourceName(index, device, endpoint);
    return WriteDisplayName(device, endpoint, dst, size);
}

bool CTBXMidi::GetMidiOutDeviceName(int index, char* dst, int size)
{
    std::string device, endpoint;
    m_ports->GetDestinationName(index, device, endpoint);
    return WriteDisplayName(device, endpoint, dst, size);
}

bool CTBXMidi::SendShort(int status, int data1, int data2)
{
    if (!m_outPortCreated)
        return false;
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                                   static_cast<std::uint8_t>(data2)};
    // Only as many bytes as the status calls for are sent, so a program change (0xC0) goes out
    // without data2.
    return m_ports->SendShort(bytes, GetShortMessageLength(bytes[0]));
}

bool CTBXMidi::Out(int status, int data1, int data2)
{
    if (!m_outPortCreated)
        return false;
    // The result of the send is not passed on: true here means that the port is open.
    SendShort(status, data1, data2);
    return true;
}

bool CTBXMidi::Out(int channel, int status, int data1, int data2)
{
    // The channel replaces the low four bits: status 0x90 on channel 3 becomes 0x93. Channels
    // count from 0, and 16 wraps round to 0.
    return Out((status & 0xF0) | (channel & 0x0F), data1, data2);
}

bool CTBXMidi::Out(const CTBXMidiMessage& message)
{
    // A meta event is file data, not a message for a port.
    if (message.GetSize() == 0 || message.isMetaEvent())
        return false;
    if (message.isSysEx())
        return Out(static_cast<int>(message.GetSize()), message.GetBytes());
    // A parameter the message does not hold reads as 0, and the length chosen from the status
    // decides whether it is sent.
    return Out(message[0], message.getParam1(), message.getParam2());
}

bool CTBXMidi::Out(int size, const unsigned char* bytes)
{
    if (!m_outPortCreated || size < 0 || (bytes == nullptr && size > 0))
        return false;
    {
        const juce::ScopedLock lock(m_stateLock);
        // Set before the send, because the completion may arrive on another thread before
        // SendSysEx returns; setting it afterwards could leave it true for good.
        m_sysExTransmitting = true;
    }
    std::vector<std::uint8_t> copy(bytes, bytes + size);
    if (!m_ports->SendSysEx(std::move(copy)))
    {
        const juce::ScopedLock lock(m_stateLock);
        // A send that never started brings no completion to clear the flag, so it is cleared here.
        m_sysExTransmitting = false;
        return false;
    }
    return true;
}

bool CTBXMidi::IsSysExReceiving() const
{
    const juce::ScopedLock lock(m_stateLock);
    return m_sysExReceiving;
}

bool CTBXMidi::IsSysExTransmitting() const
{
    const juce::ScopedLock lock(m_stateLock);
    return m_sysExTransmitting;
}

void CTBXMidi::SetSysExReceiving(bool receiving)
{
    const juce::ScopedLock lock(m_stateLock);
    m_sysExReceiving = receiving;
}

void CTBXMidi::AddListener(CTBXMidiListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    // The pointer is not owned and duplicates are kept: a listener added twice is called twice and
    // must be removed twice.
    m_listeners.push_back(listener);
}

void CTBXMidi::RemoveListener(CTBXMidiListener* listener)
{
    // Waits for a call to the listeners running on another thread, so a listener added once can be
    // destroyed after this returns.
    const juce::ScopedLock lock(m_listenerLock);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void CTBXMidi::ClearListeners()
{
    const juce::ScopedLock lock(m_listenerLock);
    m_listeners.clear();
}

void CTBXMidi::SetListener(CTBXMidiListener* listener)
{
    const juce::ScopedLock lock(m_listenerLock);
    m_listeners.clear();
    m_listeners.push_back(listener);
}

CTBXMidiListener* CTBXMidi::GetListener() const
{
    const juce::ScopedLock lock(m_listenerLock);
    return m_listeners.empty() ? nullptr : m_listeners.front();
}

int CTBXMidi::GetShortMessageLength(int status)
{
    // The low four bits of a channel message are the channel, so they are masked off before the
    // kind is compared.
    const int high = status & 0xF0;
    if (high == 0xC0 || high == 0xD0)
        return 2;
    if (status == 0xF1 || status == 0xF3)
        return 2;
    if (status >= 0xF8 && status <= 0xFF)
        return 1;
    return 3;
}

void CTBXMidi::DropSysEx()
{
    m_buffer.Clear();
    m_buffer.SetReceiving(false);
    SetSysExReceiving(false);
}

// Each round looks at the first unread byte and takes one data byte, one whole message or a
// stretch of SysEx. A round may consume nothing, but it has then changed the state, so that the
// next round reads the same byte along another branch.
void CTBXMidi::AnalyzeMidiBuffer(int n, const unsigned char* p)
{
    while (n >= 1)
    {
        int consumed = 0;
        // Bytes from 0xF8 up are real-time messages and still reach the listeners while a SysEx is
        // being discarded.
        if (m_discardingSysEx && p[0] < 0xF8)
        {
            // The rest of a SysEx dropped for its length, up to and including its F7.
            m_discardingSysEx = p[0] < 0x80;
            // A status byte other than F7 is not consumed: it ends the discarding and is read
            // again as the start of a new message.
            consumed = p[0] < 0x80 || p[0] == 0xF7 ? 1 : 0;
        }
        else if (m_buffer.IsReceiving())
        {
            consumed = OnReceivingSysEx(n, p);
        }
        else if (p[0] < 0x80)
        {
            // A data byte that belongs to no open message is skipped.
            consumed = 1;
        }
        else if (p[0] == 0xF0)
        {
            // Emptying the buffer and its receiving mark lets OnReceivingSysEx accept the F0 as a
            // first byte.
            DropSysEx();
            consumed = OnReceivingSysEx(n, p);
        }
        else
        {
            const int length = GetShortMessageLength(p[0]);
            // Short messages are not carried over between packets: an unfinished one at the end is
            // dropped.
            if (length > n)
                return;
            const juce::ScopedLock lock(m_listenerLock);
            const CTBXMidiMessage message(p, static_cast<unsigned int>(length), 0);
            for (auto* listener : m_listeners)
                listener->OnTBXMidiInShortMessage(this, message);
            consumed = length;
        }
        p += consumed;
        n -= consumed;
    }
}

int CTBXMidi::OnReceivingSysEx(int n, const unsigned char* p)
{
    int i = 0;
    for (; i < n; ++i)
    {
        const unsigned char byte = p[i];
        // F0 is taken only as the opening byte; inside an open SysEx it falls through to the
        // branch that ends it.
        if (byte < 0x80 || (byte == 0xF0 && i == 0 && !m_buffer.IsReceiving()))
        {
            if (m_buffer.GetSize() >= kMaxSysExBytes)
            {
                // Too long for any message of the protocol: dropped, and its remaining bytes with it.
                DropSysEx();
                m_discardingSysEx = true;
                // The byte at i is left unread, and the discarding branch of AnalyzeMidiBuffer
                // takes it from there.
                return i;
            }
            m_buffer.Append(byte);
            m_buffer.SetReceiving(true);
            SetSysExReceiving(true);
        }
        else if (byte == 0xF8)
        {
            // A clock may fall between SysEx bytes. It is passed on at once and kept out of the
            // collected message.
            const juce::ScopedLock lock(m_listenerLock);
            const CTBXMidiMessage clock(static_cast<std::uint8_t>(0xF8), 0);
            for (auto* listener : m_listeners)
                listener->OnTBXMidiInShortMessage(this, clock);
        }
        else
        {
            break;
        }
    }

    if (i < n && p[i] == 0xF7)
    {
        m_buffer.Append(0xF7);
        m_buffer.SetReceiving(false);
        {
            const juce::ScopedLock lock(m_listenerLock);
            const auto& bytes = m_buffer.GetBytes();
            const CTBXMidiMessage message(bytes.data(), static_cast<unsigned int>(bytes.size()), 0);
            for (auto* listener : m_listeners)
            {
                // Each listener first gets the raw last stretch of this packet, then the whole
                // message. For the packet F0 01 F7, i is 2 and the stretch is 3 bytes long.
                listener->OnTBXMidiInLongMessageReceiving(this, i + 1, p);
                listener->OnTBXMidiInLongMessageReceived(this, message);
            }
        }
        m_buffer.Clear();
        SetSysExReceiving(false);
        return i + 1;
    }
    if (i < n)
    {
        // Another status byte ends the SysEx unfinished: it is dropped and parsing goes on from there.
        DropSysEx();
        return i;
    }
    if (m_buffer.IsReceiving())
    {
        // The packet ended inside the SysEx: listeners see this stretch now, and the buffer waits
        // for the next packet.
        const juce::ScopedLock lock(m_listenerLock);
        for (auto* listener : m_listeners)
            listener->OnTBXMidiInLongMessageReceiving(this, n, p);
    }
    return n;
}

void CTBXMidi::OnPortPacket(const std::uint8_t* bytes, int size)
{
    if (bytes != nullptr && size > 0)
        AnalyzeMidiBuffer(size, bytes);
}

void CTBXMidi::OnPortSendComplete(int size)
{
    {
        const juce::ScopedLock lock(m_listenerLock);
        // The flag is cleared after these calls, so a listener still sees the transmission as
        // running.
        for (auto* listener : m_listeners)
            listener->OnTBXMidiOutSysExSendComplete(this, size);
    }
    const juce::ScopedLock lock(m_stateLock);
    m_sysExTransmitting = false;
}

void CTBXMidi::OnPortSetupChanged()
{
    const juce::ScopedLock lock(m_listenerLock);
    for (auto* listener : m_listeners)
        listener->OnTBXMidiNotification(this, 0, 0);
}

int CTBXMidi::CalcDumpMessageSize(int n)
{
    if (n <= 0)
        return 0;
    // Every full group of 7 bytes takes 8, and a rest takes one more than its length: 10 bytes
    // need 8 + 4 = 12.
    return (n / 7) * 8 + (n % 7 != 0 ? n % 7 + 1 : 0);
}

// Writes each group of up to 7 bytes as a header and the bytes' low 7 bits; bit k of the header is
// the top bit of byte k. The bytes 81 02 become 01 01 02. dst needs CalcDumpMessageSize(n) bytes
// and must not overlap src.
void CTBXMidi::MemoryToMidi(unsigned char* dst, const unsigned char* src, int n)
{
    for (int group = 0; group < n; group += 7)
    {
        const int count = std::min(7, n - group);
        unsigned char header = 0;
        for (int k = 0; k < count; ++k)
        {
            header = static_cast<unsigned char>(header | ((src[group + k] >> 7) << k));
            dst[k + 1] = static_cast<unsigned char>(src[group + k] & 0x7F);
        }
        dst[0] = header;
        dst += count + 1;
    }
}

// Undoes MemoryToMidi. n counts the unpacked bytes, not those in src: with n = 2, 01 01 02 gives
// 81 02 again.
void CTBXMidi::MidiToMemory(unsigned char* dst, const unsigned char* src, int n)
{
    for (int group = 0; group < n; group += 7)
    {
        const int count = std::min(7, n - group);
        const unsigned char header = src[0];
        for (int k = 0; k < count; ++k)
            dst[group + k] = static_cast<unsigned char>((src[k + 1] & 0x7F) | (((header >> k) & 1) << 7));
        src += count + 1;
    }
}
