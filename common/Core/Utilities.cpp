/*
 * Gives the application core short paths to the central objects and to modal boxes. The lookups
 * build on one another: the Host leads to the data centre, that to the current bank, and the bank
 * to its sample or sequence, with null passed down from the first missing link. Nothing is cached,
 * so a result reflects the state at the time of the call. The message boxes run through a modal
 * bracket or runner and reduce the button results to a few fixed values.
 */
#include "common/Core/Utilities.h"

#include "common/Base/Exception.h"
#include "common/Base/ModalBracket.h"
#include "common/Base/ModalRunner.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/FontManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/ImageResourceManager.h"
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

void showMessageBox(const Exception& exception)
{
    ModalBracket::run([&] { return MessageDisplay::show(exception); });
}

int showMessageBox(const juce::String& key, juce::AlertWindow::AlertIconType icon, bool withCancel)
{
    return ModalBracket::run([&] { return MessageDisplay::show(key, icon, withCancel); });
}

// Title and message are shown as given, not looked up as keys like in the overload above; only the
// button texts are localized here.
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
                       // With a single button the box's own result does not matter: having been
                       // shown counts as true, so false then means that the box could not be run.
                       runner.runBox(box);
                       return 1;
                   }
                   box.buttonTexts.add(getLocalizedString("Button_Cancel"));
                   // Only the first button, OK, gives 1; any other result, such as closing the
                   // box, counts as cancel.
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
            // The texts must stay in the order of the buttons: yes, no, cancel.
            box.buttonTexts.addArray({getLocalizedString("Button_Yes"), getLocalizedString("Button_No"),
                                      getLocalizedString("Button_Cancel")});
            const int result = runner.runBox(box);
            // Results 1 and 2 pass through, anything else becomes 0. A result of 3, for example,
            // comes back as 0, the same value as when no box could be shown.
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
    // The index comes from the sample set itself, while getCurrentSequenceData() takes its number
    // from the Host.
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

// Loads through the resource object directly instead of asking the image manager as getImage()
// does.
juce::Image createPngImage(const juce::String& key)
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    if (resource == nullptr)
        return {};
    auto image = resource->LoadImage(key, "png");
    // The double density variant is looked up under the same key plus a suffix, and only when the
    // base image was found, since it is attached to that image.
    if (image.isValid())
        DoubleDensityImage::attach(image, resource->LoadImage(key + DoubleDensityImage::kKeySuffix, "png"));
    return image;
}

juce::Font getFontByKey(const juce::String& key)
{
    if (auto* fonts = CTBXSingleton<FontManager>::sm_pInstance)
        return fonts->getFont(key);
    // Without a font manager, text is still drawn, in a plain 15 point high default font.
    return juce::Font(15.0f, juce::Font::plain);
}

juce::String getLanguageSansSerifTypefaceName()
{
    // The language is read from the loaded texts, not from the system, so the typeface follows the
    // language actually displayed.
    return getLocalizedString("Common_Language") == "ja" ? juce::String("Noto Sans CJK JP") : juce::String();
}
