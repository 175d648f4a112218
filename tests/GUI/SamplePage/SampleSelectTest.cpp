// The sample select keyboard on the running Host, headless: which note-ons
// select a sample, when a selection plays, the lit key, key and file drops,
// the drag image and the start of a drag, and the panel's buttons.

#include "common/Actions/EditBankParameterAction.h"
#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/BlinkImageButton.h"
#include "common/GUI/Controls/OnOffButton.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/SamplePage/DraggableKeyboard.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "tests/GUI/SamplePage/SamplePageFixture.h"
#include "tests/support/ComponentSnapshot.h"

namespace
{
// Puts the sample select panel on the desktop over the running Host and adds helpers that press
// keys and drop on them by note number. Notes 60 to 95 stand for samples 0 to 35, so note 64 means
// sample 4 throughout.
class SampleSelect : public vxtest::SamplePageFixture
{
protected:
    void SetUp() override
    {
        SamplePageFixture::SetUp();
        panel = std::make_unique<SampleSelectComponent>();
        // The keyboard finds keys only in a panel on the screen.
        panel->addToDesktop(0);
        panel->setVisible(true);
        takeMessages();
    }
    void TearDown() override
    {
        // The panel leaves the desktop while the Host is still up, before the base takes it down.
        panel.reset();
        SamplePageFixture::TearDown();
    }

    DraggableKeyboard& keyboard() const { return panel->getKeyboard(); }
    int current() const { return host->getCurrentSampleNumber(); }

    /** A point on a key, low enough to be on a white key's own part. */
    juce::Point<float> pointOnKey(int note) const
    {
        const auto area = keyboard().getRectangleForKey(note);
        return {area.getCentreX(), area.getBottom() - 3.0f};
    }

    /** A press on a key as the mouse makes it: the source key of a drag. */
    void press(int note)
    {
        // The press point is also the current point and the time held is 0, so the press cannot
        // count as the start of a drag.
        const auto at = pointOnKey(note);
        keyboard().mouseDownOnKey(note, mouseEvent(keyboard(), at, at, 0));
    }

    // The source component tells the kinds of drop apart: the keyboard itself for a key, a
    // DraggedFile for a file. The messages are delivered here, so callers can check the current
    // sample at once.
    void drop(const juce::var& description, juce::Component* source, juce::Point<float> at)
    {
        keyboard().itemDropped(juce::DragAndDropTarget::SourceDetails(description, source, at.toInt()));
        takeMessages();
    }

