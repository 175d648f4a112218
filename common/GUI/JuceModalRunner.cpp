/*
 * Turns plain descriptions of a box, a dialog, a file chooser or a progress run into JUCE windows
 * and blocks until the user or the action is done. The methods build the window from the request,
 * run it modally and hand back a result code or a file, and no state is kept between calls.
 * Messages are still handled during that wait, so other callbacks may change the program's state
 * before a method returns.
 */
#include "common/GUI/JuceModalRunner.h"

#include "common/Core/ThreadRunningAction.h"
#include "common/GUI/ModalWindowWithNoCloseButton.h"
#include "common/GUI/ThreadRunningDialogComponent.h"

int JuceModalRunner::runBox(const ModalBox& box)
{
    // Declared before the alert so that it is destroyed after it: addCustomComponent keeps only a
    // pointer and does not take ownership.
    std::unique_ptr<juce::TextEditor> detailEditor;
    juce::AlertWindow alert(box.title, box.message, box.icon);
    if (box.detail1.isNotEmpty())
    {
        detailEditor = std::make_unique<juce::TextEditor>("MessageDetail");
        detailEditor->setSize(475, 50);
        detailEditor->setMultiLine(true, true);
        detailEditor->setReadOnly(true);
        detailEditor->setCaretVisible(false);
        detailEditor->setScrollbarsShown(true);
        detailEditor->setPopupMenuEnabled(false);
        detailEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x66FFFFFFu));
        detailEditor->setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
        detailEditor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
        detailEditor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        detailEditor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        detailEditor->setText(box.detail1, false);
        alert.addCustomComponent(detailEditor.get());
    }
    if (box.detail2.isNotEmpty())
        alert.addTextBlock(box.detail2);

    const auto text = [&box](int index) { return box.buttonTexts[index]; };
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
    // The codes follow the button order except that cancel is 0: OK or yes gives 1 and no gives 2.
    switch (box.buttons)
    {
    case ModalBox::Buttons::ok:
        alert.addButton(text(0), 1, returnKey, juce::KeyPress('o'));
        break;
    case ModalBox::Buttons::okCancel:
        alert.addButton(text(0), 1, returnKey, juce::KeyPress('o'));
        alert.addButton(text(1), 0, escapeKey, juce::KeyPress('c'));
        break;
    case ModalBox::Buttons::yesNoCancel:
        alert.addButton(text(0), 1, returnKey);
        alert.addButton(text(1), 2);
        alert.addButton(text(2), 0, escapeKey);
        break;
    }
    return alert.runModalLoop();
}

int JuceModalRunner::runDialog(const ModalDialog& dialog)
{
    if (dialog.content == nullptr)
        return 0;
    juce::DialogWindow::LaunchOptions options;
    // The content stays the caller's: the window shows it but does not delete it on closing.
    options.content.setNonOwned(dialog.content);
    options.dialogTitle = dialog.title;
    options.dialogBackgroundColour = dialog.background;
    options.componentToCentreAround = dialog.centreAround;
    options.escapeKeyTriggersCloseButton = dialog.escapeKeyCloses;
    options.useNativeTitleBar = true;
    options.resizable = dialog.resizable;
    return options.runModal();
}

juce::File JuceModalRunner::runChooser(const ModalChooser& chooser)
{
    juce::FileChooser fileChooser(chooser.title, chooser.folder, chooser.filter, true);
    bool chosen = false;
    switch (chooser.kind)
    {
    case ModalChooser::Kind::open:
        chosen = fileChooser.browseForFileToOpen();
        break;
    case ModalChooser::Kind::save:
        chosen = fileChooser.browseForFileToSave(true);
        break;
    case ModalChooser::Kind::folder:
        chosen = fileChooser.browseForDirectory();
        break;
    }
    // Cancelling gives a default File, which a caller can tell from a choice by comparing with
    // juce::File().
    return chosen ? fileChooser.getResult() : juce::File();
}

int JuceModalRunner::runProgress(const ModalProgress& progress)
{
    if (progress.action == nullptr)
        return 0;
    // Declared outside the inner scope because the code is returned only after the wait, which has
    // no time limit.
    int result = 0;
    {
        // The inner scope destroys the content before that wait begins.
        ThreadRunningDialogComponent content(progress.action, progress.keepOpenWhenFinished);
        result =
            ModalWindowWithNoCloseButton::showModalDialog(progress.title, &content, progress.centreAround);
    }
    // The dialog closes once the action reports its end; the worker may
    // still be returning from it.
    progress.action->waitForThreadToExit(-1);
    return result;
}
