/*
 * Covers the way from an installed version and a fetched document to an update notice: comparing
 * dotted versions, reading them from property lists, and searching on a background thread.
 * Property lists and answers are written to a temporary folder, so the tests know their exact
 * content. Search results reach a recorder through a listener call, and the test waits on a
 * condition variable before it looks at them. Cancelling is tested against a loopback server that
 * leaves its requests open.
 */
#include <csignal>
#include <gtest/gtest.h>

#include "library/tbx/CInstallerInfoPlistParser.h"
#include "library/tbx/CTBXLocalVersion.h"
#include "library/tbx/CTBXSearchDB.h"
#include "library/tbx/CTBXSearchXmlTree.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{
// The TemporaryFile just supplies an unused name, at which a folder is made. Since root is
// initialised from name, name must be declared first. The destructor body runs before the members
// go, so the folder is already removed when TemporaryFile cleans up.
struct TempFolder
{
    juce::TemporaryFile name;
    juce::File root = name.getFile();
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }
};

// dictBody goes in as raw XML without escaping, so callers can leave out values or reorder keys.
void writePlist(const juce::File& file, const juce::String& dictBody)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                         dictBody + "</dict>\n</plist>\n");
}

/** Records what a search hands over and lets the test wait for it. */
class ResultRecorder : public CTBXSearchDBListener
{
public:
    // Takes ownership by moving out of the caller's pointer, so the tag has to be read before the
    // move. A null element is recorded as the tag "null", which sets it apart from no call at all.
    void OnTBXSearchResultsReturned(CTBXSearchDB*, std::unique_ptr<juce::XmlElement>& element) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++calls;
        tag = element != nullptr ? element->getTagName() : juce::String("null");
        kept = std::move(element);
        m_changed.notify_all();
    }
    // The predicate also covers calls made before the wait began. There is no timeout, so n must
    // be a count the search will reach.
    void waitForCalls(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return calls >= n; });
    }

    int calls = 0;
    juce::String tag;
    std::unique_ptr<juce::XmlElement> kept;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
} // namespace

