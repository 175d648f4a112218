// A window whose repaint timer and keyboard poll have stopped after a quiet
// spell still shows what changes next: a repaint and a key that goes down.

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "tests/support/DispatchUntil.h"

using vxtest::dispatchUntil;

namespace
{
/** Longer than a window keeps its paint image after the last paint, after
    which nothing is left for its repaint timer to do. */
constexpr int kQuietMs = 4000;

class CountingComponent : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        ++paints;
    }

    int paints = 0;
};

class WatchedKeyboard : public juce::MidiKeyboardComponent
{
public:
    explicit WatchedKeyboard(juce::MidiKeyboardState& keyboardState)
        : juce::MidiKeyboardComponent(keyboardState, horizontalKeyboard)
    {
    }

    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override
    {
        if (note == watchedNote)
            watchedDrawnDown = isDown;
        juce::MidiKeyboardComponent::drawWhiteNote(note, g, area, isDown, isOver, lineColour, textColour);
    }

    static constexpr int watchedNote = 60;
    bool watchedDrawnDown = false;
};
} // namespace

TEST(IdleWindow, ARepaintAfterAQuietSpellIsPainted)
{
    CountingComponent window;
    window.setSize(120, 80);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return window.paints > 0; }));

    juce::MessageManager::getInstance()->runDispatchLoopUntil(kQuietMs);
    const int before = window.paints;
    window.repaint();
    EXPECT_TRUE(dispatchUntil([&] { return window.paints > before; }));
}

TEST(IdleWindow, AKeyThatGoesDownAfterAQuietSpellIsDrawnDown)
{
    juce::MidiKeyboardState state;
    WatchedKeyboard keyboard(state);
    keyboard.setAvailableRange(48, 72);
    keyboard.setSize(400, 60);
    keyboard.addToDesktop(0);
    keyboard.setVisible(true);
    ASSERT_TRUE(dispatchUntil([&] { return keyboard.isShowing(); }));

    juce::MessageManager::getInstance()->runDispatchLoopUntil(kQuietMs);
    state.noteOn(1, WatchedKeyboard::watchedNote, 1.0f);
    EXPECT_TRUE(dispatchUntil([&] { return keyboard.watchedDrawnDown; }));

    state.noteOff(1, WatchedKeyboard::watchedNote, 0.0f);
    EXPECT_TRUE(dispatchUntil([&] { return !keyboard.watchedDrawnDown; }));
}
