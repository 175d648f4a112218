/*
 * Lets the user choose a folder and a file-name prefix for received banks, with a live preview of
 * a resulting file name. The constructor fills the fields from the Host's receive selection state,
 * and typing in the prefix field refreshes the preview. OK runs the checks in confirm, which
 * writes the state and the remembered folder only after all of them pass; a failed check shows a
 * box and leaves the dialog open. Choosers and boxes go through the current ModalRunner, and
 * closeDialog ends the enclosing window's modal state.
 */
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"

#include "common/Base/ModalRunner.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"

namespace
{
// Null when there is no Host or the Host has no state, so each caller tests the result.
ReceiveBankSelectionState* getReceiveState()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getReceiveBankSelectionState() : nullptr;
}

void setUpEditor(juce::TextEditor& editor)
{
    editor.setMultiLine(false);
    editor.setReturnKeyStartsNewLine(false);
    editor.setReadOnly(false);
    editor.setScrollbarsShown(true);
    editor.setCaretVisible(true);
    editor.setPopupMenuEnabled(true);
}

void setUpLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(15.0f, juce::Font::plain));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}
} // namespace

MultipleFileSelectorComponent::MultipleFileSelectorComponent()
{
    setUpEditor(m_folderEditor);
    setUpEditor(m_prefixEditor);
    setUpLabel(m_folderLabel, getLocalizedString("MultipleFileSelector_FolderName"));
    setUpLabel(m_prefixLabel, getLocalizedString("MultipleFileSelector_Prefix"));
    setUpLabel(m_fileNameLabel, "Prefix_1.vxgbx_bank");
    m_browseButton.setButtonText("...");
    m_browseButton.setConnectedEdges(juce::Button::ConnectedOnLeft);
    m_okButton.setButtonText(getLocalizedString("Button_Ok"));
    m_cancelButton.setButtonText(getLocalizedString("Button_Cancel"));
    // The list's type is spelled out because the children are of different classes, from which a
    // bare brace list could not deduce a common pointer type.
    for (auto* child : std::initializer_list<juce::Component*>{
             &m_folderEditor, &m_folderLabel, &m_browseButton, &m_prefixEditor, &m_prefixLabel, &m_okButton,
             &m_cancelButton, &m_fileNameLabel})
        addAndMakeVisible(child);
    for (auto* button : {&m_browseButton, &m_okButton, &m_cancelButton})
        button->addListener(this);
    m_prefixEditor.addListener(this);
    // Return presses OK and Escape Cancel, also while a field has the focus.
    m_okButton.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    m_cancelButton.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    for (auto* editor : {&m_folderEditor, &m_prefixEditor})
        editor->setEscapeAndReturnKeysConsumed(false);
    // Setting the size triggers resized, which places the children at fixed positions made for
    // these dimensions.
    setSize(450, 173);

    if (auto* state = getReceiveState())
    {
        const auto folder = state->getTargetFolder();
        m_folderEditor.setText(folder == juce::File() ? juce::String() : folder.getFullPathName(), false);
        m_prefixEditor.setText(state->getFileNamePrefix(), false);
    }
    // The texts above are set without a change message, so the listener does not run and the
    // preview has to be refreshed here.
    updateFileNameLabel();
}

MultipleFileSelectorComponent::~MultipleFileSelectorComponent()
{
    m_prefixEditor.removeListener(this);
}

void MultipleFileSelectorComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void MultipleFileSelectorComponent::resized()
{
    m_folderEditor.setBounds(16, 40, 384, 24);
    m_folderLabel.setBounds(16, 16, 150, 16);
    // Starts at x = 400, exactly where the folder editor ends (16 + 384), so the two look joined,
    // as the connected left edge suggests.
    m_browseButton.setBounds(400, 40, 32, 24);
    m_prefixEditor.setBounds(16, 88, 160, 24);
    m_prefixLabel.setBounds(16, 72, 150, 16);
    m_okButton.setBounds(281, 136, 71, 24);
    m_cancelButton.setBounds(360, 136, 72, 24);
    m_fileNameLabel.setBounds(184, 88, 248, 24);
}

// Previews the name for the first selected bank, or for bank 0 when none is selected or there is
// no state. If banks 2 and 5 are selected, the name for index 2 is shown.
void MultipleFileSelectorComponent::updateFileNameLabel()
{
    int bank = 0;
    if (auto* state = getReceiveState())
        for (int i = 0; i < ReceiveBankSelectionState::kNumBanks; ++i)
            if (state->isSelected(i))
            {
                bank = i;
                break;
            }
    m_fileNameLabel.setText(getFileNameByPrefix(m_prefixEditor.getText(), bank), juce::dontSendNotification);
}

void MultipleFileSelectorComponent::textEditorTextChanged(juce::TextEditor&)
{
    updateFileNameLabel();
}

