/*
 * Appends scripted answers byte by byte to one memory block, in the order in which
 * AnsweringPipeAccess takes them back. The constructor lays down the two leading bytes; after that
 * each public call adds one answer and returns the writer, so that calls chain. Ids and sizes are
 * not checked here, so the caller must pass valid ones.
 */
#include "fuzz/AnswerScriptWriter.h"

namespace vxfuzz
{
AnswerScriptWriter::AnswerScriptWriter(int job, int argument)
{
    byte(job);
    byte(argument);
}

AnswerScriptWriter& AnswerScriptWriter::inquiryReply()
{
    byte(answer::message);
    byte(SysExCommand::DeviceInquiryReply);
    byte(answer::payloadNone);
    return *this;
}

void AnswerScriptWriter::parameters(int id, const std::map<int, int>& values)
{
    for (int p = 0; p < SysExCommand::NumParameters; ++p)
    {
        // queueMessage skips parameters by the same test; if the two differed, every later byte of
        // the script would be read out of place.
        if (SysExCommand::m_commandDescs[id][p + 1] == 0)
            continue;
        const auto found = values.find(p);
        const int value = found != values.end() ? found->second : 0;
        // Values 4 to 7 take two bytes, high byte first: 0x1234 becomes 0x12, 0x34.
        if (p >= SysExCommand::Value4 && p <= SysExCommand::Value7)
            byte(value >> 8);
        byte(value);
    }
}

AnswerScriptWriter& AnswerScriptWriter::reply(int id, const std::map<int, int>& values)
{
    byte(answer::message);
    byte(id);
    if (values.empty())
    {
        byte(answer::payloadNone);
        return *this;
    }
    byte(answer::withParameters);
    parameters(id, values);
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::dump(int id, const juce::MemoryBlock& payload,
                                             const std::map<int, int>& values)
{
    // A fixed-size payload is written without its length, because the reader takes that from the
    // command. The block must have exactly that size, or the answers after it are read from the
    // wrong byte.
    const bool fixed = SysExCommand::getFixedPayloadSize(id) > 0;
    byte(answer::message);
    byte(id);
    byte((fixed ? answer::payloadFixedFromInput : answer::payloadSized) |
         (values.empty() ? 0 : answer::withParameters));
    if (!values.empty())
        parameters(id, values);
    if (!fixed)
    {
        byte(static_cast<int>(payload.getSize()) >> 8);
        byte(static_cast<int>(payload.getSize()));
    }
    m_data.append(payload.getData(), payload.getSize());
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::seededDump(int id, std::uint8_t seed)
{
    byte(answer::message);
    byte(id);
    byte(answer::payloadFixedSeeded);
    byte(seed);
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::raw(int size, std::uint8_t seed, std::uint8_t split)
{
    byte(answer::raw);
    byte(size >> 8);
    byte(size);
    byte(split);
    byte(seed);
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::silence()
{
    byte(answer::silence);
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::writeFails()
{
    byte(answer::writeFails);
    return *this;
}

AnswerScriptWriter& AnswerScriptWriter::unsolicited(int id)
{
    // The chained bit makes the same host write go on to the next answer, so another call must
    // follow this one.
    byte(answer::message | answer::chained);
    byte(id);
    byte(answer::payloadNone);
    return *this;
}
} // namespace vxfuzz
