/*
 * Shows the current bank's patterns and turns user input into commands, undoable edits and file
 * operations. The table asks the page, as its model, for row painting and cell controls, which are
 * filled through getSequenceData(). A cell's edit comes back through one of the three setters to
 * applyEdit(), which hands a changed copy to the undo manager. MessageDataChanged makes the page
 * read patterns, selection and channels again. Host holds the current pattern number: the table's
 * selection is set from it, and a selection by the user is written back to it.
 */
#include "common/GUI/PatternPage/PatternEditComponent.h"

#include "common/Actions/SetNewSequenceAction.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/CommandIds.h"
#include "common/Core/FileManager.h"
#include "common/Core/FontManager.h"
#include "common/Core/Host.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/GUI/Controls/BlinkImageButton.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/PanelBackground.h"
#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/PatternPage/CustomTableListBox.h"
#include "common/GUI/PatternPage/PatternEditLookAndFeel.h"
#include "common/GUI/PatternPage/SampleNumberSelector.h"
#include "common/GUI/PatternPage/SequenceLengthSelector.h"
#include "common/GUI/PatternPage/SequenceNameEditor.h"

namespace
{
// Compared with Host's current edit target type in refreshComponentForCell(): the cells get their
// controls only while Host reports this value.
constexpr int kPatternEditPage = 3;
// Neither the resizable nor the draggable flag is included, so the user can't change the columns'
// widths or order.
constexpr int kColumnFlags =
    juce::TableHeaderComponent::visible | juce::TableHeaderComponent::appearsOnColumnMenu;

Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

juce::ApplicationCommandManager* getCommandManager()
{
    auto* host = getHost();
    return host != nullptr ? host->getCommandManager() : nullptr;
}

/** The channel fields' font: a face of the font file's name mapping. */
juce::Font getChannelFont()
{
    auto* fonts = CTBXSingleton<FontManager>::sm_pInstance;
    const juce::String name = fonts != nullptr && fonts->isTypefaceInstalled("Arial")
                                  ? juce::String("Arial")
                                  : juce::String(FontManager::kFallbackTypeface);
    return juce::Font(name, 15.0f, juce::Font::plain);
}

// Builds a read-only label. Its "1" is a placeholder that remains until updateChannelFields()
// first finds the global data, which the page tries on MessageDataChanged and not in its
// constructor.
std::unique_ptr<juce::Label> makeChannelField(const juce::String& name)
{
    auto label = std::make_unique<juce::Label>(name, "1");
    label->setFont(getChannelFont());
    label->setJustificationType(juce::Justification::centred);
    label->setEditable(false, false, false);
    label->setColour(juce::Label::textColourId, juce::Colours::white);
    label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    return label;
}

/** The cell component of the wanted class: the existing one when it is of
    that class, else a new one made by make, the existing one deleted. */
template <typename Editor, typename Make>
Editor* reuseOrMake(juce::Component* existing, Make make)
{
    if (auto* editor = dynamic_cast<Editor*>(existing))
        return editor;
    // JUCE passes ownership of the existing component to the model, so one that is not handed back
    // has to be deleted here. For a new cell it is null, and deleting null does nothing.
    delete existing;
    return make();
}
} // namespace

