/*
 * Translates a chooser request made with the framework's browser flags into a ModalChooser and
 * hands it to the modal runner. install() puts choose into a global hook, and remove() empties
 * that hook again.
 */
#include "common/GUI/Dialogs/FrameworkChooserRoute.h"

#include <functional>

#include "common/Base/ModalBracket.h"
#include "common/Base/ModalRunner.h"

namespace juce
{
/** The hook that the build's change to the file-name component calls in
    place of the framework's chooser (cmake/JucePatches.cmake). */
std::function<File(const String&, const File&, const String&, int)>& filenameComponentChooser();
} // namespace juce

void FrameworkChooserRoute::install()
{
    juce::filenameComponentChooser() = choose;
}

void FrameworkChooserRoute::remove()
{
    juce::filenameComponentChooser() = nullptr;
}

juce::File FrameworkChooserRoute::choose(const juce::String& title, const juce::File& start,
                                         const juce::String& wildcard, int browserFlags)
{
    using Browser = juce::FileBrowserComponent;
    ModalChooser chooser;
    chooser.title = title;
    chooser.filter = wildcard;
    // The folder flag is tested first, so it wins over saveMode when both are set.
    if ((browserFlags & Browser::canSelectDirectories) != 0)
    {
        chooser.kind = ModalChooser::Kind::folder;
        chooser.folder = start;
    }
    else
    {
        chooser.kind =
            (browserFlags & Browser::saveMode) != 0 ? ModalChooser::Kind::save : ModalChooser::Kind::open;
        // A start that is no existing directory is split: /a/b.wav opens in /a with b.wav as the
        // proposed name.
        chooser.folder = start.isDirectory() ? start : start.getParentDirectory();
        if (!start.isDirectory())
            chooser.fileName = start.getFileName();
    }
    return runChooserWithModalRunner(chooser);
}
