// Key-lit benchmark: the editor as its own process, its window shown on an X
// server of its own (Xvfb), with no audio device and the simulated
// instrument, started with a bank whose sample 0 (key C3) is a full-length
// stereo sample, 3,833,856 frames that fill the whole sample memory, and
// whose sample 2 (key D3) is empty. The editor starts on the sample page
// with the waveform editor shown and sample 0 current.
//
// A click is sent through the X server (XTest) as a hand gives it: the
// pointer is moved onto the key and rests until the window has drawn the
// key under it, then the button goes down and up. From just before the
// press, the window's image is read back from the server (XGetImage) over
// and over; the time is where it stops changing: the end of the first read
// that already shows what the window shows 600 ms after the press, when
// the clicked key is lit, the sample's panel and its waveform are drawn.
// Pixels that change while the editor is idle (a blinking button) are left
// out of the comparison. Each round clicks D3 (away from the full-length
// sample) and C3 (to it); the median of the rounds of each direction is
// judged:
//   key lit <= 30 ms.
//
//   bench_key_lit [--rounds N] [--quick]
//
// --quick measures one round and judges nothing.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "bench/app/EditorProcess.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kFullLengthStereoFrames = 3833856;
constexpr double kGoalMs = 30.0;
constexpr int kStartTimeoutSeconds = 120;
constexpr int kSettleSeconds = 3;
constexpr auto kIdleWatch = std::chrono::milliseconds(1500);
constexpr auto kAfterClick = std::chrono::milliseconds(600);
constexpr auto kRestWithoutChange = std::chrono::milliseconds(300);
constexpr auto kRestLimit = std::chrono::seconds(10);
// Window coordinates of a point low on the white keys C3 and D3: the
// content below the 20-pixel menu bar, the page at (234, 80) of it, the
// keyboard at (118, 20) of the page, its white keys 15 pixels wide and 63
// high.
constexpr int kKeyboardX = 234 + 118;
constexpr int kKeyY = 20 + 80 + 20 + 55;
constexpr int kFullLengthKeyX = kKeyboardX + 7;
constexpr int kEmptyKeyX = kKeyboardX + 15 + 7;

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

/** The window's pixels as the X server holds them, read back one picture at
    a time (through shared memory where the server offers it, so that a
    picture takes little time); pixels marked as restless are left out of
    comparisons. */