PatternEditComponent::PatternEditComponent()
    : BankEditBaseComponent(juce::String()), m_lookAndFeel(std::make_unique<PatternEditLookAndFeel>())
{
    m_table = std::make_unique<CustomTableListBox>("PatternList", this, this);
    addAndMakeVisible(*m_table);
    m_table->setName("Pattern List");

    m_receive = std::make_unique<juce::ImageButton>("receive");
    m_transmit = std::make_unique<BlinkImageButton>("transmit");
    m_load = std::make_unique<juce::ImageButton>("load");
    m_save = std::make_unique<juce::ImageButton>("save");
    m_import = std::make_unique<juce::ImageButton>("import");
    m_export = std::make_unique<juce::ImageButton>("export");
    // The array holds plain pointers for this loop only; the unique_ptr members remain the owners.
    const std::pair<juce::Button*, const char*> buttons[] = {
        {m_receive.get(), "RECEIVE"}, {m_transmit.get(), "TRANSMIT"}, {m_load.get(), "LOAD"},
        {m_save.get(), "SAVE"},       {m_import.get(), "IMPORT SMF"}, {m_export.get(), "EXPORT SMF"}};
    for (const auto& [button, text] : buttons)
    {
        addAndMakeVisible(button);
        button->setButtonText(text);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    // Transmit reaches its command through buttonClicked() instead of setCommandToTrigger(). A
    // button bound to a command has its toggle state set by JUCE from the command's ticked flag,
    // whereas this one's toggle state shows the transmit notice.
    m_transmit->addListener(this);

    m_globalMidiChannel = makeChannelField("global midi channel");
    m_keyboardMidiChannel = makeChannelField("keyboard midi channel");
    addAndMakeVisible(*m_globalMidiChannel);
    addAndMakeVisible(*m_keyboardMidiChannel);

    setName("pattern edit");
    setWantsKeyboardFocus(true);

    // Binding a button to a command also makes JUCE enable or disable it with the command; the
    // last argument builds its tooltip from the command's description. Without a command manager
    // these five buttons are shown but trigger nothing.
    if (auto* commands = getCommandManager())
    {
        m_load->setCommandToTrigger(commands, CommandSequenceLoad, true);
        m_save->setCommandToTrigger(commands, CommandSequenceSave, true);
        m_import->setCommandToTrigger(commands, CommandSequenceImportSmf, true);
        m_export->setCommandToTrigger(commands, CommandSequenceExportSmf, true);
        m_receive->setCommandToTrigger(commands, CommandReceiveSequence, true);
    }

    setButtonImage(m_receive.get(), "ButtonReceive", "ButtonReceiveDown");
    setButtonImage(m_transmit.get(), "ButtonTransmit", "ButtonTransmitDown");
    setButtonImage(m_load.get(), "ButtonPatternLoad", "ButtonPatternLoadDown");
    setButtonImage(m_save.get(), "ButtonSave", "ButtonSaveDown");
    setButtonImage(m_import.get(), "ButtonImport", "ButtonImportDown");
    setButtonImage(m_export.get(), "ButtonExport", "ButtonExportDown");

    // The first setSize() calls resized(), which dereferences the table, the buttons and the
    // channel fields, so all of them must have been created by now.
    setSize(kWidth, kHeight);
    // Registered only after the children exist, because handleMessage() uses them without null
    // checks.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    m_table->setHeaderHeight(kHeaderHeight);
    m_table->setLookAndFeel(m_lookAndFeel.get());
    m_table->setAutoSizeMenuOptionShown(false);
    auto& header = m_table->getHeader();
    header.addColumn(getLocalizedString("SeqEdit_Column_Number"), kColumnNumber, 40, 40, -1, kColumnFlags);
    header.addColumn(getLocalizedString("SeqEdit_Column_Name"), kColumnName, 100, 50, -1, kColumnFlags);
    header.addColumn(getLocalizedString("SeqEdit_Column_Length"), kColumnLength, 65, 50, -1, kColumnFlags);
    header.addColumn(getLocalizedString("SeqEdit_Column_SampleNumber"), kColumnSample, 190, 50, -1,
                     kColumnFlags);
    // kColumnFlags lets the header's popup menu list the columns, and from there they could be
    // hidden. With the menu off, all four stay visible.
    header.setPopupMenuActive(false);

    selectCurrentSequence();
}

PatternEditComponent::~PatternEditComponent()
{
    // Leaves the message engine first, so that it cannot deliver a message to a page whose
    // children are already gone.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    // The table goes first: it refers to this page as its model and, like its cell controls, to
    // the look-and-feel. The look-and-feel must outlive its users and is therefore released last.
    m_table.reset();
    m_receive.reset();
    m_transmit.reset();
    m_load.reset();
    m_save.reset();
    m_import.reset();
    m_export.reset();
    m_globalMidiChannel.reset();
    m_keyboardMidiChannel.reset();
    m_lookAndFeel.reset();
}

void PatternEditComponent::setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                                          const juce::String& downKey)
{
    ImageToggleButton::setPushButtonImages(*button, getImage(normalKey), getImage(downKey));
}

void PatternEditComponent::paint(juce::Graphics& g)
{
    PanelBackground::draw(g, getImage("BackgroundPatternTop"), getImage("BackgroundPatternLoop"),
                          getImage("BackgroundPatternBottom"), getHeight());
}

void PatternEditComponent::resized()
{
    // Leaves 20 pixels above the table and 25 below: at the default height of 400 the table is 355
    // high.
    m_table->setBounds(112, 20, 423, getHeight() - 45);
    m_receive->setBounds(24, 28, 64, 17);
    m_transmit->setBounds(24, 52, 64, 17);
    m_load->setBounds(24, 90, 64, 17);
    m_save->setBounds(24, 115, 64, 17);
    m_import->setBounds(24, 152, 64, 17);
    m_export->setBounds(24, 177, 64, 17);
    m_globalMidiChannel->setBounds(16, 241, 80, 16);
    m_keyboardMidiChannel->setBounds(16, 293, 80, 16);
}

