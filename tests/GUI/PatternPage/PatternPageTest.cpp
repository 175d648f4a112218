/*
 * Drives the pattern page inside a real main window and checks what reaches the bank, the undo
 * history and the message stream. SetUp() builds the window, switches to edit target 3, names the
 * sixteen patterns, then empties the undo history and the recorded messages, so a test counts its
 * own steps from zero. Each test changes a widget, the host or the bank, pumps the posted messages
 * where the effect is deferred, and compares the result. Values written straight into the bank
 * record no undo step, and the tests call refresh() before reading them from the cells.
 */
#include "common/Core/FileManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/PatternPage/CustomTableListBox.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"
#include "common/GUI/PatternPage/SampleNumberSelector.h"
#include "common/GUI/PatternPage/SequenceLengthSelector.h"
#include "common/GUI/PatternPage/SequenceNameEditor.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
int countOf(const std::vector<int>& ids, int id)
{
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Has to match the height the table gives its rows, because rowPoint() turns row numbers into drop
// positions with it.
constexpr int kRowHeight = 22;

/** The pattern page as the main window shows it, on the running Host. */
class PatternPage : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        ASSERT_TRUE(controller->createMainWindow());
        // The switch is followed by a pump so that posted messages are handled before the page
        // pointer is fetched.
        host->changeEditTargetType(3);
        vxtest::pumpPostedMessages();
        page = controller->getMainWindow()->getMainComponent()->getPatternEditComponent();
        ASSERT_NE(page, nullptr);
        // Sixteen different names, PAT0 to PAT15, let a test see which pattern a swap, copy or
        // clear has touched.
        for (int i = 0; i < 16; ++i)
            bank().getSequenceData(i)->setName("PAT" + juce::String(i));
        broadcastChangeMessage(nullptr);
        vxtest::pumpPostedMessages();
        // Whatever the set-up recorded would otherwise be counted by undoSteps().
        host->getUndoManager()->clearUndoHistory();
        folder.createDirectory();
        // Discards the messages caused by the set-up, so that countOf() sees only those of the
        // test.
        takeMessages();
    }
    void TearDown() override
    {
        // The modifier state is static and outlives the test. RowDrops resets it by itself, but a
        // failing ASSERT in between returns early and would leave Alt held for the next test.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        folder.deleteRecursively();
        CommandFixture::TearDown();
    }

    BankData& bank() { return *getCurrentBankData(); }
    CustomTableListBox& table() { return page->getTable(); }
    int undoSteps() const { return host->getUndoManager()->getUndoDescriptions().size(); }
    juce::String lastStep() const { return host->getUndoManager()->getUndoDescription(); }
    // Broadcasts a change and delivers it at once, so that the page shows values written directly
    // into the bank. Tests that read a cell after a refresh fetch it again instead of keeping a
    // reference across the call.
    void refresh()
    {
        broadcastChangeMessage(nullptr);
        vxtest::pumpPostedMessages();
    }

    // Null means that the cell holds no component of the requested type. The arguments are row
    // then column, the reverse of getCellComponent().
    template <typename Editor>
    Editor* cell(int row, int column)
    {
        return dynamic_cast<Editor*>(table().getCellComponent(column, row));
    }

    /** A table point in the middle of a row. */
    static juce::Point<int> rowPoint(int row)
    {
        // Half a row is added to stay clear of the row borders: row 7 gives the header height +
        // 154 + 11.
        return {60, PatternEditComponent::kHeaderHeight + row * kRowHeight + kRowHeight / 2};
    }

    /** A browser item naming a file. */
    std::unique_ptr<juce::Component> browserItem(const juce::File& file)
    {
        // The caller owns the item and must keep it alive while the drag is handled, because
        // SourceDetails refers to its component only weakly.
        auto item = std::make_unique<juce::Component>();
        item->getProperties().set("FullPathName", file.getFullPathName());
        return item;
    }

    // Needs the folder that SetUp() creates. The import test relies on this content giving a
    // pattern of length 1, so changing the bytes can change that result.
    juce::File writeSmf(const juce::String& name)
    {
        const auto smf = folder.getChildFile(name);
        const unsigned char bytes[] = {'M', 'T', 'h',  'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                       0,   96,  'M',  'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                       60,  100, 0x60, 0x80, 60,  0,   0, 0xFF, 0x2F, 0};
        smf.replaceWithData(bytes, sizeof(bytes));
        return smf;
    }

    // Owned by the main component, not by the fixture. It has to be fetched again after the edit
    // target has been switched.
    PatternEditComponent* page = nullptr;
    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("patternpage", "");
};

