#pragma once

#include <atomic>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <mutex>
#include <thread>

/** A window manager for tests, on connections of its own to the display: it
    shows each window that asks to be shown while it holds the server (so
    that no other client draws meanwhile, as a loaded machine keeps a program
    from painting) and keeps what the window showed at that moment. The
    screen below the windows is a colour that no window paints. What windows
    ask of their size and place is granted as asked. */
class LookingWindowManager
{
public:
    /** The colour of the screen below the windows. */
    static constexpr juce::uint32 kScreenColour = 0xff00ff;

    /** Takes the display's window management, when no other program has it,
        and handles it on a thread of its own. */
    LookingWindowManager();
    /** Gives the window management and the screen's colour back. */
    ~LookingWindowManager();
    LookingWindowManager(const LookingWindowManager&) = delete;
    LookingWindowManager& operator=(const LookingWindowManager&) = delete;

    /** False when there is no display, or another window manager runs. */
    bool isOpen() const { return m_thread.joinable(); }

    /** The windows shown so far, in the order they were shown. */
    juce::Array<unsigned long> shownWindows() const;
    /** What the window showed as it was first shown; invalid until then. */
    juce::Image shownImage(unsigned long window) const;
    /** What the window shows now; invalid when it is gone. */
    juce::Image look(unsigned long window) const;
    /** Makes the window wider by the amount while it holds the server, and
        gives the colour of the pixel in the middle of the part added. */
    juce::uint32 widenAndLook(unsigned long window, int added) const;

    /** The share of pixels of the same colour in the area that two pictures
        have in common from their top left corner (0 when one is empty). */
    static double sameShare(const juce::Image& a, const juce::Image& b);

private:
    void run();

    void* m_display = nullptr;
    void* m_lookDisplay = nullptr;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    juce::Array<unsigned long> m_order;
    std::map<unsigned long, juce::Image> m_shown;
    std::thread m_thread;
};
