// Benchmark of the bank header, the sample parameter panel and the file
// browser, on the running Host (simulated instrument, no audio device),
// headless.
//
// refresh: one message-1 refresh of the header and of the parameter panel
//   with both memories full (36 stereo samples, 16 patterns) against an empty
//   bank, in callgrind instructions: at most 1.1 times the empty bank's each,
//   so the cost follows the controls, not the samples. Run without arguments
//   the program runs itself once per case under valgrind with collection
//   switched on only around the refresh. Beside them ("shown"), the median
//   wall time of several refreshes with the component shown in a window on
//   an X server of the benchmark's own, from the refresh's start to the end
//   of its repaint on the screen (no goal).
// The browser over a folder of 10,000 usable files and one of 100, in
// process and in the message thread's CPU time (CLOCK_THREAD_CPUTIME_ID):
//   rescan: message 8, until the rows are built again, with the wall time,
//     part of which is the scan thread: at most 1 s of the message thread's
//     time for 10,000 files, so the window stays responsive while a large
//     folder is listed (the 100 files are reported);
//   paint: one paint of the browser with its visible rows, the best of
//     several rounds: at most 1.2 times the small folder's.
// With the argument --browser only the browser's figures are taken.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>

#include "app/Application.h"
#include "bench/GUI/GuiBenchSupport.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/GUI/Main/BankCommonComponent.h"
#include "common/GUI/Main/BrowserComponent.h"
#include "common/GUI/SamplePage/SampleParameterEditComponent.h"

