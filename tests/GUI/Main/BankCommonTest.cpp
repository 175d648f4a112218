/*
 * Tests the bank header component against a live bank: tempo and name editing, undo steps, memory
 * bars, connection lamp, page tabs and its drawn pixels. Edits go in through the header's child
 * controls and are checked in the bank and the undo history. Changes made straight to the bank
 * travel the other way, by a broadcast message that makes the header reload. Tests that count undo
 * steps or messages rely on both starting out empty. The last test builds the header with no
 * current bank.
 */
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/GUI/Main/BankCommonComponent.h"
#include "common/GUI/Main/BankEditBaseComponent.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
class BankCommon : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // Clears what the base set-up may have recorded, so undoSteps() starts at 0. The messages
        // are drained last, after the header has been built.
        host->getUndoManager()->clearUndoHistory();
        header = std::make_unique<BankCommonComponent>();
        takeMessages();
    }
    void TearDown() override
    {
        // The header goes before the base fixture takes down the services it uses.
        header.reset();
        CommandFixture::TearDown();
    }

    int undoSteps() const { return host->getUndoManager()->getUndoDescriptions().size(); }
    BankData& bank() { return *getCurrentBankData(); }

    // The slider's text box is a Label among its children. If there is none, the test is marked
    // failed and the name label is returned, since a reference must refer to something.
    juce::Label& tempoText()
    {
        for (auto* child : header->getTempoControl().getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return *label;
        ADD_FAILURE() << "no tempo text box";
        return header->getBankNameLabel();
    }
    juce::Button* stepButton(int which)
    {
        int n = 0;
        // n++ is evaluated for buttons alone, because && stops at a failed cast. So 0 means the
        // first button, whatever other children lie between.
        for (auto* child : header->getTempoControl().getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && n++ == which)
                return button;
        return nullptr;
    }

    /** Fills both memories: 36 stereo samples of 13 units and 16 patterns of 11. */
    void fillMemory(int extraSampleUnits)
    {
        for (int i = 0; i < 36; ++i)
        {
            auto* sample = bank().getSampleData(i);
            const int units = 13 + (i == 0 ? extraSampleUnits : 0);
            // A stereo frame takes 4 bytes, so the byte count is divided by 4: 13 units are 425984
            // bytes or 106496 frames. The next line checks that this comes back as whole units.
            sample->setSize(2, units * 32768 / 4, 48000.0);
            ASSERT_EQ(sample->getStorageUsage(), units * 32768);
        }
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(bank().getSequenceData(i)->setDataSize(11 * 2048));
    }

    std::unique_ptr<BankCommonComponent> header;
};

TEST_F(BankCommon, TypedTempoIsOneStepInTenths)
{
    struct Case
    {
        const char* typed;
        int stored;
    };
    // The bank stores tenths of a beat per minute. "5" is raised to the minimum 20.0 and stored as
    // 200, "400" is lowered to 300.0, and "99.96" rounds to 100.0. Each entry differs from the one
    // before, so each must add one undo step.
    const Case cases[] = {{"120.1", 1201}, {"120", 1200}, {"5", 200}, {"400", 3000}, {"99.96", 1000}};
    int steps = 0;
    for (const auto& c : cases)
    {
        // The synchronous notification runs the edit before setText returns, so the bank can be
        // checked at once.
        tempoText().setText(c.typed, juce::sendNotificationSync);
        EXPECT_EQ(bank().getBpm(), c.stored) << c.typed;
        EXPECT_EQ(undoSteps(), ++steps) << c.typed;
        EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "EditBankParameter");
    }
    EXPECT_EQ(header->getTempoControl().getMinimum(), 20.0);
    EXPECT_EQ(header->getTempoControl().getMaximum(), 300.0);
    EXPECT_DOUBLE_EQ(header->getTempoControl().getInterval(), 0.1);
}