class WindowPictures
{
public:
    WindowPictures(Display* display, Window window) : m_display(display), m_window(window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        m_width = attributes.width;
        m_height = attributes.height;
        m_restless.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), false);
        if (m_width > 0 && m_height > 0 && XShmQueryExtension(display))
        {
            m_shared = XShmCreateImage(
                display, attributes.visual, static_cast<unsigned int>(attributes.depth), ZPixmap, nullptr,
                &m_segment, static_cast<unsigned int>(m_width), static_cast<unsigned int>(m_height));
            if (m_shared != nullptr)
            {
                m_segment.shmid = shmget(IPC_PRIVATE,
                                         static_cast<size_t>(m_shared->bytes_per_line) *
                                             static_cast<size_t>(m_shared->height),
                                         IPC_CREAT | 0600);
                m_segment.shmaddr = m_shared->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
                m_segment.readOnly = False;
                if (m_segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &m_segment))
                    releaseShared();
                else
                    XSync(display, False);
            }
        }
    }

    ~WindowPictures() { releaseShared(); }
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    bool isValid() const { return m_width > 0 && m_height > 0; }

    /** One picture, 32 bits a pixel; empty when the window could not be read. */
    std::vector<unsigned int> take() const
    {
        std::vector<unsigned int> pixels;
        if (m_shared != nullptr)
        {
            if (!XShmGetImage(m_display, m_window, m_shared, 0, 0, AllPlanes))
                return pixels;
            copy(m_shared, pixels);
            return pixels;
        }
        XImage* image = XGetImage(m_display, m_window, 0, 0, static_cast<unsigned int>(m_width),
                                  static_cast<unsigned int>(m_height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        copy(image, pixels);
        XDestroyImage(image);
        return pixels;
    }

    /** Whether two pictures show the same, restless pixels aside. */
    bool same(const std::vector<unsigned int>& a, const std::vector<unsigned int>& b) const
    {
        if (a.size() != b.size() || a.size() != m_restless.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && !m_restless[i])
                return false;
        return true;
    }

    /** Watches the idle window for a while and marks the pixels that change. */
    void markRestless(Clock::duration watch)
    {
        const auto first = take();
        const auto until = Clock::now() + watch;
        while (Clock::now() < until)
        {
            const auto next = take();
            for (size_t i = 0; i < next.size() && i < first.size(); ++i)
                if (next[i] != first[i])
                    m_restless[i] = true;
        }
    }

    /** Waits until the picture has not changed for the given time; false
        when that never happened within the limit. */
    bool waitForRest(Clock::duration rest, Clock::duration limit) const
    {
        auto last = take();
        auto lastChange = Clock::now();
        const auto until = lastChange + limit;
        while (Clock::now() < until)
        {
            if (Clock::now() - lastChange >= rest)
                return true;
            auto next = take();
            if (!same(next, last))
            {
                last = std::move(next);
                lastChange = Clock::now();
            }
        }
        return false;
    }

private:
    void copy(XImage* image, std::vector<unsigned int>& pixels) const
    {
        const auto width = static_cast<size_t>(m_width);
        pixels.resize(width * static_cast<size_t>(m_height));
        for (int y = 0; y < m_height; ++y)
        {
            auto* row = pixels.data() + static_cast<size_t>(y) * width;
            if (image->bits_per_pixel == 32)
                std::memcpy(row, image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line,
                            width * sizeof(unsigned int));
            else
                for (int x = 0; x < m_width; ++x)
                    row[x] = static_cast<unsigned int>(XGetPixel(image, x, y));
        }
    }

    void releaseShared()
    {
        if (m_shared == nullptr)
            return;
        if (m_segment.shmaddr != nullptr && m_segment.shmaddr != reinterpret_cast<char*>(-1))
        {
            XShmDetach(m_display, &m_segment);
            XSync(m_display, False);
            shmdt(m_segment.shmaddr);
        }
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        m_shared->data = nullptr;
        XDestroyImage(m_shared);
        m_shared = nullptr;
    }

    Display* m_display;
    Window m_window;
    int m_width = 0;
    int m_height = 0;
    std::vector<bool> m_restless;
    XShmSegmentInfo m_segment{};
    XImage* m_shared = nullptr;
};

/** Clicks the point of the window through XTest once the window has drawn
    the pointer's arrival, and returns the time from the press to the end of
    the first picture that shows what the window shows at the end; -1 when
    the click changed nothing or the window could not be read. */
double clickAndTime(Display* display, Window window, const WindowPictures& pictures, int x, int y)
{
    int screenX = 0, screenY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &screenX, &screenY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), screenX, screenY, CurrentTime);
    XSync(display, False);
    if (!pictures.waitForRest(kRestWithoutChange, kRestLimit))
        return -1.0;
    const auto before = pictures.take();

    struct Picture
    {
        Clock::time_point end;
        std::vector<unsigned int> pixels;
    };
    std::vector<Picture> taken;
    const auto press = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    while (Clock::now() - press < kAfterClick)
    {
        auto pixels = pictures.take();
        taken.push_back({Clock::now(), std::move(pixels)});
    }
    if (taken.empty() || taken.back().pixels.empty() || pictures.same(before, taken.back().pixels))
        return -1.0;
    // The first picture of the last run of pictures that equal the final one.
    size_t first = taken.size() - 1;
    while (first > 0 && pictures.same(taken[first - 1].pixels, taken.back().pixels))
        --first;
    return msSince(press, taken[first].end);
}
} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    bool quick = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    if (quick)
        rounds = 1;

    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("key-lit-bench-" + juce::String(getpid()), "", false);
    if (!root.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", root.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto bankFile = root.getChildFile("keylit.vxgbx_bank");
    {
        BankData bank;
        bank.setBankName("KEYLIT");
        auto& sample = *bank.getSampleData(0);
        sample.setSize(2, kFullLengthStereoFrames, 48000.0);
        juce::Random random(20261213);
        for (int channel = 0; channel < 2; ++channel)
        {
            float* out = sample.getWritePointer(channel);
            for (int frame = 0; frame < kFullLengthStereoFrames; ++frame)
                out[frame] = static_cast<float>(random.nextInt(65536) - 32768) / 32768.0f;
        }
        sample.modified();
        sample.setParameter(SampleData::kEndPoint, sample.getNumPublicSamples() - 1);
        if (!EditorProcess::writeBank(bankFile, bank))
        {
            std::fprintf(stderr, "cannot write the bank file\n");
            return 1;
        }
    }

    std::vector<double> toFullLength, away;
    bool measured = false;
    {
        EditorProcess::XServer server(root.getChildFile("xvfb.log").getFullPathName().toStdString());
        if (server.display.empty())
        {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        const pid_t editor = EditorProcess::startEditor(server.display, root, bankFile, {"VXGBX_NO_AUDIO=1"});
        const std::string title = "keylit";
        Display* display = XOpenDisplay(server.display.c_str());
        if (editor > 0 && display != nullptr &&
            EditorProcess::waitForWindow(server.display, editor, title, kStartTimeoutSeconds))
        {
            std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
            const auto window = static_cast<Window>(EditorProcess::findWindow(server.display, editor, title));
            WindowPictures pictures(display, window);
            if (window != 0 && pictures.isValid())
            {
                pictures.markRestless(kIdleWatch);
                measured = true;
                // One round unmeasured first: the first drawing of each
                // sample builds what later ones reuse.
                for (int round = -1; round < rounds && measured; ++round)
                {
                    const double awayMs = clickAndTime(display, window, pictures, kEmptyKeyX, kKeyY);
                    const double toMs = clickAndTime(display, window, pictures, kFullLengthKeyX, kKeyY);
                    measured = awayMs >= 0.0 && toMs >= 0.0;
                    if (round >= 0)
                    {
                        away.push_back(awayMs);
                        toFullLength.push_back(toMs);
                    }
                }
                if (!measured)
                    std::fprintf(stderr,
                                 "a click changed nothing in the window, or the window never rested\n");
            }
        }
        else
        {
            std::fprintf(stderr, "the editor's window never showed (see %s)\n",
                         root.getChildFile("editor.log").getFullPathName().toRawUTF8());
        }
        if (display != nullptr)
            XCloseDisplay(display);
        EditorProcess::end(editor);
    }
    if (!measured)
        return 1;

    const auto figures = [](const std::vector<double>& values)
    {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        char text[64];
        std::snprintf(text, sizeof(text), "%.1f ms (%.1f-%.1f)", median(values), *low, *high);
        return std::string(text);
    };
    const bool met = median(toFullLength) <= kGoalMs && median(away) <= kGoalMs;
    std::printf("editor, window shown, no audio device; a click through the X server up to the window's last "
                "change, median of %d round%s (range):\n",
                rounds, rounds == 1 ? "" : "s");
    std::printf("goal: key lit <= %.0f ms after a click: to the full-length sample %s, back %s %s\n", kGoalMs,
                figures(toFullLength).c_str(), figures(away).c_str(),
                quick ? "(not judged in a quick run)" : (met ? "met" : "missed"));
    root.deleteRecursively();
    return 0;
}
