/*
 * Shows the header of the current bank and turns clicks and edits in it into requests to the Host.
 * Towards the screen, updateComponents reads the bank, host and USB state whenever a data or
 * device message arrives. Back to the model, the tabs ask the host for another page, while the
 * tempo and the name go through the undo manager as an EditBankParameterAction. The refresh sets
 * its controls with dontSendNotification, so it does not come back as an edit. The two memory bars
 * get their block sizes and selection from this class, which is their model.
 */
#include "common/GUI/Main/BankCommonComponent.h"

#include "common/Actions/EditBankParameterAction.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/UsbSession/UsbSessionManager.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

std::unique_ptr<ImageToggleButton> makeTab(const juce::String& text, const juce::String& imagePrefix)
{
    auto tab = std::make_unique<ImageToggleButton>(text);
    tab->setButtonText(text);
    tab->setConnectedEdges(juce::Button::ConnectedOnBottom);
    const auto on = getImage(imagePrefix + "On");
    const auto off = getImage(imagePrefix + "Off");
    tab->setToggleButtonImages(on, on, off, off);
    tab->m_hoverHighlight = false;
    return tab;
}

// Starts a new undo transaction for each edit, so a rename or a tempo change is undone by itself.
// Without a host or an undo manager the edit is dropped. The undo manager owns the action once it
// is passed to perform.
void performBankEdit(int kind, int value, const juce::String& name)
{
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr)
        return;
    host->getUndoManager()->beginNewTransaction("EditBankParameter");
    host->getUndoManager()->perform(new EditBankParameterAction(kind, value, name), juce::String());
}
} // namespace

BankCommonComponent::BankCommonComponent()
{
    m_lookAndFeel = std::make_unique<BankCommonLookAndFeel>();
    m_sampleTab = makeTab("EDIT SAMPLES", "TabSample");
    m_effectTab = makeTab("EFFECTS", "TabEffect");
    m_patternTab = makeTab("PATTERN", "TabPattern");

    // The capacity counts units of 32768 bytes: 0xEA0000 / 32768 = 468. getMemorySizeBarBlockSize
    // must use the same unit.
    m_sampleMemory = std::make_unique<MemorySizeBar>(this, kSampleBlocks, kSampleCapacity);
    m_sampleMemory->setName("SampleMemoryBar");

    m_connection = std::make_unique<ImageToggleButton>("CONNECTED");
    m_connection->setButtonText("CONNECTED");
    m_connection->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    const auto connected = getImage("ButtonConnected");
    const auto disconnected = getImage("ButtonDisconnected");
    m_connection->setToggleButtonImages(connected, connected, disconnected, disconnected);
    m_connection->m_hoverHighlight = false;

    // Here the unit is 2048 bytes: 0x60000 / 2048 = 192, less one for each of the 16 patterns
    // leaves 176.
    m_patternMemory = std::make_unique<MemorySizeBar>(this, kPatternBlocks, kPatternCapacity);
    m_patternMemory->setName("SequenceMemoryBar");

    m_tempo = std::make_unique<juce::Slider>("BPM");
    m_tempo->setLookAndFeel(m_lookAndFeel.get());
    m_tempo->setSliderStyle(juce::Slider::IncDecButtons);
    m_tempo->setRange(20.0, 300.0, 0.1);
    m_tempo->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 18);

    m_bankName = std::make_unique<juce::Label>("bank name", juce::String());
    m_bankName->setJustificationType(juce::Justification::centred);
    m_bankName->setFont(getFontByKey("BankNameLabel"));
    // One click opens the editor, and losing the focus keeps the typed text instead of discarding
    // it.
    m_bankName->setEditable(true, true, false);
    m_bankName->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    m_bankName->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0));
    m_bankName->setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
    m_bankName->setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0));
    m_bankName->setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0));

    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (juce::Component* child :
         {static_cast<juce::Component*>(m_sampleTab.get()), static_cast<juce::Component*>(m_effectTab.get()),
          static_cast<juce::Component*>(m_patternTab.get()),
          static_cast<juce::Component*>(m_sampleMemory.get()),
          static_cast<juce::Component*>(m_connection.get()),
          static_cast<juce::Component*>(m_patternMemory.get()), static_cast<juce::Component*>(m_tempo.get()),
          static_cast<juce::Component*>(m_bankName.get())})
        addAndMakeVisible(child);

    m_sampleTab->addListener(this);
    m_effectTab->addListener(this);
    m_patternTab->addListener(this);
    m_tempo->addListener(this);
    m_bankName->addListener(this);

    // This calls resized, which uses the children without a check, so they must all exist by now.
    setSize(kWidth, kHeight);
    updateComponents();
    // Registered last, so that no message can reach a half-built strip.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

BankCommonComponent::~BankCommonComponent()
{
    // Unregistered first, since a message during the teardown would run updateComponents on
    // deleted children.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_sampleTab.reset();
    m_effectTab.reset();
    m_patternTab.reset();
    m_sampleMemory.reset();
    m_connection.reset();
    m_patternMemory.reset();
    // The slider must let go of the look and feel before that is destroyed below.
    m_tempo->setLookAndFeel(nullptr);
    m_tempo.reset();
    m_bankName.reset();
    m_lookAndFeel.reset();
}

