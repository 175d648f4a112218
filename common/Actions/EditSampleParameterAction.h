#pragma once

#include "common/Actions/ActionBase.h"

/** One sample parameter set to a value; sent to the instrument when it has a
    parameter-change address, else the sample's transmit notice is set. */
class EditSampleParameterAction : public ActionBase
{
public:
    EditSampleParameterAction(int sampleNumber, int parameterId, int value);
    ~EditSampleParameterAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 24; }

private:
    void announce(int value);

    int m_sampleNumber;
    int m_parameterId;
    int m_value;
    int m_oldValue = 0;
};