TEST_F(BankCommon, StepButtonsStepATenthEachAsItsOwnStep)
{
    tempoText().setText("120", juce::sendNotificationSync);
    auto* up = stepButton(0);
    auto* down = stepButton(1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->getName(), "IncDecButton");
    // Counted after the typed tempo, which records a step of its own.
    const int before = undoSteps();
    for (auto* button : {up, up, down})
    {
        ASSERT_TRUE(button->onClick != nullptr);
        // Calls the handler directly, without mouse events or a message loop. From 1200 the three
        // clicks give 1201, 1202 and 1201.
        button->onClick();
    }
    EXPECT_EQ(undoSteps(), before + 3);
    EXPECT_EQ(bank().getBpm(), 1201);
}

TEST_F(BankCommon, RefreshRecordsNothing)
{
    // These setters bypass the header and record no undo step. If the header wrote the values back
    // while reloading, the count below would rise above 0.
    bank().setBpm(1355);
    bank().setBankName("GROOVE");
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
    takeMessages();
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_DOUBLE_EQ(header->getTempoControl().getValue(), 135.5);
    EXPECT_EQ(header->getBankNameLabel().getText(), "GROOVE");
}

TEST_F(BankCommon, RenamesThatChangeNothingShowTheStoredName)
{
    auto& name = header->getBankNameLabel();
    name.setText("NEWNAME", juce::sendNotificationSync);
    // Read back from the bank rather than assumed equal to the typed text; the label has to agree
    // with what was stored.
    const auto stored = bank().getBankName();
    EXPECT_EQ(name.getText(), stored);
    const int steps = undoSteps();
    // One name in non-ASCII characters and one equal to the stored name. Neither may change the
    // bank or add a step, and the label must return to the stored name.
    for (const auto& unchanged : {juce::String::fromUTF8("\xe9\x9f\xb3\xe6\xa5\xbd"), stored})
    {
        name.setText(unchanged, juce::sendNotificationSync);
        EXPECT_EQ(name.getText(), stored);
        EXPECT_EQ(undoSteps(), steps);
    }
}

// The first 2048 bytes of a pattern count as no unit: 4096 gives 1 and 12 * 2048 gives 11, while 0
// stays at 0 instead of going negative.
TEST(BankCommonRules, PatternBlockUnits)
{
    EXPECT_EQ(BankCommonComponent::getPatternBlockUnits(0), 0);
    EXPECT_EQ(BankCommonComponent::getPatternBlockUnits(2048), 0);
    EXPECT_EQ(BankCommonComponent::getPatternBlockUnits(4096), 1);
    EXPECT_EQ(BankCommonComponent::getPatternBlockUnits(12 * 2048), 11);
    EXPECT_EQ(BankCommonComponent::kSampleCapacity, 468);
    EXPECT_EQ(BankCommonComponent::kPatternCapacity, 176);
}

TEST_F(BankCommon, SmallPatternShowsNoBlock)
{
    // 1308 bytes occupy one whole block of 2048, which counts as 0 units, so the bar gets a block
    // of size 0.
    ASSERT_TRUE(bank().getSequenceData(0)->setDataSize(1308));
    EXPECT_EQ(bank().getSequenceData(0)->getBlockDataSize(), 2048);
    header->updateComponents();
    EXPECT_EQ(header->getPatternMemoryBar().getBlocks()[0].size, 0);
}

TEST_F(BankCommon, LampFollowsTheDeviceMessage)
{
    auto* usb = host->getUsbSessionManager();
    ASSERT_NE(usb, nullptr);
    auto instrument = SimulatedInstrument::getShared();
    ASSERT_NE(instrument, nullptr);
    auto& lamp = header->getConnectionIndicator();
    // Covers both changes, plugged to unplugged and back again.
    for (const bool plugged : {true, false, true})
    {
        instrument->setUnplugged(!plugged);
        if (plugged)
            usb->openUsbPort();
        // The port's state follows the instrument with a delay, so messages are pumped until the
        // two agree.
        ASSERT_TRUE(vxtest::pumpUntil([&] { return usb->isUsbPortValid() == plugged; })) << plugged;
        // Puts the lamp in the wrong state without telling listeners. A correct lamp afterwards
        // then proves that the device message set it.
        lamp.setToggleState(!plugged, juce::dontSendNotification);
        broadcastMessage(new ApplicationMessage(MessageDeviceChanged), nullptr);
        takeMessages();
        EXPECT_EQ(lamp.getToggleState(), plugged);
    }
}

