// The effect parameter panel and its controls, headless over the running
// Host: the layout of every effect type under every switch setting, the
// refresh and rebuild on message 1, ranges, strips, value texts and the
// undo steps of parameter edits.

#include "common/GUI/EffectPage/EffectEditLookAndFeel.h"
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"
#include "common/GUI/EffectPage/EffectParameterKnob.h"
#include "common/GUI/EffectPage/EffectParameterSlider.h"
#include "common/GUI/EffectPage/EffectPopupParameterKnob.h"
#include "tests/GUI/EffectPage/EffectPageFixture.h"

namespace
{
// Types run from 0 to 21.
constexpr int kNumTypes = 22;

// Holds the panel alone, without the page or its viewport. Most tests change the model and deliver
// a message, then inspect the controls; the edit tests go the other way, from a control to the
// model.
class EffectParameterPanel : public vxtest::EffectPageFixture
{
protected:
    void SetUp() override
    {
        EffectPageFixture::SetUp();
        panel = std::make_unique<EffectParameterEditComponent>(&lookAndFeel);
    }
    void TearDown() override
    {
        panel.reset();
        EffectPageFixture::TearDown();
    }

    /** A new type with its defaults, and message 1. */
    void setType(int type)
    {
        accessor()->setEffectType(effect(), type);
        deliver(*panel, MessageDataChanged);
    }
    // Changes the model without an undo step or a send, then lets the panel catch up. Tests can
    // therefore go through many settings and still expect an empty history.
    void setParameter(int index, int value)
    {
        accessor()->setParameterDirect(effect(), index, value);
        deliver(*panel, MessageDataChanged);
    }
    // Moves the panel's own join countdown forward in whole ticks, so undo joining is tested
    // without waiting.
    void elapse(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += EditJoinCountdown::kTickMs)
            panel->getJoin().tick(EditJoinCountdown::kTickMs);
    }

    // A null control means the current type has no such parameter. A control that exists but is
    // hidden has been switched off by another parameter's setting; both are left out.
    std::vector<EffectParameterBaseKnob*> visibleControls() const
    {
        std::vector<EffectParameterBaseKnob*> controls;
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
            if (auto* control = panel->getControl(i); control != nullptr && control->isVisible())
                controls.push_back(control);
        return controls;
    }

    /** The area a control draws in, in panel coordinates: its title and its
        visible children. */
    static juce::Rectangle<int> drawnArea(EffectParameterBaseKnob& control)
    {
        // Starts from the title strip in the control's own coordinates and grows to cover its
        // visible children. The final addition moves the result by the control's position into
        // panel coordinates.
        juce::Rectangle<int> area(0, 0, 106, 16);
        for (auto* child : control.getChildren())
            if (child->isVisible())
                area = area.getUnion(child->getBounds());
        return area + control.getPosition();
    }

    /** The panel's layout invariants for the current settings. */
    void checkLayout(const juce::String& what)
    {
        SCOPED_TRACE(what.toStdString());
        const auto controls = visibleControls();
        const juce::Rectangle<int> panelArea(0, 0, EffectParameterEditComponent::kWidth, panel->getHeight());
        // Compares each pair once. Overlap is tested on the full bounds, but the fit inside the
        // panel only on the drawn area, so a control's bounds may reach past the edge where
        // nothing is drawn.
        for (size_t a = 0; a < controls.size(); ++a)
        {
            EXPECT_TRUE(panelArea.contains(drawnArea(*controls[a]))) << controls[a]->getName();
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(controls[a]->getBounds().intersects(controls[b]->getBounds()))
                    << controls[a]->getName() << " / " << controls[b]->getName();
        }
        // The height follows the lowest row any visible parameter may use.
        int lowestTop = -1;
        // Hidden controls count here on purpose: the height must not change when a switch hides
        // the controls of the lowest row.
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
            if (auto* control = panel->getControl(i))
                lowestTop = juce::jmax(lowestTop, control->getY());
        // Rows are 50 high, and 26 remain when there are none. Seven rows give 7 * 50 + 26 = 376;
        // a type without controls gives 26.
        const int rows = lowestTop < 0 ? 0 : (lowestTop - EffectParameterEditComponent::kTop) / 50 + 1;
        EXPECT_EQ(panel->getHeight(), rows * 50 + 26);
        EXPECT_EQ(panel->getWidth(), 520);
    }

    EffectEditLookAndFeel lookAndFeel;
    std::unique_ptr<EffectParameterEditComponent> panel;
};

