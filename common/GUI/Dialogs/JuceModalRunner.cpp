#include "common/GUI/Dialogs/JuceModalRunner.h"

#include "common/Base/ThreadRunningAction.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Dialogs/FileChooserBox.h"
#include "common/GUI/Dialogs/ModalDialogWindow.h"
#include "common/GUI/Dialogs/ModalWindowHook.h"
#include "common/GUI/Dialogs/ModalWindowWithNoCloseButton.h"
#include "common/GUI/Dialogs/ThreadRunningDialogComponent.h"

std::unique_ptr<juce::TextEditor> JuceModalRunner::createDetailEditor(const juce::String& text)
{
    // The alert draws a custom component's name above it, so the editor has
    // none; tests find it by its component ID.
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setComponentID(kDetailEditorId);
    editor->setSize(475, 50);
    editor->setFont(getFontByKey("MessageDisplayDetail"));
    editor->setMultiLine(true, true);
    editor->setReadOnly(true);
    editor->setCaretVisible(false);
    editor->setScrollbarsShown(true);
    editor->setPopupMenuEnabled(false);
    // A recessed field on the box's charcoal, with the box's light words.
    editor->setColour(juce::TextEditor::backgroundColourId, editorpalette::kField);
    editor->setColour(juce::TextEditor::textColourId, editorpalette::kText);
    editor->setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::highlightedTextColourId, editorpalette::kText);
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setText(text, false);
    return editor;
}

std::unique_ptr<juce::AlertWindow>
JuceModalRunner::createBoxWindow(const ModalBox& box, std::unique_ptr<juce::TextEditor>& detailEditor,
                                 BoxLookAndFeel& look)
{
    // The framework draws its icons clipped at the box's left edge and in
    // pale colours of its own style; the editor's boxes show none.
    auto alert = std::make_unique<juce::AlertWindow>(box.title, box.message, juce::AlertWindow::NoIcon);
    alert->setLookAndFeel(&look);
    if (box.detail1.isNotEmpty())
    {
        detailEditor = createDetailEditor(box.detail1);
        alert->addCustomComponent(detailEditor.get());
    }
    if (box.detail2.isNotEmpty())
        alert->addTextBlock(box.detail2);

    const auto text = [&box](int index) { return box.buttonTexts[index]; };
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
    switch (box.buttons)
    {
    case ModalBox::Buttons::ok:
        alert->addButton(text(0), 1, returnKey, juce::KeyPress('o'));
        // Without a Cancel button, Escape ends nothing.
        alert->setEscapeKeyCancels(false);
        break;
    case ModalBox::Buttons::okCancel:
        alert->addButton(text(0), 1, returnKey, juce::KeyPress('o'));
        alert->addButton(text(1), 0, escapeKey, juce::KeyPress('c'));
        break;
    case ModalBox::Buttons::yesNoCancel:
        alert->addButton(text(0), 1, returnKey);
        alert->addButton(text(1), 2);
        alert->addButton(text(2), 0, escapeKey);
        break;
    }
    return alert;
}

int JuceModalRunner::runBox(const ModalBox& box)
{
    // The alert does not own the detail editor; it is deleted after the alert.
    // The look and feel lives for the run only: the application's runner
    // outlives the framework.
    BoxLookAndFeel look;
    std::unique_ptr<juce::TextEditor> detailEditor;
    auto alert = createBoxWindow(box, detailEditor, look);
    ModalWindowHook::prepare(*alert);
    const int result = alert->runModalLoop();
    alert.reset();
    return result;
}

int JuceModalRunner::runDialog(const ModalDialog& dialog)
{
    if (dialog.content == nullptr)
        return 0;
    ModalDialogWindow window(dialog);
    ModalWindowHook::prepare(window);
    return window.runModalLoop();
}

juce::File JuceModalRunner::getStartingFile(const ModalChooser& chooser)
{
    const auto name = juce::File::createLegalFileName(chooser.fileName);
    if (chooser.kind == ModalChooser::Kind::folder || name.isEmpty())
        return chooser.folder;
    return chooser.folder.getChildFile(name);
}

juce::File JuceModalRunner::runChooser(const ModalChooser& chooser)
{
    if (!juce::FileChooser::isPlatformDialogAvailable())
        return runOwnChooser(chooser);
    juce::FileChooser fileChooser(chooser.title, getStartingFile(chooser), chooser.filter, true);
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
    return chosen ? fileChooser.getResult() : juce::File();
}

juce::File JuceModalRunner::runOwnChooser(const ModalChooser& chooser)
{
    // Built as the framework's own chooser builds it, in the box style.
    using Browser = juce::FileBrowserComponent;
    int flags = 0;
    switch (chooser.kind)
    {
    case ModalChooser::Kind::open:
        flags = Browser::openMode | Browser::canSelectFiles;
        break;
    case ModalChooser::Kind::save:
        flags = Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
        break;
    case ModalChooser::Kind::folder:
        flags = Browser::openMode | Browser::canSelectDirectories;
        break;
    }
    const bool files = (flags & Browser::canSelectFiles) != 0;
    const bool folders = (flags & Browser::canSelectDirectories) != 0;
    juce::WildcardFileFilter filter(files ? chooser.filter : juce::String(), folders ? "*" : juce::String(),
                                    {});
    BoxLookAndFeel look;
    Browser browser(flags, getStartingFile(chooser), &filter, nullptr);
    FileChooserBox box(chooser.title, browser, (flags & Browser::warnAboutOverwriting) != 0,
                       editorpalette::kCharcoal);
    box.setLookAndFeel(&look);
    ModalWindowHook::prepare(box);
    const bool chosen = box.show();
    box.setLookAndFeel(nullptr);
    return chosen ? browser.getSelectedFile(0) : juce::File();
}

int JuceModalRunner::runProgress(const ModalProgress& progress)
{
    if (progress.action == nullptr)
        return 0;
    int result = 0;
    {
        ThreadRunningDialogComponent content(progress.action, progress.keepOpenWhenFinished);
        result =
            ModalWindowWithNoCloseButton::showModalDialog(progress.title, &content, progress.centreAround);
    }
    // The dialog closes once the action reports its end; the worker may
    // still be returning from it.
    progress.action->waitForThreadToExit(-1);
    return result;
}
