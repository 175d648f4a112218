#pragma once

#include "common/Actions/ActionBase.h"
#include "common/DataCenter/EffectData.h"

/** The effect type, a knob assignment or one effect parameter set through
    the effect parameter accessor, and sent to the instrument. Undo restores
    the whole effect image, so undoing a type change brings back every
    parameter the change reset. */
class EditEffectParameterAction : public ActionBase
{
public:
    enum EffectEditType
    {
        kEffectType = 0,
        kKnobAssign = 1,
        kEffectParameter = 2
    };

    EditEffectParameterAction(int editType, int index, int value);
    ~EditEffectParameterAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 56; }

private:
    int m_editType;
    int m_index;
    int m_value;
    int m_oldValue = 0;
    EffectData::PackedEffectData m_oldImage{};
};
