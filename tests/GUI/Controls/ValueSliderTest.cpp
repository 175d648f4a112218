// The value sliders' text tables and the mouse mediator's relay.

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "common/Core/Host.h"
#include "common/GUI/Controls/AmpLevelSlider.h"
#include "common/GUI/Controls/ComponentMouseListener.h"
#include "common/GUI/Controls/ComponentMouseMediator.h"
#include "common/GUI/Controls/PitchSlider.h"
#include "common/GUI/SamplePage/SampleLevelParameterKnob.h"
#include "common/GUI/SamplePage/SamplePitchParameterKnob.h"

TEST(ValueSliders, PitchTextsFollowTheKnobTable)
{
    // Compares addresses and not contents: both classes must use the very same table, so that they
    // cannot drift apart.
    EXPECT_EQ(&PitchSlider::m_tuneParameterTable[0], &SamplePitchParameterKnob::m_tuneParameterTable[0]);
    PitchSlider slider("pitch");
    // Text is turned into a position in the table, where "0" sits at 62. The positions are not
    // evenly spaced: "-1" is 61 but "1" is 67. Numbers outside the table go to its ends, 0 and
    // 126, and this must also hold for digits too many for a 32-bit or even a 64-bit integer,
    // which must not wrap to some position in the middle.
    const struct
    {
        const char* text;
        double value;
    } typed[] = {{"0", 62},
                 {"-120", 0},
                 {"120", 126},
                 {"-99", 0},
                 {"1", 67},
                 {"-1", 61},
                 {"52", 117},
                 {"999999999999", 126},
                 {"-99999999999999999999", 0}};
    for (const auto& c : typed)
        EXPECT_EQ(slider.getValueFromText(c.text), c.value) << c.text;
    // Between two positions the nearest one is used: 63.6 gives entry 64.
    EXPECT_EQ(slider.getTextFromValue(63.6), juce::String(PitchSlider::m_tuneParameterTable[64]));
    // Positions outside the table are held at its ends, so -5 reads entry 0 and 300 the last one.
    EXPECT_EQ(slider.getTextFromValue(-5.0), "-99");
    EXPECT_EQ(slider.getTextFromValue(300.0), "99");
}

TEST(ValueSliders, LevelValuesFollowTheKnobTable)
{
    // As with the pitch table, the address shows that there is one shared table.
    EXPECT_EQ(&AmpLevelSlider::m_dbValue[0], &SampleLevelParameterKnob::m_dbValue[0]);
    AmpLevelSlider slider("level");
    // The minus infinity text is accepted in either case, with a leading space and with the unit.
    // "12" and "20" both give 127, so larger numbers stop at the top position.
    const struct
    {
        const char* text;
        double value;
    } typed[] = {{"-INF", 0}, {" -inf dB", 0}, {"0", 101}, {"-6", 87}, {"20", 127}, {"-74", 1}, {"12", 127}};
    for (const auto& c : typed)
        EXPECT_EQ(slider.getValueFromText(c.text), c.value) << c.text;
    // Without the Host's string table the index itself is shown.
    EXPECT_EQ(slider.getTextFromValue(101.9), "101");
    EXPECT_EQ(slider.getTextFromValue(-3.0), "0");
}

TEST(ValueSliders, LevelTextsOfTheShippedListReadBackToThemselves)
{
    // With a Host instance the slider shows level texts instead of the bare index.
    ASSERT_NE(CTBXSingleton<Host>::CreateInstance(), nullptr);
    {
        // The slider is confined to this block so that it is destroyed before the Host.
        AmpLevelSlider slider("level");
        EXPECT_EQ(slider.getTextFromValue(101.9), "0.0 dB");
        EXPECT_EQ(slider.getTextFromValue(0.0), "-inf dB");
        for (int v = 0; v < 128; ++v)
        {
            const auto text = slider.getTextFromValue(v);
            // The texts are compared and not the positions, so two positions that share a text may
            // read back as either of them.
            EXPECT_EQ(slider.getTextFromValue(slider.getValueFromText(text)), text) << v;
        }
    }
    // Takes the Host away again, because the test above expects the index to be shown without one.
    CTBXSingleton<Host>::DestroyInstance();
}

