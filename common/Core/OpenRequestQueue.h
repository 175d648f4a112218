#pragma once

#include <deque>
#include <functional>
#include <juce_events/juce_events.h>

/** The files the editor was asked to open, opened one after another.

    Each file is opened from a message of its own, posted behind whatever the
    file before it posted (a sample import runs from such a message), and only
    while no modal dialog is showing: the owner calls resume() when a dialog
    has closed. Nothing runs while the queue waits. Message thread only. */
class OpenRequestQueue : private juce::AsyncUpdater
{
public:
    /** canOpen tells whether a file may be opened now; open opens one. */
    OpenRequestQueue(std::function<bool()> canOpen, std::function<void(const juce::File&)> open);
    ~OpenRequestQueue() override;
    OpenRequestQueue(const OpenRequestQueue&) = delete;
    OpenRequestQueue& operator=(const OpenRequestQueue&) = delete;

    /** Adds a file at the end; it is opened once those before it are. */
    void add(const juce::File& file);
    /** Tries the next file again, from a message: a dialog has closed. */
    void resume();
    /** Drops every file not opened yet. */
    void clear();

    int size() const { return static_cast<int>(m_files.size()); }

private:
    void handleAsyncUpdate() override;

    std::function<bool()> m_canOpen;
    std::function<void(const juce::File&)> m_open;
    std::deque<juce::File> m_files;
    bool m_opening = false;
};
