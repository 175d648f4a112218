// The window system's display is reached through its own X11 declarations,
// and Xlib through the functions it has loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "bench/GUI/GuiBenchSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "common/DataCenter/SampleData.h"

namespace GuiBench
{
namespace
{
/** Set in the run on an X server of its own, and in what it starts. */
constexpr const char* kOwnDisplayVariable = "VXGBX_BENCH_OWN_DISPLAY";

// Looks through the PATH folders by hand for an executable Xvfb, so that no shell or child process
// is needed to find out.
bool xvfbInstalled()
{
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin";
    std::size_t start = 0;
    // For "/a:/b" (size 5) start goes 0, 3, 6: find gives 2, then npos, which min turns into 5,
    // and 6 ends the loop.
    while (start <= folders.size())
    {
        const auto end = std::min(folders.find(':', start), folders.size());
        const auto file = folders.substr(start, end - start) + "/Xvfb";
        // Empty entries, as in "/a::/b", are skipped; they would otherwise test "/Xvfb" in the
        // root folder.
        if (end > start && ::access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Only the address of this function matters to runOnOwnDisplay, which needs a factory that is not
// null; there is no application object to make.
juce::JUCEApplicationBase* createNoApplication()
{
    return nullptr;
}

// Makes one shell word of the text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

::Window windowOf(juce::ComponentPeer& peer)
{
    return reinterpret_cast<::Window>(peer.getNativeHandle());
}

/** Whether the server shows the window. */
bool viewable(juce::ComponentPeer& peer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // The call returns 0 when it fails, and the attributes are then not looked at. IsViewable also
    // requires the window's ancestors to be mapped.
    return juce::X11Symbols::getInstance()->xGetWindowAttributes(display, windowOf(peer), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

/** The instructions of one case in a run under valgrind; -1 on failure. */
long long instructionsOfCase(const juce::String& self, const std::string& name, const juce::File& folder)
{
    const auto out = folder.getChildFile(juce::String(name) + ".out");
    juce::ChildProcess child;
    // Bounded, as every run here: timeout ends the whole run, then kills it.
    const juce::StringArray command{"timeout",
                                    "-k",
                                    "10",
                                    "1800",
                                    "valgrind",
                                    "--tool=callgrind",
                                    "--collect-atstart=no",
                                    "--callgrind-out-file=" + out.getFullPathName(),
                                    self,
                                    "--measure",
                                    juce::String(name)};
    if (!child.start(command, juce::ChildProcess::wantStdErr))
        return -1;
    // Read to the end before waiting: a child whose pipe is full would block and never finish.
    const auto log = child.readAllProcessOutput();
    // The wait itself has no limit, as the timeout command bounds it; a run cut short exits with a
    // status other than 0 and counts as failed.
    if (!child.waitForProcessToFinish(-1) || child.getExitCode() != 0 || !out.existsAsFile())
    {
        std::fprintf(stderr, "%s", log.toRawUTF8());
        return -1;
    }
    juce::StringArray lines;
    lines.addLines(out.loadFileAsString());
    // The first line of either kind decides: "summary: 12345" gives 12345.
    for (const auto& line : lines)
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return -1;
}
} // namespace

int runOnOwnDisplay(int argc, char** argv)
{
    if (hasOwnDisplay())
    {
        // JUCE must see an application factory before its first X11 use, or
        // Xlib's default error handler ends the process on the first X error.
        juce::JUCEApplicationBase::createInstance = &createNoApplication;
        return -1;
    }
    if (!xvfbInstalled())
    {
        std::printf("no Xvfb: the figures of a shown window are not taken\n");
        return -1;
    }
    // The rerun inherits this and takes the first branch above; without it each run would start
    // another.
    setenv(kOwnDisplayVariable, "1", 1);
    // The run on the own display is bounded too: timeout ends its whole
    // process group (wrapper, X server and this program), then kills it.
    std::string command = "timeout -k 10 3600 bash " + quoted(VXGBX_BENCH_RUN_UNDER_XVFB) +
                          " -screen 0 1280x1024x24 -noreset --";
    command += " " + quoted(juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                .getFullPathName()
                                .toStdString());
    for (int i = 1; i < argc; ++i)
        command += " " + quoted(argv[i]);
    // What is still buffered must come out before the child writes to the same output, or the
    // lines would change order.
    std::fflush(stdout);
    const int status = std::system(command.c_str());
    // An exit status is 0 or more, so main returns it at once; a run ended by a signal gives 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

bool hasOwnDisplay()
{
    return std::getenv(kOwnDisplayVariable) != nullptr && std::getenv("DISPLAY") != nullptr;
}

ShownWindow::ShownWindow(juce::Component& content) : component(content)
{
    // The main window is already on the desktop, an effect page or panel is not; the destructor
    // undoes just what was done here.
    if (!component.isOnDesktop())
    {
        component.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        addedToDesktop = true;
    }
    component.setVisible(true);
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    // Mapping a window is asynchronous, so events are dispatched until the server shows it, for 10
    // s at most; after that ok stays false and shownTimeOf gives -1.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (!viewable(*peer) && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ok = viewable(*peer);
    component.repaint();
    settle();
}

ShownWindow::~ShownWindow()
{
    if (addedToDesktop)
        component.removeFromDesktop();
    else
        component.setVisible(false);
    deliverPosted();
}

// Paints synchronously but delivers no posted messages, so work a step only posts is not part of
// wallTimeOf.
void ShownWindow::paintNow()
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    const auto window = windowOf(*peer);
    // A paint still on its way to the server holds the next one back.
    windowSystem->processPendingPaintsForWindow(window);
    peer->performAnyPendingRepaintsNow();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Returns once the server has handled all requests sent so far; False keeps the queued
        // events, among which the next call finds the notices of finished paints.
        juce::X11Symbols::getInstance()->xSync(windowSystem->getDisplay(), False);
    }
    windowSystem->processPendingPaintsForWindow(window);
}

void ShownWindow::settle()
{
    // Delivering can cause repaints and painting can post again, hence several passes; the fixed
    // number ends even with a component that keeps repainting.
    for (int pass = 0; pass < 3; ++pass)
    {
        deliverPosted();
        paintNow();
    }
}

double ShownWindow::wallTimeOf(const std::function<void()>& step)
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    step();
    paintNow();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// Sorts its own copy. Of 1, 2, 3, 4 it returns index 2, the value 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string shownFigure(double ms)
{
    return ms < 0.0 ? std::string("shown: not measured") : figures("%.2f ms shown", ms);
}

void prepareHostEnvironment(const char* benchName, const char* resources)
{
    const auto root = juce::File::createTempFile(benchName);
    root.createDirectory();
    // The programs started later inherit these variables, so they must be set before the Host or a
    // callgrind run starts.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"})
        setenv(name, root.getFullPathName().toRawUTF8(), 1);
    setenv("VXGBX_NO_AUDIO", "1", 1);
    setenv("VXGBX_INSTRUMENT", "simulated", 1);
    setenv("VXGBX_RESOURCES", resources, 0);
}

// Posts a marker behind everything already queued and dispatches until it arrives. Messages posted
// during that delivery may still be waiting afterwards.
void deliverPosted()
{
    struct Marker : juce::CallbackMessage
    {
        explicit Marker(bool& flag) : done(flag) {}
        void messageCallback() override { done = true; }
        bool& done;
    };
    // The marker holds a reference to this local, which is sound because the loop does not end
    // before the callback has run. The message is reference counted, so nothing deletes it here.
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
            // Unsigned overflow wraps, as the generator needs. The seed runs on into the second
            // channel, so the channels differ, and the same seed gives the same noise.
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0, and the largest
            // value stays just below 1.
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
        // A failed case still adds its -1, so the results keep the order and number of the cases
        // and callers can index them.
        result.push_back(instructionsOfCase(self, name, folder));
        if (result.back() < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", name.c_str());
    }
    folder.deleteRecursively();
    return result;
}

std::string figures(const char* format, ...)
{
    // Longer text is cut to 255 characters and still terminated.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

const char* caseToMeasure(int argc, char** argv)
{
    // The result points into argv, so it needs no freeing.
    return argc == 3 && std::strcmp(argv[1], "--measure") == 0 ? argv[2] : nullptr;
}

void printGoal(const char* goal, bool met, const std::string& text, int width)
{
    // The width pads a short goal so that the figures line up; a longer goal is printed whole.
    std::printf("%-*s %s  %s\n", width, goal, text.c_str(), met ? "met" : "missed");
}

void printReported(const char* what, const std::string& text, int width)
{
    std::printf("%-*s %s (reported)\n", width, what, text.c_str());
}
} // namespace GuiBench
