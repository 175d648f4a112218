#pragma once

#include "common/Actions/ActionBase.h"

/** A sample renamed; the name as stored is sent to the instrument. */
class EditSampleNameAction : public ActionBase
{
public:
    EditSampleNameAction(int sampleNumber, const juce::String& name);
    ~EditSampleNameAction() override = default;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_sampleNumber;
    juce::String m_name;
    juce::String m_oldName;
};
