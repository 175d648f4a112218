/*
 * Drives the sample parameter panel over a running Host and checks what each control leaves in the
 * current sample, in the undo history and on the control itself. The tests find the controls by
 * name in the panel and work them through synchronous notifications or direct button clicks. State
 * that the panel refreshes from messages is read only after takeMessages() has delivered them. The
 * time in which edits join into one undo step is advanced by hand, so no test waits for a real
 * clock.
 */
#include <cmath>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/SamplePage/SampleParameterEditComponent.h"
#include "tests/Commands/CommandFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
/** The panel over the running Host, with the messages it and the Host send. */
class SampleParameterEdit : public vxtest::CommandFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the Host used below comes from it. The cleared history makes
        // undoSteps() count from zero, and the last takeMessages() drops what building the panel
        // sent, so a test sees only its own messages.
        CommandFixture::SetUp();
        host->getUndoManager()->clearUndoHistory();
        panel = std::make_unique<SampleParameterEditComponent>();
        takeMessages();
    }
    void TearDown() override
    {
        // The panel must go while the Host is still up. Left to the member's destructor, it would
        // outlive the base's TearDown().
        panel.reset();
        CommandFixture::TearDown();
    }

    // The cast makes the type part of the search: a child with the right name but another class
    // counts as not found, and the failure prints the name.
    template <typename T = juce::Component>
    T& child(const juce::String& name)
    {
        auto* found = dynamic_cast<T*>(panel->findChild(name));
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    SampleParameterKnob& knob(const juce::String& name) { return child<SampleParameterKnob>(name); }

    /** Turns a knob as the mouse does: the slider tells the knob, the knob the panel. */
    void turn(const juce::String& name, double value)
    {
        // The synchronous notification runs the whole chain inside this call, so the sample can be
        // read right after turn() without delivering messages.
        knob(name).getSlider().setValue(value, juce::sendNotificationSync);
    }
    void elapse(int milliseconds)
    {
        // Time moves in whole ticks, so a span that is not a multiple of kTickMs is rounded up to
        // the next tick.
        for (int t = 0; t < milliseconds; t += EditJoinCountdown::kTickMs)
            panel->getJoin().tick(EditJoinCountdown::kTickMs);
    }
    int undoSteps() const { return host->getUndoManager()->getUndoDescriptions().size(); }
    // Looked up anew at each call, so it follows a change of the current sample; a reference kept
    // across such a change would still mean the old one.
    SampleData& sample() { return *getCurrentSampleData(); }

    /** A stereo second of a quiet sine in the current sample. */
    void loadStereoFixture()
    {
        auto& s = sample();
        // 48001 frames make index 48000, the end point set below, the last frame.
        s.setSize(2, 48001, 48000.0);
        // The second channel's sine runs at twice the rate of the first, 0.1 against 0.05 radians
        // a frame, so the two channels differ.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 48001; ++i)
                s.getWritePointer(c)[i] =
                    0.25f * std::sin(static_cast<float>(i) * 0.05f * static_cast<float>(c + 1));
        s.setSampleName("STEREO");
        s.setParameter(SampleData::kStartPoint, 0);
        s.setParameter(SampleData::kEndPoint, 48000);
        host->resetCurrentSampleToPlayer(false);
    }

    std::unique_ptr<SampleParameterEditComponent> panel;
};

// Edits join while the countdown runs and the sample stays the same. The two gaps of 300 ms leave
// the step open, and Pan joins the step that Level began, so the join does not depend on the
// parameter.
TEST_F(SampleParameterEdit, QuickEditsOnOneSampleJoinIntoOneStep)
{
    turn("Level", 90);
    elapse(300);
    turn("Level", 80);
    elapse(300);
    turn("Pan", 70);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "EditSampleParameter");
    EXPECT_EQ(sample().getParameter(SampleData::kLevel), 80);
    EXPECT_EQ(sample().getParameter(SampleData::kPan), 70);

    // A second without an edit runs the counter down to 0, which closes the step; Decay then opens
    // the second one.
    elapse(1000);
    EXPECT_EQ(panel->getJoinCounter(), 0);
    turn("Decay", 10);
    EXPECT_EQ(undoSteps(), 2);

    // Within the join time, but on another sample: a step of its own.
    host->changeCurrentSample(host->getCurrentSampleNumber() + 1);
    turn("Decay", 20);
    EXPECT_EQ(undoSteps(), 3);

    // The first two undos take back the Decay edits on the two samples, the third the joined Level
    // and Pan step.
    ASSERT_TRUE(host->getUndoManager()->undo());
    ASSERT_TRUE(host->getUndoManager()->undo());
    ASSERT_TRUE(host->getUndoManager()->undo());
    // Level and Pan were edited on the first sample, so it must be current again before they are
    // read.
    host->changeCurrentSample(host->getCurrentSampleNumber() - 1);
    // 101 and 64 are the values from before the first turn. A single undo skipped the intermediate
    // 90 as well as the final 80.
    EXPECT_EQ(sample().getParameter(SampleData::kLevel), 101);
    EXPECT_EQ(sample().getParameter(SampleData::kPan), 64);
}

