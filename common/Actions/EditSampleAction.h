#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

/** A destructive edit of a sample's waveform (delete, truncate, silence,
    normalize, fades) on a selection; undo puts the old sample back. */
class EditSampleAction : public ActionBase
{
public:
    using EditFunction = void (*)(SampleData*, WaveSelectedStatus*);

    EditSampleAction(int sampleNumber, EditFunction edit, const WaveSelectedStatus& selection);
    ~EditSampleAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_sampleNumber;
    EditFunction m_edit;
    WaveSelectedStatus m_selection;
    std::unique_ptr<SampleData> m_oldSample;
};
