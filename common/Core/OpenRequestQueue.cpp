#include "common/Core/OpenRequestQueue.h"

OpenRequestQueue::OpenRequestQueue(std::function<bool()> canOpen, std::function<void(const juce::File&)> open)
    : m_canOpen(std::move(canOpen)), m_open(std::move(open))
{
}

OpenRequestQueue::~OpenRequestQueue()
{
    cancelPendingUpdate();
}

void OpenRequestQueue::add(const juce::File& file)
{
    m_files.push_back(file);
    triggerAsyncUpdate();
}

void OpenRequestQueue::resume()
{
    if (!m_files.empty())
        triggerAsyncUpdate();
}

void OpenRequestQueue::clear()
{
    m_files.clear();
    cancelPendingUpdate();
}

void OpenRequestQueue::handleAsyncUpdate()
{
    // A file being opened may run a dialog's own message loop; the next one
    // waits until it has returned.
    if (m_opening || m_files.empty() || !m_canOpen())
        return;
    const auto file = m_files.front();
    m_files.pop_front();
    {
        const juce::ScopedValueSetter<bool> opening(m_opening, true);
        m_open(file);
    }
    // Behind the messages the file's opening posted.
    if (!m_files.empty())
        triggerAsyncUpdate();
}
