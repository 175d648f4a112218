// The sample page on the running Host, headless: what it takes from drags
// and file drops, the waveform editor shown and hidden, the layout, and the
// four sample commands.

#include "common/Core/Utilities.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"
#include "tests/GUI/SamplePage/SamplePageFixture.h"

namespace
{
// Holds the page on its own, without a window around it, and calls its drag, layout and command
// methods directly. Anything that needs the main window has to create it in the test.
class SampleEdit : public vxtest::SamplePageFixture
{
protected:
    void SetUp() override
    {
        SamplePageFixture::SetUp();
        // Must be set before the page is built, because the constructor decides from it whether
        // the waveform editor is shown.
        preferences->m_showWaveformEditor = false;
        page = std::make_unique<SampleEditComponent>();
        page->setVisible(true);
        takeMessages();
    }
    void TearDown() override
    {
        // The page goes before the base fixture takes down what the page works on.
        page.reset();
        SamplePageFixture::TearDown();
    }

    // Searches direct children by component name and gives null when there is none, as for
    // "waveform edit" while the editor is hidden.
    juce::Component* child(const juce::String& name) const
    {
        for (auto* c : page->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    // Asks the page afresh on each call, so a change of modal, menu or overlay state shows without
    // any command manager update.
    bool isActive(int id) const
    {
        juce::ApplicationCommandInfo info(id);
        page->getCommandInfo(id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // Calls perform() directly, past the command manager and its check of the disabled flag. The
    // result is false for a command the page does not handle.
    bool run(int id) const { return page->perform(juce::ApplicationCommandTarget::InvocationInfo(id)); }

    std::unique_ptr<SampleEditComponent> page;
};

TEST_F(SampleEdit, TakesOnlyExistingSampleAndAudioFiles)
{
    // A directory with an audio extension: the name alone must not be enough.
    auto folderItem = folder.getChildFile("sounds.wav");
    folderItem.createDirectory();
    // Written and then deleted, which leaves a fitting name with no file behind it.
    const auto gone = writeFile("gone.vxgbx_sample");
    gone.deleteFile();
    struct Case
    {
        juce::File file;
        bool taken;
    };
    const Case cases[] = {{writeFile("one.vxgbx_sample"), true},
                          {writeAudio("two.wav", 100), true},
                          {writeAudio("three.aif", 100), true},
                          {writeFile("bank.vxgbx_bank"), false},
                          {writeFile("all.vxgbx_all"), false},
                          {writeFile("patterns.vxgbx_seq"), false},
                          {writeFile("global.vxgbx_glob"), false},
                          {writeFile("song.mid"), false},
                          {writeFile("notes.txt"), false},
                          {folderItem, false},
                          {gone, false}};
    for (const auto& c : cases)
    {
        const auto name = c.file.getFileName();
        vxtest::DraggedFile item(c.file);
        const juce::DragAndDropTarget::SourceDetails browser("SampleFileTreeDrag", &item, {});
        const juce::DragAndDropTarget::SourceDetails other("OtherDrag", &item, {});
        EXPECT_EQ(page->isInterestedInDragSource(browser), c.taken) << name;
        EXPECT_FALSE(page->isInterestedInDragSource(other)) << name << ": not the browser's drag";
        EXPECT_EQ(page->isInterestedInFileDrag({c.file.getFullPathName()}), c.taken) << name;
        // With a bank file in front, the list is taken exactly when the second file fits, so the
        // page has to look beyond the first entry.
        EXPECT_EQ(page->isInterestedInFileDrag(
                      {writeFile("b.vxgbx_bank").getFullPathName(), c.file.getFullPathName()}),
                  c.taken)
            << name << " second in the list";
    }
}

TEST_F(SampleEdit, ADropOfSeveralFilesLoadsTheFirstSampleFileOnly)
{
    host->changeCurrentSample(6);
    takeMessages();
    runner.answerProgress();
    page->filesDropped({writeFile("bank.vxgbx_bank").getFullPathName(),
                        writeAudio("middle.wav", 3000).getFullPathName(),
                        writeAudio("last.aif", 5000).getFullPathName()},
                       10, 10);
    // The load does not have to be finished when filesDropped() returns, so the test pumps until
    // sample 6 has data.
    ASSERT_TRUE(vxtest::pumpUntil([this] { return sampleAt(6).getNumSamples() > 0; }));
    takeMessages();
    // The lengths tell the files apart: 3000 frames end at 2999, whereas the AIFF file with its
    // 5000 would end at 4999.
    EXPECT_EQ(sampleAt(6).getParameter(SampleData::kEndPoint), 2999) << "the WAVE file's frames";
    EXPECT_EQ(runner.calls().size(), 1u) << "one load, no warning";

    // Nothing to load: nothing happens.
    runner.clearCalls();
    page->filesDropped({writeFile("bank2.vxgbx_bank").getFullPathName()}, 10, 10);
    takeMessages();
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(SampleEdit, TheEditorIsShownOnceAndHiddenOnce)
{
    EXPECT_FALSE(page->isWaveformEditComponentShowing());
    page->hideWaveformEditComponent();
    // The two children that stay are the sample selector and the parameter panel. Hiding an editor
    // that is not there must leave them alone.
    EXPECT_EQ(page->getNumChildComponents(), 2);
    page->showWaveformEditComponent();
    auto* editor = page->getWaveformEdit();
    page->showWaveformEditComponent();
    // The same pointer shows that a second call keeps the editor instead of building another.
    EXPECT_EQ(page->getWaveformEdit(), editor);
    EXPECT_EQ(page->getNumChildComponents(), 3);
    EXPECT_EQ(page->getIndexOfChildComponent(editor), 0) << "behind its siblings";
    page->hideWaveformEditComponent();
    page->hideWaveformEditComponent();
    EXPECT_FALSE(page->isWaveformEditComponentShowing());
    EXPECT_EQ(page->getNumChildComponents(), 2);

    preferences->m_showWaveformEditor = true;
    // A second page is needed, as the preference takes effect at construction.
    SampleEditComponent withEditor;
    EXPECT_TRUE(withEditor.isWaveformEditComponentShowing()) << "after the preference";
}

TEST_F(SampleEdit, PanelsStackFromTheTop)
{
    page->showWaveformEditComponent();
    // The upper panels keep their heights, 101 + 123 = 224, and the editor takes the rest: 116
    // pixels at height 340 and 236 at 460.
    for (const int height : {340, 460})
    {
        page->setSize(560, height);
        EXPECT_EQ(child("sample select")->getBounds(), juce::Rectangle<int>(0, 0, 560, 101)) << height;
        EXPECT_EQ(child("sample parameter edit")->getBounds(), juce::Rectangle<int>(0, 101, 560, 123))
            << height;
        EXPECT_EQ(child("waveform edit")->getBounds(), juce::Rectangle<int>(0, 224, 560, height - 224))
            << height;
    }
}

TEST_F(SampleEdit, TheFourSampleCommandsCarryTheirNamesAndFollowTheMenuState)
{
    juce::Array<juce::CommandID> ids;
    page->getAllCommands(ids);
    EXPECT_EQ(ids, juce::Array<juce::CommandID>({17, 18, 19, 20}));
    const char* keys[] = {"Command_Name_Edit_CutSample", "Command_Name_Edit_CopySample",
                          "Command_Name_Edit_PasteSample", "Command_Name_Edit_ClearSample"};
    // The ids run without gaps, so id - 17 is the index into `keys`; the order of the names has to
    // follow the ids.
    for (int id = 17; id <= 20; ++id)
    {
        juce::ApplicationCommandInfo info(id);
        page->getCommandInfo(id, info);
        EXPECT_EQ(info.shortName, getLocalizedString(keys[id - 17]));
        EXPECT_NE(info.shortName, juce::String(keys[id - 17])) << "a localised text";
        EXPECT_EQ(info.categoryName, getLocalizedString("Command_Category_Edit"));
        EXPECT_TRUE(info.description.isEmpty());
        EXPECT_TRUE(info.defaultKeypresses.isEmpty());
        EXPECT_TRUE(isActive(id));
    }
    // Commands the page does not know go on to this target, which is why 21, one past the last, is
    // not performed here.
    EXPECT_EQ(page->getNextCommandTarget(), actions);
    EXPECT_FALSE(run(21));

    const auto allDisabled = [this]
    {
        for (int id = 17; id <= 20; ++id)
            if (isActive(id))
                return false;
        return true;
    };
    // Each blocking state is undone before the next is set, so every check has a single cause for
    // the disabled commands.
    ASSERT_TRUE(controller->openModalDialog());
    EXPECT_TRUE(allDisabled()) << "modal flag";
    controller->closeModalDialog();
    actions->setMenuEnable(false);
    EXPECT_TRUE(allDisabled()) << "menu flag";
    actions->setMenuEnable(true);

    // The about overlay is shown by the main window, which this fixture does not create by itself.
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    vxtest::pumpPostedMessages();
    controller->showAboutComponent();
    ASSERT_TRUE(controller->isOverlayComponentShowing());
    EXPECT_TRUE(allDisabled()) << "overlay";
    controller->hideAboutComponent();
    EXPECT_TRUE(isActive(17));
}

TEST_F(SampleEdit, CopyThenPasteOntoAnotherSampleIsOnePasteStep)
{
    fillSample(3, 1200, "THREE");
    host->changeCurrentSample(3);
    takeMessages();
    EXPECT_TRUE(run(18));
    EXPECT_EQ(undoSteps(), 0) << "a copy changes nothing";
    host->changeCurrentSample(7);
    takeMessages();
    EXPECT_TRUE(run(19));
    takeMessages();
    EXPECT_EQ(undoDescriptions(), juce::StringArray("PasteSample"));
    EXPECT_EQ(sampleAt(7).getSampleName(), "THREE");
    // fillSample() allocates one frame more than it is asked for, so 1200 gives 1201, and the
    // paste must keep that size.
    EXPECT_EQ(sampleAt(7).getNumSamples(), 1201);

    EXPECT_TRUE(run(20));
    EXPECT_EQ(sampleAt(7).getNumSamples(), 0);
    host->changeCurrentSample(3);
    EXPECT_TRUE(run(17));
    EXPECT_EQ(sampleAt(3).getNumSamples(), 0);
    // The newest step comes first. The copy is missing from the list because it records nothing.
    EXPECT_EQ(undoDescriptions(), juce::StringArray({"CutSample", "ClearSample", "PasteSample"}));
}
} // namespace
