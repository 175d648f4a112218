/*
 * Gives the transfer job tests a fixture that puts a real data center and undo history behind the
 * session manager, and small helpers to run a job and read its result. SetUp points the
 * process-wide action and transfer environments at recorders in the fixture, so that a job's
 * notices, broadcasts and player resets end up in fields a test can compare. runJob drives a job
 * to its relayed end, and the wire log helpers turn the exchanges into short strings. TearDown has
 * to undo this in a fixed order, because the hooks refer to the fixture itself.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/UndoableBankEdits.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/UsbSession/TransferEnvironment.h"
#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"
#include "tests/UsbSession/Bytes.h"
#include "tests/UsbSession/SessionTestSupport.h"

/** Helpers of the transfer job tests: a data center with its own undo history
    behind the session manager and the simulated instrument, with recorders in
    place of the notices and the player. */
namespace transfertest
{
using namespace sessiontest;
using usbtest::Bytes;
using usbtest::toBytes;

/** How one job ended, as the manager relayed it. */
struct Outcome
{
    // A default Outcome is a failure without keys. As detail_ defaults to empty, Outcome{false,
    // {}} stands for a job that ended without success and without any error, as a cancelled one
    // does.
    Outcome() = default;
    Outcome(bool result_, juce::String key_, juce::String detail_ = {})
        : result(result_), key(std::move(key_)), detail(std::move(detail_))
    {
    }

    bool result = false;
    juce::String key;
    juce::String detail;

