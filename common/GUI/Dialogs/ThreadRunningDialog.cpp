/*
 * Packs a worker action and its display options into a ModalProgress and has the modal runner show
 * it, blocking until the dialog ends.
 */
#include "common/GUI/Dialogs/ThreadRunningDialog.h"

#include "common/Base/ModalBracket.h"
#include "common/Base/ModalRunner.h"

ThreadRunningDialog::ThreadRunningDialog(ThreadRunningAction* action, const juce::String& title,
                                         bool keepOpenWhenFinished, juce::Component* centreAround)
    : m_action(action), m_title(title), m_keepOpenWhenFinished(keepOpenWhenFinished),
      m_centreAround(centreAround)
{
}

bool ThreadRunningDialog::execute()
{
    if (m_action == nullptr)
        return false;
    ModalProgress progress;
    progress.action = m_action;
    progress.title = m_title;
    progress.keepOpenWhenFinished = m_keepOpenWhenFinished;
    progress.centreAround = m_centreAround;
    // The progress dialog answers 1 only for a finish without error; any other result becomes
    // false.
    return runWithModalRunner([&](ModalRunner& runner) { return runner.runProgress(progress); }) == 1;
}