TEST_F(EffectParameterPanel, EveryTypeUnderEverySwitchSettingIsLaidOutWithoutOverlaps)
{
    for (int type = 0; type < kNumTypes; ++type)
    {
        setType(type);
        const juce::String name = accessor()->getFxName(type);
        int created = 0;
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        {
            // A control must exist exactly when the accessor calls the parameter visible for this
            // type, checked before any setting is altered.
            EXPECT_EQ(panel->getControl(i) != nullptr, accessor()->isVisible(effect(), i))
                << type << "/" << i;
            created += panel->getControl(i) != nullptr ? 1 : 0;
        }
        checkLayout(name + " defaults");

        // Every value of every list and switch, one parameter at a time, then
        // every two-valued one on at once and off at once.
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        {
            // Only pop-ups, which stand for lists and switches, are stepped through; knobs keep
            // their defaults.
            if (dynamic_cast<EffectPopupParameterKnob*>(panel->getControl(i)) == nullptr)
                continue;
            const int saved = accessor()->getParameter(effect(), i);
            for (int v = accessor()->getParameterMin(effect(), i);
                 v <= accessor()->getParameterMax(effect(), i); ++v)
            {
                setParameter(i, v);
                checkLayout(name + " parameter " + juce::String(i) + " = " + juce::String(v));
            }
            // Put back before the next parameter is tried, so that one list at a time departs from
            // the defaults.
            setParameter(i, saved);
        }
        for (int on = 0; on < 2; ++on)
        {
            for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
                if (dynamic_cast<EffectPopupParameterKnob*>(panel->getControl(i)) != nullptr &&
                    accessor()->getParameterMax(effect(), i) == 1)
                    accessor()->setParameterDirect(effect(), i, on);
            // One message after all the writes, so the panel lays out the combined setting and not
            // the steps towards it.
            deliver(*panel, MessageDataChanged);
            checkLayout(name + (on != 0 ? " all switches on" : " all switches off"));
        }
        if (type == 0)
        {
            EXPECT_EQ(created, 0);
            EXPECT_EQ(panel->getHeight(), 26);
        }
        if (type == 9)
        {
            // Twenty controls spread over seven rows, the 376 that checkLayout computes for this
            // type.
            EXPECT_EQ(created, 20);
            EXPECT_EQ(panel->getHeight(), 376);
        }
    }
    EXPECT_EQ(undoSteps(), 0) << "a refresh records no edit";
    EXPECT_TRUE(sends.empty());
}

TEST_F(EffectParameterPanel, FilterLfoRateAndSyncNoteTakeTurnsInOneSlot)
{
    setType(2);
    constexpr int kTempoSync = 7, kRate = 8, kNote = 9;
    auto* rate = panel->getControl(kRate);
    auto* note = panel->getControl(kNote);
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(note, nullptr);
    // Both controls exist all the time at the same place and only their visibility changes, so
    // showing both at once would draw one over the other.
    EXPECT_EQ(rate->getBounds(), note->getBounds());
    EXPECT_EQ(rate->getBounds(), juce::Rectangle<int>(190, 163, 163, 40)); // slot 10
    // Goes on and back off, so both directions of the swap are covered.
    for (int sync : {0, 1, 0})
    {
        setParameter(kTempoSync, sync);
        EXPECT_EQ(rate->isVisible(), sync == 0);
        EXPECT_EQ(note->isVisible(), sync == 1);
    }
}

TEST_F(EffectParameterPanel, MessageOneKeepsTheControlsUnlessTheTypeChanged)
{
    setType(7);
    // A safe pointer turns null when its component is deleted, which lets the test tell a kept
    // control from a rebuilt one. Parameters without a control are null from the start.
    std::vector<juce::Component::SafePointer<EffectParameterBaseKnob>> before;
    for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        before.emplace_back(panel->getControl(i));
    accessor()->setParameterDirect(effect(), 0, 33);
    deliver(*panel, MessageDataChanged);
    // Same pointers as before: a changed value is refreshed in place. Rebuilding here would
    // destroy a control that the user may be dragging.
    for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        EXPECT_EQ(panel->getControl(i), before[static_cast<size_t>(i)].getComponent()) << i;
    EXPECT_EQ(panel->getControl(0)->getValue(), 33.0);

    setType(8);
    EXPECT_EQ(panel->getEffectTypeShown(), 8);
    for (const auto& old : before)
        EXPECT_EQ(old.getComponent(), nullptr) << "every control of the old type is gone";
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EffectParameterPanel, LooperLengthMaximumFollowsTheBankTempo)
{
    setType(EffectParameterAccessor::kLooperType);
    const int tableMaximum = accessor()->getParamDesc(effect(), 1)->max;
    // Without this the step from 6 to the table's own maximum at tempo 800 could not be seen.
    ASSERT_GT(tableMaximum, 6);
    auto* length = panel->getControl(1);
    ASSERT_NE(length, nullptr);
    // The limits change at 400 and 800: 399 allows 5, 400 to 799 allow 6, and from 800 the table's
    // maximum holds. The final 399 checks that the limit also comes down again.
    const struct
    {
        int tempo;
        int maximum;
    } cases[] = {{399, 5}, {400, 6}, {799, 6}, {800, tableMaximum}, {399, 5}};
    for (const auto& c : cases)
    {
        dataCenter->getCurrentBank()->setBpm(c.tempo);
        deliver(*panel, MessageDataChanged);
        EXPECT_EQ(length->getMaxValue(), c.maximum) << c.tempo;
        // The new limit is applied to the existing control, not by building another.
        EXPECT_EQ(panel->getControl(1), length);
    }
}

