#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

#include "app/Application.h"
#include "common/Core/Host.h"
#include "common/GUI/Main/EditorWindowFactory.h"

class SampleData;

/** What the GUI benchmarks share: the running Host they measure on, their
    cases run once each under callgrind, best-of-rounds times, wall times with
    painting into a window shown on an X server of their own, and the goal
    lines they print. */
namespace GuiBench
{
/** Runs this program again on an X server of its own (Xvfb, started by the
    tests' RunUnderXvfb.sh) and returns that run's exit status; returns -1 in
    the run on its own server, and also when no Xvfb is installed (the
    shown-window figures are then not taken). Call first in main, before
    JUCE is initialised; the programs it starts (callgrind runs) share the
    server. */
int runOnOwnDisplay(int argc, char** argv);

/** Whether this run has an X server of its own to show windows on. */
bool hasOwnDisplay();

/** A component shown in a window on the display while this exists: put on
    the desktop if it is not, made visible, and waited for until the server
    shows it and its first paint has been drawn. The component outlives it. */
class ShownWindow
{
public:
    explicit ShownWindow(juce::Component& content);
    ~ShownWindow();
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    /** Paints what is waiting to be repainted into the window, and waits
        until the X server has drawn it. */
    void paintNow();

    /** Delivers what is posted and paints what that leaves to repaint, so
        that a measured step starts with nothing waiting. */
    void settle();

    /** The wall time of a step, in ms: from its start to the end of the
        repaint it caused, drawn by the X server. */
    double wallTimeOf(const std::function<void()>& step);

    bool ok = false;

private:
    juce::Component& component;
    bool addedToDesktop = false;
};

/** Points HOME, XDG_CONFIG_HOME and TMPDIR at a new temporary folder named
    after the benchmark, and has the Host start on the simulated instrument
    without an audio device, with the pictures of the given folder unless
    VXGBX_RESOURCES names one. */
void prepareHostEnvironment(const char* benchName, const char* resources);

/** Runs the message loop until everything posted so far has been delivered. */
void deliverPosted();

/** Fills both channels of the sample with noise over the given frames, with
    the start and end points around them. */
void fillWithNoise(SampleData& sample, int frames, std::uint32_t seed = 12345);

/** The instructions of each case, counted by callgrind in a run of this
    program with "--measure <case>", collection switched on by the case
    itself; -1, with a line saying so, where a case could not be measured. */
std::vector<long long> instructionsOf(const std::vector<std::string>& cases, const char* folderName);

/** The figures of a line, formatted as printf does. */
std::string figures(const char* format, ...) __attribute__((format(printf, 1, 2)));

/** Prints a goal with its figures and "met" or "missed". */
void printGoal(const char* goal, bool met, const std::string& text, int width = 66);

/** Prints figures that have no goal. */
void printReported(const char* what, const std::string& text, int width = 66);

/** The Host, started for a benchmark and stopped with it; it makes its
    windows through the editor's window factory, as in the application. */
class RunningHost
{
    EditorWindowFactory m_windows;
    ScopedWindowFactory m_installWindows{&m_windows};

public:
    RunningHost() : ok(Application::startHost()), host(ok ? CTBXSingleton<Host>::sm_pInstance : nullptr) {}
    ~RunningHost()
    {
        if (host != nullptr)
            Application::stopHost();
    }
    RunningHost(const RunningHost&) = delete;
    RunningHost& operator=(const RunningHost&) = delete;

    bool ok = false;
    Host* host = nullptr;
};

/** A measured step, and what must happen before it, on a bench. */
template <typename Bench>
struct Case
{
    std::function<void(Bench&)> prepare;
    std::function<void(Bench&)> step;
};

/** Runs a case on a bench built from the arguments: its preparation, then
    its step with callgrind collecting around the step only. Returns 0, 1 when
    the bench did not start, 2 for an unknown case (one without a step). */
template <typename Bench, typename... Args>
int measure(const std::string& name, const Case<Bench>& c, const Args&... args)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (!c.step)
    {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    Bench bench(args...);
    if (!bench.ok)
        return 1;
    c.prepare(bench);
    CALLGRIND_TOGGLE_COLLECT;
    c.step(bench);
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

/** The best time of the case's step over the rounds, each after its
    preparation, in ms. */
template <typename Bench>
double bestTimeOf(Bench& bench, const Case<Bench>& c, int rounds)
{
    double best = -1.0;
    for (int round = 0; round < rounds; ++round)
    {
        c.prepare(bench);
        const double start = juce::Time::getMillisecondCounterHiRes();
        c.step(bench);
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        if (best < 0.0 || elapsed < best)
            best = elapsed;
    }
    return best;
}

/** The same on a bench of its own; -1 when the bench did not start. */
template <typename Bench>
double bestTimeOf(const Case<Bench>& c, int rounds)
{
    Bench bench;
    return bench.ok ? bestTimeOf(bench, c, rounds) : -1.0;
}

/** The case that "--measure <case>" on the command line names, or nullptr. */
const char* caseToMeasure(int argc, char** argv);

/** The middle value (the upper one of an even count); -1 when empty. */
double median(std::vector<double> values);

/** The median wall time of a step over the rounds, each after its
    preparation, with the component shown and the step's repaint drawn, in
    ms; -1 without a display of its own or when the window did not show. */
template <typename Bench>
double shownTimeOf(Bench& bench, const std::function<void(Bench&)>& prepare,
                   const std::function<void(Bench&)>& step, juce::Component& shown, int rounds)
{
    if (!hasOwnDisplay())
        return -1.0;
    ShownWindow window(shown);
    if (!window.ok)
        return -1.0;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        // What the preparation left to repaint is drawn first; what it
        // posted stays for the step, as in the rounds of bestTimeOf.
        prepare(bench);
        window.paintNow();
        times.push_back(window.wallTimeOf([&bench, &step] { step(bench); }));
    }
    return median(times);
}

/** The same for a case. */
template <typename Bench>
double shownTimeOf(Bench& bench, const Case<Bench>& c, juce::Component& shown, int rounds)
{
    return shownTimeOf<Bench>(bench, c.prepare, c.step, shown, rounds);
}

/** A wall time of a shown window for a line: "12.34 ms shown", or a note
    that it was not measured. */
std::string shownFigure(double ms);
} // namespace GuiBench
