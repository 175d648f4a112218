/*
 * Keeps a running record, in memory, of the traffic of a simulated instrument and renders it as
 * text. Each public add method takes m_mutex and then hands its text to the private add(), which
 * stamps the event and queues it without locking. Messages and raw blocks also go into
 * m_exchanges, a second bounded queue that holds their short forms. Byte totals and violations are
 * kept apart from the queues, so they stay complete after old events have dropped out. The getters
 * return copies made under the same lock.
 */
#include "platform/simulated/SimulatedWireLog.h"

#include "common/UsbSession/SysExCommand.h"

namespace
{
juce::String arrow(SimulatedWireLog::Direction direction)
{
    return direction == SimulatedWireLog::Direction::toDevice ? ">" : "<";
}
} // namespace

SimulatedWireLog::SimulatedWireLog() : m_startMs(juce::Time::getMillisecondCounterHiRes()) {}

double SimulatedWireLog::now() const
{
    return juce::Time::getMillisecondCounterHiRes() - m_startMs;
}

// The caller must hold m_mutex already: std::mutex is not recursive, so locking here would hang
// the public methods. The returned reference must be used before that lock is released, since a
// later call may drop the event.
SimulatedWireLog::Event& SimulatedWireLog::add(Direction direction, const juce::String& text)
{
    if (m_events.size() >= maxEvents)
        m_events.pop_front();
    auto& event = m_events.emplace_back();
    // Stamped under the lock, so the order of the queue agrees with the order of the times.
    event.timeMs = now();
    event.direction = direction;
    event.text = text;
    return event;
}

void SimulatedWireLog::addTransfer(Direction direction, const void* data, int size)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    (direction == Direction::toDevice ? m_bytesToDevice : m_bytesToHost) += size;
    // The empty text marks the event as a transfer; toString() tells transfers from other events
    // by it.
    auto& event = add(direction, {});
    event.size = size;
    // A transfer of 200 bytes keeps its first 64 while event.size stays 200; null data or a size
    // of 0 keeps none.
    event.headSize = data != nullptr ? juce::jlimit(0, maxBytesPerEvent, size) : 0;
    if (event.headSize > 0)
        std::memcpy(event.head.data(), data, static_cast<size_t>(event.headSize));
}

juce::String SimulatedWireLog::describe(const SysExCommand& message)
{
    const int id = message.getCommandId();
    juce::String text = SysExCommand::getCommandName(id);
    // The table below is indexed by the command id, so a negative id, or one from
    // DeviceInquiryRequest on, must return here with the name alone.
    if (id < 0 || id >= SysExCommand::DeviceInquiryRequest)
        return text;
    const auto* desc = SysExCommand::m_commandDescs[id];
    juce::StringArray fields;
    if (desc[SysExCommand::DescBank] != 0)
        fields.add("b" + juce::String(message.getParameter(SysExCommand::Bank)));
    if (desc[SysExCommand::DescSample] != 0)
        fields.add("s" + juce::String(message.getParameter(SysExCommand::Sample)));
    if (desc[SysExCommand::DescSequence] != 0)
        fields.add("q" + juce::String(message.getParameter(SysExCommand::Sequence)));
    // The Value and DescValue enumerators must run in the same order without gaps: for p = Value4
    // + 2 the flag read is DescValue4 + 2.
    for (int p = SysExCommand::Value4; p <= SysExCommand::Value8; ++p)
        if (desc[SysExCommand::DescValue4 + (p - SysExCommand::Value4)] != 0)
            fields.add("v" + juce::String(p) + "=" + juce::String(message.getParameter(p)));
    return fields.isEmpty() ? text : text + "(" + fields.joinIntoString(",") + ")";
}

void SimulatedWireLog::addMessage(Direction direction, const SysExCommand& message, int wireSize)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // describe() is static and takes no lock, so it may be called with m_mutex held.
    const juce::String text = describe(message);
    add(direction, text + " ch " + juce::String(message.getChannel()) + ", payload " +
                       juce::String(static_cast<int>(message.getDataRef().getSize())) + ", " +
                       juce::String(wireSize) + " SysEx bytes");
    // The exchange line gets the short form alone; channel, payload and wire size are in the
    // event.
    m_exchanges.push_back(arrow(direction) + text);
    if (m_exchanges.size() > maxExchanges)
        m_exchanges.pop_front();
}

void SimulatedWireLog::addRawBlock(Direction direction, int size)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const juce::String text = "raw(" + juce::String(size) + ")";
    add(direction, text);
    m_exchanges.push_back(arrow(direction) + text);
    if (m_exchanges.size() > maxExchanges)
        m_exchanges.pop_front();
}

void SimulatedWireLog::addMarker()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Goes to the events but not to m_exchanges, so getExchanges() does not show markers.
    add(Direction::toHost, "raw-data marker");
}

void SimulatedWireLog::addViolation(const juce::String& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The direction is fixed, so toString() prints violations and notes with ">" whatever caused
    // them.
    add(Direction::toDevice, "VIOLATION: " + text);
    m_violations.add(text);
}

void SimulatedWireLog::addNote(const juce::String& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    add(Direction::toDevice, "NOTE: " + text);
}

juce::String SimulatedWireLog::getExchanges() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    juce::StringArray parts;
    for (const auto& e : m_exchanges)
        parts.add(e);
    return parts.joinIntoString(" ");
}

juce::StringArray SimulatedWireLog::getViolations() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_violations;
}

juce::int64 SimulatedWireLog::getBytesToDevice() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesToDevice;
}

juce::int64 SimulatedWireLog::getBytesToHost() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytesToHost;
}

std::vector<SimulatedWireLog::Event> SimulatedWireLog::getEvents() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return {m_events.begin(), m_events.end()};
}

juce::String SimulatedWireLog::toString() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    juce::String text;
    for (const auto& e : m_events)
    {
        text << juce::String(e.timeMs, 3) << " ms " << arrow(e.direction) << " ";
        if (e.text.isNotEmpty())
            text << e.text;
        else
            text << e.size << " bytes: " << juce::String::toHexString(e.head.data(), e.headSize)
                 << (e.size > e.headSize ? " ..." : "");
        text << "\n";
    }
    // These totals count whole transfers, including those whose events were pushed out, so they
    // can exceed the sum of the lines above.
    text << "to device " << juce::String(m_bytesToDevice) << " bytes, to host " << juce::String(m_bytesToHost)
         << " bytes\n";
    for (const auto& v : m_violations)
        text << "violation: " << v << "\n";
    return text;
}

void SimulatedWireLog::clear()
{
    // m_startMs is const and stays as it was: events logged after a clear still count their time
    // from construction.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
    m_exchanges.clear();
    m_violations.clear();
    m_bytesToDevice = 0;
    m_bytesToHost = 0;
}