TEST_F(EffectParameterPanel, KnobStripFollowsTheSignOfTheMinimumAndIsNotReloadedTwice)
{
    setType(2); // "Mod Depth" (5) is bipolar, "Cutoff" (2) is not
    auto* knob = dynamic_cast<EffectParameterKnob*>(panel->getControl(5));
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->isCenterImageInUse());
    // A range from -63 to 63 has 127 values, one frame each: 63 below zero, zero, and 63 above.
    // The strip for ranges that start at 0 has 128.
    EXPECT_EQ(knob->getKnob().getFrameCount(), 127);

    // A marker strip shows whether the same kind of range reloads the image.
    juce::Image marker(juce::Image::ARGB, 36, 36 * 127, true);
    knob->getKnob().setKnobImage(marker, 127);
    knob->setMinValue(-63);
    // Images compare equal only when they share the same pixel data, so any reload, even of an
    // identical picture, would fail here.
    EXPECT_EQ(knob->getKnob().getKnobImage(), marker);

    // Changing the index is followed by setting the minimum, whose sign picks the strip: 0 selects
    // the 128-frame one, and -63 further down brings the centred one back.
    knob->changeParameterIndex(2);
    knob->setMinValue(0);
    EXPECT_FALSE(knob->isCenterImageInUse());
    EXPECT_EQ(knob->getKnob().getFrameCount(), 128);
    EXPECT_EQ(knob->getKnob().getKnobImage().getHeight(), 36 * 128);
    knob->changeParameterIndex(5);
    knob->setMinValue(-63);
    EXPECT_TRUE(knob->isCenterImageInUse());
    EXPECT_EQ(knob->getKnob().getKnobImage().getHeight(), 36 * 127);
}

TEST_F(EffectParameterPanel, ValueTextsComeFromTheAccessorAndWithoutOneAreWholeNumbers)
{
    setType(2);
    auto* modDepth = dynamic_cast<EffectParameterKnob*>(panel->getControl(5));
    ASSERT_NE(modDepth, nullptr);
    setParameter(5, 12);
    EXPECT_EQ(modDepth->getValueLabel().getText(), accessor()->getParameterValueString(effect(), 5, 12));
    EXPECT_EQ(modDepth->getValueLabel().getText(), "+12");

    // With neither accessor nor effect there is no text to ask for, so -7.0 reads "-7" and no plus
    // sign is put before 12.
    EffectParameterKnob bare("Bare", nullptr, nullptr, 0);
    bare.setRange(-63, 63, 1.0);
    for (double v : {12.0, -7.0, 0.0})
    {
        bare.setValue(v);
        EXPECT_EQ(bare.getValueLabel().getText(), juce::String(static_cast<int>(v)));
    }
}

/** A pop-up whose list has no text for value 2. */
class GappedPopup : public EffectPopupParameterKnob, public ParameterKnobListener
{
public:
    // The range is set in this constructor's body, when virtual calls already reach the override
    // below. In the base constructor they would not, and the list would have no gap.
    GappedPopup() : EffectPopupParameterKnob("Gapped", nullptr, nullptr, 0)
    {
        addListener(this);
        setRange(0, 4, 1.0);
    }
    juce::String getTextFromValue(double value) override
    {
        return value == 2.0 ? juce::String() : "text " + juce::String(static_cast<int>(value));
    }
    void knobValueChanged(ParameterKnob* knob) override { told.push_back(knob->getValue()); }
    std::vector<double> told;
};

TEST_F(EffectParameterPanel, PopupListWithAGapStoresTheValueTheChosenTextNames)
{
    GappedPopup popup;
    auto& box = popup.getComboBox();
    // The range 0 to 4 has five values, but the one without text gets no item.
    ASSERT_EQ(box.getNumItems(), 4);
    EXPECT_EQ(box.getItemText(2), "text 3");

    // Position 2 holds "text 3" because of the gap, so listeners must be told 3. Taking the
    // position as the value would store 2.
    box.setSelectedItemIndex(2, juce::sendNotificationSync);
    ASSERT_EQ(popup.told.size(), 1u);
    EXPECT_EQ(popup.told.back(), 3.0);

    popup.setValue(4);
    EXPECT_EQ(box.getText(), "text 4");
    popup.setValue(2);
    // Value 2 has no item to show, so the box selects nothing instead of keeping "text 4".
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(popup.told.size(), 1u) << "a value set by the panel tells no listener";
}

