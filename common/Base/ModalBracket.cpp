/*
 * Runs modal work only while the installed bracket is held, and answers 0 or no file otherwise.
 */
#include "common/Base/ModalBracket.h"

#include "common/Base/ModalRunner.h"

namespace
{
ModalBracket* currentBracket = nullptr;
} // namespace

ModalBracket* ModalBracket::getCurrent()
{
    return currentBracket;
}

void ModalBracket::setCurrent(ModalBracket* bracket)
{
    currentBracket = bracket;
}

int ModalBracket::run(const std::function<int()>& fn)
{
    auto* bracket = currentBracket;
    if (bracket == nullptr || !bracket->openModalDialog())
        return 0;
    // Built only after the bracket was taken, so a refused call never gives back one that another
    // interaction holds.
    const Scope scope(*bracket);
    return fn();
}

int runWithModalRunner(const std::function<int(ModalRunner&)>& fn)
{
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return 0;
    return ModalBracket::run([&] { return fn(*runner); });
}

juce::File runChooserWithModalRunner(const ModalChooser& chooser)
{
    juce::File chosen;
    runWithModalRunner(
        [&](ModalRunner& runner)
        {
            chosen = runner.runChooser(chooser);
            // Only satisfies the signature; the result is the captured file, which stays
            // nonexistent if this never runs.
            return 1;
        });
    return chosen;
}
