/*
 * Changes the tempo, the audio-in-through-effect switch or the name of the current bank, and sends
 * the same change to the instrument. Perform stores the old value only once it is known that
 * something changes; undo writes it back and sends it as well.
 */
#include "common/Actions/EditBankParameterAction.h"

#include "common/DataCenter/BankData.h"

namespace
{
constexpr int kBankGroup = 0;
constexpr int kTempoSubId = 16;
constexpr int kAudioInThruFxSubId = 18;
} // namespace

EditBankParameterAction::EditBankParameterAction(int editType, int value, const juce::String& name)
    : m_editType(editType), m_value(value), m_name(name)
{
}

void EditBankParameterAction::sendBankName(const juce::String& name)
{
    const auto* text = name.toRawUTF8();
    // The length is counted in UTF-8 bytes and capped at 8. The name "AB" goes out as 65, 66 and
    // then six blanks of value 32, which overwrite the rest of a longer earlier name.
    const int length = juce::jmin(8, static_cast<int>(std::strlen(text)));
    for (int i = 0; i < 8; ++i)
        env().sendParameterChange(kBankGroup, i, i < length ? static_cast<unsigned char>(text[i]) : 32);
}

bool EditBankParameterAction::perform()
{
    auto* bank = getBankData();
    if (bank == nullptr)
        return false;
    switch (m_editType)
    {
    case kTempo:
        if (bank->getBpm() == m_value)
            return false;
        m_oldValue = bank->getBpm();
        bank->setBpm(m_value);
        markModified();
        env().sendParameterChange(kBankGroup, kTempoSubId, m_value);
        return true;
    case kAudioInThruFx:
        // Any nonzero value means on, so a value of 5 changes nothing when the switch is already
        // on.
        if (bank->isAudioInThruFxEnable() == (m_value != 0))
            return false;
        m_oldValue = bank->isAudioInThruFxEnable() ? 1 : 0;
        bank->setAudioInThruFxEnable(m_value != 0);
        markModified();
        env().sendParameterChange(kBankGroup, kAudioInThruFxSubId, m_value);
        return true;
    case kBankName:
    {
        const auto old = bank->getBankName();
        bank->setBankName(m_name);
        // The name is compared after setting it, as the bank returns it, so a new text that ends
        // up stored as the same name counts as no change.
        if (bank->getBankName() == old)
            return false;
        m_oldName = old;
        markModified();
        sendBankName(bank->getBankName());
        return true;
    }
    default:
        return false;
    }
}

bool EditBankParameterAction::undo()
{
    auto* bank = getBankData();
    if (bank == nullptr)
        return false;
    restoreModified();
    switch (m_editType)
    {
    case kTempo:
        bank->setBpm(m_oldValue);
        env().sendParameterChange(kBankGroup, kTempoSubId, m_oldValue);
        break;
    case kAudioInThruFx:
        bank->setAudioInThruFxEnable(m_oldValue != 0);
        env().sendParameterChange(kBankGroup, kAudioInThruFxSubId, m_oldValue);
        break;
    // Perform returns false for an unknown edit type, so after a successful perform only the bank
    // name arrives here.
    default:
        bank->setBankName(m_oldName);
        sendBankName(bank->getBankName());
        break;
    }
    return true;
}
