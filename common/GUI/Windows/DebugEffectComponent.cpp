/*
 * Fills a debug table of 35 rows from the effect of the current bank, looked up again on each
 * read. Row 0 is the type, rows 1 and 2 the knob assignments and rows 3 to 34 the parameters;
 * getCaption and getItem must split the rows alike.
 */
#include "common/GUI/Windows/DebugEffectComponent.h"

#include "common/Core/Host.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectData.h"

DebugEffectComponent::DebugEffectComponent() : DebugListComponentBase(150, 250)
{
    getTable().updateContent();
    setSize(600, 400);
}

juce::String DebugEffectComponent::getCaption(int row)
{
    if (row == 0)
        return "Type";
    if (row == 1 || row == 2)
        return "Knob Assign " + juce::String(row);
    // Captions count from 1 and getItem from 0: row 3 is "Fx Param 1" and reads parameter 0, row
    // 34 is "Fx Param 32" and reads parameter 31.
    return "Fx Param " + juce::String(row - 2);
}

juce::String DebugEffectComponent::getItem(int row)
{
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    const auto* dataCenter = host != nullptr ? host->getDataCenter() : nullptr;
    const auto* bank = dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
    const auto* effect = bank != nullptr ? bank->getEffectData() : nullptr;
    if (effect == nullptr || row < 0 || row >= kNumRows)
        return {};
    if (row == 0)
        return juce::String(effect->getEffectType());
    if (row == 1 || row == 2)
        return juce::String(effect->getKnobAssign(row - 1));
    return juce::String(effect->getParameter(row - 3));
}
