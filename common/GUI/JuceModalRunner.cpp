#include "common/GUI/JuceModalRunner.h"

int JuceModalRunner::runBox(const ModalBox& box)
{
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
    options.content.setNonOwned(dialog.content);
    options.dialogTitle = dialog.title;
    options.dialogBackgroundColour = dialog.background;
    options.componentToCentreAround = dialog.centreAround;
    options.escapeKeyTriggersCloseButton = dialog.escapeKeyCloses;
    options.useNativeTitleBar = true;
    options.resizable = dialog.resizable;
    return options.runModal();
}