namespace
{
constexpr int kLargeFolder = 10000;
constexpr int kSmallFolder = 100;
constexpr int kBrowserHeight = 540;
constexpr int kWaitMs = 3600000;
constexpr int kPaintRounds = 20;
constexpr double kRescanGoalMs = 1000.0;
constexpr int kShownRounds = 7;

const char* const kExtensions[] = {".wav", ".aiff", ".mid", ".vxgbx_bank", ".vxgbx_sample", ".vxgbx_seq"};

juce::File folderOf(int files)
{
    return juce::File(juce::String(std::getenv("VXGBX_BENCH_FOLDERS"))).getChildFile(juce::String(files));
}

/** A folder of usable files of every kind: the listing goes by the extension. */
void makeFolder(int files)
{
    const auto folder = folderOf(files);
    folder.createDirectory();
    for (int i = 0; i < files; ++i)
    {
        const auto name = "file" + juce::String(i).paddedLeft('0', 5) + kExtensions[i % 6];
        folder.getChildFile(name).replaceWithText("x");
    }
}

bool pumpUntil(const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(kWaitMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    return true;
}

/** Fills both memories: 36 stereo samples of 13 units and 16 patterns of 11. */
void fillBank(BankData& bank)
{
    for (int i = 0; i < 36; ++i)
        bank.getSampleData(i)->setSize(2, 13 * 32768 / 4, 48000.0);
    for (int i = 0; i < 16; ++i)
        bank.getSequenceData(i)->setDataSize(11 * 2048);
}

/** The Host and the component a case measures. */
class Bench : private juce::ChangeListener
{
public:
    explicit Bench(const std::string& name)
    {
        ok = Application::startHost();
        if (!ok)
            return;
        host = CTBXSingleton<Host>::sm_pInstance;
        const bool full = name.find("full") != std::string::npos;
        if (full)
            fillBank(*host->getDataCenter()->getCurrentBank());
        if (name.rfind("header", 0) == 0)
        {
            component = std::make_unique<BankCommonComponent>();
            component->setSize(BankCommonComponent::kWidth, BankCommonComponent::kHeight);
        }
        else if (name.rfind("panel", 0) == 0)
        {
            component = std::make_unique<SampleParameterEditComponent>();
            component->setSize(SampleParameterEditComponent::kWidth, SampleParameterEditComponent::kHeight);
        }
        else
        {
            files = name.find("large") != std::string::npos ? kLargeFolder : kSmallFolder;
            auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
            preferences->m_sampleFileTreeLastFolder = folderOf(files).getFullPathName();
            auto browserComponent = std::make_unique<BrowserComponent>();
            browser = browserComponent.get();
            component = std::move(browserComponent);
            component->setSize(BrowserComponent::kWidth, kBrowserHeight);
            browser->getTree()->getContentsList().addChangeListener(this);
            ok = waitForRows();
        }
    }
    ~Bench() override
    {
        if (browser != nullptr)
            browser->getTree()->getContentsList().removeChangeListener(this);
        component.reset();
        if (host != nullptr)
            Application::stopHost();
    }

    void refresh() const
    {
        if (auto* listener = dynamic_cast<juce::MessageListener*>(component.get()))
            listener->handleMessage(ApplicationMessage(MessageDataChanged));
    }

    /** Until the listing's change after its scan has reached the tree's
        rows, which hear it in the same delivery. */
    bool waitForRows()
    {
        const bool listed = pumpUntil([this] { return m_scanReported; });
        m_scanReported = false;
        auto* root = browser->getTree()->getRootItem();
        return listed && root != nullptr && root->getNumSubItems() == files;
    }

    /** Message 8, until the rescan has built the rows again. */
    bool rescan()
    {
        browser->handleMessage(ApplicationMessage(MessageFileSaved));
        return waitForRows();
    }

    void paint() const
    {
        juce::Image image(juce::Image::ARGB, component->getWidth(), component->getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        component->paintEntireComponent(g, true);
    }

    bool ok = false;
    Host* host = nullptr;
    std::unique_ptr<juce::Component> component;
    BrowserComponent* browser = nullptr;
    int files = 0;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        if (!browser->getTree()->getContentsList().isStillLoading())
            m_scanReported = true;
    }

    bool m_scanReported = false;
};

void prepareEnvironment()
{
    if (std::getenv("VXGBX_BENCH_FOLDERS") != nullptr)
        return;
    GuiBench::prepareHostEnvironment("bench_panels", VXGBX_BENCH_RESOURCES);
    const juce::File root(juce::String(std::getenv("HOME")));
    setenv("VXGBX_BENCH_FOLDERS", root.getChildFile("folders").getFullPathName().toRawUTF8(), 1);
}

/** Runs one case with collection on around its measured step only. */
int measure(const std::string& name)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Bench bench(name);
    if (!bench.ok)
        return 1;
    bench.refresh(); // the first refresh after construction is not the one measured
    CALLGRIND_TOGGLE_COLLECT;
    bench.refresh();
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

/** The browser's figures over one folder, in the message thread's CPU ms. */
struct BrowserFigures
{
    bool ok = false;
    double paint = 0.0;      // best of the rounds
    double rescan = 0.0;     // message thread
    double rescanWall = 0.0; // until the rows are built again
};

BrowserFigures measureBrowser(const char* name)
{
    BrowserFigures figures;
    Bench bench(name);
    if (!bench.ok)
        return figures;
    bench.paint(); // icons are read once, then come from the cache
    for (int round = 0; round < kPaintRounds; ++round)
    {
        const double start = threadMilliseconds();
        bench.paint();
        const double elapsed = threadMilliseconds() - start;
        if (round == 0 || elapsed < figures.paint)
            figures.paint = elapsed;
    }
    const double wall = juce::Time::getMillisecondCounterHiRes();
    const double start = threadMilliseconds();
    figures.ok = bench.rescan();
    figures.rescan = threadMilliseconds() - start;
    figures.rescanWall = juce::Time::getMillisecondCounterHiRes() - wall;
    return figures;
}

/** The instructions of the main thread in one run of the case under
    callgrind; -1 on failure. */
long long instructionsOf(const juce::String& self, const juce::String& name, const juce::File& folder)
{
    const auto out = folder.getChildFile(name + ".out");
    juce::ChildProcess child;
    // Bounded: timeout ends the run, then kills it.
    const juce::StringArray command{"timeout",
                                    "-k",
                                    "10",
                                    "1800",
                                    "valgrind",
                                    "--tool=callgrind",
                                    "--collect-atstart=no",
                                    "--separate-threads=yes",
                                    "--callgrind-out-file=" + out.getFullPathName(),
                                    self,
                                    "--measure",
                                    name};
    if (!child.start(command, juce::ChildProcess::wantStdErr))
        return -1;
    const auto log = child.readAllProcessOutput();
    const auto mainThread = folder.getChildFile(name + ".out-01");
    if (!child.waitForProcessToFinish(-1) || child.getExitCode() != 0 || !mainThread.existsAsFile())
    {
        std::fprintf(stderr, "%s", log.toRawUTF8());
        return -1;
    }
    juce::StringArray lines;
    lines.addLines(mainThread.loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return -1;
}

/** The median wall time of the case's refresh with its component shown, in
    ms; -1 when not measured. */
double shownRefreshOf(const char* name)
{
    Bench bench(name);
    if (!bench.ok)
        return -1.0;
    bench.refresh(); // the first refresh after construction is not the one measured
    return GuiBench::shownTimeOf<Bench>(
        bench, [](Bench&) {}, [](Bench& b) { b.refresh(); }, *bench.component, kShownRounds);
}

void printRatioGoal(const char* goal, double limit, long long measured, long long reference,
                    const double shown[2])
{
    const double ratio =
        measured > 0 && reference > 0 ? static_cast<double>(measured) / static_cast<double>(reference) : -1.0;
    GuiBench::printGoal(goal, ratio > 0.0 && ratio <= limit,
                        GuiBench::figures("ratio %.3f (%lld vs %lld Ir); %.2f vs %.2f ms shown", ratio,
                                          measured, reference, shown[0], shown[1]),
                        70);
}
} // namespace

int main(int argc, char** argv)
{
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    prepareEnvironment();
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2]);
    const bool browserOnly = argc == 2 && std::strcmp(argv[1], "--browser") == 0;

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto out = juce::File::createTempFile("bench_panels_out");
    out.createDirectory();
    makeFolder(kLargeFolder);
    makeFolder(kSmallFolder);
    std::printf("bank header 560 x 80, sample parameter panel 560 x 123, browser 234 x %d\n", kBrowserHeight);