TEST_F(PatternPage, SelectingARowMakesItsPatternCurrent)
{
    table().selectRow(5);
    // Checked before any pump: the row selection must reach the host synchronously, while the
    // broadcast is only looked for after one.
    EXPECT_EQ(host->getCurrentSequenceNumber(), 5);
    vxtest::pumpPostedMessages();
    EXPECT_GE(countOf(takeMessages(), MessageDataChanged), 1);
    EXPECT_EQ(table().getSelectedRow(), 5);
}

TEST_F(PatternPage, AChangeElsewhereMovesTheSelectionWithoutNotifyingTheModel)
{
    table().selectRow(2);
    // Delivers and drops the messages of selecting row 2, leaving the count below to
    // changeCurrentSequence(9) alone.
    vxtest::pumpPostedMessages();
    takeMessages();
    host->changeCurrentSequence(9);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(table().getSelectedRow(), 9);
    // A notified model would broadcast a data-changed message of its own.
    EXPECT_EQ(countOf(takeMessages(), MessageDataChanged), 1);
    EXPECT_EQ(host->getCurrentSequenceNumber(), 9);
}

TEST_F(PatternPage, DeleteClearsThePatternInOneStep)
{
    table().selectRow(4);
    // The window is brought to the front first, since a component can only take the keyboard focus
    // in a window that can have it.
    controller->getMainWindow()->toFront(true);
    table().grabKeyboardFocus();
    vxtest::pumpPostedMessages();
    // The false excludes child components, so focus inside one of the cell editors would not
    // satisfy this.
    ASSERT_TRUE(table().hasKeyboardFocus(false)) << "the command goes to the focused table";
    EXPECT_TRUE(table().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    vxtest::pumpPostedMessages();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastStep(), "ClearSequence");
    // Compares with a default-constructed pattern, so every value that the equality covers must be
    // back at its default, not just the name.
    EXPECT_TRUE(*bank().getSequenceData(4) == SequenceData());
    // The neighbouring row guards against clearing by a number that is off by one.
    EXPECT_EQ(bank().getSequenceData(3)->getName(), "PAT3");
}

TEST_F(PatternPage, NamesThatChangeNothingRecordNothingAndTheCellShowsTheStoredName)
{
    auto* editor = cell<SequenceNameEditor>(1, PatternEditComponent::kColumnName);
    ASSERT_NE(editor, nullptr);
    const auto stored = bank().getSequenceData(1)->getName();
    ASSERT_EQ(stored, "PAT1");
    struct Case
    {
        juce::String typed;
        const char* what;
    };
    const Case unchanged[] = {{"PAT1    ", "the stored name with its padding"},
                              {"pat1", "lower case"},
                              {"PAT1", "unpadded"},
                              {juce::String::fromUTF8("P\xc3\x84T"), "a character above 127"}};
    for (const auto& c : unchanged)
    {
        // The synchronous notification runs the label's listeners before setText() returns, which
        // is why the checks need no pump.
        editor->getLabel().setText(c.typed, juce::sendNotificationSync);
        EXPECT_EQ(undoSteps(), 0) << c.what;
        // The label must be back at the stored name as well, so each case starts from the same
        // text as the one before.
        EXPECT_EQ(editor->getLabel().getText(), stored) << c.what;
        EXPECT_EQ(bank().getSequenceData(1)->getName(), stored) << c.what;
    }

    // The counterpart to the loop: a name that does differ is stored in upper case and makes
    // exactly one step.
    editor->getLabel().setText("hello", juce::sendNotificationSync);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastStep(), "EditSequenceParameter");
    EXPECT_EQ(bank().getSequenceData(1)->getName(), "HELLO");
    vxtest::pumpPostedMessages();
    EXPECT_EQ(cell<SequenceNameEditor>(1, PatternEditComponent::kColumnName)->getLabel().getText(), "HELLO");
}

