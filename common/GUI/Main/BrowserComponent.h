#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Main/BrowserDrag.h"
#include "common/GUI/Main/CustomFileTreeComponent.h"

class SampleFileFilter;

/** The file browser: one folder as a tree of the files the editor can use,
    a folder chooser with its history, the preview play button and the
    auto-preview toggle. A click previews an audio file, a double click loads
    a file by its kind and the current page, and rows drag as
    "SampleFileTreeDrag". */
class BrowserComponent : public juce::Component,
                         public juce::MessageListener,
                         public juce::FilenameComponentListener,
                         public juce::FileBrowserListener,
                         public juce::Button::Listener,
                         private juce::Timer
{
public:
    static constexpr int kWidth = 234;
    static constexpr int kPreviewDelayMilliseconds = 200;
    static constexpr int kEarlyStartDistance = 11;
    static constexpr const char* kDragDescription = BrowserDrag::kDescription;

    /** What a double click loads, by the page shown and the file's kind. */
    enum LoadAction
    {
        loadNothing,
        loadSample,
        loadBank,
        loadPatternSet,
        importPattern
    };

    BrowserComponent();
    ~BrowserComponent() override;

    void setRootDirectory(const juce::File& folder);
    /** The stored last folder when it is still a folder, else the user's
        documents folder. */
    static juce::File getInitialTargetFolder();
    void playSelectedFile();

    void mouseMove(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;
    void filenameComponentChanged(juce::FilenameComponent* component) override;
    void selectionChanged() override {}
    void fileClicked(const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked(const juce::File& file) override;
    void browserRootChanged(const juce::File&) override {}

    static LoadAction getLoadAction(int page, int fileType);

    vxgbx::CustomFileTreeComponent* getTree() const { return m_tree.get(); }
    juce::FilenameComponent& getFolderChooser() { return *m_folderChooser; }
    ImageToggleButton& getPlayButton() { return *m_playButton; }
    ImageToggleButton& getAutoPreviewToggle() { return *m_autoPreview; }
    bool isPreviewPending() const { return isTimerRunning(); }
    void timerCallback() override;

protected:
    /** The preview player, through the audio player manager. */
    virtual bool isPreviewPlaying();
    virtual void startPreview(const juce::File& file);
    virtual void stopPreview();
    /** Starts a load that a double click asks for, through the file manager. */
    virtual void startLoad(LoadAction action, const juce::File& file);

private:
    void loadFile(const juce::File& file);

    std::unique_ptr<vxgbx::CustomFileTreeComponent> m_tree;
    std::unique_ptr<juce::FilenameComponent> m_folderChooser;
    std::unique_ptr<SampleFileFilter> m_filter;
    std::unique_ptr<vxgbx::FolderContentsList> m_contentsList;
    juce::TimeSliceThread m_thread{"SampleFileTreeThread"};
    juce::CriticalSection m_treeLock;
    std::unique_ptr<ImageToggleButton> m_playButton;
    std::unique_ptr<ImageToggleButton> m_autoPreview;
    int m_clickX = 0;
    int m_clickY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserComponent)
};