TEST_F(SampleParameterEdit, PitchShiftDisablesSemitoneAndTune)
{
    struct Step
    {
        const char* button;
        int mode;
        bool enabled;
    };
    // Pitch shift comes twice, followed once by off and preceded by it once, so the knobs must
    // come back on and go off again. Only mode 2 disables them; time stretch, mode 1, leaves them
    // usable.
    const Step steps[] = {
        {"pitch shift", 2, false}, {"off", 0, true}, {"pitch shift", 2, false}, {"time stretch", 1, true}};
    for (const auto& step : steps)
    {
        panel->buttonClicked(&child<juce::Button>(step.button));
        // The knobs and buttons are read after the messages sent by the click have reached the
        // panel.
        takeMessages();
        EXPECT_EQ(sample().getParameter(SampleData::kPitchTimeMode), step.mode) << step.button;
        EXPECT_EQ(knob("Semitone").isEnabled(), step.enabled) << step.button;
        EXPECT_EQ(knob("Tune").isEnabled(), step.enabled) << step.button;
        EXPECT_TRUE(knob("Level").isEnabled());
        EXPECT_TRUE(child<juce::Button>(step.button).getToggleState()) << step.button;
        // The three buttons act as one choice. Counting the lit ones catches an earlier button
        // that stayed lit beside the new one.
        int lit = 0;
        for (const auto* name : {"pitch shift", "time stretch", "off"})
            lit += child<juce::Button>(name).getToggleState() ? 1 : 0;
        EXPECT_EQ(lit, 1) << step.button;
    }
}

TEST_F(SampleParameterEdit, ReverseRewindsAndBroadcastsOnlyWhenStopped)
{
    loadStereoFixture();
    auto* player = getAudioPlayerManager();
    ASSERT_FALSE(player->isSamplePlaying());
    panel->buttonClicked(&child<juce::Button>("Loop"));
    const auto afterLoop = takeMessages();
    // One data change is the measure for an ordinary toggle. Reverse on a stopped player sends
    // two, as the table below expects.
    EXPECT_EQ(std::count(afterLoop.begin(), afterLoop.end(), MessageDataChanged), 1);
    EXPECT_EQ(sample().getParameter(SampleData::kLoop), 0);

    // The player plays as if the sample page showed its editor and a device
    // had started; with nothing rendering it stays where it is put.
    player->setSampleEditorShowingCheck([] { return true; });
    player->getAudioEngine()->getSamplePlayer()->prepareToStart(48000.0, 512);
    struct Case
    {
        bool playing;
        int reverse;
        int position; // where the player is afterwards; -1: the end point
        long messages;
    };
    // The rows build on each other, since each click flips Reverse: 1, 0, 1, 0. A stopped player
    // goes to the end point, 48000, when Reverse comes on and to 0 when it goes off. A playing one
    // stays at 3000 and only one data change is sent.
    const Case cases[] = {{false, 1, -1, 2}, {false, 0, 0, 2}, {true, 1, 3000, 1}, {true, 0, 3000, 1}};
    for (const auto& c : cases)
    {
        if (c.playing)
            player->playSample();
        ASSERT_EQ(player->isSamplePlaying(), c.playing);
        // 3000 is neither the start nor the end point, so a rewind in either direction would show.
        // The position is set after playback starts and the messages are dropped after both, which
        // leaves only those of the click to count.
        player->setSampleCurrentPosition(3000);
        takeMessages();
        panel->buttonClicked(&child<juce::Button>("Reverse"));
        const auto seen = takeMessages();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), MessageDataChanged), c.messages) << c.playing;
        EXPECT_EQ(sample().getParameter(SampleData::kReverse), c.reverse) << c.playing;
        EXPECT_EQ(child<juce::Button>("Reverse").getToggleState(), c.reverse == 1) << c.playing;
        const int expected = c.position < 0 ? sample().getParameter(SampleData::kEndPoint) : c.position;
        EXPECT_EQ(player->getSampleCurrentPosition(), expected) << c.playing << " " << c.reverse;
        EXPECT_EQ(player->isSamplePlaying(), c.playing);
        if (c.playing)
            player->stopSample();
    }
}

