#pragma once

#include "common/Actions/ActionBase.h"

/** One global setting; touches neither the modified flag nor the
    instrument. The application itself does not use it. */
class EditGlobalParameterAction : public ActionBase
{
public:
    EditGlobalParameterAction(int parameterId, int value);
    ~EditGlobalParameterAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 16; }

private:
    int m_parameterId;
    int m_value;
    int m_oldValue = 0;
};
