#pragma once

#include <atomic>

#include "common/UsbSession/SequenceReceive.h"

/** Fetches the 16 patterns of the current bank, one SequenceReceive each,
    into a working set, and on success puts them in place on the message
    thread in one undoable transaction "ReceiveSequence" and clears the pattern
    notice. A failed or cancelled receive changes nothing. */
class SequenceSetReceive : public UsbSession, private UsbSessionListener
{
public:
    SequenceSetReceive();
    ~SequenceSetReceive() override;

    /** Cancels the running pattern, then the job. */
    void cancel(int timeOutMilliseconds = 0) override;

protected:
    bool process() override;

private:
    void sessionProgressUpdated(UsbSession* child, double progress) override;

    std::atomic<int> m_index{0};
    const int m_numSequences = 16;
    SequenceReceive m_child{nullptr, 0};
    const juce::String m_statusPre;
    const juce::String m_statusPost;
};