void PatternEditComponent::handleMessage(const juce::Message& message)
{
    // Messages of other classes are ignored, since the ids below belong to ApplicationMessage.
    const auto* appMessage = dynamic_cast<const ApplicationMessage*>(&message);
    if (appMessage == nullptr)
        return;
    switch (appMessage->getId())
    {
    case MessageTransmitNoticeChanged:
        // The state is set without notification because JUCE would otherwise send a click message,
        // and buttonClicked() would start a transmission merely because the notice changed.
        if (m_transmit->getToggleState() != getPatternTransmitNotice())
            m_transmit->setToggleState(getPatternTransmitNotice(), juce::dontSendNotification);
        break;
    // Serves two senders: the table, for a MIDI file dropped on a row, and this page's
    // itemDropped(), for a sequence set. The file type decides between them, and the row is used
    // only for the MIDI import.
    case MessageItemDropped:
    {
        const auto* file = appMessage->getFile();
        auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
        auto* host = getHost();
        auto* files = host != nullptr ? host->getFileManager() : nullptr;
        if (file == nullptr || formats == nullptr)
            break;
        const auto type = formats->getFileType(*file);
        if (files != nullptr && type == kFileTypeSequenceSet)
            files->executeLoadSequenceSet(*file);
        else if (files != nullptr && type == kFileTypeMidiFile)
            files->executeImportSequenceFromSmf(appMessage->getParam2(), *file);
        // A JUCE component has to be on screen to take the keyboard focus. With it, editing
        // commands after a drop are directed to this page.
        if (isShowing())
            grabKeyboardFocus();
        break;
    }
    case MessageDataChanged:
        // updateContent() has JUCE call refreshComponentForCell() for the rows in view. The number
        // column is painted and has no component, so it needs the repaint as well.
        m_table->updateContent();
        m_table->repaint();
        selectCurrentSequence();
        updateChannelFields();
        break;
    default:
        break;
    }
}

void PatternEditComponent::selectCurrentSequence()
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    const int row = host->getCurrentSequenceNumber();
    juce::SparseSet<int> rows;
    // The range's end is exclusive, so pattern 3 gives {3, 4}, a single row.
    rows.addRange({row, row + 1});
    // With a notification, selectedRowsChanged() would write the number straight back to Host and
    // broadcast a change that nobody made.
    m_table->setSelectedRows(rows, juce::dontSendNotification);
}

void PatternEditComponent::updateChannelFields()
{
    auto* dataCenter = getDataCenter();
    auto* global = dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
    if (global == nullptr)
        return;
    // Channels are stored from 0 and shown from 1: a stored 9 appears as 10.
    m_globalMidiChannel->setText(juce::String(global->getParameter(GlobalData::kGlobalMidiChannel) + 1),
                                 juce::dontSendNotification);
    m_keyboardMidiChannel->setText(juce::String(global->getParameter(GlobalData::kKeyboardMidiChannel) + 1),
                                   juce::dontSendNotification);
}

void PatternEditComponent::buttonClicked(juce::Button* button)
{
    if (button != m_transmit.get())
        return;
    // The second argument makes the call asynchronous: the command runs from the message loop
    // after this click handler has returned.
    if (auto* commands = getCommandManager())
        commands->invokeDirectly(CommandTransmitSequence, true);
}

juce::ApplicationCommandTarget* PatternEditComponent::getNextCommandTarget()
{
    // Last link of the page's chain: a command sent to the table goes to this page, and one that
    // the page does not list, such as load or save, goes on to the action manager's target.
    return ChainedCommandTarget::getActionManagerTarget();
}

void PatternEditComponent::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({CommandEditCut, CommandEditCopy, CommandEditPaste, CommandEditClear});
}

void PatternEditComponent::getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    const char* key = nullptr;
    switch (commandId)
    {
    case CommandEditCut:
        key = "Command_Name_Edit_CutSequence";
        break;
    case CommandEditCopy:
        key = "Command_Name_Edit_CopySequence";
        break;
    case CommandEditPaste:
        key = "Command_Name_Edit_PasteSequence";
        break;
    case CommandEditClear:
        key = "Command_Name_Edit_ClearSequence";
        break;
    default:
        break;
    }
    if (key != nullptr)
        result.setInfo(getLocalizedString(key), juce::String(), getLocalizedString("Command_Category_Edit"),
                       0);
    // Must follow setInfo(), which overwrites all flags with the given 0 and would switch a
    // disabled command on again. Without a Host or an action manager the command is disabled too.
    auto* host = getHost();
    auto* actions = host != nullptr ? host->getActionManager() : nullptr;
    if (actions == nullptr || !actions->canExecuteMenu())
        result.setActive(false);
}

