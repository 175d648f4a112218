#include "common/GUI/UsbSessionDialog.h"

UsbSessionDialog::UsbSessionDialog(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colours::lightgrey, 0)
{
    setUsingNativeTitleBar(true);
    auto* content = new juce::Component();
    content->setSize(400, 140);
    setContentOwned(content, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

UsbSessionDialog::~UsbSessionDialog() = default;
