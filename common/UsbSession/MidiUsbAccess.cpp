/*
 * Sends encoded commands in blocks through the port wrapper and queues incoming long messages
 * while receiving is switched on. The wrapper's listener callback fills the queue, and stopping
 * clears it. Two locks guard this state, one for the receiving flag and one for the queue; where
 * both are held, the flag's lock is taken first.
 */
#include "common/UsbSession/MidiUsbAccess.h"

MidiUsbAccess::~MidiUsbAccess()
{
    // The ports are closed before the queue is emptied, while the members the listener callback
    // uses still exist.
    close();
    stopReceiveCommand();
}

int MidiUsbAccess::open()
{
    return 1;
}

void MidiUsbAccess::close()
{
    if (m_midi == nullptr)
        return;
    if (m_midi->MidiInIsOpen())
        m_midi->MidiInClose();
    if (m_midi->MidiOutIsOpen())
        m_midi->MidiOutClose();
    // Destroy() runs on the wrapper before reset() deletes it; the null pointer left behind makes
    // a second close() return at once.
    m_midi->Destroy();
    m_midi.reset();
}

bool MidiUsbAccess::isOpened() const
{
    return m_midi != nullptr && m_midi->MidiInIsOpen() && m_midi->MidiOutIsOpen();
}

bool MidiUsbAccess::sendCommand(SysExCommand& command, int blockSize, UsbAccessCallback* callback)
{
    if (m_midi == nullptr || !m_midi->MidiOutIsOpen())
        return false;
    // This changes the caller's command: its Flag parameter is still 0 after the call.
    command.setParameter(SysExCommand::Flag, 0);
    juce::MemoryBlock encoded;
    command.getSysExData(encoded, true);
    const CTBXMidiMessage message(static_cast<const std::uint8_t*>(encoded.getData()),
                                  static_cast<unsigned int>(encoded.getSize()), 0);
    const int total = static_cast<int>(message.GetSize());
    // A block size below 1 means the whole message in one piece. With 600 bytes and a block of
    // 256, the loop sends 256, 256 and 88 bytes and reports about 0.43, 0.85 and 1.0.
    const int block = blockSize < 1 ? juce::jmax(1, total) : blockSize;
    for (int sent = 0; sent < total;)
    {
        const int n = juce::jmin(block, total - sent);
        // A refused block ends the send with false, though earlier blocks have already gone out
        // and been reported.
        if (!m_midi->Out(n, message.GetBytes() + sent))
            return false;
        sent += n;
        if (callback != nullptr)
            callback->commandProgressUpdated(this, command.getCommandId(),
                                             static_cast<double>(sent) / static_cast<double>(total), true);
    }
    return true;
}

void MidiUsbAccess::startReceiveCommand(int maxCount)
{
    m_maxCount = maxCount;
    const juce::ScopedLock lock(m_receivingLock);
    m_receiving = true;
}

void MidiUsbAccess::startReceiveSpecificCommand(SysExCommand::CommandId, int, UsbAccessCallback*) {}

void MidiUsbAccess::stopReceiveCommand()
{
    {
        // The flag is cleared first and its lock released before the queue is emptied. A message
        // being queued at that moment finishes first and is then cleared with the rest; a later
        // one sees the flag off and is dropped.
        const juce::ScopedLock lock(m_receivingLock);
        m_receiving = false;
    }
    const juce::ScopedLock lock(m_queueLock);
    m_queue.clear();
}

std::unique_ptr<SysExCommand> MidiUsbAccess::waitCommand()
{
    return nullptr;
}

void MidiUsbAccess::OnTBXMidiInLongMessageReceived(CTBXMidi*, const CTBXMidiMessage& message)
{
    // The lock is held until the message is queued, so stopReceiveCommand() cannot slip in between
    // the test and the add.
    const juce::ScopedLock lock(m_receivingLock);
    if (!m_receiving)
        return;
    auto command = std::make_unique<SysExCommand>(message.GetBytes(), static_cast<int>(message.GetSize()));
    const juce::ScopedLock queueLock(m_queueLock);
    m_queue.add(command.release());
}

int MidiUsbAccess::getQueuedCount() const
{
    const juce::ScopedLock lock(m_queueLock);
    return m_queue.size();
}
