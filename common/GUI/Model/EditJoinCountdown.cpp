#include "common/GUI/Model/EditJoinCountdown.h"

EditJoinCountdown::~EditJoinCountdown()
{
    stopTimer();
}

void EditJoinCountdown::beginEdit(juce::UndoManager& undoManager, int subject)
{
    if (m_countdown == 0 || subject != m_subject)
        undoManager.beginNewTransaction(m_name);
    m_subject = subject;
    m_countdown = kJoinMs;
    if (!isTimerRunning())
        startTimer(kTickMs);
}

void EditJoinCountdown::tick(int elapsedMs)
{
    m_countdown = juce::jmax(0, m_countdown - elapsedMs);
    if (m_countdown == 0)
        stopTimer();
}

void EditJoinCountdown::timerCallback()
{
    tick(getTimerInterval());
}
