#pragma once

#include <atomic>

#include "common/UsbSession/SequenceWrite.h"

class SequenceSet;

/** Sends every pattern of a SequenceSet, one SequenceWrite each, and clears
    the pattern notice once all of them were written. */
class SequenceSetWrite : public UsbSession, private UsbSessionListener
{
public:
    /** The set is not owned and must outlive the job. */
    explicit SequenceSetWrite(SequenceSet* sequenceSet);
    ~SequenceSetWrite() override;

    /** False while the job runs; otherwise stores the set (the number of patterns
        stays the one taken at construction). */
    bool setSequenceSet(SequenceSet* sequenceSet);

    /** Cancels the running pattern, then the job. */
    void cancel(int timeOutMilliseconds = 0) override;

protected:
    bool process() override;

private:
    void sessionProgressUpdated(UsbSession* child, double progress) override;

    SequenceSet* m_sequenceSet;
    std::atomic<int> m_index{0};
    const int m_numSequences;
    SequenceWrite m_child{nullptr, 0};
    const juce::String m_statusPre;
    const juce::String m_statusPost;
};