    const char* names[] = {"header-full", "header-empty", "panel-full", "panel-empty"};
    long long ir[4] = {};
    for (int i = 0; i < 4 && !browserOnly; ++i)
    {
        ir[i] = instructionsOf(self, names[i], out);
        if (ir[i] < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", names[i]);
    }
    out.deleteRecursively();

    BrowserFigures large, small;
    double shown[4] = {-1.0, -1.0, -1.0, -1.0};
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        large = measureBrowser("browser-large");
        small = measureBrowser("browser-small");
        for (int i = 0; i < 4 && !browserOnly; ++i)
            shown[i] = shownRefreshOf(names[i]);
    }
    folderOf(kSmallFolder).getParentDirectory().deleteRecursively();

    if (!browserOnly)
    {
        printRatioGoal("header message-1 refresh, full memory vs empty bank <= 1.1", 1.1, ir[0], ir[1],
                       shown);
        printRatioGoal("parameter panel message-1 refresh, full memory vs empty bank <= 1.1", 1.1, ir[2],
                       ir[3], shown + 2);
    }
    if (!large.ok || !small.ok)
        std::printf("browser: the listing did not complete\n");
    std::printf("%-70s %.1f ms CPU (%.1f ms wall)  %s\n",
                "browser rescan on message 8, message thread, 10,000 files <= 1000 ms", large.rescan,
                large.rescanWall, large.ok && large.rescan <= kRescanGoalMs ? "met" : "missed");
    std::printf("%-70s %.2f ms CPU (%.1f ms wall) (reported)\n",
                "browser rescan on message 8, message thread, 100 files", small.rescan, small.rescanWall);
    const double ratio = small.paint > 0.0 ? large.paint / small.paint : -1.0;
    std::printf("%-70s ratio %.3f (%.3f vs %.3f ms CPU)  %s\n",
                "browser paint of the visible rows, 10,000 files vs 100 <= 1.2", ratio, large.paint,
                small.paint, large.ok && small.ok && ratio > 0.0 && ratio <= 1.2 ? "met" : "missed");
    return 0;
}