void MultipleFileSelectorComponent::buttonClicked(juce::Button* button)
{
    if (button == &m_okButton)
        confirm();
    else if (button == &m_cancelButton)
        closeDialog(0);
    else if (button == &m_browseButton)
        browse();
}

void MultipleFileSelectorComponent::browse()
{
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return;
    const auto text = m_folderEditor.getText();
    ModalChooser chooser;
    chooser.kind = ModalChooser::Kind::folder;
    chooser.title = getLocalizedString("MultipleFileSelector_FolderSelect");
    // Without a typed folder it starts where the bank file choosers start.
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    // The text is tested for an absolute path before a juce::File is built from it, because
    // juce::File expects absolute paths and asserts on others in debug builds.
    if (text.isNotEmpty() && juce::File::isAbsolutePath(text) && juce::File(text).isDirectory())
        chooser.folder = juce::File(text);
    else if (host != nullptr && host->getFileManager() != nullptr)
        chooser.folder = host->getFileManager()->getInitialFolder(FileManager::bankFile);
    const auto chosen = runner->runChooser(chooser);
    // An empty result leaves the typed folder as it was.
    if (chosen != juce::File())
        m_folderEditor.setText(chosen.getFullPathName(), false);
}

// Builds the name for every bank, not only the selected ones, so a prefix that passes stays usable
// whichever banks are received.
bool MultipleFileSelectorComponent::isUsablePrefix(const juce::String& prefix, const juce::File& folder)
{
    // A slash would lead into a subfolder: "a/b" would put the files in "a".
    if (prefix.containsChar('/') || prefix == "." || prefix == "..")
        return false;
    for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
    {
        const auto name = getFileNameByPrefix(prefix, bank);
        // The limit counts UTF-8 bytes, not characters, so a letter such as "é" uses two of the
        // 255. The parent comparison refuses a name that resolves to somewhere other than directly
        // inside the folder.
        if (name.getNumBytesAsUTF8() > static_cast<size_t>(kMaxFileNameBytes) ||
            folder.getChildFile(name).getParentDirectory() != folder)
            return false;
    }
    return true;
}

// Checks the path, then the prefix, and only then offers to create the folder, so no folder is
// made on disk for a prefix that is refused. Each early return keeps the dialog open with the
// typed texts intact.
void MultipleFileSelectorComponent::confirm()
{
    const auto title = getLocalizedString("MultipleFileSelector_FolderSelect");
    const auto text = m_folderEditor.getText().trim();
    // A relative text would depend on where the editor was started.
    if (text.isEmpty() || !juce::File::isAbsolutePath(text))
    {
        showMessageBox(title, getLocalizedString("MultipleFileSelector_FolderNameEmpty"), false);
        return;
    }
    const juce::File folder(text);
    const auto typed = m_prefixEditor.getText();
    // An empty field stands for the localized default prefix, which goes through the same check
    // and is what gets stored.
    const auto prefix = typed.isEmpty() ? getLocalizedString("MultipleFileSelector_DefaultPrefix") : typed;
    if (!isUsablePrefix(prefix, folder))
    {
        showMessageBox(title, getLocalizedString("MultipleFileSelector_InvalidPrefix"), false);
        return;
    }
    if (!folder.isDirectory())
    {
        // Cancel here returns to the dialog rather than closing it, so another folder can be
        // entered.
        if (!showMessageBox(title, getLocalizedString("MultipleFileSelector_FolderNotExist"), true))
            return;
        if (!folder.createDirectory().wasOk() || !folder.isDirectory())
        {
            showMessageBox(title, getLocalizedString("MultipleFileSelector_FailedToCreateFolder"), false);
            return;
        }
    }
    if (auto* state = getReceiveState())
    {
        state->setTargetFolder(folder);
        state->setFileNamePrefix(prefix);
        // The preferences keep the folder as path text, apart from the juce::File held by the
        // state.
        if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
            preferences->m_lastBankReceiveTargetFolder = folder.getFullPathName();
    }
    closeDialog(1);
}

// With a single OK button the answer is true however the box was closed; with Cancel, only a
// result of 1 counts. Without a runner it is false, so the offer to create a folder counts as
// declined.
bool MultipleFileSelectorComponent::showMessageBox(const juce::String& title, const juce::String& message,
                                                   bool withCancel)
{
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return false;
    ModalBox box;
    box.buttons = withCancel ? ModalBox::Buttons::okCancel : ModalBox::Buttons::ok;
    box.icon = juce::AlertWindow::WarningIcon;
    box.title = title;
    box.message = message;
    box.buttonTexts.add(getLocalizedString("Button_Ok"));
    if (withCancel)
        box.buttonTexts.add(getLocalizedString("Button_Cancel"));
    const int result = runner->runBox(box);
    return !withCancel || result == 1;
}

void MultipleFileSelectorComponent::closeDialog(int result)
{
    // Does nothing when the component is not inside a DialogWindow.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(result);
}