TEST_F(PatternPage, LengthsShowAsIndexLessOneAndAnItemStoresItsNumber)
{
    bank().getSequenceData(0)->setSequenceSpecifiedLength(8);
    bank().getSequenceData(1)->setSequenceSpecifiedLength(0);
    refresh();
    // Item indices start at 0 and lengths at 1, so length 8 sits at index 7. Length 0 has no item
    // and leaves the box without a selection, index -1.
    EXPECT_EQ(cell<SequenceLengthSelector>(0, 3)->getListBox().getSelectedItemIndex(), 7);
    EXPECT_EQ(cell<SequenceLengthSelector>(1, 3)->getListBox().getSelectedItemIndex(), -1);

    // The item id is the length itself: id 16 stores 16, although that item's index is 15.
    cell<SequenceLengthSelector>(1, 3)->getListBox().setSelectedId(16, juce::sendNotificationSync);
    EXPECT_EQ(bank().getSequenceData(1)->getSequenceSpecifiedLength(), 16);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastStep(), "EditSequenceParameter");
    // The same length again records nothing.
    cell<SequenceLengthSelector>(0, 3)->getListBox().setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(PatternPage, SampleItemsFollowARenameAndTheSelectionStays)
{
    bank().getSequenceData(2)->setSampleNumber(7);
    refresh();
    auto& box = cell<SampleNumberSelector>(2, 4)->getListBox();
    EXPECT_EQ(box.getSelectedItemIndex(), 7);
    // Item texts count from one and the bank from zero, so item 3 reads "4: " followed by the name
    // of sample 3.
    EXPECT_EQ(box.getItemText(3), "4: " + bank().getSampleData(3)->getSampleName());

    bank().getSampleData(3)->setSampleName("KICK");
    refresh();
    auto& after = cell<SampleNumberSelector>(2, 4)->getListBox();
    EXPECT_EQ(after.getItemText(3), "4: " + bank().getSampleData(3)->getSampleName());
    EXPECT_TRUE(after.getItemText(3).startsWith("4: KICK"));
    // Renewing the item texts must not lose the selection, nor may it count as a choice by the
    // user, since only one step is expected at the end.
    EXPECT_EQ(after.getSelectedItemIndex(), 7);

    // Here the index is the stored number, without the offset of the length cells: index 9 stores
    // sample 9.
    after.setSelectedItemIndex(9, juce::sendNotificationSync);
    EXPECT_EQ(bank().getSequenceData(2)->getSampleNumber(), 9);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(PatternPage, ChannelFieldsShowOneToSixteen)
{
    auto* global = dataCenter->getGlobalData();
    // Stored channels run from 0 to 15 and are shown as 1 to 16. The keyboard field gets the
    // mirrored value, so stored 9 pairs 10 with 7. The two values are never equal, and fields that
    // were mixed up would fail.
    for (const auto& [stored, shown] : {std::pair{0, "1"}, std::pair{15, "16"}, std::pair{9, "10"}})
    {
        global->setParameter(GlobalData::kGlobalMidiChannel, stored);
        global->setParameter(GlobalData::kKeyboardMidiChannel, 15 - stored);
        refresh();
        EXPECT_EQ(page->getGlobalMidiChannelField().getText(), shown);
        EXPECT_EQ(page->getKeyboardMidiChannelField().getText(), juce::String(16 - stored));
    }
}

TEST_F(PatternPage, APatternSetDroppedOnThePageLoadsInOneStepAndAnSmfIsRefused)
{
    auto* files = host->getFileManager();
    const auto set = folder.getChildFile("set.vxgbx_seq");
    // The name is SIX when the set is saved and CHANGED afterwards, so only a real load can bring
    // SIX back.
    bank().getSequenceData(6)->setName("SIX");
    ASSERT_TRUE(files->executeSaveSequenceSet(set));
    bank().getSequenceData(6)->setName("CHANGED");
    const auto item = browserItem(set);
    const juce::DragAndDropTarget::SourceDetails details("SampleFileTreeDrag", item.get(), {20, 380});
    ASSERT_TRUE(page->isInterestedInDragSource(details));
    page->itemDropped(details);
    EXPECT_EQ(undoSteps(), 0) << "the load waits for the drop to end";
    vxtest::pumpPostedMessages();
    // One step for the whole set, not one for each pattern in it.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastStep(), "LoadSequence");
    EXPECT_EQ(bank().getSequenceData(6)->getName(), "SIX");

    // Page and table divide the browser's files between them: the page takes pattern sets and
    // refuses an SMF, while the table takes the SMF and refuses the set.
    const auto smfItem = browserItem(writeSmf("one.mid"));
    EXPECT_FALSE(page->isInterestedInDragSource({"SampleFileTreeDrag", smfItem.get(), {20, 380}}));
    EXPECT_FALSE(table().isInterestedInDragSource({"SampleFileTreeDrag", item.get(), {20, 380}}))
        << "the table takes no pattern set";
}

TEST_F(PatternPage, RowDrops)
{
    struct Case
    {
        const char* what;
        int selected;
        juce::Point<int> at;
        bool copy;
        // Null marks a drop that must change nothing. For those cases the test skips the check of
        // `current`.
        const char* step;
        int current;
    };
    const Case cases[] = {
        {"3 onto 7 swaps", 3, rowPoint(7), false, "SwapSequence", 7},
        {"3 onto 7 with Alt copies", 3, rowPoint(7), true, "CopySequence", 7},
        {"onto itself", 3, rowPoint(3), false, nullptr, 3},
        {"outside the rows",
         3,
         {60, PatternEditComponent::kHeaderHeight + 16 * kRowHeight + 8},
         false,
         nullptr,
         3},
        {"onto the header", 3, {60, 10}, false, nullptr, 3},
        {"with nothing selected", -1, rowPoint(7), false, nullptr, 3},
    };
    juce::Component source;
    for (const auto& c : cases)
    {
        host->getUndoManager()->clearUndoHistory();
        // The names are restored for each case, because a swap or copy in an earlier one has moved
        // them.
        for (int i = 0; i < 16; ++i)
            bank().getSequenceData(i)->setName("PAT" + juce::String(i));
        // Row 3 is selected even for the case without a selection and then deselected, so the drop
        // meets an empty selection after pattern 3 was chosen.
        table().selectRow(3);
        vxtest::pumpPostedMessages();
        if (c.selected < 0)
            table().deselectAllRows();
        // Alt is set in JUCE's static state, as no real key is pressed. It is released again
        // before the pump, so the choice between swap and copy has to be made inside itemDropped()
        // and not in posted work.
        juce::ModifierKeys::currentModifiers =
            c.copy ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        const juce::DragAndDropTarget::SourceDetails details(CustomTableListBox::kRowDragDescription, &source,
                                                             c.at);
        // The table shows interest in every case, including those without effect; whether anything
        // happens is decided at the drop.
        ASSERT_TRUE(table().isInterestedInDragSource(details));
        table().itemDragEnter(details);
        EXPECT_TRUE(table().isDropHighlightOn()) << c.what;
        table().itemDropped(details);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        vxtest::pumpPostedMessages();
        EXPECT_FALSE(table().isDropHighlightOn()) << c.what;
        if (c.step == nullptr)
        {
            EXPECT_EQ(undoSteps(), 0) << c.what;
            EXPECT_EQ(bank().getSequenceData(7)->getName(), "PAT7") << c.what;
            continue;
        }
        EXPECT_EQ(undoSteps(), 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        EXPECT_EQ(host->getCurrentSequenceNumber(), c.current) << c.what;
        EXPECT_EQ(table().getSelectedRow(), c.current) << c.what;
        EXPECT_EQ(bank().getSequenceData(7)->getName(), "PAT3") << c.what;
        // A swap puts PAT7 into pattern 3, while a copy leaves the source as PAT3.
        EXPECT_EQ(bank().getSequenceData(3)->getName(), c.copy ? "PAT3" : "PAT7") << c.what;
    }
}

TEST_F(PatternPage, AnSmfOnTheSixthRowImportsIntoPatternFiveAndOnTheHeaderIsRefused)
{
    const auto item = browserItem(writeSmf("one.mid"));
    const juce::DragAndDropTarget::SourceDetails header("SampleFileTreeDrag", item.get(), {60, 10});
    // The table is interested even over the header, so the refusal has to come from the drop
    // itself, which must post no MessageItemDropped.
    ASSERT_TRUE(table().isInterestedInDragSource(header));
    table().itemDropped(header);
    vxtest::pumpPostedMessages();
    EXPECT_EQ(countOf(takeMessages(), MessageItemDropped), 0);
    EXPECT_EQ(undoSteps(), 0);

    // Row numbers start at zero, so the sixth row is row 5 and imports into pattern 5.
    table().itemDropped({"SampleFileTreeDrag", item.get(), rowPoint(5)});
    EXPECT_EQ(undoSteps(), 0) << "the import waits for the drop to end";
    vxtest::pumpPostedMessages();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(lastStep(), "ImportSmf");
    EXPECT_EQ(bank().getSequenceData(5)->getSequenceLength(), 1);
    EXPECT_EQ(bank().getSequenceData(4)->getName(), "PAT4");
}

TEST_F(PatternPage, PageSwitchesAndRefreshesKeepOneEditorPerCell)
{
    const auto countEditors = [&]
    {
        int count = 0;
        // A std::function is used because the visitor calls itself. The recursion is needed since
        // getChildren() lists direct children only and the editors sit deeper in the table.
        std::function<void(juce::Component&)> visit = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                count += dynamic_cast<SequenceNameEditor*>(child) != nullptr ? 1 : 0;
                visit(*child);
            }
        };
        visit(table());
        return count;
    };
    // The baseline is measured rather than fixed, since the test is about editors piling up and
    // not about their number.
    const int editors = countEditors();
    EXPECT_GT(editors, 0);
    for (int i = 0; i < 5; ++i)
        refresh();
    EXPECT_EQ(countEditors(), editors);
    // Leaves the pattern page twice and returns to it twice, type 3 being the pattern page.
    for (const int type : {2, 3, 1, 3})
    {
        host->changeEditTargetType(type);
        vxtest::pumpPostedMessages();
    }
    // countEditors() reaches the table through `page`, so renewing the pointer also makes it count
    // in the page that is shown now.
    page = controller->getMainWindow()->getMainComponent()->getPatternEditComponent();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(countEditors(), editors);
}

