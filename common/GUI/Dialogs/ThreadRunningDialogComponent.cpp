/*
 * Shows a running action's status and progress and lets one button first cancel it, then dismiss
 * the dialog. The constructor builds the controls, registers as change listener and starts the
 * action. From then on the action's change messages drive the display, and the first one that
 * finds it finished turns Cancel into OK and may close the window. The action is not owned and
 * must outlive this component, whose destructor still uses it.
 */
#include "common/GUI/Dialogs/ThreadRunningDialogComponent.h"

#include "common/Base/ThreadRunningAction.h"
#include "common/Core/Utilities.h"

ThreadRunningDialogComponent::ThreadRunningDialogComponent(ThreadRunningAction* action,
                                                           bool keepOpenWhenFinished)
    : m_keepOpenWhenFinished(keepOpenWhenFinished), m_action(action)
{
    // The assertion acts in debug builds only, so the code below still tests for null.
    jassert(action != nullptr);
    m_statusLabel = std::make_unique<juce::Label>("status text", juce::String());
    m_statusLabel->setFont(juce::Font(15.0f, juce::Font::plain));
    m_statusLabel->setJustificationType(juce::Justification::centred);
    m_statusLabel->setEditable(false, false, false);
    m_statusLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(*m_statusLabel);

    m_progressBar = std::make_unique<ProgressBarComponent>("ProgressBar");
    m_progressBar->setName("progress bar");
    m_progressBar->setRange(0.0, 1.0, 0.01);
    m_progressBar->setSliderStyle(juce::Slider::LinearBar);
    m_progressBar->setTextBoxIsEditable(false);
    addAndMakeVisible(*m_progressBar);

    m_button = std::make_unique<juce::TextButton>("new button");
    m_button->setButtonText(getLocalizedString("Button_Cancel"));
    m_button->addListener(this);
    addAndMakeVisible(*m_button);

    m_statusLabel->setText(getLocalizedString("ThreadRunningDialog_DefaultStatusText"),
                           juce::dontSendNotification);
    m_button->setEnabled(action != nullptr && action->isSupportCancel());
    // While the action runs, the button is Cancel and Escape presses it.
    m_button->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    setSize(400, 160);

    if (m_action != nullptr)
    {
        // Listening begins before the start, so that even the earliest change message is received.
        m_action->addChangeListener(this);
        m_action->start();
    }
}

ThreadRunningDialogComponent::~ThreadRunningDialogComponent()
{
    if (m_action != nullptr)
        m_action->removeChangeListener(this);
}

void ThreadRunningDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void ThreadRunningDialogComponent::resized()
{
    const int width = getWidth();
    m_statusLabel->setBounds(0, 8, 400, 56);
    // At the width of 400 the bar is 360 wide and starts at 200 - 180 = 20, which centres it.
    const int barWidth = proportionOfWidth(0.9f);
    m_progressBar->setBounds(width / 2 - barWidth / 2, 72, barWidth, 24);
    m_button->setBounds(width / 2 - 44, 120, 88, 24);
}

void ThreadRunningDialogComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const auto status = m_action->getCurrentStatusText();
    // An empty status keeps the last text on screen.
    if (status.isNotEmpty() && status != m_statusLabel->getText())
        m_statusLabel->setText(status, juce::dontSendNotification);
    m_progressBar->setValue(m_action->getProgress(), juce::dontSendNotification);

    // Further change messages can arrive after the finish; the flag makes the switch to OK happen
    // once.
    if (m_action->isFinished() && !m_finished)
    {
        m_finished = true;
        m_button->setButtonText(getLocalizedString("Button_Ok"));
        // Once finished, the button is OK: Return presses it, Escape nothing.
        m_button->clearShortcuts();
        m_button->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
        // An error keeps the dialog open even without keepOpenWhenFinished, so its status can be
        // read. The button is then enabled, as it starts disabled for an action that cannot be
        // cancelled.
        if (!m_action->isErrorHappened() && !m_keepOpenWhenFinished)
            closeModalDialog();
        else
            m_button->setEnabled(true);
    }
}

void ThreadRunningDialogComponent::buttonClicked(juce::Button*)
{
    // Cancelling does not close the dialog; it stays until the action reports that it has
    // finished.
    if (!m_finished)
        m_action->cancel();
    else
        closeModalDialog();
}

void ThreadRunningDialogComponent::closeModalDialog()
{
    // Searches for a DocumentWindow because TempDialogWithNoCloseButton is one but is not a
    // DialogWindow.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(m_finished && !m_action->isErrorHappened() ? 1 : 0);
}
