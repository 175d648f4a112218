#pragma once

#include <deque>
#include <gtest/gtest.h>
#include <vector>

#include "common/Base/ModalRunner.h"

namespace vxtest
{
/** Answers modal boxes from a script and records every box it was asked to show. */
class ScriptedModalRunner : public ModalRunner
{
public:
    ScriptedModalRunner() : m_scope(this) {}

    /** Queues the answer to the next box; boxes without a queued answer get 1. */
    void answerNext(int result) { m_answers.push_back(result); }

    int runBox(const ModalBox& box) override
    {
        m_boxes.push_back(box);
        if (m_answers.empty())
            return 1;
        const int result = m_answers.front();
        m_answers.pop_front();
        return result;
    }

    juce::File runChooser(const ModalChooser& chooser) override
    {
        ADD_FAILURE() << "unexpected file chooser: " << chooser.title;
        return {};
    }

    int runProgress(const ModalProgress& progress) override
    {
        ADD_FAILURE() << "unexpected progress dialog: " << progress.title;
        return 0;
    }

    const std::vector<ModalBox>& boxes() const { return m_boxes; }

private:
    ScopedModalRunner m_scope;
    std::deque<int> m_answers;
    std::vector<ModalBox> m_boxes;
};
} // namespace vxtest
