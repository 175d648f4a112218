#pragma once

#include "library/tbx/CTBXSearchDB.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The update notice: queries the service in the background, and once the
    answer has come compares the latest version with the local one and may
    offer the download page in an alert. Nothing in the program creates one. */
class CTBXAutoUpdates : public CTBXSearchDBListener, public juce::DeletedAtShutdown, public juce::Timer
{
public:
    /** The version every answer is taken to name. */
    static constexpr const char* kLatestVersion = "1.0.1";

    CTBXAutoUpdates(const juce::URL& serviceUrl, const juce::String& localVersion,
                    const juce::URL& downloadPage = {});
    ~CTBXAutoUpdates() override;

    void OnTBXSearchResultsReturned(CTBXSearchDB* db, std::unique_ptr<juce::XmlElement>& element) override;
    void timerCallback() override;

    bool HasResult() const;
    CTBXSearchDB& GetSearch() { return m_search; }

protected:
    /** Shows the alert and returns its result: 1 Download, 2 Cancel. */
    virtual int ShowAlert(const juce::String& latestVersion);
    /** Opens the download page in the default browser; nothing when no page is configured. */
    virtual void OpenDownloadPage();

private:
    CTBXSearchDB m_search;
    juce::String m_localVersion;
    juce::URL m_downloadPage;
    mutable juce::CriticalSection m_resultLock;
    std::unique_ptr<juce::XmlElement> m_result;
};