namespace
{
/** Writes "<name>:<callback>" into a shared log for every relayed event. */
class LoggingListener : public ComponentMouseListener
{
public:
    // The log is held by reference and the name as a plain pointer, so both must outlive the
    // listener. Several listeners write to one log, which is how the order of calls between them
    // becomes visible.
    LoggingListener(const char* name, std::vector<juce::String>& log) : m_name(name), m_log(log) {}

    void mouseMove(const juce::MouseEvent&) override { note("move"); }
    void mouseEnter(const juce::MouseEvent&) override { note("enter"); }
    void mouseExit(const juce::MouseEvent&) override { note("exit"); }
    void mouseDown(const juce::MouseEvent&) override { note("down"); }
    void mouseDrag(const juce::MouseEvent&) override { note("drag"); }
    void mouseUp(const juce::MouseEvent&) override { note("up"); }
    void mouseDoubleClick(const juce::MouseEvent&) override { note("double"); }
    void mouseWheelMove(const juce::MouseEvent&, float x, float y) override
    {
        note("wheel " + juce::String(x) + " " + juce::String(y));
    }

private:
    void note(const juce::String& what) { m_log.push_back(juce::String(m_name) + ":" + what); }

    const char* m_name;
    std::vector<juce::String>& m_log;
};

// Builds an event by hand, without any real mouse input. The component is both the receiver and
// the originator, and it must outlive the event, which only points to it.
juce::MouseEvent eventOn(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {1.0f, 1.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            juce::Time::getCurrentTime(), {1.0f, 1.0f}, juce::Time::getCurrentTime(), 1,
                            false);
}
} // namespace

TEST(MouseMediator, RelaysEveryCallbackInRegistrationOrder)
{
    juce::Component target;
    std::vector<juce::String> log;
    LoggingListener a("a", log), b("b", log);
    ComponentMouseMediator mediator(&target, true);
    mediator.addListener(&a);
    mediator.addListener(&b);
    // The same listener is registered a second time on purpose: the list keeps duplicates, and "a"
    // is called once for each entry.
    mediator.addListener(&a);

    const auto event = eventOn(target);
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = 0.25f;
    wheel.deltaY = -0.5f;
    mediator.mouseMove(event);
    mediator.mouseEnter(event);
    mediator.mouseExit(event);
    mediator.mouseDown(event);
    mediator.mouseDrag(event);
    mediator.mouseUp(event);
    mediator.mouseDoubleClick(event);
    mediator.mouseWheelMove(event, wheel);

    // Eight callbacks and three entries make 24 log lines. The inner loop runs over the entries,
    // since one event reaches all of them before the next event is sent.
    std::vector<juce::String> expected;
    for (const juce::String what :
         {"move", "enter", "exit", "down", "drag", "up", "double", "wheel 0.25 -0.5"})
        for (const char* name : {"a", "b", "a"})
            expected.push_back(juce::String(name) + ":" + what);
    EXPECT_EQ(log, expected);

    log.clear();
    // The list goes from a, b, a to b, a.
    mediator.removeListener(&a);
    mediator.mouseUp(event);
    EXPECT_EQ(log, (std::vector<juce::String>{"b:up", "a:up"})) << "only the first entry goes";
    log.clear();
    mediator.removeListener(&a);
    mediator.removeListener(&b);
    // Removing a listener that is no longer in the list must have no effect.
    mediator.removeListener(&b);
    mediator.mouseUp(event);
    EXPECT_TRUE(log.empty());
}

TEST(MouseMediator, OutlivesItsTarget)
{
    // Under the sanitizer build a touch of the deleted target fails here.
    auto target = std::make_unique<juce::Component>();
    auto mediator = std::make_unique<ComponentMouseMediator>(target.get(), false);
    // The target goes first, so the mediator's destructor runs when the component no longer
    // exists.
    target.reset();
    mediator.reset();
}

