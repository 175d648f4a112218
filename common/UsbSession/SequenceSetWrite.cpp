/*
 * Sends the patterns of a set in order through a single reused child job, after checking that the
 * set as a whole is acceptable. Any failure or cancel stops the loop, and patterns sent before it
 * are not taken back. The job listens to its child to turn pattern progress into overall progress.
 */
#include "common/UsbSession/SequenceSetWrite.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/SequenceSet.h"

SequenceSetWrite::SequenceSetWrite(SequenceSet* sequenceSet)
    : m_sequenceSet(sequenceSet),
      m_numSequences(sequenceSet != nullptr ? sequenceSet->getNumChildren() : SequenceSet::kNumSequences),
      m_statusPre(getLocalizedString("Communication_Status_SequenceSetWrite_Pre")),
      m_statusPost(getLocalizedString("Communication_Status_SequenceSetWrite_Post"))
{
    m_child.addListener(this);
}

SequenceSetWrite::~SequenceSetWrite()
{
    m_child.removeListener(this);
}

bool SequenceSetWrite::setSequenceSet(SequenceSet* sequenceSet)
{
    // The set must not be exchanged under a running process, which reads it anew for each pattern.
    if (isProcessing())
        return false;
    m_sequenceSet = sequenceSet;
    return true;
}

void SequenceSetWrite::cancel(int timeOutMilliseconds)
{
    m_child.cancel(timeOutMilliseconds);
    UsbSession::cancel(timeOutMilliseconds);
}

void SequenceSetWrite::sessionProgressUpdated(UsbSession*, double progress)
{
    // The count comes from the set and may be 0, which must not become a divisor.
    if (m_numSequences > 0)
        setProgress((m_index.load() + progress) / m_numSequences);
}

bool SequenceSetWrite::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_sequenceSet == nullptr)
                throw Exception("Error_UnknownError");
            // Tested before the first pattern goes out, so a set with negative free storage sends
            // nothing.
            if (m_sequenceSet->getFreeStorageSize() < 0)
                throw Exception("Error_UsbFailedIllegalSeqDataSize");
            for (int i = 0; i < m_numSequences; ++i)
            {
                if (shouldCancel())
                    return false;
                auto* sequence = m_sequenceSet->getSequenceData(i);
                // Also reached when a set stored later holds fewer patterns than the count fixed
                // at construction.
                if (sequence == nullptr)
                    throw Exception("Error_UnknownError");
                m_index.store(i);
                setStatusString(m_statusPre + juce::String(i + 1) + m_statusPost);
                m_child.setSequence(sequence, i);
                if (!runChild(m_child))
                    return false;
            }
            // Reached only after the whole loop; a cancel or failure leaves the notice standing.
            ActionEnvironment::get().setPatternNotice(false);
            setProgress(1.0);
            return true;
        });
}
