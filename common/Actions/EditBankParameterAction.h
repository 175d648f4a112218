#pragma once

#include "common/Actions/ActionBase.h"

/** The current bank's name, tempo or audio-in-through-effect flag, sent to
    the instrument. */
class EditBankParameterAction : public ActionBase
{
public:
    enum BankParameterEditType
    {
        kBankName = 0,
        kTempo = 1,
        kAudioInThruFx = 2
    };

    EditBankParameterAction(int editType, int value, const juce::String& name);
    ~EditBankParameterAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 8; }

    /** Each character of the name, then blanks up to 8, to the instrument. */
    static void sendBankName(const juce::String& name);

private:
    int m_editType;
    int m_value;
    juce::String m_name;
    int m_oldValue = 0;
    juce::String m_oldName;
};