namespace
{
/** Logs its mouse-up calls and runs a given action during the first one. */
class ActingListener : public LoggingListener
{
public:
    ActingListener(const char* name, std::vector<juce::String>& log) : LoggingListener(name, log) {}

    void mouseUp(const juce::MouseEvent& event) override
    {
        // Logged before the action runs, so the call is on record even if the action removes this
        // listener or deletes the mediator.
        LoggingListener::mouseUp(event);
        // The exchange empties m_action before the call, so the action runs once only. Later
        // calls, such as the second mouseUp() of each case, just write to the log.
        if (auto action = std::exchange(m_action, nullptr))
            action();
    }

    std::function<void()> m_action;
};
} // namespace

TEST(MouseMediator, ListenersMayChangeTheListWhileBeingCalled)
{
    enum Change
    {
        removeSelf,
        removeLater,
        removeEarlier,
        removeFirstOfTwinAlreadyCalled,
        removeSelfAndAddAnother,
        deleteMediator
    };
    // "during" is the log of the event in which b changes the list, "after" that of the next
    // event. A listener removed before its turn is not called any more, one that is added waits
    // for the next event, and removing an earlier entry must not make the loop skip one. With a,
    // b, c, a and the first "a" removed by b, both c and the last "a" are still called.
    const struct
    {
        Change change;
        std::vector<juce::String> during;
        std::vector<juce::String> after;
    } cases[] = {
        {removeSelf, {"a:up", "b:up", "c:up"}, {"a:up", "c:up"}},
        {removeLater, {"a:up", "b:up"}, {"a:up", "b:up"}},
        {removeEarlier, {"a:up", "b:up", "c:up"}, {"b:up", "c:up"}},
        {removeFirstOfTwinAlreadyCalled, {"a:up", "b:up", "c:up", "a:up"}, {"b:up", "c:up", "a:up"}},
        {removeSelfAndAddAnother, {"a:up", "b:up", "c:up"}, {"a:up", "c:up", "d:up"}},
        {deleteMediator, {"a:up", "b:up"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.change));
        juce::Component target;
        std::vector<juce::String> log;
        // The listeners are declared before the mediator and so are destroyed after it. All four
        // share one log.
        ActingListener a("a", log), b("b", log), cl("c", log), d("d", log);
        auto mediator = std::make_unique<ComponentMouseMediator>(&target, false);
        for (auto* listener : {&a, &b, &cl})
            mediator->addListener(listener);
        if (c.change == removeFirstOfTwinAlreadyCalled)
            mediator->addListener(&a);

        // The call goes through a plain pointer because one case resets the unique_ptr while
        // mouseUp() is still running.
        auto* m = mediator.get();
        switch (c.change)
        {
        case removeSelf:
            b.m_action = [&] { m->removeListener(&b); };
            break;
        case removeLater:
            b.m_action = [&] { m->removeListener(&cl); };
            break;
        case removeEarlier:
            b.m_action = [&] { m->removeListener(&a); };
            break;
        case removeFirstOfTwinAlreadyCalled:
            b.m_action = [&] { m->removeListener(&a); };
            break;
        case removeSelfAndAddAnother:
            b.m_action = [&]
            {
                m->removeListener(&b);
                m->addListener(&d);
            };
            break;
        case deleteMediator:
            // Destroys the mediator from inside its own mouseUp(), which therefore must not touch
            // its members or call c once this listener returns.
            b.m_action = [&] { mediator.reset(); };
            break;
        }

        const auto event = eventOn(target);
        m->mouseUp(event);
        EXPECT_EQ(log, c.during);
        // Cleared so that the second event shows only the list as the action left it.
        log.clear();
        // After deleteMediator the plain pointer dangles, so the owner is tested instead. No event
        // is sent then, and the log stays empty as that case expects.
        if (mediator != nullptr)
            mediator->mouseUp(event);
        EXPECT_EQ(log, c.after);
    }
}
