#pragma once

#include <cstdint>
#include <map>

#include <juce_core/juce_core.h>

#include "fuzz/AnsweringPipeAccess.h"

namespace vxfuzz
{
/** Writes inputs for fuzz_job_answers: the job byte, its argument byte, then
    the answers of the host's writes in the layout of vxfuzz::answer. The seed
    maker scripts each job's exchange with it. */
class AnswerScriptWriter
{
public:
    AnswerScriptWriter(int job, int argument);

    /** The identity reply that names the instrument. */
    AnswerScriptWriter& inquiryReply();
    /** A message of that id without payload; parameters by ParameterId, others 0. */
    AnswerScriptWriter& reply(int id, const std::map<int, int>& parameters = {});
    /** A message of that id with the payload (of the command's fixed size, or any
        size below 4096 for a command without one). */
    AnswerScriptWriter& dump(int id, const juce::MemoryBlock& payload,
                             const std::map<int, int>& parameters = {});
    /** A message of that id with its fixed payload made from the seed byte. */
    AnswerScriptWriter& seededDump(int id, std::uint8_t seed);
    /** The raw-data marker and size bytes made from the seed byte, in reads of split bytes (0: whole). */
    AnswerScriptWriter& raw(int size, std::uint8_t seed, std::uint8_t split = 0);
    AnswerScriptWriter& silence();
    AnswerScriptWriter& writeFails();
    /** A message of the id, then the answer written next, for the same write. */
    AnswerScriptWriter& unsolicited(int id);

    const juce::MemoryBlock& getData() const { return m_data; }

private:
    void byte(int value)
    {
        const auto b = static_cast<std::uint8_t>(value);
        m_data.append(&b, 1);
    }
    void parameters(int id, const std::map<int, int>& values);

    juce::MemoryBlock m_data;
};
} // namespace vxfuzz
