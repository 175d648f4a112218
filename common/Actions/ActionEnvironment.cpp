/*
 * Holds the one set of callbacks the actions share, built with defaults at the first get().
 * Because get() returns a reference, a replaced member takes effect for later calls, and
 * restoreDefaults() assigns over the same object, so references already held stay valid.
 */
#include "common/Actions/ActionEnvironment.h"

#include "common/Base/BaseUtilities.h"

ActionEnvironment ActionEnvironment::makeDefaults()
{
    // Every member gets a target, since calling an empty std::function throws
    // std::bad_function_call.
    ActionEnvironment e;
    e.getDataCenter = []() -> DataCenter* { return nullptr; };
    e.getUndoManager = []() -> juce::UndoManager* { return nullptr; };
    e.sendParameterChange = [](int, int, int) {};
    e.isParameterChangeEnabled = [] { return false; };
    e.transmitEffectLater = [] {};
    e.sampleChanged = [](int) {};
    e.sampleParameterChanged = [](int) {};
    e.getCurrentSampleNumber = [] { return 0; };
    e.clearSampleSelection = [] {};
    e.setSampleNotice = [](int, bool) {};
    e.getSampleNotice = [](int) { return false; };
    e.setPatternNotice = [](bool) {};
    e.broadcastDataChanged = [] { ::broadcastChangeMessage(nullptr); };
    e.showWarning = [](const juce::String&) {};
    return e;
}

ActionEnvironment& ActionEnvironment::get()
{
    static ActionEnvironment environment = makeDefaults();
    return environment;
}

void ActionEnvironment::restoreDefaults()
{
    get() = makeDefaults();
}