TEST_F(EffectParameterPanel, QuickEditsJoinIntoOneUndoStep)
{
    setType(1);
    constexpr int kAttack = 3;
    auto* knob = dynamic_cast<EffectParameterKnob*>(panel->getControl(kAttack));
    ASSERT_NE(knob, nullptr);
    const int base = accessor()->getParameter(effect(), kAttack);
    // Must differ from the stored value, or the first call would be no edit and the counts below
    // would be off: a stored 10 gives 20, anything else gives 10.
    const int first = base == 10 ? 20 : 10;

    // Set on the inner slider with a synchronous notification, which takes the path of a user's
    // drag through to the model.
    knob->getKnob().setValue(first, juce::sendNotificationSync);
    elapse(300);
    knob->getKnob().setValue(first + 1, juce::sendNotificationSync);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "EditEffectParameter");
    EXPECT_EQ(accessor()->getParameter(effect(), kAttack), first + 1);

    elapse(700);
    knob->getKnob().setValue(first + 2, juce::sendNotificationSync);
    EXPECT_EQ(undoSteps(), 2);
    // Joining affects only the history: three edits made two undo steps, but each was sent.
    EXPECT_EQ(sends.size(), 3u);

    // The model's value set back into the knob is not another edit.
    knob->setValue(base);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(sends.size(), 3u);
}

TEST_F(EffectParameterPanel, MessageFourSwitchesTheDragStyleOfEveryKnob)
{
    // Uses the type that has a control for every parameter, so none of the lookups below may
    // return null.
    setType(9);
    for (int mode : {1, 0})
    {
        // Set before the message, which only tells the panel to read the preferences again.
        preferences->m_knobMode = mode;
        deliver(*panel, MessagePreferencesChanged);
        for (int i = 0; i < EffectParameterEditComponent::kNumControls; ++i)
        {
            auto* control = panel->getControl(i);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->getDragType(),
                      mode == 1 ? ParameterKnob::dragCircular : ParameterKnob::dragLinear);
            // Pop-ups record the drag type but have no rotary slider to check.
            if (auto* knob = dynamic_cast<EffectParameterKnob*>(control))
            {
                EXPECT_EQ(knob->getKnob().getSliderStyle(),
                          mode == 1 ? juce::Slider::Rotary : juce::Slider::RotaryVerticalDrag);
            }
        }
    }
}

TEST_F(EffectParameterPanel, SliderReadsEveryValueTextFromMinimumToMaximum)
{
    setType(2);
    constexpr int kFilterType = 1, kModDepth = 5;
    EffectParameterSlider modDepth("ModDepth", accessor(), effect(), kModDepth);
    EXPECT_EQ(modDepth.getTextFromValue(-7.0), accessor()->getParameterValueString(effect(), kModDepth, -7));
    EXPECT_EQ(modDepth.getValueFromText("+12"), 12.0);
    // Both ends of the range are tried, so a search that leaves out its first or last value would
    // fail.
    EXPECT_EQ(modDepth.getValueFromText(accessor()->getParameterValueString(effect(), kModDepth, -63)),
              -63.0);
    EXPECT_EQ(modDepth.getValueFromText(accessor()->getParameterValueString(effect(), kModDepth, 63)), 63.0);
    // Text that matches no value falls back to 0.
    EXPECT_EQ(modDepth.getValueFromText("nonsense"), 0.0);

    EffectParameterSlider filterType("FilterType", accessor(), effect(), kFilterType);
    const int last = accessor()->getParameterMax(effect(), kFilterType);
    const auto text = accessor()->getParameterValueString(effect(), kFilterType, last);
    ASSERT_TRUE(text.isNotEmpty());
    // Matching ignores case and surrounding spaces. The text of the highest value is used, so the
    // whole list has to be searched.
    EXPECT_EQ(filterType.getValueFromText("  " + text.toUpperCase() + " "), static_cast<double>(last));

    // Without an accessor the slider has no value texts and reads and writes plain numbers.
    EffectParameterSlider bare("Bare", nullptr, nullptr, 0);
    EXPECT_EQ(bare.getValueFromText("7"), 7.0);
    EXPECT_EQ(bare.getTextFromValue(7.0), "7");
}
} // namespace
