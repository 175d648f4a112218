// The effect page, headless over the running Host: the type box and the two
// knob assign boxes, their undo steps and what they send, and the wheel on
// the type box.

#include "common/DataCenter/EffectParameterIdConverter.h"
#include "common/GUI/Controls/CustomComboBox.h"
#include "common/GUI/EffectPage/EffectEditComponent.h"
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"
#include "common/GUI/EffectPage/FxKnobAssignTable.h"
#include "tests/GUI/Controls/ControlsTestSupport.h"
#include "tests/GUI/EffectPage/EffectPageFixture.h"

namespace
{
/** One notch of a mouse wheel as X11 reports it: one event of 50/256. */
constexpr float kNotchDown = -50.0f / 256.0f;

// Runs the page without a window. Tests either write the model and hand the page its message, or
// operate a combo box and look at the model, the undo history and the recorded sends.
class EffectPage : public vxtest::EffectPageFixture
{
protected:
    void SetUp() override
    {
        EffectPageFixture::SetUp();
        page = std::make_unique<EffectEditComponent>();
        takeMessages();
    }
    void TearDown() override
    {
        // The page works on the Host's data, so it is destroyed before the base fixture tears
        // down.
        page.reset();
        EffectPageFixture::TearDown();
    }

    CustomComboBox& box(const juce::String& name)
    {
        auto* found = dynamic_cast<CustomComboBox*>(page->findChild(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    CustomComboBox& typeBox() { return box("effect type"); }
    // Knobs count from 0 here but from 1 in the component names: knob 0 is "knob assign 1".
    CustomComboBox& assignBox(int knob) { return box("knob assign " + juce::String(knob + 1)); }

    /** A stored type with its defaults, and message 1 to page and panel. */
    void setType(int type)
    {
        accessor()->setEffectType(effect(), type);
        refresh();
    }
    void refresh()
    {
        // deliver calls one listener's handler directly, so the page and its panel each need their
        // own call.
        deliver(*page, MessageDataChanged);
        deliver(*page->getParameterPanel(), MessageDataChanged);
    }
    // Advances the page's join countdown by hand, without real waiting. A time that is no multiple
    // of kTickMs is rounded up to whole ticks.
    void elapse(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += EditJoinCountdown::kTickMs)
            page->getJoin().tick(EditJoinCountdown::kTickMs);
    }
    juce::StringArray itemsOf(juce::ComboBox& b) const
    {
        juce::StringArray texts;
        for (int i = 0; i < b.getNumItems(); ++i)
            texts.add(b.getItemText(i));
        return texts;
    }
    juce::StringArray assignableNames() const
    {
        // Built anew on each call, so the names belong to the effect type stored at that moment.
        const FxKnobAssignTable table(accessor(), effect());
        juce::StringArray names;
        for (int n = 0; n < table.getCount(); ++n)
            names.add(table.getParameterNameByControlIndex(n));
        return names;
    }
    // Counts the type changes among all sends since the test began; compare two calls to get the
    // number for one action.
    int typeSends() const
    {
        int group = 0, subId = 0;
        EffectParameterIdConverter::getFxTypeParameterId(group, subId);
        int count = 0;
        for (const auto& s : sends)
            count += s.group == group && s.subId == subId ? 1 : 0;
        return count;
    }

    std::unique_ptr<EffectEditComponent> page;
};

// A combo box reserves id 0 for "nothing selected", so ids run one ahead of types: type 0 has id 1
// and type 21 has id 22.
TEST_F(EffectPage, TypeBoxListsTheTwentyTwoTypesWithIdsOneToTwentyTwo)
{
    auto& types = typeBox();
    ASSERT_EQ(types.getNumItems(), 22);
    for (int i = 0; i < 22; ++i)
    {
        EXPECT_EQ(types.getItemId(i), i + 1);
        EXPECT_EQ(types.getItemText(i), accessor()->getFxName(i));
    }
    EXPECT_EQ(types.getItemText(20), "Talking Modulator ");
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 560, 400));
    EXPECT_EQ(page->getViewport().getBounds(), juce::Rectangle<int>(6, 113, 543, 268));
}

TEST_F(EffectPage, AssignItemStoresTheParameterOfItsEntryNotItsIndex)
{
    setType(1);
    const FxKnobAssignTable table(accessor(), effect());
    // Looks for the first item whose position differs from its parameter number, since only there
    // can the test tell the two apart. Parameter 1 of this type is not assignable, so position 1
    // cannot hold parameter 1.
    int skipped = -1;
    for (int n = 0; n < table.getCount() && skipped < 0; ++n)
        if (table.getEntry(n) != n)
            skipped = n;
    ASSERT_GE(skipped, 0) << "the compressor's list skips a parameter";
    for (int knob : {0, 1})
    {
        EXPECT_EQ(itemsOf(assignBox(knob)), assignableNames());
        // The synchronous notification runs the page's handler before this call returns, so the
        // model can be checked on the next line.
        assignBox(knob).setSelectedItemIndex(skipped, juce::sendNotificationSync);
        EXPECT_EQ(accessor()->getKnobAssign(effect(), knob), table.getEntry(skipped));
    }
}

TEST_F(EffectPage, EffectOffEmptiesAndDisablesBothAssignBoxes)
{
    // Starts from a type with filled, enabled boxes, so that emptying and disabling them is a
    // visible change.
    setType(4);
    EXPECT_TRUE(assignBox(0).isEnabled());
    EXPECT_GT(assignBox(0).getNumItems(), 0);
    setType(0);
    for (int knob : {0, 1})
    {
        EXPECT_FALSE(assignBox(knob).isEnabled());
        EXPECT_EQ(assignBox(knob).getNumItems(), 0);
    }
    EXPECT_EQ(typeBox().getText(), "Effect Off");
}

TEST_F(EffectPage, StoredAssignmentThatIsNotAssignableShowsNothing)
{
    setType(1);
    constexpr int kEnvelopeSelect = 1;
    ASSERT_FALSE(accessor()->getParameterKnobAssignable(effect(), kEnvelopeSelect));
    // Written straight into the effect data: the parameter is not in the box's list, so the box
    // has no item to select. The other knob's box must keep its selection.
    effect()->setKnobAssign(0, kEnvelopeSelect);
    refresh();
    EXPECT_EQ(assignBox(0).getSelectedItemIndex(), -1);
    EXPECT_EQ(assignBox(0).getText(), "");
    EXPECT_GE(assignBox(1).getSelectedItemIndex(), 0);
}

TEST_F(EffectPage, TypeByteOutsideTheTableShowsNoTypeAndEmptyEnabledBoxes)
{
    // Types end at 21, so 30 matches no item and the box falls back to id 0. Unlike type 0, which
    // disables the assign boxes, this leaves them enabled though empty.
    effect()->setEffectType(30);
    refresh();
    EXPECT_EQ(typeBox().getSelectedId(), 0);
    EXPECT_EQ(typeBox().getText(), "");
    for (int knob : {0, 1})
    {
        EXPECT_TRUE(assignBox(knob).isEnabled());
        EXPECT_EQ(assignBox(knob).getNumItems(), 0);
    }
    auto* panel = page->getParameterPanel();
    EXPECT_EQ(panel->getHeight(), 26);
    for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        EXPECT_EQ(panel->getControl(i), nullptr);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EffectPage, AssignChangesCloseTogetherJoinAndTypeChangesNeverDo)
{
    setType(2);
    // Each choice differs from what the box shows, so each one is an edit.
    const auto chooseAnother = [this](int knob)
    {
        auto& b = assignBox(knob);
        // Steps to the next item and wraps at the end: with 5 items, 4 leads to 0. An empty
        // selection, -1, also leads to 0.
        b.setSelectedItemIndex((b.getSelectedItemIndex() + 1) % b.getNumItems(), juce::sendNotificationSync);
        refresh();
    };
    chooseAnother(0);
    elapse(300);
    chooseAnother(1);
    // The join covers both knobs: the second edit concerns another knob, yet 300 ms later it still
    // falls into the first one's undo step. After a further 700 ms a new step begins.
    EXPECT_EQ(undoSteps(), 1);
    elapse(700);
    chooseAnother(0);
    EXPECT_EQ(undoSteps(), 2);

    typeBox().setSelectedItemIndex(5, juce::sendNotificationSync);
    typeBox().setSelectedItemIndex(6, juce::sendNotificationSync);
    // No time passes between the two type choices, yet each adds a step: 2 from the assignments
    // plus 2 makes 4.
    EXPECT_EQ(undoSteps(), 4);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "EditEffectParameter");
}