TEST(CTBXLocalVersion, ComparesDottedPartsAsNumbers)
{
    struct Row
    {
        const char* local;
        const char* latest;
        bool atLeast;
    };
    // Compared as text, "1.9" would come after "1.10"; as numbers 9 is less than 10. A missing
    // part does not make the shorter latest version newer, and the blanks and letter in " 2.0b3 "
    // must not make it older than 2.0.0.
    const Row rows[] = {
        {"1.0.1", "1.0.1", true}, {"1.0.1", "1.0.2", false}, {"1.0.1", "1.0", true},
        {"1.9", "1.10", false},   {"1.10", "1.9", true},     {" 2.0b3 ", "2.0.0", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CTBXLocalVersion::isAtLeast(row.local, row.latest), row.atLeast)
            << row.local << " vs " << row.latest;
}

TEST(CTBXLocalVersion, ReadsTheReceiptOfAPackage)
{
    TempFolder folder;
    // The receipts root is shared by all users of the class, so the old value is kept and put back
    // below.
    const auto old = CTBXLocalVersion::getReceiptsRoot();
    CTBXLocalVersion::setReceiptsRoot(folder.root.getFullPathName());
    // A receipt is looked up as name + ".pkg/Contents/Info.plist" under the root. The odd case of
    // the second key shows that key case is ignored, and the first key that it must be searched
    // for. A missing key, a broken file and a missing package all give "0.0.0".
    writePlist(folder.root.getChildFile("Editor.pkg/Contents/Info.plist"),
               "<key>CFBundleIdentifier</key><string>x</string>\n"
               "<key>cfbundleshortversionSTRING</key><string>1.0.1</string>\n");
    writePlist(folder.root.getChildFile("NoKey.pkg/Contents/Info.plist"),
               "<key>Other</key><string>9</string>\n");
    folder.root.getChildFile("Broken.pkg/Contents").createDirectory();
    folder.root.getChildFile("Broken.pkg/Contents/Info.plist").replaceWithText("<plist><dict><key>");

    EXPECT_EQ(CTBXLocalVersion::getLocalVersionString("Editor"), "1.0.1");
    EXPECT_TRUE(CTBXLocalVersion::compareWithLatest("Editor", "1.0.1"));
    EXPECT_FALSE(CTBXLocalVersion::compareWithLatest("Editor", "1.0.2"));
    EXPECT_EQ(CTBXLocalVersion::getLocalVersionString("NoKey"), "0.0.0");
    EXPECT_EQ(CTBXLocalVersion::getLocalVersionString("Broken"), "0.0.0");
    EXPECT_EQ(CTBXLocalVersion::getLocalVersionString("Missing"), "0.0.0");
    CTBXLocalVersion::setReceiptsRoot(old);
    EXPECT_EQ(CTBXLocalVersion::getLocalVersionString("Editor"), "0.0.0")
        << "no receipts under the default root";
}

TEST(CInfoPlistParser, ReadsTheVersionAndKeys)
{
    TempFolder folder;
    writePlist(folder.root.getChildFile("App/Contents/Info.plist"),
               "<key>Name</key><string>Grain</string>\n<key>Last</key>\n");
    // This parser is given the folder and finds Contents/Info.plist in it, while CInfoPlistParser
    // below takes the path of the list itself.
    const CInstallerInfoPlistParser parser(folder.root.getChildFile("App").getFullPathName());
    EXPECT_EQ(parser.getPlistVersion(), "1.0");
    EXPECT_EQ(parser.getValue("name"), "Grain");
    EXPECT_EQ(parser.getValue("Last"), "") << "a key without a value";
    EXPECT_EQ(parser.getValue("Absent"), "");
    const CInfoPlistParser missing(folder.root.getChildFile("none.plist").getFullPathName());
    EXPECT_EQ(missing.getRoot(), nullptr);
    EXPECT_EQ(missing.getPlistVersion(), "");
}

TEST(CTBXSearchDB, HandsTheDocumentOrNullToItsListeners)
{
    TempFolder folder;
    const auto document = folder.root.getChildFile("answer.xml");
    document.replaceWithText("<versions><latest>1.0.1</latest></versions>");
    {
        // Declared before the search and so destroyed after it: the search must not outlive the
        // listener it calls.
        ResultRecorder recorder;
        CTBXSearchDB search(juce::URL(document), 0);
        search.AddListener(&recorder);
        search.Search("editor");
        recorder.waitForCalls(1);
        search.Stop();
        EXPECT_EQ(recorder.tag, "versions");
        ASSERT_NE(recorder.kept, nullptr);
        EXPECT_EQ(recorder.kept->getChildElementAllSubText("latest", {}), "1.0.1");
    }
    {
        ResultRecorder recorder;
        CTBXSearchDB search(juce::URL(folder.root.getChildFile("missing.xml")), 0);
        search.AddListener(&recorder);
        search.Search({});
        recorder.waitForCalls(1);
        EXPECT_EQ(recorder.tag, "null");
    }
}

TEST(CTBXSearchDB, SearchWhileRunningRestartsAndStopCancelsAnOpenRequest)
{
    // A cancel closes a connection the test server may still write to: its
    // write must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // A loopback listener of our own that accepts and never answers.
    juce::StreamingSocket server;
    // Port 0 lets the system pick a free port, which getBoundPort then reports.
    ASSERT_TRUE(server.createListener(0, "127.0.0.1"));
    const int port = server.getBoundPort();
    ResultRecorder recorder;
    {
        // The accepted connections outlive the search, so that only the cancel can end its requests.
        std::unique_ptr<juce::StreamingSocket> first, second;
        CTBXSearchDB search(juce::URL("http://127.0.0.1:" + juce::String(port) + "/versions"), 0);
        search.AddListener(&recorder);
        search.Search("first");
        // Waiting for the connection makes sure the first request is really open when the second
        // search cancels it.
        first.reset(server.waitForNextConnection());
        ASSERT_NE(first, nullptr);
        search.Search("second"); // cancels the first request and joins before starting again
        second.reset(server.waitForNextConnection());
        ASSERT_NE(second, nullptr);
        const juce::String expected = "GET /versions?q=second";
        // Zeroed and longer than the 22 characters read, so the text is terminated when it is
        // turned into a string.
        char request[64] = {};
        ASSERT_EQ(second->read(request, expected.length(), true), expected.length());
        EXPECT_EQ(juce::String(request), expected);
    } // destruction cancels the second request and joins
    EXPECT_EQ(recorder.calls, 0) << "cancelled searches hand nothing over";
}

TEST(CTBXSearchXmlTree, LeavesTheSearchToSubclasses)
{
    struct NamedSearch : CTBXSearchXmlTree
    {
        NamedSearch() : CTBXSearchXmlTree("text", 3) {}
        // Needed to make the class concrete; the thread is not started here.
        void run() override {}
        void Search(const juce::String& text) override { m_text = text; }
        juce::String text() const { return m_text; }
    };
    NamedSearch search;
    CTBXSearchXmlTreeListener listener;
    search.AddListener(&listener);
    search.Search("other");
    EXPECT_EQ(search.text(), "other");
    EXPECT_EQ(search.getThreadName(), "CTBXSearchXmlTree");
}