TEST_F(SampleParameterEdit, NamesAreCutOrRefused)
{
    auto& name = child<juce::Label>("sample name");
    name.setText("ABCDEFGHIJ", juce::sendNotificationSync);
    EXPECT_EQ(sample().getSampleName(), "ABCDEFGH");
    EXPECT_EQ(name.getText(), "ABCDEFGH");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(host->getUndoManager()->getUndoDescription(), "EditSampleName");

    // A character outside ASCII is refused, and typing the name the sample already has is no edit.
    // In both cases the label shows the stored name and the undo count stays at 1.
    for (const auto& refused : {juce::String::fromUTF8("\xe9\x9f\xb3"), juce::String("ABCDEFGH")})
    {
        name.setText(refused, juce::sendNotificationSync);
        EXPECT_EQ(name.getText(), "ABCDEFGH");
        EXPECT_EQ(undoSteps(), 1);
    }
}

TEST_F(SampleParameterEdit, TypedValuesAreStoredClampedAndShown)
{
    // 30 lies above the semitone limit of 24. The sample, the knob and the label must all end at
    // 24, so the clamped value has to travel back to the control that sent 30.
    knob("Semitone").getValueLabel().setText("30", juce::sendNotificationSync);
    EXPECT_EQ(sample().getParameter(SampleData::kSemitone), 24);
    EXPECT_EQ(knob("Semitone").getValue(), 24.0);
    EXPECT_EQ(knob("Semitone").getValueLabel().getText(), "24");

    // Tune's stored value is not the number typed: -52 is stored as 12, and 12 reads -50, so the
    // label changes under the user. Typing 0 stores 62.
    knob("Tune").getValueLabel().setText("-52", juce::sendNotificationSync);
    EXPECT_EQ(sample().getParameter(SampleData::kTune), 12);
    EXPECT_EQ(knob("Tune").getValueLabel().getText(), "-50");
    knob("Tune").getValueLabel().setText("0", juce::sendNotificationSync);
    EXPECT_EQ(sample().getParameter(SampleData::kTune), 62);
    // A text without a number is not refused for Level; it gives 101, the value Level also has
    // before any edit.
    knob("Level").getValueLabel().setText("loud", juce::sendNotificationSync);
    EXPECT_EQ(sample().getParameter(SampleData::kLevel), 101);
}

TEST_F(SampleParameterEdit, EveryKeyNameIsShownWhole)
{
    // The label draws its text fitted into its box less its border; a name
    // that does not fit even squeezed would end in an ellipsis.
    auto& label = child<juce::Label>("key name");
    const auto box = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    for (int sample = 0; sample < 36; ++sample)
    {
        host->changeCurrentSample(sample);
        takeMessages();
        const auto text = label.getText();
        // Stops at the first stale label, since fitting the wrong name would prove nothing.
        ASSERT_EQ(text, getSampleNumberString(sample));
        juce::GlyphArrangement glyphs;
        // Lays the name out on one line with the label's own font, justification and smallest
        // horizontal scale, so the result is that of the label's drawing.
        glyphs.addFittedText(label.getFont(), text, 0.0f, 0.0f, static_cast<float>(box.getWidth()),
                             static_cast<float>(box.getHeight()), label.getJustificationType(), 1,
                             label.getMinimumHorizontalScale());
        juce::String shown;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            shown << juce::String::charToString(glyphs.getGlyph(i).getCharacter());
        // The glyphs are put together again as text. An ellipsis or a dropped letter makes it
        // differ from the name; spaces are taken out because only the visible characters matter.
        EXPECT_EQ(shown.removeCharacters(" "), text) << "sample " << sample;
    }
}

