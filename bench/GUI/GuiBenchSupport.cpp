#include "bench/GUI/GuiBenchSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "common/DataCenter/SampleData.h"

namespace GuiBench
{
namespace
{
/** The instructions of one case in a run under valgrind; -1 on failure. */
long long instructionsOfCase(const juce::String& self, const std::string& name, const juce::File& folder)
{
    const auto out = folder.getChildFile(juce::String(name) + ".out");
    juce::ChildProcess child;
    const juce::StringArray command{"valgrind",
                                    "--tool=callgrind",
                                    "--collect-atstart=no",
                                    "--callgrind-out-file=" + out.getFullPathName(),
                                    self,
                                    "--measure",
                                    juce::String(name)};
    if (!child.start(command, juce::ChildProcess::wantStdErr))
        return -1;
    const auto log = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish(-1) || child.getExitCode() != 0 || !out.existsAsFile())
    {
        std::fprintf(stderr, "%s", log.toRawUTF8());
        return -1;
    }
    juce::StringArray lines;
    lines.addLines(out.loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return -1;
}
} // namespace

void prepareHostEnvironment(const char* benchName, const char* resources)
{
    const auto root = juce::File::createTempFile(benchName);
    root.createDirectory();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"})
        setenv(name, root.getFullPathName().toRawUTF8(), 1);
    setenv("VXGBX_NO_AUDIO", "1", 1);
    setenv("VXGBX_INSTRUMENT", "simulated", 1);
    setenv("VXGBX_RESOURCES", resources, 0);
}

void deliverPosted()
{
    struct Marker : juce::CallbackMessage
    {
        explicit Marker(bool& flag) : done(flag) {}
        void messageCallback() override { done = true; }
        bool& done;
    };
    bool done = false;
    (new Marker(done))->post();
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

void fillWithNoise(SampleData& sample, int frames, std::uint32_t seed)
{
    sample.setSize(2, frames + 1, 48000.0);
    for (int c = 0; c < 2; ++c)
    {
        float* out = sample.getWritePointer(c);
        for (int i = 0; i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            out[i] = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
    }
    sample.modified();
    sample.setParameter(SampleData::kStartPoint, 0);
    sample.setParameter(SampleData::kEndPoint, frames - 1);
}

std::vector<long long> instructionsOf(const std::vector<std::string>& cases, const char* folderName)
{
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto folder = juce::File::createTempFile(folderName);
    folder.createDirectory();
    std::vector<long long> result;
    for (const auto& name : cases)
    {
        result.push_back(instructionsOfCase(self, name, folder));
        if (result.back() < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", name.c_str());
    }
    folder.deleteRecursively();
    return result;
}

std::string figures(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* caseToMeasure(int argc, char** argv)
{
    return argc == 3 && std::strcmp(argv[1], "--measure") == 0 ? argv[2] : nullptr;
}

void printGoal(const char* goal, bool met, const std::string& text, int width)
{
    std::printf("%-*s %s  %s\n", width, goal, text.c_str(), met ? "met" : "missed");
}

void printReported(const char* what, const std::string& text, int width)
{
    std::printf("%-*s %s (reported)\n", width, what, text.c_str());
}
} // namespace GuiBench
