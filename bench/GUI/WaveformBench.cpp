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

#include <cinttypes>
#include <cstdio>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>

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

/** Runs one case with collection on around its measured step only. */
int measure(const std::string& name)
{
    juce::MessageManager::getInstance();
    const bool isLong = name.find("long") != std::string::npos || name.rfind("rebuild", 0) == 0;
    const int scale = name.find("16384") != std::string::npos ? 16384
                      : name.find("256") != std::string::npos ? 256
                                                              : 255;
    const int frames = isLong ? kLongFrames : kWidth * scale;
    const auto sample = makeSample(frames);
    juce::Image target(juce::Image::RGB, kWidth, kHeight, true, juce::SoftwareImageType());
    juce::Graphics g(target);

    WaveMonoGraphComponent graph;
    graph.setSize(kWidth, kHeight);
    graph.setViewInfo(view(0, name.rfind("rebuild", 0) == 0 ? 1 : scale));
    graph.setAudioBuffer(&sample, 0, false);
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
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return measure(name);

    std::printf("waveform drawing, %d x %d mono graph, callgrind instructions\n", kWidth, kHeight);
    const auto ir =
        GuiBench::instructionsOf({"redraw16384long", "redraw16384short", "redraw255long", "redraw255short",
                                  "rebuild256", "rebuild16384", "repaint", "copy"},
                                 "bench_waveform");

    GuiBench::printGoal("redraw from the cache at 16384: 7,667,712 frames vs view-filling",
                        within(ir[0], ir[1], 0.10), pair(ir[0], ir[1]), kColumn);
    GuiBench::printGoal("direct redraw at 255: 7,667,712 frames vs view-filling", within(ir[2], ir[3], 0.10),
                        pair(ir[2], ir[3]), kColumn);
    GuiBench::printReported("cache rebuild of 7,667,712 frames at scale 256",
                            GuiBench::figures("%lld Ir", ir[4]), kColumn);
    GuiBench::printReported("cache rebuild of 7,667,712 frames at scale 16384",
                            GuiBench::figures("%lld Ir", ir[5]), kColumn);
    GuiBench::printGoal("repaint without changes costs a copy of the image", within(ir[6], ir[7], 0.10),
                        pair(ir[6], ir[7]), kColumn);
    return 0;
}
