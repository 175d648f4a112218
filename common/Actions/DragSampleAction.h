#pragma once

#include <memory>

#include "common/Actions/ActionBase.h"

/** One sample key dropped on another: the source copied onto the target, or
    the two swapped. */
class DragSampleAction : public ActionBase
{
public:
    DragSampleAction(int source, int target, bool copy);
    ~DragSampleAction() override;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

private:
    int m_source;
    int m_target;
    bool m_copy;
    std::unique_ptr<SampleData> m_oldTarget;
};