    std::unique_ptr<SampleSelectComponent> panel;
};

TEST_F(SampleSelect, OnlyNoteOnsOnChannelTwoSelectASample)
{
    host->changeCurrentSample(0);
    takeMessages();
    // Channel 1 only shows which key is lit, channel 2 carries the presses. If channel 1 selected
    // as well, lighting a key would itself count as a selection.
    panel->getKeyboardState().noteOn(1, 64, 1.0f);
    takeMessages();
    EXPECT_EQ(current(), 0) << "channel 1 is the display";

    panel->getKeyboardState().noteOn(2, 64, 1.0f);
    EXPECT_EQ(current(), 0) << "posted, not handled at once";
    takeMessages();
    EXPECT_EQ(current(), 4);
}

TEST_F(SampleSelect, ASelectionPlaysOnlyWithThePreferenceAndTheEditorShown)
{
    preferences->m_showWaveformEditor = true;
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    host->changeEditTargetType(1);
    vxtest::pumpPostedMessages();
    // Sample 2 belongs to note 62, which each row below plays. It is already current then, so the
    // test also shows that selecting the current sample again can start it.
    fillSample(2, 48000, "TONE");
    host->changeCurrentSample(2);
    host->resetCurrentSampleToPlayer(false);
    auto* player = host->getAudioPlayerManager();
    auto* samplePlayer = player->getAudioEngine()->getSamplePlayer();
    samplePlayer->prepareToStart(48000.0, 512);
    const auto render = [samplePlayer]
    {
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        // Eight blocks of 512 move the player 4096 frames on. That is far enough for a rewind to
        // show and well within the 48000 frames of the sample.
        for (int i = 0; i < 8; ++i)
            samplePlayer->process(channels, 2, 512);
    };

    // The player plays only while the editor shows, so a hidden editor
    // never finds it playing.
    enum Outcome
    {
        nothing,
        play,
        rewind
    };
    struct Case
    {
        bool autoPlay, editorShown, playing;
        Outcome outcome;
    };
    // A selection has an effect only with both the preference and the editor on. Whether it then
    // plays or rewinds depends on the player already running. The fifth row shows that a running
    // player is left alone when the preference is off.
    const Case cases[] = {{true, true, false, play},     {true, true, true, rewind},
                          {true, false, false, nothing}, {false, true, false, nothing},
                          {false, true, true, nothing},  {false, false, false, nothing}};
    for (const auto& c : cases)
    {
        const auto label = juce::String("auto play ") + (c.autoPlay ? "on" : "off") + ", editor " +
                           (c.editorShown ? "shown" : "hidden") + (c.playing ? ", playing" : "");
        SCOPED_TRACE(label.toStdString());
        preferences->m_targetSampleAutoPlay = c.autoPlay;
        if (c.editorShown)
            controller->showWaveformEdit();
        else
            controller->hideWaveformEdit();
        ASSERT_EQ(controller->isWaveformEditShowing(), c.editorShown);
        // Each row starts from a stopped player at its rewound position, so nothing carries over
        // from the row before.
        player->stopSample();
        player->rewindSample();
        if (c.playing)
        {
            player->playSample();
            render();
        }
        takeMessages();
        // Taken after the pending messages are delivered, so what changes from here on comes from
        // the note-on alone.
        const bool wasPlaying = player->isSamplePlaying();
        const int position = player->getSampleCurrentPosition();
        ASSERT_EQ(wasPlaying, c.playing);

        // Note 62 is still on from the row before; it must be released for the next note-on to be
        // a new press.
        panel->getKeyboardState().allNotesOff(2);
        panel->getKeyboardState().noteOn(2, 62, 1.0f);
        takeMessages();
        switch (c.outcome)
        {
        case play:
            EXPECT_TRUE(player->isSamplePlaying());
            break;
        case rewind:
            EXPECT_TRUE(player->isSamplePlaying());
            // Nothing renders after the note-on, so a position below the old one can only come
            // from a rewind.
            EXPECT_LT(player->getSampleCurrentPosition(), position);
            break;
        case nothing:
            EXPECT_EQ(player->isSamplePlaying(), wasPlaying);
            EXPECT_EQ(player->getSampleCurrentPosition(), position);
            break;
        }
    }
    player->stopSample();
}

TEST(SampleSelectAlone, WithoutTheHostANoteOnDoesNothing)
{
    // Declared before the panel so that it outlives it.
    vxtest::ScopedMessageEngine engine;
    SampleSelectComponent panel;
    // With a Host this press would select sample 10 and the data change would light key 70 on
    // channel 1. Without one, both messages must pass without lighting it.
    panel.getKeyboardState().noteOn(2, 70, 1.0f);
    vxtest::pumpPostedMessages();
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
    vxtest::pumpPostedMessages();
    EXPECT_FALSE(panel.getKeyboardState().isNoteOn(1, 70));
}

TEST_F(SampleSelect, TheLitKeyFollowsTheCurrentSampleAtTheNextDataChange)
{
    // A sample inside the range, then the first and the last.
    for (const int sample : {5, 0, 35})
    {
        host->changeCurrentSample(sample);
        takeMessages();
        // All 36 keys are checked, so a key left lit from the sample before fails as well.
        for (int note = 60; note <= 95; ++note)
            EXPECT_EQ(panel->getKeyboardState().isNoteOn(1, note), note == sample + 60) << sample;
        // The light must not appear on channel 2, where it would be taken for a press.
        EXPECT_FALSE(panel->getKeyboardState().isNoteOn(2, sample + 60)) << "no press";
        EXPECT_EQ(current(), sample);
    }
}

/** Collects the places of a component that ask to be painted again; the
    component takes it over. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder(juce::Component& owner) : m_owner(owner) {}

    // Draws nothing: while the recorder is attached only the requests for painting matter.
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // A request for the whole component is kept as its full bounds, so it covers every key.
        areas.add(m_owner.getLocalBounds());
        // Returning true lets the request go on to the window as usual.
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> areas;

private:
    juce::Component& m_owner;
};

// The clicked key lights in the window's repaint that shows its sample: the
// keys ask for it while the data change is handled, not at a later timer's tick.
TEST_F(SampleSelect, AClickedKeyAsksForItsRepaintWithTheDataChangeItMakes)
{
    // Sample 3 lights key 63, the one that must go dark when key 70 is clicked.
    host->changeCurrentSample(3);
    takeMessages();
    auto* recorder = new RepaintRecorder(keyboard());
    keyboard().setCachedComponentImage(recorder);
    juce::RectangleList<int> askedByTheDataChange;
    vxtest::RecordingListener afterThePanel;
    // The areas are copied at the moment the data change is heard. What a later timer adds to the
    // recorder does not get into the copy.
    afterThePanel.onMessage = [&](int id)
    {
        if (id == MessageDataChanged)
            askedByTheDataChange = recorder->areas;
    };
    auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance;
    engine->addListener(&afterThePanel);

    const auto at = pointOnKey(70);
    // The pointer is moved onto the key first and the areas are cleared after it, so a repaint
    // caused by hovering is not taken for one caused by the click.
    keyboard().mouseMove(mouseEvent(keyboard(), at, at, 0));
    recorder->areas.clear();
    keyboard().mouseDown(mouseEvent(keyboard(), at, at, 0));
    keyboard().mouseUp(mouseEvent(keyboard(), at, at, 0));
    takeMessages();
    // The listener refers to local variables and must be gone before they are. Resetting the image
    // deletes the recorder, so its pointer may not be used after that.
    engine->removeListener(&afterThePanel);
    keyboard().setCachedComponentImage(nullptr);

    EXPECT_EQ(current(), 10);
    // Key 70 has to light and key 63 has to go dark, so both must have asked for their repaint.
    for (const int note : {70, 63})
        EXPECT_TRUE(askedByTheDataChange.containsRectangle(
            keyboard().getRectangleForKey(note).getSmallestIntegerContainer()))
            << "key " << note;
}

TEST_F(SampleSelect, KeyDropsSwapOrCopyInOneStep)
{
    struct Case
    {
        const char* label;
        juce::ModifierKeys modifiers;
        int target; // -1: a point over no key
        const char* step;
        bool copy;
    };
    // The drag starts on key 62, sample 2, and key 70 is sample 10. Without a modifier the two
    // samples are swapped; alt or ctrl copies. A null step means the drop must leave no trace, as
    // when it lands on its own key or on none.
    const Case cases[] = {
        {"plain", {}, 70, "SwapSample", false},
        {"alt", juce::ModifierKeys::altModifier, 70, "CopySample", true},
        {"ctrl", juce::ModifierKeys::ctrlModifier, 70, "CopySample", true},
        {"onto itself", {}, 62, nullptr, false},
        {"onto itself with alt", juce::ModifierKeys::altModifier, 62, nullptr, false},
        {"over no key", {}, -1, nullptr, false},
    };
    // Past the last white key the keyboard has no key.
    const juce::Point<float> noKey(static_cast<float>(keyboard().getWidth()) - 0.5f, 60.0f);
    ASSERT_EQ(keyboard().noteAt(noKey), -1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        fillSample(2, 1000, "TWO");
        fillSample(10, 2000, "TEN");
        // Filling the samples may leave steps and notices behind, so they are cleared here and
        // whatever is found later comes from the drop.
        undo->clearUndoHistory();
        clearTransmitNotice();
        takeMessages();
        juce::ModifierKeys held = c.modifiers;
        // The modifiers come from this function, so no real key has to be held. It refers to a
        // variable of this pass and is replaced in the next one.
        panel->setModifierSource([&held] { return held; });

        press(62);
        drop({}, &keyboard(), c.target < 0 ? noKey : pointOnKey(c.target));
        // The source key is forgotten after a drop that did nothing as well, or it would still be
        // there for the next one.
        EXPECT_EQ(keyboard().getSourceKey(), -1);
        if (c.step == nullptr)
        {
            EXPECT_EQ(undoSteps(), 0);
            EXPECT_FALSE(getSampleTransmitNotice(2));
            EXPECT_FALSE(getSampleTransmitNotice(10));
            EXPECT_EQ(sampleAt(2).getSampleName(), "TWO");
            EXPECT_EQ(sampleAt(10).getSampleName(), "TEN");
            continue;
        }
        EXPECT_EQ(undoDescriptions(), juce::StringArray(c.step));
        EXPECT_EQ(sampleAt(10).getSampleName(), "TWO");
        // fillSample() with 1000 leaves 1001 samples, one more than its argument. The 1001 here
        // shows that the audio came over with the name.
        EXPECT_EQ(sampleAt(10).getNumSamples(), 1001);
        // The source tells the two apart: a copy leaves TWO in sample 2, a swap puts TEN there.
        EXPECT_EQ(sampleAt(2).getSampleName(), c.copy ? "TWO" : "TEN");
        EXPECT_TRUE(getSampleTransmitNotice(10));
        // One undo must restore both samples, although a swap changes two.
        ASSERT_TRUE(undo->undo());
        EXPECT_EQ(sampleAt(2).getSampleName(), "TWO");
        EXPECT_EQ(sampleAt(10).getSampleName(), "TEN");
    }
}

TEST_F(SampleSelect, AFileDroppedOnAKeyLoadsIntoThatKeysSample)
{
    host->changeCurrentSample(3);
    // Key 75 may still be on from an earlier drag: the drop alone decides.
    panel->getKeyboardState().noteOn(2, 75, 1.0f);
    takeMessages();
    // The note-on above selected sample 15. Going back to 3 makes the drop itself responsible for
    // the change of sample checked below.
    host->changeCurrentSample(3);
    takeMessages();
    ASSERT_EQ(sampleAt(15).getNumSamples(), 0);

    vxtest::DraggedFile beat(writeAudio("beat.wav", 4800));
    runner.answerProgress();
    drop("SampleFileTreeDrag", &beat, pointOnKey(75));
    EXPECT_EQ(current(), 15);
    // The audio may arrive after the drop has returned, so the test pumps messages until the
    // sample has some.
    ASSERT_TRUE(vxtest::pumpUntil([this] { return sampleAt(15).getNumSamples() > 0; }));
    // Sample 3 was current at the drop; the file must go by the key and not by the current sample.
    EXPECT_EQ(sampleAt(3).getNumSamples(), 0);

    // A file that is gone by the drop changes nothing.
    const auto gone = writeAudio("gone.wav", 4800);
    vxtest::DraggedFile vanished(gone);
    // Deleted after the drag source was made but before the drop, so the drag still names a file
    // that no longer exists.
    gone.deleteFile();
    host->changeCurrentSample(3);
    takeMessages();
    drop("SampleFileTreeDrag", &vanished, pointOnKey(80));
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(sampleAt(20).getNumSamples(), 0);
    EXPECT_TRUE(runner.boxes().empty()) << "no message box";
}

TEST_F(SampleSelect, ADropFindsItsKeyUnderTheDraggedImagesWindow)
{
    // A drag from the browser carries its image in a window of its own,
    // which lies over the keys under the pointer.
    const auto at = pointOnKey(70);
    juce::Component image;
    image.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    image.setAlwaysOnTop(true);
    // The window is placed in screen coordinates with its centre on the point of key 70, so the
    // drop point lies under it.
    image.setBounds(juce::Rectangle<int>(40, 20).withCentre(keyboard().localPointToGlobal(at).toInt()));
    image.setVisible(true);
    image.toFront(false);
    // Until the window is really showing it covers nothing, and the test would pass without trying
    // the case.
    ASSERT_TRUE(vxtest::pumpUntil([&image] { return image.isShowing(); }));

    host->changeCurrentSample(3);
    takeMessages();
    vxtest::DraggedFile tom(writeAudio("tom.wav", 4800));
    runner.answerProgress();
    // Only a move, no drop yet: going over key 70 must already take the current sample from 3 to
    // 10.
    keyboard().itemDragMove(juce::DragAndDropTarget::SourceDetails("SampleFileTreeDrag", &tom, at.toInt()));
    takeMessages();
    EXPECT_EQ(current(), 10) << "crossing a key selects its sample";
    drop("SampleFileTreeDrag", &tom, at);
    EXPECT_EQ(current(), 10);
    ASSERT_TRUE(vxtest::pumpUntil([this] { return sampleAt(10).getNumSamples() > 0; }));
}

TEST_F(SampleSelect, TheDragImageNamesTheSourceKeysSample)
{
    sampleAt(0).setSampleName("");
    sampleAt(1).setSampleName("KICK");
    sampleAt(2).setSampleName("SNARE");
    host->changeCurrentSample(2);
    takeMessages();
    // Sample 2 is current while key 61 is asked for, so KICK shows that the name comes from the
    // key's sample and not from the current one.
    EXPECT_EQ(panel->getDragTextForKey(61), "C#3 : KICK");
    EXPECT_EQ(panel->getDragTextForKey(60), "C3 : ");
    const auto image = panel->createDragImageForKey(61);
    EXPECT_EQ(image.getWidth(), 152);
    EXPECT_EQ(image.getHeight(), 24);
    // Counts nearly opaque pixels, since an image of the right size could still be empty.
    EXPECT_GT(vxtest::countPixels(image, {0, 0, 152, 24}, [](juce::Colour c) { return c.getAlpha() > 200; }),
              20)
        << "the text is drawn";
    EXPECT_EQ(panel->getDescriptionForKey(61), juce::String());
}

TEST_F(SampleSelect, ADragStartsPastTenPixelsOrAfterHalfASecond)
{
    struct Case
    {
        float distance;
        int heldMs;
        bool starts;
    };
    // Distance and time are varied one at a time with the other at 0, so either is enough to start
    // a drag. The rows lie just beside the limits: 9 and 11 pixels, 499 and 501 ms.
    const Case cases[] = {{9.0f, 0, false}, {11.0f, 0, true}, {0.0f, 499, false}, {0.0f, 501, true}};
    for (const auto& c : cases)
    {
        const juce::Point<float> down(20.0f, 30.0f);
        // The pointer is moved to the right of the press point by the row's distance, and the last
        // argument is the time the button has been held.
        const auto event =
            mouseEvent(keyboard(), down + juce::Point<float>(c.distance, 0.0f), down, c.heldMs);
        EXPECT_EQ(panel->canStartDragging(62, event), c.starts) << c.distance << " px, " << c.heldMs << " ms";
    }
}

TEST_F(SampleSelect, TheTransmitButtonFollowsMessage18)
{
    host->changeCurrentSample(4);
    takeMessages();
    auto& transmit = panel->getTransmitButton();
    EXPECT_FALSE(transmit.getToggleState());
    // The button stands for the current sample, here 4. A notice for sample 5 must not light it.
    setSampleTransmitNotice(5, true);
    takeMessages();
    EXPECT_FALSE(transmit.getToggleState()) << "another sample";
    setSampleTransmitNotice(4, true);
    takeMessages();
    EXPECT_TRUE(transmit.getToggleState());
    setSampleTransmitNotice(4, false);
    takeMessages();
    EXPECT_FALSE(transmit.getToggleState());
}

TEST_F(SampleSelect, TheAudioInThruFxSwitchIsOneUndoStep)
{
    auto* bank = getCurrentBankData();
    // The switch is compared with its value from before the click, so the test does not depend on
    // the bank's default.
    const bool before = bank->isAudioInThruFxEnable();
    auto& button = panel->getAudioInThruFxButton();
    panel->buttonClicked(&button);
    takeMessages();
    EXPECT_EQ(bank->isAudioInThruFxEnable(), !before);
    EXPECT_EQ(undoDescriptions(), juce::StringArray("EditBankParameter"));
    EXPECT_EQ(button.getToggleState(), !before);
    ASSERT_TRUE(undo->undo());
    // The undo changes the bank; the button follows once the messages are delivered.
    takeMessages();
    EXPECT_EQ(bank->isAudioInThruFxEnable(), before);
    EXPECT_EQ(button.getToggleState(), before);
}
} // namespace
