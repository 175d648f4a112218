/*
 * Carries MIDI between a Handler and JUCE's devices. CreateClient() comes first, as it stores the
 * handler that creating a port requires and starts the sending thread. Input goes from JUCE's
 * callback straight to the handler, short messages go out on the caller's thread, and SysEx waits
 * in a queue for SenderLoop(), which reports each completion to the handler. One mutex orders the
 * sends, the queue and the replacement of the output.
 */
#include "platform/linux/midi/JuceMidiPorts.h"

JuceMidiPorts::~JuceMidiPorts()
{
    DisposeClient();
}

bool JuceMidiPorts::CreateClient(const std::string&, Handler* handler)
{
    // A joinable thread means that a client exists already; assigning a new thread over it would
    // end the program.
    if (handler == nullptr || m_sender.joinable())
        return false;
    m_handler = handler;
    m_stopSending = false;
    m_sender = std::thread([this] { SenderLoop(); });
    return true;
}

bool JuceMidiPorts::DisposeClient()
{
    // The handler is cleared last: the input is stopped and the sending thread joined before that,
    // because SenderLoop() calls the handler without a null check.
    DisconnectSource();
    DisposeOutputPort();
    StopSender();
    m_handler = nullptr;
    return true;
}

void JuceMidiPorts::StopSender()
{
    {
        const std::lock_guard<std::mutex> lock(m_sendMutex);
        // Set under the mutex, so that the sender cannot miss the wake-up between testing the flag
        // and going to sleep.
        m_stopSending = true;
    }
    m_sendWake.notify_all();
    if (m_sender.joinable())
        m_sender.join();
    const std::lock_guard<std::mutex> lock(m_sendMutex);
    // Messages still queued are dropped without a completion call.
    m_sendQueue.clear();
}

int JuceMidiPorts::GetNumSources()
{
    return juce::MidiInput::getAvailableDevices().size();
}

int JuceMidiPorts::GetNumDestinations()
{
    return juce::MidiOutput::getAvailableDevices().size();
}

void JuceMidiPorts::GetSourceName(int index, std::string& device, std::string& endpoint)
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    device.clear();
    // The index counts in a list fetched anew by each call, so it holds only while the devices
    // stay the same.
    endpoint = juce::isPositiveAndBelow(index, devices.size()) ? devices[index].name.toStdString() : "";
}

void JuceMidiPorts::GetDestinationName(int index, std::string& device, std::string& endpoint)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    device.clear();
    endpoint = juce::isPositiveAndBelow(index, devices.size()) ? devices[index].name.toStdString() : "";
}

bool JuceMidiPorts::CreateInputPort(const std::string&)
{
    if (m_handler == nullptr || m_inputPortCreated)
        return false;
    m_inputPortCreated = true;
    return true;
}

bool JuceMidiPorts::ConnectSource(int index)
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    if (!m_inputPortCreated || !juce::isPositiveAndBelow(index, devices.size()))
        return false;
    // Replaces an earlier source, which is closed even when the new one fails to open.
    m_input = juce::MidiInput::openDevice(devices[index].identifier, this);
    if (m_input == nullptr)
        return false;
    m_input->start();
    return true;
}

void JuceMidiPorts::DisconnectSource()
{
    if (m_input != nullptr)
        m_input->stop();
    m_input.reset();
}

void JuceMidiPorts::DisposeInputPort()
{
    DisconnectSource();
    m_inputPortCreated = false;
}

bool JuceMidiPorts::CreateOutputPort(const std::string&, int destination)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    if (m_handler == nullptr || m_output != nullptr || !juce::isPositiveAndBelow(destination, devices.size()))
        return false;
    // Opened before the mutex is taken, so that a slow device does not hold up the sender.
    auto output = juce::MidiOutput::openDevice(devices[destination].identifier);
    const std::lock_guard<std::mutex> lock(m_sendMutex);
    m_output = std::move(output);
    return m_output != nullptr;
}

void JuceMidiPorts::DisposeOutputPort()
{
    const std::lock_guard<std::mutex> lock(m_sendMutex);
    m_output.reset();
}

bool JuceMidiPorts::SendShort(const std::uint8_t* bytes, int size)
{
    const std::lock_guard<std::mutex> lock(m_sendMutex);
    if (m_output == nullptr || bytes == nullptr || size < 1)
        return false;
    m_output->sendMessageNow(juce::MidiMessage(bytes, size));
    return true;
}

bool JuceMidiPorts::SendSysEx(std::vector<std::uint8_t> bytes)
{
    {
        const std::lock_guard<std::mutex> lock(m_sendMutex);
        if (m_output == nullptr || !m_sender.joinable() || m_stopSending)
            return false;
        m_sendQueue.push_back(std::move(bytes));
    }
    m_sendWake.notify_one();
    return true;
}

void JuceMidiPorts::SenderLoop()
{
    std::unique_lock<std::mutex> lock(m_sendMutex);
    for (;;)
    {
        m_sendWake.wait(lock, [this] { return m_stopSending || !m_sendQueue.empty(); });
        if (m_stopSending)
            return;
        const auto bytes = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        // When the output has been disposed of meanwhile the bytes are not sent, but their
        // completion is still reported.
        if (m_output != nullptr && !bytes.empty())
            m_output->sendMessageNow(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
        // The mutex is not recursive, so it is released to let the handler send again from its
        // callback. The callback must not dispose of the client, as this thread would then join
        // itself.
        lock.unlock();
        m_handler->OnPortSendComplete(static_cast<int>(bytes.size()));
        lock.lock();
    }
}

void JuceMidiPorts::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    if (m_handler != nullptr)
        m_handler->OnPortPacket(message.getRawData(), message.getRawDataSize());
}
