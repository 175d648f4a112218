/*
 * Makes the editor's windows and dialogs and relays requests to a MainWindow. Windows and the USB
 * session dialog are returned with an owning pointer and a typed one side by side, while the write
 * warning and the file selector are returned as plain components. Requests for pages, the about
 * box and overlays need the main component, which is fetched from the window on each call. Key
 * focus and waveform requests go to the window itself.
 */
#include "common/GUI/Main/EditorWindowFactory.h"

#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Dialogs/UsbSessionDialog.h"
#include "common/GUI/Dialogs/WriteWarningComponent.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Windows/BankMemoryWindow.h"
#include "common/GUI/Windows/DebugWindow.h"
#include "common/GUI/Windows/PreferencesWindow.h"

namespace
{
template <class Window>
OwnedWindow<Window> own(std::unique_ptr<Window> window)
{
    // The typed pointer is taken before the move, which leaves window empty. It owns nothing and
    // is valid only while the window returned beside it lives.
    auto* typed = window.get();
    return {std::move(window), typed};
}
} // namespace

OwnedWindow<MainWindow> EditorWindowFactory::createMainWindow()
{
    return own(std::make_unique<MainWindow>());
}

OwnedWindow<PreferencesWindow> EditorWindowFactory::createPreferencesWindow()
{
    return own(std::make_unique<PreferencesWindow>());
}

OwnedWindow<BankMemoryWindow> EditorWindowFactory::createBankMemoryWindow()
{
    return own(std::make_unique<BankMemoryWindow>());
}

OwnedWindow<UsbSessionDialog> EditorWindowFactory::createUsbSessionDialog(const juce::String& title)
{
    return own(std::make_unique<UsbSessionDialog>(title));
}

OwnedWindow<DebugWindow> EditorWindowFactory::createDebugWindow()
{
    return own(std::make_unique<DebugWindow>());
}

std::unique_ptr<juce::Component> EditorWindowFactory::createWriteWarning(bool showDontConfirm, bool isWrite)
{
    return std::make_unique<WriteWarningComponent>(showDontConfirm, isWrite);
}

std::unique_ptr<juce::Component> EditorWindowFactory::createMultipleFileSelector()
{
    return std::make_unique<MultipleFileSelectorComponent>();
}

bool EditorWindowFactory::hasMainComponent(const MainWindow& window) const
{
    // Tells a caller whether requests such as changeEditPage will reach anything, since they
    // return nothing when they are dropped.
    return window.getMainComponent() != nullptr;
}

void EditorWindowFactory::changeEditPage(MainWindow& window, int page)
{
    // Without a main component the page change is dropped, not kept for later.
    if (auto* main = window.getMainComponent())
        main->changeEditPage(page);
}

void EditorWindowFactory::setKeyFocusToCurrentEditComponent(MainWindow& window)
{
    window.setKeyFocusToCurrentEditComponent();
}

void EditorWindowFactory::showWaveformEdit(MainWindow& window)
{
    window.showWaveformEdit();
}

void EditorWindowFactory::hideWaveformEdit(MainWindow& window)
{
    window.hideWaveformEdit();
}

bool EditorWindowFactory::isWaveformEditShowing(const MainWindow& window) const
{
    return window.isWaveformEditShowing();
}

void EditorWindowFactory::showAboutComponent(MainWindow& window)
{
    if (auto* main = window.getMainComponent())
        main->showAboutComponent();
}

void EditorWindowFactory::hideAboutComponent(MainWindow& window)
{
    if (auto* main = window.getMainComponent())
        main->hideAboutComponent();
}

bool EditorWindowFactory::isAboutComponentShowing(const MainWindow& window) const
{
    auto* main = window.getMainComponent();
    return main != nullptr && main->isAboutComponentShowing();
}

bool EditorWindowFactory::isOverlayComponentShowing(const MainWindow& window) const
{
    auto* main = window.getMainComponent();
    // The null test comes first, so a window without a main component reports no overlay.
    return main != nullptr && main->isOverlayComponentShowing();
}