TEST_F(SampleParameterEdit, KnobModeFollowsThePreferences)
{
    // The order 1, 0, 1 makes the style change in both directions, whatever the mode was at the
    // start.
    for (int mode : {1, 0, 1})
    {
        preferences->m_knobMode = mode;
        // Writing the preference alone tells the panel nothing; the knobs take the new mode when
        // this message is delivered.
        broadcastMessage(new ApplicationMessage(MessagePreferencesChanged), nullptr);
        takeMessages();
        for (const auto* name : {"Semitone", "Tune", "Level", "Pan", "VeloInt", "Decay", "Release"})
            EXPECT_EQ(knob(name).getSlider().getSliderStyle(),
                      mode != 0 ? juce::Slider::Rotary : juce::Slider::RotaryVerticalDrag)
                << name;
    }
}

TEST_F(SampleParameterEdit, EditorButtonFollowsMessage17)
{
    auto& button = child<juce::Button>("waveform editor");
    // Each pass changes the controller first and sends the message after it, with 1 or 0 as its
    // value. The button is then compared with the controller's state, not with the loop's
    // variable.
    for (bool show : {false, true, false})
    {
        if (show)
            controller->showWaveformEdit();
        else
            controller->hideWaveformEdit();
        broadcastMessage(new ApplicationMessage(MessageToggleWaveformEditor, show ? 1 : 0), nullptr);
        takeMessages();
        EXPECT_EQ(button.getToggleState(), controller->isWaveformEditShowing());
    }
}

TEST_F(SampleParameterEdit, KnobStepsCopyNoAudio)
{
    loadStereoFixture();
    takeMessages();
    // Read after the fixture's audio is loaded and its messages are delivered, so only the edits
    // below can move the counter.
    const auto before = AudioBuffer::getCopiedAudioBytes();
    // Twenty turns, with 100 ms after each pair, and then a button click: neither the undo steps
    // nor the messages they cause may copy the sample's audio.
    for (int v = 60; v < 70; ++v)
    {
        turn("Level", v);
        turn("Pan", v);
        elapse(100);
    }
    panel->buttonClicked(&child<juce::Button>("Loop"));
    takeMessages();
    EXPECT_EQ(AudioBuffer::getCopiedAudioBytes(), before);
    // Shows that the turns did reach the sample, without which an unchanged counter would mean
    // nothing.
    EXPECT_EQ(sample().getParameter(SampleData::kLevel), 69);
}

TEST_F(SampleParameterEdit, PanelPhotographs)
{
    loadStereoFixture();
    sample().setParameter(SampleData::kLoop, 1);
    // Loop was written straight into the sample, past the panel, so the panel has to be told to
    // read it again.
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
    takeMessages();
    vxtest::SnapshotWindow window(*panel, SampleParameterEditComponent::kWidth,
                                  SampleParameterEditComponent::kHeight);
    // Pitch shift is clicked at the end of each pass. The first picture therefore shows the panel
    // as loaded, and the second shows it with Semitone and Tune disabled.
    for (const auto* shot : {"sample-parameter-panel-stereo", "sample-parameter-panel-pitch-shift"})
    {
        const auto image = vxtest::renderComponent(*panel);
        vxtest::saveSnapshot(image, shot);
        // The size is written out in numbers, so a change to the panel's constants fails here.
        EXPECT_EQ(image.getWidth(), 560);
        EXPECT_EQ(image.getHeight(), 123);
        const auto ink = [](juce::Colour c) { return c.getBrightness() < 0.45f; };
        const auto orange = [](juce::Colour c)
        { return c.getRed() > 200 && c.getGreen() > 80 && c.getBlue() < 60; };
        // The name in dark ink on its light field, the key in orange, and every value box.
        EXPECT_GT(vxtest::countPixels(image, {30, 50, 90, 18}, ink), 20) << shot;
        EXPECT_GT(vxtest::countPixels(image, {112, 13, 36, 24}, orange), 10) << shot;
        for (const auto* name : {"Semitone", "Tune", "Level", "Pan", "VeloInt", "Decay", "Release"})
        {
            // The value box starts 4 right and 12 down from the knob's corner, and the knob's
            // position serves as a place in the panel's image.
            const auto box = knob(name).getBounds().getPosition() + juce::Point<int>(4, 12);
            // Disabled knobs draw their value in grey.
            EXPECT_GT(vxtest::countPixels(image, {box.x, box.y, 44, 15},
                                          [](juce::Colour c) { return c.getBrightness() < 0.7f; }),
                      5)
                << shot << " " << name;
        }
        panel->buttonClicked(&child<juce::Button>("pitch shift"));
        takeMessages();
    }
}
} // namespace
