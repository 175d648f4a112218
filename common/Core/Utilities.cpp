#include "common/Core/Utilities.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Exception.h"
#include "common/Core/FontManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/ImageResourceManager.h"
#include "common/Core/MessageEngine.h"
#include "common/Core/ModalRunner.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleSet.h"
#include "common/GUI/Dialogs/MessageDisplay.h"
#include "library/tbx/CTBXResource.h"
#include "library/tbx/TBXUtilities.h"

GuiController* getGuiController()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getGuiController() : nullptr;
}

namespace
{
/** Runs fn inside the GUI controller's modal bracket; 0 when the bracket is taken. */
template <typename Fn>
int runInModalBracket(Fn&& fn)
{
    auto* controller = getGuiController();
    if (controller == nullptr || !controller->openModalDialog())
        return 0;
    const GuiController::ModalDialogScope scope(*controller);
    return fn();
}
} // namespace

int runWithModalRunner(const std::function<int(ModalRunner&)>& fn)
{
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return 0;
    return runInModalBracket([&] { return fn(*runner); });
}

void broadcastMessage(juce::Message* message, juce::MessageListener* sender)
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->broadcastMessage(message, sender);
    else if (message != nullptr)
    {
        const juce::Message::Ptr discarded(message);
    }
}

void broadcastChangeMessage(juce::MessageListener* sender)
{
    if (CTBXSingleton<MessageEngine>::sm_pInstance != nullptr)
        broadcastMessage(new ApplicationMessage(MessageDataChanged), sender);
}

juce::String getLocalizedString(const juce::String& key)
{
    if (auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance)
        return resource->GetLocalizedString(key);
    return key;
}

bool hasLocalizedString(const juce::String& key)
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    return resource != nullptr && resource->hasLocalizedString(key);
}

void showMessageBox(const Exception& exception)
{
    runInModalBracket([&] { return MessageDisplay::show(exception); });
}

int showMessageBox(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel)
{
    return runInModalBracket([&] { return MessageDisplay::show(key, icon, withCancel); });
}

bool showMessageBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                    const juce::String& message, bool withCancel)
{
    return runWithModalRunner(
               [&](ModalRunner& runner)
               {
                   ModalBox box;
                   box.buttons = withCancel ? ModalBox::Buttons::okCancel : ModalBox::Buttons::ok;
                   box.icon = icon;
                   box.title = title;
                   box.message = message;
                   box.buttonTexts.add(getLocalizedString("Button_Ok"));
                   if (!withCancel)
                   {
                       runner.runBox(box);
                       return 1;
                   }
                   box.buttonTexts.add(getLocalizedString("Button_Cancel"));
                   return runner.runBox(box) == 1 ? 1 : 0;
               }) != 0;
}

int showYesNoCancelBox(juce::AlertWindow::AlertIconType icon, const juce::String& title,
                       const juce::String& message)
{
    return runWithModalRunner(
        [&](ModalRunner& runner)
        {
            ModalBox box;
            box.buttons = ModalBox::Buttons::yesNoCancel;
            box.icon = icon;
            box.title = title;
            box.message = message;
            box.buttonTexts.addArray({getLocalizedString("Button_Yes"), getLocalizedString("Button_No"),
                                      getLocalizedString("Button_Cancel")});
            const int result = runner.runBox(box);
            return result == 1 || result == 2 ? result : 0;
        });
}

bool isModalDialogShowing()
{
    auto* controller = getGuiController();
    return controller != nullptr && controller->isModalDialogShowing();
}

DataCenter* getDataCenter()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getDataCenter() : nullptr;
}

BankData* getCurrentBankData()
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
}

SampleData* getCurrentSampleData()
{
    auto* bank = getCurrentBankData();
    auto* samples = bank != nullptr ? bank->getSampleSet() : nullptr;
    return samples != nullptr ? samples->getSampleData(samples->getCurrentIndex()) : nullptr;
}

SequenceData* getCurrentSequenceData()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* bank = getCurrentBankData();
    return host != nullptr && bank != nullptr ? bank->getSequenceData(host->getCurrentSequenceNumber())
                                              : nullptr;
}

AudioPlayerManager* getAudioPlayerManager()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getAudioPlayerManager() : nullptr;
}

juce::Image getImage(const juce::String& key)
{
    if (auto* images = CTBXSingleton<ImageResourceManager>::sm_pInstance)
        return images->getImage(key);
    return {};
}

juce::Image createPngImage(const juce::String& key)
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    if (resource == nullptr)
        return {};
    auto image = resource->LoadImage(key, "png");
    if (image.isValid())
        DoubleDensityImage::attach(image, resource->LoadImage(key + DoubleDensityImage::kKeySuffix, "png"));
    return image;
}

juce::Font getFontByKey(const juce::String& key)
{
    if (auto* fonts = CTBXSingleton<FontManager>::sm_pInstance)
        return fonts->getFont(key);
    return juce::Font(15.0f, juce::Font::plain);
}

juce::String getLanguageSansSerifTypefaceName()
{
    return getLocalizedString("Common_Language") == "ja" ? juce::String("Noto Sans CJK JP") : juce::String();
}

juce::String getApplicationVersionString()
{
    return "1.0.1";
}

juce::String getBankNumberString(int bank)
{
    static const juce::String letters("ABCDEFGH");
    return juce::String::charToString(letters[clipInt(bank, 0, 7)]);
}

juce::String getSampleNumberString(int sample)
{
    return noteNumberToString(sample + 48);
}

juce::String getSequenceNumberString(int sequence)
{
    return juce::String(sequence + 1);
}

juce::String getAvailableString(const juce::String& s)
{
    return s.toUpperCase();
}

bool isUsingMultiByteChar(const juce::String& s)
{
    for (auto p = s.getCharPointer(); !p.isEmpty(); ++p)
        if (*p > 127)
            return true;
    return false;
}

juce::String getShortFileName(const juce::File& file)
{
    const auto name = file.getFileName();
    return name.length() >= 31 ? name.substring(0, 27) + "..." : name;
}

juce::String getFileNameByPrefix(const juce::String& prefix, int bank)
{
    const auto start = prefix.isEmpty() ? juce::String("Bank") : prefix;
    return start + "_" + juce::String(bank + 1) + ".vxgbx_bank";
}

juce::File addExtensionToFile(const juce::File& file, const juce::String& extension)
{
    return file.hasFileExtension(extension) ? file : file.withFileExtension(extension);
}

bool isValidFileNameInSystem(const juce::String& name)
{
    static const juce::String invalidCharacters("\\/:*?\"<>|");
    if (name.containsAnyOf(invalidCharacters) || name.startsWithChar('.'))
        return false;
    return name.length() <= 128;
}
