/*
 * Copies or swaps two samples through the data center and raises the transmit notice for each
 * sample that changed. A copy overwrites the target, so its old content is kept for undo, while a
 * swap is undone by swapping again and needs no stored data.
 */
#include "common/Actions/DragSampleAction.h"

#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"

DragSampleAction::DragSampleAction(int source, int target, bool copy)
    : m_source(source), m_target(target), m_copy(copy)
{
}

DragSampleAction::~DragSampleAction() = default;

bool DragSampleAction::perform()
{
    auto* dataCenter = getDataCenter();
    auto* source = getSampleData(m_source);
    auto* target = getSampleData(m_target);
    if (dataCenter == nullptr || source == nullptr || target == nullptr || m_source == m_target ||
        isSameSample(*source, *target))
        return false;

    // The flag is noted before the edit and put back after it, so markModified() stores the state
    // from before the drag even if the data center's edit changed the flag.
    const bool wasModified = dataCenter->isModified();
    if (m_copy)
    {
        // The target is saved before the copy overwrites it, but handed to the member only once
        // the copy has succeeded.
        auto old = std::make_unique<SampleData>(*target);
        if (!dataCenter->copySample(m_source, m_target))
            return false;
        m_oldTarget = std::move(old);
    }
    else
    {
        dataCenter->swapSample(m_source, m_target);
        env().setSampleNotice(m_source, true);
    }
    dataCenter->setModified(wasModified);
    markModified();
    env().clearSampleSelection();
    env().setSampleNotice(m_target, true);
    return true;
}

bool DragSampleAction::undo()
{
    auto* dataCenter = getDataCenter();
    auto* target = getSampleData(m_target);
    if (dataCenter == nullptr || target == nullptr || getSampleData(m_source) == nullptr)
        return false;
    if (m_copy)
    {
        if (m_oldTarget == nullptr)
            return false;
        *target = *m_oldTarget;
        env().sampleChanged(m_target);
    }
    else
    {
        dataCenter->swapSample(m_source, m_target);
        env().setSampleNotice(m_source, true);
    }
    // Undo changes the data again, so the notice is turned on here too.
    env().setSampleNotice(m_target, true);
    env().clearSampleSelection();
    restoreModified();
    return true;
}

int DragSampleAction::getSizeInUnits()
{
    return (m_oldTarget != nullptr ? m_oldTarget->getPackedAllDataSize() : 0) + 20;
}