TEST_F(BankCommon, CurrentTabChangesNothing)
{
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    host->changeEditTargetType(2);
    // Changing the page and creating the window may leave undo steps and messages behind; both are
    // cleared so that what follows comes from the click alone.
    host->getUndoManager()->clearUndoHistory();
    takeMessages();
    const int page = host->getCurrentEditTargetType();
    auto* tabs = std::array<juce::Button*, 3>{&header->getSampleTab(), &header->getEffectTab(),
                                              &header->getPatternTab()}
                     .data();
    ASSERT_GE(page, 1);
    ASSERT_LE(page, 3);
    EXPECT_TRUE(tabs[page - 1]->getToggleState());
    header->buttonClicked(tabs[page - 1]);
    const auto seen = takeMessages();
    EXPECT_FALSE(contains(seen, MessageDataChanged));
    EXPECT_EQ(host->getCurrentEditTargetType(), page);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(BankCommon, HeaderPhotographs)
{
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    vxtest::SnapshotWindow window(*header, BankCommonComponent::kWidth, BankCommonComponent::kHeight);
    bank().setBankName("FULLBANK");
    // 0 fills the sample memory exactly, 1 exceeds it by one unit.
    for (int extra : {0, 1})
    {
        fillMemory(extra);
        for (int page = 1; page <= 3; ++page)
        {
            // The page is changed first and the message delivered before drawing, so the picture
            // shows the new tab and the refilled bars.
            host->changeEditTargetType(page);
            broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
            takeMessages();
            const auto shot =
                juce::String("bank-header-page") + juce::String(page) + (extra ? "-overfull" : "-full");
            const auto image = vxtest::renderComponent(*header);
            vxtest::saveSnapshot(image, shot);
            EXPECT_EQ(image.getWidth(), 560);
            EXPECT_EQ(image.getHeight(), 80);
            const auto white = [](juce::Colour c)
            { return c.getBrightness() > 0.9f && c.getSaturation() < 0.15f; };
            EXPECT_GT(vxtest::countPixels(image, {112, 16, 114, 24},
                                          [](juce::Colour c) { return c.getBrightness() < 0.3f; }),
                      30)
                << shot << ": bank name";
            const auto amber = [](juce::Colour c)
            { return c.getRed() > 200 && c.getGreen() > 140 && c.getBlue() < 60; };
            // The tabs are 121 pixels apart, so page 3 is sampled from x = 252. More than 100 of
            // the strip's 400 pixels must be amber.
            EXPECT_GT(vxtest::countPixels(image, {(page - 1) * 121 + 10, 62, 100, 4}, amber), 100)
                << shot << ": tab";
            EXPECT_GT(vxtest::countPixels(image, {462, 57, 50, 20}, white), 15) << shot << ": tempo";
            EXPECT_GT(vxtest::countPixels(image, {290, 12, 110, 11}, white), 10) << shot << ": sample memory";
            EXPECT_GT(vxtest::countPixels(image, {290, 33, 110, 11}, white), 10)
                << shot << ": pattern memory";
            const auto red = juce::Colour(MemorySizeBar::kFullColour);
            // Compares two truth values, so it tests both directions: over 500 of the 1210 pixels
            // are red when the memory is overfull, and no more than 500 when it is exactly full.
            EXPECT_EQ(vxtest::countColour(image, {290, 12, 110, 11}, red) > 500, extra == 1) << shot;
        }
    }
}

using NoHost = vxtest::ControlServices;

TEST_F(NoHost, NoCurrentBankShowsAnEmptyHeader)
{
    BankCommonComponent header;
    EXPECT_TRUE(header.getBankNameLabel().getText().isEmpty());
    for (const auto& block : header.getSampleMemoryBar().getBlocks())
        EXPECT_EQ(block.size, 0);
    // With no bank to receive them, the name and tempo edits must still return normally, and the
    // header must still draw.
    header.getBankNameLabel().setText("X", juce::sendNotificationSync);
    header.getTempoControl().setValue(150.0, juce::sendNotificationSync);
    const auto image = vxtest::renderComponent(header);
    EXPECT_EQ(image.getWidth(), 560);
    BankEditBaseComponent page("page");
    EXPECT_EQ(page.getName(), "page");
}
} // namespace
