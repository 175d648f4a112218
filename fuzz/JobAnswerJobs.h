#pragma once

/** The jobs of fuzz_job_answers, by the value of the input's first byte
    (modulo numJobs); shared with the seed maker. */
namespace jobanswers
{
enum Job
{
    deviceInquiry,
    globalReceive,
    globalWrite,
    effectReceive,
    effectReceiveInternal,
    effectWrite,
    sampleReceive,
    sampleReceiveInternal,
    sampleWrite,
    sequenceReceive,
    sequenceWrite,
    sequenceSetReceive,
    sequenceSetWrite,
    bankWrite,
    bankReceive,
    allBankReceive,
    allBankWrite,
    selectedBankReceive,
    selectedBankWrite,
    numJobs
};

/** Whether the job takes data from the instrument. */
inline bool isReceive(Job job)
{
    switch (job)
    {
    case globalReceive:
    case effectReceive:
    case effectReceiveInternal:
    case sampleReceive:
    case sampleReceiveInternal:
    case sequenceReceive:
    case sequenceSetReceive:
    case bankReceive:
    case allBankReceive:
    case selectedBankReceive:
        return true;
    default:
        return false;
    }
}
} // namespace jobanswers
