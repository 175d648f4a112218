/*
 * Lets the user choose a bank file per bank and mark the banks to write. The controls are only a
 * view: clicks and chosen files go into the Host's WriteBankSelectionState, and showRow copies
 * that state back into a row. The write button triggers its command, and no writing to the
 * instrument happens here. A bank's toggle, path editor and file button share one index in three
 * parallel vectors.
 */
#include "common/GUI/Windows/BankMemoryWriteBankComponent.h"

#include "common/Core/CommandIds.h"
#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/DataCenter/BankData.h"
#include "common/GUI/Model/WriteBankSelectionState.h"
#include "common/GUI/Windows/BankMemoryTabParts.h"

namespace
{
// Gives null while there is no Host or the Host has no selection state, so callers test the result
// before using it.
WriteBankSelectionState* getState()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getWriteBankSelectionState() : nullptr;
}
} // namespace

BankMemoryWriteBankComponent::BankMemoryWriteBankComponent()
{
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
    {
        auto toggle = BankMemoryTabParts::makeBankToggle("new toggle button", bank);
        toggle->addListener(this);
        addAndMakeVisible(*toggle);

        auto path = std::make_unique<juce::TextEditor>("file name");
        path->setMultiLine(false);
        path->setReturnKeyStartsNewLine(false);
        path->setReadOnly(true);
        path->setScrollbarsShown(true);
        path->setCaretVisible(true);
        path->setPopupMenuEnabled(true);
        addAndMakeVisible(*path);

        auto fileButton = std::make_unique<juce::TextButton>("selector");
        fileButton->setButtonText("...");
        fileButton->setConnectedEdges(juce::Button::ConnectedOnLeft);
        fileButton->addListener(this);
        addAndMakeVisible(*fileButton);

        // The three vectors grow together, so a position in any of them is the bank number used by
        // showRow and buttonClicked.
        m_toggles.push_back(std::move(toggle));
        m_pathEditors.push_back(std::move(path));
        m_fileButtons.push_back(std::move(fileButton));
    }
    m_writeButton =
        BankMemoryTabParts::makeCommandButton("write", CommandBankMemoryWriteBank, "BankMemory_Button_Write");
    m_writeButton->addListener(this);
    addAndMakeVisible(*m_writeButton);
    m_description = BankMemoryTabParts::makeDescription("BankMemory_Write_Description");
    addAndMakeVisible(*m_description);
    // setSize runs resized() at once, which dereferences the write button and the description, so
    // both have to exist by now.
    setSize(500, 410);

    // Rows start from the stored state, so choices it already holds show up in a newly built tab.
    for (int bank = 0; bank < WriteBankSelectionState::kNumBanks; ++bank)
        showRow(bank);
}

BankMemoryWriteBankComponent::~BankMemoryWriteBankComponent()
{
    for (auto& toggle : m_toggles)
        toggle->removeListener(this);
    for (auto& button : m_fileButtons)
        button->removeListener(this);
    m_writeButton->removeListener(this);
}

// Without a state the row stays as it is. An empty bank name falls back to the default label, and
// a bank without a file gets an empty path. The toggle is set without notification, so
// buttonClicked does not store the same value again.
void BankMemoryWriteBankComponent::showRow(int bank)
{
    const auto* state = getState();
    if (state == nullptr)
        return;
    const auto& file = state->getBankFile(bank);
    auto label = state->getBankName(bank);
    if (label.isEmpty())
        label = BankMemoryTabParts::defaultBankLabel("BankMemory_Write_BankHeader", bank);
    auto& toggle = getBankToggle(bank);
    toggle.setToggleState(state->isSelected(bank), juce::dontSendNotification);
    toggle.setButtonText(label);
    getPathEditor(bank).setText(file == juce::File() ? juce::String() : file.getFullPathName(), false);
}

void BankMemoryWriteBankComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryWriteBankComponent::resized()
{
    for (size_t i = 0; i < m_toggles.size(); ++i)
    {
        // Rows are 32 pixels apart: bank 0 sits at y 16, bank 1 at 48 and bank 2 at 80.
        const int y = 16 + 32 * static_cast<int>(i);
        m_toggles[i]->setBounds(16, y, 104, 24);
        m_pathEditors[i]->setBounds(120, y, 264, 24);
        m_fileButtons[i]->setBounds(384, y, 32, 24);
    }
    m_writeButton->setBounds(320, 280, 96, 24);
    m_description->setBounds(16, 320, 464, 72);
}

void BankMemoryWriteBankComponent::buttonClicked(juce::Button* button)
{
    auto* state = getState();
    // The write button works through its attached command, so its click needs nothing here.
    if (button == m_writeButton.get() || state == nullptr)
        return;
    for (size_t i = 0; i < m_toggles.size(); ++i)
    {
        if (m_toggles[i].get() == button)
        {
            state->setSelected(static_cast<int>(i), button->getToggleState());
            return;
        }
        if (m_fileButtons[i].get() == button)
        {
            chooseFile(static_cast<int>(i));
            return;
        }
    }
}

void BankMemoryWriteBankComponent::chooseFile(int bank)
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* files = host != nullptr ? host->getFileManager() : nullptr;
    auto* state = getState();
    if (files == nullptr || state == nullptr)
        return;
    // The chooser has given the modal bracket back when it returns, so the
    // loader below can show its own message box.
    const auto file = files->showWriteBankFileSelector();
    // An empty file means none was chosen, and the row keeps what it had.
    if (file == juce::File())
        return;
    // The choice is stored and shown before the file is read; the result of the load then adds the
    // name or clears the row.
    state->setBankFile(bank, file);
    state->setSelected(bank, true);
    showRow(bank);

    // This bank is a temporary that supplies the name and is dropped on return.
    BankData loaded;
    if (files->executeLoadBankData(file, &loaded))
    {
        state->setBankName(bank, loaded.getBankName());
    }
    else
    {
        // File, selection and name are cleared together, so a file that failed to load cannot stay
        // marked for writing. The choice made before it is not brought back.
        state->setBankFile(bank, juce::File());
        state->setSelected(bank, false);
        state->setBankName(bank, {});
    }
    showRow(bank);
}