// Acts on the table's selected row. The four edit commands return true even when there is no
// DataCenter, so they count as handled and are not passed to the next target; any other command
// returns false.
bool PatternEditComponent::perform(const InvocationInfo& info)
{
    auto* dataCenter = getDataCenter();
    const int row = m_table->getSelectedRow();
    switch (info.commandID)
    {
    case CommandEditCut:
        if (dataCenter != nullptr)
            dataCenter->cutSequence(row);
        return true;
    case CommandEditCopy:
        if (dataCenter != nullptr)
            dataCenter->copySequence(row);
        return true;
    case CommandEditPaste:
        if (dataCenter != nullptr)
            dataCenter->pasteSequence(row);
        return true;
    case CommandEditClear:
        if (dataCenter != nullptr)
            dataCenter->clearSequence(row);
        return true;
    default:
        return false;
    }
}

int PatternEditComponent::getNumRows()
{
    return kRows;
}

void PatternEditComponent::paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height,
                                              bool rowIsSelected)
{
    // In a row drag the source is the selected row, so excluding it leaves it in its selected look
    // even when the pointer is over it, where a drop would change nothing.
    if (m_table->isDropHighlightOn() && m_table->getHighlightedRow() == rowNumber && !rowIsSelected)
    {
        g.fillAll(juce::Colour(0xffaaaaaa).withMultipliedAlpha(0.5f));
    }
    else
    {
        g.fillAll(juce::Colours::white);
        // Light grey at half opacity over the white just drawn: a level of 211 over 255 comes out
        // near 233.
        if (rowIsSelected)
            g.fillAll(juce::Colours::lightgrey.withMultipliedAlpha(0.5f));
    }
    g.setColour(juce::Colour(0xffa3a3a3));
    const auto& header = m_table->getHeader();
    // Each line takes the last pixel of its column, as in the header, so the two meet: a first
    // column 40 wide has its line at x = 39. The height stops one pixel short, where the bottom
    // line runs.
    for (int i = 0; i < header.getNumColumns(true); ++i)
        g.fillRect(header.getColumnPosition(i).getRight() - 1, 0, 1, height - 1);
    g.fillRect(0, height - 1, width - 1, 1);
}

void PatternEditComponent::paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                     bool)
{
    // Only the number is painted; the other columns are filled by components. Row 0 shows 1 and
    // row 15 shows 16, and a row without a pattern stays blank.
    if (columnId == kColumnNumber && getSequenceData(rowNumber) != nullptr)
        paintStringToCell(g, width, height, juce::String(rowNumber + 1), true);
}

void PatternEditComponent::paintStringToCell(juce::Graphics& g, int width, int height,
                                             const juce::String& text, bool centred)
{
    g.setFont(getFontByKey("PatternListItems"));
    g.setColour(juce::Colours::black);
    if (centred)
        g.drawText(text, 0, 0, width, height, juce::Justification::centred, true);
    else
        g.drawText(text, 5, 0, width - 5, height, juce::Justification::centredLeft, true);
}

