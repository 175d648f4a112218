/*
 * Sets one sample parameter and reports the value read back from the sample. perform() and undo()
 * share announce(), so a redo and an undo reach the instrument and the listeners in the same way.
 */
#include "common/Actions/EditSampleParameterAction.h"

#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleParameterIdConverter.h"

EditSampleParameterAction::EditSampleParameterAction(int sampleNumber, int parameterId, int value)
    : m_sampleNumber(sampleNumber), m_parameterId(parameterId), m_value(value)
{
}

void EditSampleParameterAction::announce(int value)
{
    int group = 0, subId = 0;
    // The converter fills group and subId and returns false when the parameter has no address;
    // then nothing is sent and the notice marks the sample instead.
    if (SampleParameterIdConverter::getParameterChangeId(group, subId, m_sampleNumber, m_parameterId))
        env().sendParameterChange(group, subId, value);
    else
        env().setSampleNotice(m_sampleNumber, true);
    env().sampleParameterChanged(m_sampleNumber);
}

bool EditSampleParameterAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    // The range is checked before the id is used to read the old value.
    if (sample == nullptr || m_parameterId < 0 || m_parameterId >= SampleData::kNumParameters)
        return false;
    const int old = sample->getParameter(m_parameterId);
    sample->setParameter(m_parameterId, m_value);
    if (sample->getParameter(m_parameterId) == old)
        return false;
    m_oldValue = old;
    markModified();
    announce(sample->getParameter(m_parameterId));
    return true;
}

bool EditSampleParameterAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr)
        return false;
    sample->setParameter(m_parameterId, m_oldValue);
    restoreModified();
    announce(sample->getParameter(m_parameterId));
    return true;
}
