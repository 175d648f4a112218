/*
 * Turns a message key, an exception or plain texts into one ModalBox and hands it to the current
 * ModalRunner. The overloads that start from a key or an exception first resolve the localized
 * message and its two details, the exception ones by way of showWarning. They all end in the
 * overload that takes finished texts, which adds the button captions and reduces the runner's
 * answer to 1 or 0.
 */
#include "common/GUI/Dialogs/MessageDisplay.h"

#include "common/Base/BaseUtilities.h"
#include "common/Base/Exception.h"
#include "common/Base/ModalRunner.h"

namespace
{
// A missing entry gives an empty string, so a message has only the details that exist: key "Foo"
// with "_Detail1" looks up "Foo_Detail1".
juce::String detailText(const juce::String& key, const char* suffix)
{
    const auto detailKey = key + suffix;
    return hasLocalizedString(detailKey) ? getLocalizedString(detailKey) : juce::String();
}

juce::String withPath(const juce::String& detail, const juce::File& file)
{
    const auto path = file.getFullPathName();
    return detail.isEmpty() ? path : detail + "\n" + path;
}

/** An exception's first detail: its own detail key's text, else the key's. */
juce::String firstDetail(const Exception& exception)
{
    return exception.getDetailKey().isEmpty() ? detailText(exception.getMessageKey(), "_Detail1")
                                              : getLocalizedString(exception.getDetailKey());
}

// The second detail comes from the message key even when an exception's own detail key supplied
// the first.
int showWarning(const juce::String& key, const juce::String& detail1)
{
    return MessageDisplay::show({}, getLocalizedString(key), detail1, detailText(key, "_Detail2"),
                                juce::AlertWindow::WarningIcon, false, key);
}
} // namespace

int MessageDisplay::show(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel)
{
    return show({}, getLocalizedString(key), detailText(key, "_Detail1"), detailText(key, "_Detail2"), icon,
                withCancel, key);
}

int MessageDisplay::show(const Exception& exception)
{
    return showWarning(exception.getMessageKey(), firstDetail(exception));
}

int MessageDisplay::showAboutFile(const juce::String& key, const juce::File& file)
{
    return showAboutFile(Exception(key), file);
}

int MessageDisplay::showAboutFile(const Exception& exception, const juce::File& file)
{
    return showWarning(exception.getMessageKey(), withPath(firstDetail(exception), file));
}

int MessageDisplay::show(const juce::String& title, const juce::String& message, const juce::String& detail1,
                         const juce::String& detail2, juce::AlertWindow::AlertIconType icon, bool withCancel,
                         const juce::String& key)
{
    ModalBox box;
    box.buttons = withCancel ? ModalBox::Buttons::okCancel : ModalBox::Buttons::ok;
    box.icon = icon;
    box.key = key;
    box.title = title;
    box.message = message;
    box.detail1 = detail1;
    box.detail2 = detail2;
    box.buttonTexts.add(getLocalizedString("Button_Ok"));
    if (withCancel)
        box.buttonTexts.add(getLocalizedString("Button_Cancel"));
    auto* runner = ModalRunner::getCurrent();
    // With no runner nothing is shown and the answer is the same as Cancel.
    if (runner == nullptr)
        return 0;
    return runner->runBox(box) != 0 ? 1 : 0;
}
