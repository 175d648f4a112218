/*
 * Carries one update check from construction to the alert. The constructor registers as listener,
 * starts the search and a one-second timer. The search callback only stores the answer under
 * m_resultLock; the timer callback finds it there and does the version comparison and the alert. A
 * null answer stops the timer, which ends the check without an alert.
 */
#include "library/tbx/gui/CTBXAutoUpdates.h"

#include "library/tbx/CTBXLocalVersion.h"

CTBXAutoUpdates::CTBXAutoUpdates(const juce::URL& serviceUrl, const juce::String& localVersion,
                                 const juce::URL& downloadPage)
    : m_search(serviceUrl, 0), m_localVersion(localVersion), m_downloadPage(downloadPage)
{
    m_search.AddListener(this);
    m_search.Search({});
    startTimer(1000);
}

CTBXAutoUpdates::~CTBXAutoUpdates()
{
    stopTimer();
    m_search.Stop();
}

void CTBXAutoUpdates::OnTBXSearchResultsReturned(CTBXSearchDB*, std::unique_ptr<juce::XmlElement>& element)
{
    if (element != nullptr)
    {
        const juce::ScopedLock lock(m_resultLock);
        m_result = std::move(element);
    }
    else
    {
        stopTimer();
    }
}

bool CTBXAutoUpdates::HasResult() const
{
    const juce::ScopedLock lock(m_resultLock);
    return m_result != nullptr;
}

void CTBXAutoUpdates::timerCallback()
{
    if (!HasResult())
        return;
    // Stopped before the alert, whose modal loop goes on dispatching messages: with the result
    // still set, a running timer would come back here and open a second alert.
    stopTimer();
    const juce::String latest = kLatestVersion;
    if (CTBXLocalVersion::isAtLeast(m_localVersion, latest))
        return;
    if (ShowAlert(latest) == 1)
        OpenDownloadPage();
}

int CTBXAutoUpdates::ShowAlert(const juce::String& latestVersion)
{
    const juce::MessageManagerLock lock;
    juce::AlertWindow window(
        "AutoUpdates", latestVersion + " is available. Open the download page to get the latest version.",
        juce::MessageBoxIconType::NoIcon);
    window.setName("Found the latest version");
    window.addButton("Download", 1);
    window.addButton("Cancel", 2);
    return window.runModalLoop();
}

void CTBXAutoUpdates::OpenDownloadPage()
{
    if (!m_downloadPage.isEmpty())
        m_downloadPage.launchInDefaultBrowser();
}
