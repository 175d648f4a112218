/*
 * Shows one session's progress and result, driven by the callbacks of the session manager it
 * registers with. Status and progress go straight to the widgets until sessionEnded either asks
 * for the dialog to be closed or switches it to an error view, where the single button changes
 * from Cancel to OK. The dialog does not delete itself: it broadcasts a message, and
 * m_closeRequested keeps that to one broadcast whether the end of the session or the button comes
 * first.
 */
#include "common/GUI/UsbSessionDialog.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/UsbSession/UsbSession.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
constexpr int kWidth = 400;
constexpr int kHeight = 140;
constexpr int kErrorHeight = 190;
} // namespace

/** The dialog's content, a link of the command target chain. */
class UsbSessionDialog::Content : public juce::Component, public ChainedCommandTarget
{
public:
    explicit Content(UsbSessionDialog& owner) : m_owner(owner) {}
    void resized() override { m_owner.layout(); }

private:
    UsbSessionDialog& m_owner;
};

UsbSessionDialog::UsbSessionDialog(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colours::lightgrey, 0)
{
    setUsingNativeTitleBar(true);
    auto* content = new Content(*this);
    content->addAndMakeVisible(m_statusLabel);
    // Added without being made visible; sessionEnded shows it when there is an error to explain.
    content->addChildComponent(m_detailLabel);
    content->addAndMakeVisible(m_progressBar);
    content->addAndMakeVisible(m_button);
    m_statusLabel.setJustificationType(juce::Justification::centredLeft);
    m_detailLabel.setJustificationType(juce::Justification::topLeft);
    m_detailLabel.setMinimumHorizontalScale(1.0f);
    m_progressBar.setRange(0.0, 1.0, 0.01);
    m_progressBar.setSliderStyle(juce::Slider::LinearBar);
    m_progressBar.setTextBoxIsEditable(false);
    // The percentage stays readable over both the filled and the empty part.
    m_progressBar.setColour(juce::Slider::trackColourId, juce::Colour(0xff8fb4e3));
    m_progressBar.setColour(juce::Slider::backgroundColourId, juce::Colour(0xffeeeeee));
    m_progressBar.setColour(juce::Slider::textBoxTextColourId, juce::Colours::black);
    m_progressBar.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::grey);
    m_progressBar.setValue(0.0, juce::dontSendNotification);
    m_button.setButtonText(getLocalizedString("Button_Cancel"));
    m_button.addListener(this);
    // This size change already calls layout(), which returns early because the window has no
    // content component yet. The explicit call after setContentOwned places the children.
    content->setSize(kWidth, kHeight);
    setContentOwned(content, true);
    layout();
    centreWithSize(getWidth(), getHeight());

    // Without a host or manager the dialog still opens, but receives no session callbacks.
    if (auto* host = CTBXSingleton<Host>::sm_pInstance)
        m_manager = host->getUsbSessionManager();
    if (m_manager != nullptr)
        m_manager->addListener(this);
    setVisible(true);
}

UsbSessionDialog::~UsbSessionDialog()
{
    if (m_manager != nullptr)
        m_manager->removeListener(this);
    m_button.removeListener(this);
}

void UsbSessionDialog::layout()
{
    auto* content = getContentComponent();
    if (content == nullptr)
        return;
    auto area = content->getLocalBounds().reduced(16, 12);
    m_statusLabel.setBounds(area.removeFromTop(24));
    // The detail text takes 190 - 140 + 42 = 92 pixels in place of the 44 used by the bar and its
    // gaps, so the button's top moves from y = 80 to y = 128.
    if (m_showingError)
        m_detailLabel.setBounds(area.removeFromTop(kErrorHeight - kHeight + 42));
    else
    {
        area.removeFromTop(8);
        m_progressBar.setBounds(area.removeFromTop(24));
        area.removeFromTop(12);
    }
    // The x position leaves a 16 pixel right margin: 400 - 116 = 284, plus the width of 100, ends
    // at 384.
    m_button.setBounds(
        area.removeFromTop(26).withSizeKeepingCentre(100, 26).withX(content->getWidth() - 116));
}

void UsbSessionDialog::sessionProgressUpdated(UsbSession*, double progress)
{
    if (m_showingError)
        return;
    m_progressBar.setValue(progress, juce::dontSendNotification);
}

void UsbSessionDialog::sessionStatusStringUpdated(UsbSession*, const juce::String& status)
{
    if (!m_showingError)
        m_statusLabel.setText(status, juce::dontSendNotification);
}

void UsbSessionDialog::sessionEnded(UsbSession* session, bool succeeded)
{
    // A missing session has no key to ask for, so a failure then gets the generic error. A session
    // that did not succeed but has an empty key closes the dialog like a success.
    const auto key = session != nullptr ? session->getErrorMessageKey()
                                        : juce::String(succeeded ? "" : "Error_UnknownError");
    if (succeeded || key.isEmpty())
    {
        if (!m_closeRequested)
        {
            m_closeRequested = true;
            broadcastMessage(new ApplicationMessage(MessageUsbSessionDialogClosed), nullptr);
        }
        return;
    }
    // Set before layout() runs, which picks the error arrangement by it; from now on late status
    // and progress callbacks are ignored too.
    m_showingError = true;
    m_statusLabel.setText(getLocalizedString(key), juce::dontSendNotification);
    const auto detailKey = key + "_Detail1";
    m_detailLabel.setText(hasLocalizedString(detailKey) ? getLocalizedString(detailKey) : juce::String(),
                          juce::dontSendNotification);
    m_detailLabel.setVisible(true);
    m_progressBar.setVisible(false);
    m_button.setButtonText(getLocalizedString("Button_Ok"));
    // Cancel may have disabled the button before the failure arrived; OK needs it enabled.
    m_button.setEnabled(true);
    if (auto* content = getContentComponent())
        content->setSize(kWidth, kErrorHeight);
    layout();
}

void UsbSessionDialog::buttonClicked(juce::Button*)
{
    if (m_showingError)
    {
        if (!m_closeRequested)
        {
            m_closeRequested = true;
            m_button.setEnabled(false);
            broadcastMessage(new ApplicationMessage(MessageUsbSessionDialogClosed), nullptr);
        }
        return;
    }
    // Disabled so that cancel is requested once. The dialog stays open until sessionEnded reports
    // the outcome.
    m_button.setEnabled(false);
    if (m_manager != nullptr)
        m_manager->cancel();
}