TEST_F(PatternPage, Photographed)
{
    // Gives the first row a length and a sample, so that its cells have text to find in the
    // picture.
    bank().getSequenceData(0)->setSequenceSpecifiedLength(16);
    bank().getSequenceData(0)->setSampleNumber(2);
    refresh();
    const auto image = vxtest::renderComponent(*page);
    vxtest::saveSnapshot(image, "pattern_page");
    EXPECT_EQ(image.getWidth(), PatternEditComponent::kWidth);
    EXPECT_EQ(image.getHeight(), page->getHeight());
    const auto tableArea = table().getBounds();
    const juce::Colour headerGrey(0xffb2b2b2);
    // The header's texts, the numbers of the first rows, the names and lengths.
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 2, tableArea.getY() + 2, 36, 20}, headerGrey), 10);
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 42, tableArea.getY() + 2, 90, 20}, headerGrey), 10);
    // The areas below stop short of the next column, so ink from a neighbour is not counted: 2 +
    // 36 ends at 38 before the one at 42, 42 + 96 at 138 before 142, and 142 + 60 at 202 before
    // 207.
    const int firstRow = tableArea.getY() + PatternEditComponent::kHeaderHeight;
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 2, firstRow + 2, 36, 18}, juce::Colours::white), 5);
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 42, firstRow + 2, 96, 18}, juce::Colours::white),
              10);
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 142, firstRow + 2, 60, 18}, juce::Colours::white),
              5);
    EXPECT_GT(vxtest::countInk(image, {tableArea.getX() + 207, firstRow + 2, 180, 18}, juce::Colours::white),
              10);
}
} // namespace
