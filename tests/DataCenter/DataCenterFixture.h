/*
 * Prepares a data center whose effects on the outside can be counted and compared. SetUp replaces
 * the callbacks of the shared ActionEnvironment with lambdas that write into the fixture's public
 * members; a test then edits through dc() and looks at those records. TearDown takes everything
 * apart in an order that leaves no callback pointing at a destroyed object.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/UndoableBankEdits.h"
#include "common/DataCenter/DataCenter.h"
#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace datacentertest
{
/** One parameter change sent to the instrument. */
struct Send
{
    int group;
    int subId;
    int value;

    bool operator==(const Send& other) const
    {
        return group == other.group && subId == other.subId && value == other.value;
    }
};

// Lets GoogleTest print a Send in failure messages, for example (1, 2, 3). It is found by argument
// lookup because it is in the namespace of Send.
inline std::ostream& operator<<(std::ostream& os, const Send& s)
{
    return os << "(" << s.group << ", " << s.subId << ", " << s.value << ")";
}

/** A data center with its own undo history and clipboard, and an action
    environment that records what goes out of the data instead of sending
    it anywhere. */
class DataCenterFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The singleton needs a store before a private format can be copied or pasted.
        CTBXSingleton<CTBXClipboard>::CreateInstance()->setStore(std::make_unique<ClipboardFileStore>());
        m_dataCenter = std::make_unique<DataCenter>(nullptr);
        m_dataCenter->setEdits(std::make_unique<UndoableBankEdits>());
        // The environment is shared by the whole process and the lambdas below capture this
        // fixture, so they must not outlive it.
        auto& e = ActionEnvironment::get();
        e.getDataCenter = [this] { return m_dataCenter.get(); };
        e.getUndoManager = [this] { return &m_undo; };
        e.sendParameterChange = [this](int g, int s, int v) { sends.push_back({g, s, v}); };
        e.isParameterChangeEnabled = [this] { return parameterChangeEnabled; };
        e.transmitEffectLater = [this] { ++effectTransmits; };
        e.sampleChanged = [this](int n) { sampleChanged.push_back(n); };
        e.sampleParameterChanged = [this](int n) { sampleParameterChanged.push_back(n); };
        e.getCurrentSampleNumber = [this] { return currentSample; };
        e.clearSampleSelection = [this] { ++selectionClears; };
        e.setSampleNotice = [this](int n, bool on) { sampleNotices[n] = on; };
        e.getSampleNotice = [this](int n)
        {
            // Uses find because operator[] would add an entry. A sample without a recorded notice
            // counts as off.
            const auto found = sampleNotices.find(n);
            return found != sampleNotices.end() && found->second;
        };
        e.setPatternNotice = [this](bool on) { patternNotice = on; };
        e.broadcastDataChanged = [this] { ++dataChangedMessages; };
        e.showWarning = [this](const juce::String& key) { warnings.add(key); };
    }

    void TearDown() override
    {
        // The callbacks go first, since they reach into this fixture. The undo history is cleared
        // while the data center its actions edited still exists.
        ActionEnvironment::restoreDefaults();
        m_undo.clearUndoHistory();
        m_dataCenter.reset();
        CTBXSingleton<CTBXClipboard>::DestroyInstance();
    }

    // Empties the records only. The undo history, the data, currentSample and
    // parameterChangeEnabled keep their state, so a test can call this between two steps.
    void clearRecords()
    {
        sends.clear();
        sampleChanged.clear();
        sampleParameterChanged.clear();
        selectionClears = 0;
        sampleNotices.clear();
        patternNotice.reset();
        dataChangedMessages = 0;
        warnings.clear();
        effectTransmits = 0;
    }

    DataCenter& dc() { return *m_dataCenter; }

    // Keeps up to 10000000 units of history, and at least one transaction even if that one is
    // larger.
    juce::UndoManager m_undo{10000000, 1};
    std::unique_ptr<DataCenter> m_dataCenter;

    std::vector<Send> sends;
    std::vector<int> sampleChanged;
    std::vector<int> sampleParameterChanged;
    int selectionClears = 0;
    std::map<int, bool> sampleNotices;
    // Empty means that no notice was set at all, which differs from a notice switched off.
    std::optional<bool> patternNotice;
    int dataChangedMessages = 0;
    juce::StringArray warnings;
    int effectTransmits = 0;
    // These two are inputs: a test sets them, and the environment's callbacks return them to the
    // code under test.
    bool parameterChangeEnabled = true;
    int currentSample = 0;
};
} // namespace datacentertest
