/*
 * Runs the join's countdown on a timer that stops itself at 0.
 */
#include "common/GUI/Model/EditJoinCountdown.h"

EditJoinCountdown::~EditJoinCountdown()
{
    stopTimer();
}

void EditJoinCountdown::beginEdit(juce::UndoManager& undoManager, int subject)
{
    m_join.beginEdit(undoManager, subject);
    // A running timer is not restarted, so rapid edits cannot keep postponing its ticks.
    if (!isTimerRunning())
        startTimer(kTickMs);
}

void EditJoinCountdown::tick(int elapsedMs)
{
    m_join.tick(elapsedMs);
    if (m_join.getCountdown() == 0)
        stopTimer();
}

void EditJoinCountdown::timerCallback()
{
    tick(getTimerInterval());
}