TEST_F(EffectPage, TypeChangeRefillsBothAssignBoxesAndSendsOneChange)
{
    setType(1);
    // Each type differs from the one before it, starting at 1, so each choice is a real change.
    // Type 0 is among them to cover lists that become empty and are then refilled.
    for (int type : {7, 13, 21, 0, 9})
    {
        const auto sentBefore = typeSends();
        typeBox().setSelectedItemIndex(type, juce::sendNotificationSync);
        takeMessages(); // the Host's message 1 reaches the page
        EXPECT_EQ(accessor()->getEffectType(effect()), type);
        EXPECT_EQ(typeSends() - sentBefore, 1) << type;
        // Both counts run from the start of the test, so an extra send in an earlier round would
        // show here too.
        EXPECT_EQ(sends.size(), static_cast<size_t>(typeSends())) << "nothing but the type is sent";
        for (int knob : {0, 1})
            EXPECT_EQ(itemsOf(assignBox(knob)), assignableNames()) << type;
        EXPECT_EQ(page->getParameterPanel()->getEffectTypeShown(), type);
    }
}

TEST_F(EffectPage, EachWheelNotchOnTheTypeBoxIsOneTypeChange)
{
    setType(0);
    auto& types = typeBox();
    for (int notch = 1; notch <= 3; ++notch)
    {
        vxtest::sendWheel(types, types, kNotchDown);
        takeMessages();
        EXPECT_EQ(accessor()->getEffectType(effect()), notch);
        EXPECT_EQ(types.getSelectedItemIndex(), notch);
    }
    EXPECT_EQ(undoSteps(), 3);
    EXPECT_EQ(typeSends(), 3);
    vxtest::sendWheel(types, types, -kNotchDown);
    takeMessages();
    EXPECT_EQ(accessor()->getEffectType(effect()), 2);
    // Turning back is an edit of its own, not an undo: the type goes from 3 to 2 while the history
    // grows from 3 to 4.
    EXPECT_EQ(undoSteps(), 4);
}
} // namespace