// Returns the control for a cell, keeping the existing one if its class fits. Every path either
// returns the existing component or deletes it, as JUCE requires. Without a pattern the control is
// still returned, but its value is not updated.
juce::Component* PatternEditComponent::refreshComponentForCell(int rowNumber, int columnId, bool,
                                                               juce::Component* existing)
{
    auto* host = getHost();
    if (host == nullptr || host->getCurrentEditTargetType() != kPatternEditPage)
    {
        delete existing;
        return nullptr;
    }
    auto* sequence = getSequenceData(rowNumber);
    switch (columnId)
    {
    case kColumnSample:
    {
        auto* selector = reuseOrMake<SampleNumberSelector>(
            existing, [&] { return new SampleNumberSelector(this, rowNumber, m_lookAndFeel.get()); });
        // JUCE may reuse a cell's component for another row as the table scrolls, so the row given
        // at construction can be out of date.
        selector->setRow(rowNumber);
        if (sequence != nullptr)
        {
            // The list is refreshed before the selection, because the index refers to its items.
            // The sample number is used as the index directly, unlike the length below.
            selector->updateItems();
            selector->getListBox().setSelectedItemIndex(sequence->getSampleNumber(),
                                                        juce::dontSendNotification);
        }
        return selector;
    }
    case kColumnLength:
    {
        auto* selector = reuseOrMake<SequenceLengthSelector>(
            existing, [&] { return new SequenceLengthSelector(this, rowNumber, m_lookAndFeel.get()); });
        selector->setRow(rowNumber);
        if (sequence != nullptr)
            selector->getListBox().setSelectedItemIndex(sequence->getSequenceSpecifiedLength() - 1,
                                                        juce::dontSendNotification);
        return selector;
    }
    case kColumnName:
    {
        auto* editor = reuseOrMake<SequenceNameEditor>(existing, [&]
                                                       { return new SequenceNameEditor(this, rowNumber); });
        editor->setRow(rowNumber);
        if (sequence != nullptr)
            editor->getLabel().setText(sequence->getName(), juce::dontSendNotification);
        return editor;
    }
    default:
        delete existing;
        return nullptr;
    }
}

void PatternEditComponent::selectedRowsChanged(int lastRowSelected)
{
    // JUCE passes -1 when no row is selected. Host then keeps its current pattern, and no change
    // is broadcast.
    if (lastRowSelected < 0)
        return;
    if (auto* host = getHost())
        host->changeCurrentSequence(lastRowSelected);
    broadcastChangeMessage(this);
}

void PatternEditComponent::deleteKeyPressed(int)
{
    // Going through the command manager, instead of calling DataCenter here, makes the key obey
    // getCommandInfo(): while the command is disabled, nothing is cleared.
    if (auto* commands = getCommandManager())
        commands->invokeDirectly(CommandEditClear, true);
}

juce::var PatternEditComponent::getDragSourceDescription(const juce::SparseSet<int>&)
{
    // A fixed tag that marks the drag as a row drag. The table compares it on entry and on drop,
    // so both sides must use the same constant.
    return CustomTableListBox::kRowDragDescription;
}

bool PatternEditComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // Accepts sequence sets only. The table refuses them, so a set released over the table arrives
    // here as well.
    return CustomTableListBox::getDraggedFile(details, kFileTypeSequenceSet) != juce::File();
}

void PatternEditComponent::itemDropped(const SourceDetails& details)
{
    const auto file = CustomTableListBox::getDraggedFile(details, kFileTypeSequenceSet);
    // Posted rather than handled at once, so loading starts after the drop callback has returned.
    // JUCE takes ownership of the message. The 0 fills the row argument, which is not used for a
    // set.
    if (file != juce::File())
        postMessage(new ApplicationMessage(MessageItemDropped, 0, file));
}

SequenceData* PatternEditComponent::getSequenceData(int row) const
{
    auto* bank = getCurrentBankData();
    return bank != nullptr ? bank->getSequenceData(row) : nullptr;
}

bool PatternEditComponent::applyEdit(int row, const std::function<void(SequenceData&)>& edit)
{
    auto* sequence = getSequenceData(row);
    auto* host = getHost();
    if (sequence == nullptr || host == nullptr || host->getUndoManager() == nullptr)
        return false;
    // The edit works on a copy, so the stored pattern stays untouched until the undoable action
    // runs. Choosing length 16 for a pattern that already has 16 leaves the copy equal: no undo
    // step is made, and the result is false.
    SequenceData copy(*sequence);
    edit(copy);
    if (copy == *sequence)
    {
        // Nothing to record: the cells show the stored values again.
        m_table->updateContent();
        return false;
    }
    // Starts a new transaction so that each edit is undone on its own instead of being merged with
    // the one before.
    host->getUndoManager()->beginNewTransaction("EditSequenceParameter");
    host->getUndoManager()->perform(new SetNewSequenceAction(row, &copy));
    return true;
}

bool PatternEditComponent::setSampleNumber(int row, int sample)
{
    return applyEdit(row, [sample](SequenceData& s) { s.setSampleNumber(sample); });
}

bool PatternEditComponent::setSequenceLength(int row, int length)
{
    return applyEdit(row, [length](SequenceData& s) { s.setSequenceSpecifiedLength(length); });
}

bool PatternEditComponent::setSequenceName(int row, const juce::String& name)
{
    // Capturing the name by reference is sound because applyEdit() runs the function before it
    // returns and does not keep it.
    return applyEdit(row, [&name](SequenceData& s) { s.setName(name); });
}