void BankCommonComponent::paint(juce::Graphics& g)
{
    const auto background = getImage("BackgroundBankCommon");
    if (background.isValid())
        DoubleDensityImage::drawAt(g, background, 0, 0);
}

void BankCommonComponent::resized()
{
    // The tabs are 120 wide with a gap of one pixel, and 58 + 22 = 80 sets them on the bottom edge
    // of the strip.
    m_sampleTab->setBounds(0, 58, 120, 22);
    m_effectTab->setBounds(121, 58, 120, 22);
    m_patternTab->setBounds(242, 58, 120, 22);
    m_sampleMemory->setBounds(290, 12, 110, 11);
    m_connection->setBounds(516, 11, 36, 36);
    m_patternMemory->setBounds(290, 33, 110, 11);
    m_tempo->setBounds(461, 55, 91, 24);
    m_bankName->setBounds(108, 13, 122, 30);
}

void BankCommonComponent::updateComponents()
{
    m_sampleMemory->updateContents();
    m_patternMemory->updateContents();

    auto* bank = getCurrentBankData();
    // Without a bank the name goes blank but the tempo keeps its last value. The bank holds tenths
    // of a BPM, so 1205 shows as 120.5.
    m_bankName->setText(bank != nullptr ? bank->getBankName() : juce::String(), juce::dontSendNotification);
    if (bank != nullptr)
        m_tempo->setValue(bank->getBpm() / 10.0, juce::dontSendNotification);

    auto* host = getHost();
    // Pages are 1 for samples, 2 for effects and 3 for patterns; 0 lights no tab.
    const int page = host != nullptr ? host->getCurrentEditTargetType() : 0;
    m_sampleTab->setToggleState(page == 1, juce::dontSendNotification);
    m_effectTab->setToggleState(page == 2, juce::dontSendNotification);
    m_patternTab->setToggleState(page == 3, juce::dontSendNotification);

    if (auto* usb = host != nullptr ? host->getUsbSessionManager() : nullptr)
        m_connection->setToggleState(usb->isUsbPortValid(), juce::dontSendNotification);
}

void BankCommonComponent::handleMessage(const juce::Message& message)
{
    const int id = ApplicationMessage::idOf(message);
    if (id == MessageDataChanged || id == MessageDeviceChanged)
        updateComponents();
}

// Only asks for the page; updateComponents sets the lit tab from the host's state.
void BankCommonComponent::buttonClicked(juce::Button* button)
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    if (button == m_sampleTab.get())
        host->changeEditTargetType(1);
    else if (button == m_effectTab.get())
        host->changeEditTargetType(2);
    else if (button == m_patternTab.get())
        host->changeEditTargetType(3);
}

void BankCommonComponent::sliderValueChanged(juce::Slider* slider)
{
    // The added half rounds to the nearest tenth before the cast cuts off the fraction: 120.3
    // becomes about 1203.5 and then 1203, even if the product falls just short of 1203.
    if (slider == m_tempo.get())
        performBankEdit(EditBankParameterAction::kTempo, static_cast<int>(slider->getValue() * 10.0 + 0.5),
                        juce::String());
}

void BankCommonComponent::labelTextChanged(juce::Label* label)
{
    if (label != m_bankName.get())
        return;
    performBankEdit(EditBankParameterAction::kBankName, 0, label->getText());
    // A name the bank refuses or filters to the old one shows the stored name at once.
    auto* bank = getCurrentBankData();
    label->setText(bank != nullptr ? bank->getBankName() : juce::String(), juce::dontSendNotification);
}

// A block is selected only while its own page is open, so on the effects page neither bar has a
// selection.
bool BankCommonComponent::isMemorySizeBarBlockSelected(MemorySizeBar* bar, int index)
{
    auto* host = getHost();
    if (host == nullptr)
        return false;
    const int page = host->getCurrentEditTargetType();
    if (bar == m_sampleMemory.get())
        return page == 1 && index == host->getCurrentSampleNumber();
    if (bar == m_patternMemory.get())
        return page == 3 && index == host->getCurrentSequenceNumber();
    return false;
}

int BankCommonComponent::getMemorySizeBarBlockSize(MemorySizeBar* bar, int index)
{
    auto* bank = getCurrentBankData();
    if (bank == nullptr)
        return 0;
    if (bar == m_sampleMemory.get())
    {
        auto* sample = bank->getSampleData(index);
        // Whole units only: 100000 bytes give 3, and a sample below 32768 bytes gives 0.
        return sample != nullptr ? sample->getStorageUsage() / 32768 : 0;
    }
    if (bar == m_patternMemory.get())
    {
        auto* pattern = bank->getSequenceData(index);
        return pattern != nullptr ? getPatternBlockUnits(pattern->getBlockDataSize()) : 0;
    }
    return 0;
}

int BankCommonComponent::getPatternBlockUnits(int blockDataSize)
{
    // A size of 8192 gives 4 - 1 = 3 and 2048 gives 0; a size of 0 would give -1 without the
    // clamp.
    return juce::jmax(0, blockDataSize / 2048 - 1);
}