    bool operator==(const Outcome& o) const
    {
        return result == o.result && key == o.key && detail == o.detail;
    }
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Outcome. A failure
// without a detail prints as false 'Error_UsbTimeout'; a detail follows in its own quotes.
inline std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    os << (o.result ? "true" : "false") << " '" << o.key << "'";
    return o.detail.isEmpty() ? os : os << " '" << o.detail << "'";
}

/** The rule, firing first on the n-th matching message. */
inline Rule nth(Rule rule, int occurrence)
{
    // The rule came in by value, so the caller's own copy keeps its occurrence.
    rule.occurrence = occurrence;
    return rule;
}

// Its hooks capture this, so they must be replaced in the environments before the fixture goes
// away.
class TransferFixture : public ManagerFixture
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        CTBXSingleton<CTBXClipboard>::CreateInstance()->setStore(std::make_unique<ClipboardFileStore>());
        dataCenter = std::make_unique<DataCenter>(nullptr);
        dataCenter->setEdits(std::make_unique<UndoableBankEdits>());
        auto& e = ActionEnvironment::get();
        // The pointer is fetched at each call and not stored, so the hook follows whatever
        // dataCenter holds at that moment.
        e.getDataCenter = [this] { return dataCenter.get(); };
        e.getUndoManager = [this] { return &undo; };
        e.sendParameterChange = [](int, int, int) {};
        e.isParameterChangeEnabled = [] { return false; };
        e.sampleChanged = [this](int n) { sampleChanged.push_back(n); };
        e.setSampleNotice = [this](int n, bool on) { setNotice(n, on); };
        e.setPatternNotice = [this](bool on) { patternNotice = on; };
        e.broadcastDataChanged = [this] { ++dataChangedMessages; };
        auto& t = TransferEnvironment::get();
        // Counted apart from setNotice, so a test can tell one clear of everything from notices
        // turned off singly.
        t.clearTransmitNotices = [this]
        {
            for (auto& n : sampleNotices)
                n = false;
            patternNotice = false;
            ++noticeClears;
        };
        t.resetCurrentSampleToPlayer = [this](bool) { ++playerResets; };
        // Opened last, when the hooks are in place. A failure here makes GoogleTest skip the test
        // body.
        ASSERT_TRUE(manager->openUsbPort());
    }

    void TearDown() override
    {
        // The manager goes first, as a job still running could call the hooks. Messages already
        // queued are then delivered while the hooks and the data center exist, and after that the
        // defaults return. The undo history is emptied before the data center whose edits it
        // records.
        manager.reset();
        pumpPending();
        TransferEnvironment::restoreDefaults();
        ActionEnvironment::restoreDefaults();
        undo.clearUndoHistory();
        dataCenter.reset();
        CTBXSingleton<CTBXClipboard>::DestroyInstance();
        ManagerFixture::TearDown();
    }

    void setNotice(int n, bool on)
    {
        // Numbers outside 0 to 35 are ignored, so -1 or 36 cannot write past the array.
        if (n >= 0 && n < 36)
            sampleNotices[static_cast<size_t>(n)] = on;
    }

    void setAllNotices(bool on)
    {
        for (auto& n : sampleNotices)
            n = on;
        patternNotice = on;
    }

    /** Starts the job through the manager and waits for its relayed end. */
    Outcome runJob(std::unique_ptr<UsbSession> job)
    {
        // Old events are dropped so that the wait below sees this job's end. Unlike cancelAt, a
        // job that does not start counts as a test failure here.
        listener.clear();
        auto* raw = job.get();
        if (!manager->startSession(std::move(job)))
        {
            ADD_FAILURE() << "the job did not start";
            return {false, "not started"};
        }
        EXPECT_TRUE(pumpUntil([&] { return listener.ended(); }));
        pumpPending();
        const auto events = listener.events();
        return {!events.empty() && events.back().result, raw->getErrorMessageKey(), raw->getErrorDetailKey()};
    }

    /** The host's messages since the last clear, without the device inquiries
        and the instrument's answers: ">SampleHeaderDump(s3) >raw(8)". */
    juce::String hostSide() const
    {
        juce::StringArray host;
        // Splitting at spaces makes each exchange one token; those of the host start with ">".
        host.addTokens(instrument->getWireLog().getExchanges(), " ", "");
        juce::StringArray kept;
        for (const auto& e : host)
            if (e.startsWith(">") && !e.startsWith(">DeviceInquiryRequest"))
                kept.add(e);
        return kept.joinIntoString(" ");
    }

    /** Every exchange since the last clear, without the device inquiries. */
    juce::String exchanges() const
    {
        juce::StringArray all;
        all.addTokens(instrument->getWireLog().getExchanges(), " ", "");
        juce::StringArray kept;
        // Matches anywhere in the token, so both the inquiry and its answer are left out.
        for (const auto& e : all)
            if (!e.contains("DeviceInquiry"))
                kept.add(e);
        return kept.joinIntoString(" ");
    }

    // Compares whole tokens, arguments included, so ">LeaveBankDumpMode(v8=1)" does not count the
    // same message with another value.
    int count(const juce::String& exchange) const
    {
        juce::StringArray all;
        all.addTokens(instrument->getWireLog().getExchanges(), " ", "");
        int n = 0;
        for (const auto& e : all)
            n += e == exchange ? 1 : 0;
        return n;
    }

    void expectNoViolations() const
    {
        EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty())
            << instrument->getWireLog().getViolations().joinIntoString("; ");
    }

    /** The progress values the manager relayed. */
    std::vector<double> progressValues() const
    {
        std::vector<double> values;
        for (const auto& e : listener.events())
            if (e.kind == 'p')
                values.push_back(e.progress);
        return values;
    }

    BankData& currentBank() { return *dataCenter->getCurrentBank(); }

    // Keeps up to 10000000 units and at least one transaction, so edits made by a test are not
    // pushed out of the history.
    juce::UndoManager undo{10000000, 1};
    std::unique_ptr<DataCenter> dataCenter;
    std::vector<int> sampleChanged;
    std::array<bool, 36> sampleNotices{};
    // Empty until the first pattern notice, which tells "never set" from "turned off".
    std::optional<bool> patternNotice;
    int dataChangedMessages = 0;
    int noticeClears = 0;
    int playerResets = 0;
};
} // namespace transfertest
