/*
 * A test queues answers in the order it expects the dialogs, then runs the code that shows them.
 * Each run method copies what it was asked into a Call, hands that to record() and only then takes
 * its answer from next(). That order matters, because the failure texts in next() read the newest
 * entry of m_calls. Afterwards the test looks at calls() or boxes(), and the destructor checks
 * that the queue was used up.
 */
#pragma once

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "common/Base/ModalRunner.h"
#include "common/Base/ThreadRunningAction.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"

namespace vxtest
{
/** A modal seam for tests that answers from a queue and records each call.

    Every call must find the next queued answer of its own kind, and no answer
    may be left unused when the runner goes; each call also checks that the
    GUI controller's modal flag is held. A progress run starts the action's
    worker, runs the message loop until the action ends (pressing Cancel first
    when scripted) and joins the worker. */
class StrictModalRunner : public ModalRunner
{
public:
    enum class Kind
    {
        box,
        chooser,
        progress,
        dialog
    };

    // One shape for all kinds: fields that a kind does not fill keep the defaults below. Only a
    // box sets message, key, details, buttons and icon; only a chooser sets folder, filter,
    // fileName and chooserKind.
    struct Call
    {
        Kind kind = Kind::box;
        juce::String title;
        juce::String message;
        juce::String key;
        juce::String detail1;
        juce::String detail2;
        juce::File folder;
        juce::String filter;
        juce::String fileName;
        ModalChooser::Kind chooserKind = ModalChooser::Kind::open;
        ModalBox::Buttons buttons = ModalBox::Buttons::ok;
        juce::AlertWindow::AlertIconType icon = juce::AlertWindow::NoIcon;
        // Filled by runProgress() after the worker was joined; empty for the other kinds.
        juce::String statusAtEnd;
    };

    StrictModalRunner() : m_scope(this) {}
    ~StrictModalRunner() override
    {
        EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " answers left unused";
    }

    void answerBox(int result) { m_answers.push_back({Kind::box, result, {}, false, {}}); }
    void answerChooser(const juce::File& file) { m_answers.push_back({Kind::chooser, 0, file, false, {}}); }
    void answerProgress(bool pressCancel = false)
    {
        m_answers.push_back({Kind::progress, 0, {}, pressCancel, {}});
    }
    // The function gets the dialog's content, so a test can work its controls, and what it returns
    // is the dialog's result. An empty function gives 0.
    void answerDialog(std::function<int(juce::Component*)> run)
    {
        m_answers.push_back({Kind::dialog, 0, {}, false, std::move(run)});
    }

    int runBox(const ModalBox& box) override
    {
        Call call;
        call.kind = Kind::box;
        call.title = box.title;
        call.message = box.message;
        call.key = box.key;
        call.detail1 = box.detail1;
        call.detail2 = box.detail2;
        call.buttons = box.buttons;
        call.icon = box.icon;
        record(call);
        return next(Kind::box).result;
    }

    juce::File runChooser(const ModalChooser& chooser) override
    {
        Call call;
        call.kind = Kind::chooser;
        call.title = chooser.title;
        call.folder = chooser.folder;
        call.filter = chooser.filter;
        call.fileName = chooser.fileName;
        call.chooserKind = chooser.kind;
        record(call);
        return next(Kind::chooser).file;
    }

    int runProgress(const ModalProgress& progress) override
    {
        Call call;
        call.kind = Kind::progress;
        call.title = progress.title;
        record(call);
        // The answer is taken even when there is no action, so that the script stays in step with
        // the calls.
        const auto answer = next(Kind::progress);
        auto* action = progress.action;
        if (action == nullptr)
            return 0;
        action->start();
        // Cancel comes after start(), so it meets a worker already started, which may have done
        // some of its work by then.
        if (answer.pressCancel)
            action->cancel();
        // The message loop runs in slices of 5 ms, so that messages from the worker are handled
        // while it works; after 60 s without an end the test fails.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (!action->isFinished() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        EXPECT_TRUE(action->isFinished()) << "the action did not end";
        action->waitForThreadToExit(-1);
        // One more slice handles messages still waiting after the join, before the status text is
        // read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        m_calls.back().statusAtEnd = action->getCurrentStatusText();
        return action->isFinished() && !action->isErrorHappened() ? 1 : 0;
    }

    int runDialog(const ModalDialog& dialog) override
    {
        Call call;
        call.kind = Kind::dialog;
        call.title = dialog.title;
        record(call);
        const auto answer = next(Kind::dialog);
        return answer.dialog != nullptr ? answer.dialog(dialog.content) : 0;
    }

    // This is the live list: a further call may move its entries, so keep no reference to one
    // across a call. boxes() gives copies instead.
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> boxes() const
    {
        std::vector<Call> result;
        for (const auto& call : m_calls)
            if (call.kind == Kind::box)
                result.push_back(call);
        return result;
    }
    // Forgets the calls only; queued answers stay.
    void clearCalls() { m_calls.clear(); }

private:
    // The kind decides which field counts: result for a box, file for a chooser, pressCancel for a
    // progress run, dialog for a dialog. The result of a progress run comes from the action
    // itself.
    struct Answer
    {
        Kind kind;
        int result;
        juce::File file;
        bool pressCancel;
        std::function<int(juce::Component*)> dialog;
    };

    static const char* nameOf(Kind kind)
    {
        switch (kind)
        {
        case Kind::box:
            return "box";
        case Kind::chooser:
            return "chooser";
        case Kind::progress:
            return "progress dialog";
        case Kind::dialog:
            return "dialog";
        }
        return "?";
    }

    void record(const Call& call)
    {
        // A missing host or controller counts as a failed check, not a crash. The call is recorded
        // even when the check fails, as next() needs it.
        auto* host = CTBXSingleton<Host>::sm_pInstance;
        auto* controller = host != nullptr ? host->getGuiController() : nullptr;
        EXPECT_TRUE(controller != nullptr && controller->isModalDialogShowing())
            << nameOf(call.kind) << " \"" << call.title << call.message
            << "\" shown outside the modal bracket";
        m_calls.push_back(call);
    }

    Answer next(Kind kind)
    {
        // With nothing queued the test fails but goes on with a neutral answer: 0 for a box or
        // dialog, an empty file for a chooser, no Cancel for a progress run.
        if (m_answers.empty())
        {
            ADD_FAILURE() << "unexpected " << nameOf(kind) << ": " << m_calls.back().title << " "
                          << m_calls.back().message;
            return {kind, 0, {}, false, {}};
        }
        auto answer = m_answers.front();
        m_answers.pop_front();
        // An answer of the wrong kind is used up all the same. If a chooser was scripted and a box
        // comes, the test fails, the box gets 0, and the next call takes the answer after that.
        EXPECT_EQ(answer.kind, kind) << "a " << nameOf(answer.kind) << " was scripted, a " << nameOf(kind)
                                     << " came: " << m_calls.back().title << " " << m_calls.back().message;
        return answer;
    }

    ScopedModalRunner m_scope;
    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
};
} // namespace vxtest
