// Waveform drawing benchmark, in instructions counted by callgrind, so that
// the figures repeat on a busy machine. Run without arguments it runs itself
// once per case under valgrind's callgrind tool, with collection switched on
// only around the measured step, and prints each goal with its figure and
// "met" or "missed".
//
// Cases (a 513 × 49 mono graph):
//   redraw from the cache at scale 16384 and directly at scale 255, each for
//   the 7,667,712-frame sample and for a sample just long enough to fill the
//   view: the two must be within 10 % (the cost follows the pixels);
//   the cache rebuild of the full sample at scales 256 and 16384 (reported);
//   a repaint without changes, against a plain copy of the image.
// Beside each ("shown"), the median wall time of several rounds of the same
// step with the graph shown in a window on an X server of the benchmark's
// own, from the step's start to the end of its repaint on the screen (no
// goal).

#include <cinttypes>
#include <cstdio>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/DataCenter/AudioBuffer.h"
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"

namespace
{
constexpr int kWidth = 513;
constexpr int kHeight = 49;
constexpr int kLongFrames = 7667712;
/** The width of the goal column. */
constexpr int kColumn = 62;
constexpr int kShownRounds = 7;

AudioBuffer makeSample(int frames)
{
    AudioBuffer buffer;
    buffer.setSize(1, frames + 1, 48000.0);
    float* out = buffer.getWritePointer(0);
    std::uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        out[i] = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
    }
    buffer.modified();
    return buffer;
}

WaveGraphViewInfo view(int start, int scale)
{
    WaveGraphViewInfo v;
    v.setScale(scale);
    v.setStartSample(start);
    return v;
}

/** The graph of a case over its sample, at the view the case starts from. */
struct Graph
{
    explicit Graph(const std::string& caseName)
        : name(caseName), rebuild(name.rfind("rebuild", 0) == 0),
          scale(name.find("16384") != std::string::npos ? 16384
                : name.find("256") != std::string::npos ? 256
                                                        : 255),
          sample(makeSample(name.find("long") != std::string::npos || rebuild ? kLongFrames : kWidth * scale))
    {
        graph.setSize(kWidth, kHeight);
        start();
        graph.setAudioBuffer(&sample, 0, false);
    }

    /** The view the case's step starts from. */
    void start() { graph.setViewInfo(view(0, rebuild ? 1 : scale)); }

    /** The step, with the repaint it leads to on a shown graph: a rebuild
        changes the scale, a redraw scrolls by one column (no cache rebuild,
        one full redraw), a repaint changes nothing. */
    void step()
    {
        if (rebuild)
            graph.setViewInfo(view(0, scale));
        else if (name.rfind("redraw", 0) == 0)
            graph.setViewInfo(view(scale, scale));
        graph.repaint();
    }

    const std::string name;
    const bool rebuild;
    const int scale;
    const AudioBuffer sample;
    WaveMonoGraphComponent graph;
};

/** The median wall time of the case's step with the graph shown, in ms; -1
    when not measured. */
double shownTimeOf(const std::string& name)
{
    Graph graph(name);
    return GuiBench::shownTimeOf<Graph>(
        graph, [](Graph& g) { g.start(); }, [](Graph& g) { g.step(); }, graph.graph, kShownRounds);
}

/** Runs one case with collection on around its measured step only. */
int measure(const std::string& name)
{
    juce::MessageManager::getInstance();
    juce::Image target(juce::Image::RGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(target);

    Graph bench(name);
    auto& graph = bench.graph;
    const int scale = bench.scale;
    graph.paint(g);

    if (name.rfind("rebuild", 0) == 0)
    {
        CALLGRIND_TOGGLE_COLLECT;
        graph.setViewInfo(view(0, scale));
        CALLGRIND_TOGGLE_COLLECT;
    }
    else if (name.rfind("redraw", 0) == 0)
    {
        // a scroll by one column: no cache rebuild, one full redraw
        graph.setViewInfo(view(scale, scale));
        CALLGRIND_TOGGLE_COLLECT;
        graph.paint(g);
        CALLGRIND_TOGGLE_COLLECT;
    }
    else if (name == "repaint")
    {
        CALLGRIND_TOGGLE_COLLECT;
        graph.paint(g);
        CALLGRIND_TOGGLE_COLLECT;
    }
    else if (name == "copy")
    {
        const juce::Image source(juce::Image::RGB, kWidth, kHeight, true, juce::SoftwareImageType());
        CALLGRIND_TOGGLE_COLLECT;
        g.drawImage(source, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
        CALLGRIND_TOGGLE_COLLECT;
    }
    else
    {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    return 0;
}

std::string pair(long long a, long long b)
{
    char text[96];
    std::snprintf(text, sizeof text, "%lld vs %lld Ir (%+.1f %%)", a, b,
                  b > 0 ? 100.0 * static_cast<double>(a - b) / static_cast<double>(b) : 0.0);
    return text;
}

bool within(long long a, long long b, double fraction)
{
    return a > 0 && b > 0 &&
           static_cast<double>(a > b ? a - b : b - a) <= fraction * static_cast<double>(a < b ? a : b);
}
} // namespace

int main(int argc, char** argv)
{
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return measure(name);

    std::printf("waveform drawing, %d x %d mono graph, callgrind instructions\n", kWidth, kHeight);
    const std::vector<std::string> cases{"redraw16384long", "redraw16384short", "redraw255long",
                                         "redraw255short",  "rebuild256",       "rebuild16384",
                                         "repaint"};
    auto measured = cases;
    measured.push_back("copy");
    const auto ir = GuiBench::instructionsOf(measured, "bench_waveform");
    std::vector<double> shown(cases.size(), -1.0);
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        for (std::size_t i = 0; i < cases.size(); ++i)
            shown[i] = shownTimeOf(cases[i]);
    }
    const auto shownPair = [&shown](std::size_t i)
    { return GuiBench::figures("; %.2f vs %.2f ms shown", shown[i], shown[i + 1]); };

    GuiBench::printGoal("redraw from the cache at 16384: 7,667,712 frames vs view-filling",
                        within(ir[0], ir[1], 0.10), pair(ir[0], ir[1]) + shownPair(0), kColumn);
    GuiBench::printGoal("direct redraw at 255: 7,667,712 frames vs view-filling", within(ir[2], ir[3], 0.10),
                        pair(ir[2], ir[3]) + shownPair(2), kColumn);
    GuiBench::printReported("cache rebuild of 7,667,712 frames at scale 256",
                            GuiBench::figures("%lld Ir; ", ir[4]) + GuiBench::shownFigure(shown[4]), kColumn);
    GuiBench::printReported("cache rebuild of 7,667,712 frames at scale 16384",
                            GuiBench::figures("%lld Ir; ", ir[5]) + GuiBench::shownFigure(shown[5]), kColumn);
    GuiBench::printGoal("repaint without changes costs a copy of the image", within(ir[6], ir[7], 0.10),
                        pair(ir[6], ir[7]) + "; " + GuiBench::shownFigure(shown[6]), kColumn);
    return 0;
}
