// The browser's double click on a bank file while the bank holds changes,
// headless: the discard question is answered "Yes", the save's message 8
// arrives while a box of the load is open, and the rescan it starts rebuilds
// the rows the double click came from. Built in the sanitizer builds too.

#include <deque>
#include <functional>
#include <vector>

#include "common/GUI/Main/BrowserComponent.h"
#include "common/GUI/Main/CustomFileListTreeItem.h"
#include "tests/Core/FileManagerFixture.h"

namespace
{
/** The strict runner, with the message loop that a real box runs while it is
    open: the messages queued before it are delivered, and so are those that
    follow from them, until what the box waits for (if anything) holds. */
class MessageLoopRunner : public vxtest::StrictModalRunner
{
public:
    std::deque<std::function<bool()>> waits; // one per box, in order
    std::function<int()> rows = [] { return 0; };
    std::vector<int> rowsSeen; // by each box, after its loop

    int runBox(const ModalBox& box) override
    {
        vxtest::pumpPostedMessages();
        if (!waits.empty())
        {
            if (waits.front())
                vxtest::pumpUntil(waits.front());
            waits.pop_front();
        }
        rowsSeen.push_back(rows());
        return StrictModalRunner::runBox(box);
    }
};

class BrowserLoad : public vxtest::FileManagerFixture
{
protected:
    void SetUp() override
    {
        FileManagerFixture::SetUp();
        writeBankFile("other.vxgbx_bank", "OTHER");
        folder.getChildFile("broken.vxgbx_bank").replaceWithText("not a bank");
        folder.getChildFile("sub").createDirectory();
        preferences->m_sampleFileTreeLastFolder = folder.getFullPathName();
        preferences->m_sampleFileTreeAutoPreview = false;
        browser = std::make_unique<BrowserComponent>();
        browser->setSize(BrowserComponent::kWidth, 400);
        ASSERT_TRUE(vxtest::pumpUntil([this] { return listed() && rowCount() == 3; })) << rowCount();
        loop.rows = [this] { return rowCount(); };
        takeMessages();
    }
    void TearDown() override
    {
        browser.reset();
        FileManagerFixture::TearDown();
    }

    bool listed() const
    {
        auto* tree = browser->getTree();
        return tree != nullptr && !tree->getContentsList().isStillLoading();
    }
    int rowCount() const
    {
        auto* tree = browser->getTree();
        return tree != nullptr && tree->getRootItem() != nullptr ? tree->getRootItem()->getNumSubItems() : -1;
    }
    /** The rows were built again after the save, with its file. */
    bool savedFileListed() const { return rowCount() == 4 && row("saved.vxgbx_bank") != nullptr; }
    vxgbx::CustomFileListTreeItem* row(const juce::String& name) const
    {
        auto* root = browser->getTree()->getRootItem();
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<vxgbx::CustomFileListTreeItem*>(root->getSubItem(i));
                item != nullptr && item->getFile().getFileName() == name)
                return item;
        return nullptr;
    }

    std::unique_ptr<BrowserComponent> browser;
    MessageLoopRunner loop;
};

TEST_F(BrowserLoad, SaveAnsweredYesWhileABankFileLoads)
{
    struct Case
    {
        const char* file;
        juce::String bankName; // afterwards
        int boxes;             // the question, and a warning for a damaged file
    };
    const Case cases[] = {{"broken.vxgbx_bank", "EDITED", 2}, {"other.vxgbx_bank", "OTHER", 1}};
    for (const auto& c : cases)
    {
        const auto saved = folder.getChildFile("saved.vxgbx_bank");
        saved.deleteFile();
        bank().setBankName("EDITED");
        dataCenter->setSavedFile(saved);
        dataCenter->setModified(true);
        loop.rowsSeen.clear();
        loop.clearCalls();
        loop.answerBox(1); // "Yes": save first
        loop.waits = {nullptr};
        if (c.boxes == 2)
        {
            loop.answerBox(1); // the damaged file's warning, open until the rescan shows the saved file
            loop.waits.push_back([this] { return savedFileListed(); });
        }

        // The double click as the tree reports it, from the row itself.
        auto* item = row(c.file);
        ASSERT_NE(item, nullptr) << c.file;
        item->setSelected(true, true);
        item->itemDoubleClicked(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, browser.get(), browser.get(),
                                                 juce::Time::getCurrentTime(), {},
                                                 juce::Time::getCurrentTime(), 2, false));
        EXPECT_TRUE(loop.calls().empty()) << "nothing is asked inside the tree's callback";

        ASSERT_TRUE(vxtest::pumpUntil([&] { return loop.boxes().size() == static_cast<size_t>(c.boxes); }))
            << c.file;
        vxtest::pumpPostedMessages();
        EXPECT_TRUE(saved.existsAsFile()) << c.file;
        EXPECT_EQ(bank().getBankName(), c.bankName) << c.file;
        EXPECT_FALSE(dataCenter->isModified()) << c.file;
        ASSERT_EQ(loop.rowsSeen.size(), static_cast<size_t>(c.boxes)) << c.file;
        if (c.boxes == 2)
        {
            EXPECT_EQ(loop.rowsSeen[1], 4) << "the saved file is listed while the warning is open";
        }
        // The rows the double click came from are gone; the new ones work.
        ASSERT_TRUE(vxtest::pumpUntil([this] { return savedFileListed(); })) << c.file;
        ASSERT_NE(row(c.file), nullptr) << c.file;
    }
}
} // namespace
