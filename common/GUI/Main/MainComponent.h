#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class AboutComponent;
class BankCommonComponent;
class BrowserComponent;
class EffectEditComponent;
class OverlayComponentHolder;
class PatternEditComponent;
class SampleEditComponent;

/** The content of the main window: the file browser on the left, the bank
    header with the page tabs at the top right, the current edit page below
    it, created anew on every switch, and the About overlay above all. It
    takes bank files dropped from the desktop or dragged from the browser,
    and hands every command on to the ActionManager. */
class MainComponent : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::ApplicationCommandTarget,
                      public juce::DragAndDropTarget,
                      public juce::FileDragAndDropTarget,
                      public juce::MessageListener
{
public:
    static constexpr int kWidth = 794;
    static constexpr int kBrowserWidth = 234;
    static constexpr int kDefaultHeight = 540;
    static constexpr juce::uint32 kBackgroundColour = 0xFF898989;
    static constexpr juce::uint32 kOverlayColour = 0x99000000;

    MainComponent();
    ~MainComponent() override;

    /** Shows the page of an edit target: 1 sample, 2 effect, 3 pattern, 0
        none; any other value leaves none. The page shown keeps its object. */
    void changeEditPage(int type);
    int getCurrentPageType() const { return m_currentPageType; }
    juce::Component* getCurrentPage() const { return m_currentPage; }
    SampleEditComponent* getSampleEditComponent() const { return m_samplePage.get(); }
    EffectEditComponent* getEffectEditComponent() const { return m_effectPage.get(); }
    PatternEditComponent* getPatternEditComponent() const { return m_patternPage.get(); }
    BrowserComponent& getBrowser() { return *m_browser; }
    BankCommonComponent& getHeader() { return *m_header; }

    void showAboutComponent();
    void hideAboutComponent();
    bool isAboutComponentShowing() const { return m_about != nullptr; }
    bool isOverlayComponentShowing() const { return m_overlay != nullptr; }
    AboutComponent* getAboutComponent() const { return m_about.get(); }
    OverlayComponentHolder* getOverlayComponentHolder() const { return m_overlay.get(); }

    /** Forwarded to the sample page; nothing without one. */
    void showWaveformEdit();
    void hideWaveformEdit();
    bool isWaveformEditShowing() const;

    void setKeyFocusToCurrentEditComponent();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>&) override {}
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform(const InvocationInfo&) override { return false; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

private:
    /** The bank file a browser drag names, when it exists; else an empty file. */
    static juce::File getDraggedBankFile(const SourceDetails& details);
    static bool isBankFile(const juce::File& file);

    std::unique_ptr<BrowserComponent> m_browser;
    std::unique_ptr<BankCommonComponent> m_header;
    juce::Component* m_currentPage = nullptr;
    std::unique_ptr<SampleEditComponent> m_samplePage;
    std::unique_ptr<EffectEditComponent> m_effectPage;
    std::unique_ptr<PatternEditComponent> m_patternPage;
    std::unique_ptr<OverlayComponentHolder> m_overlay;
    std::unique_ptr<AboutComponent> m_about;
    int m_currentPageType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
