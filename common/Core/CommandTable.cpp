/*
 * Holds one static row per command and turns a row's key columns into a JUCE key press. The
 * command id is the row index, so the rows must stay in the order of the ids, and row 0 is an
 * empty placeholder because ids start at 1. The array size follows from the last id: a surplus row
 * does not compile, but a forgotten one leaves a zeroed last row with a null handler and shifts
 * the rows after the gap. A new command therefore needs its id and its row at the same position.
 * No two rows share a key and modifier.
 */
#include "common/Core/CommandTable.h"

#include "common/Core/ActionManager.h"

// clang-format off
const CommandTable::CommandDesc CommandTable::m_descs[kNumCommands + 1] = {
    {nullptr, nullptr, nullptr, 0, noModifier, nullptr, nullptr},
    {"Command_Name_BankData_New", nullptr, "Command_Category_File", 'n', commandModifier, nullptr, &ActionManager::performNewBankData},
    {"Command_Name_BankData_Open", nullptr, "Command_Category_File", 'o', commandModifier, nullptr, &ActionManager::performOpenBankData},
    {"Command_Name_BankData_Save", nullptr, "Command_Category_File", 's', commandModifier, nullptr, &ActionManager::performSaveBankData},
    {"Command_Name_BankData_SaveAs", nullptr, "Command_Category_File", 's', commandShiftModifier, nullptr, &ActionManager::performSaveAsBankData},
    {"Command_Name_Sample_Load", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performLoadSample},
    {"Command_Name_Sample_Save", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performSaveSample},
    {"Command_Name_Sample_Export_Wav", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performExportSampleToWav},
    {"Command_Name_Sample_Export_Aiff", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performExportSampleToAiff},
    {"Command_Name_Sequence_Load", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performLoadSequence},
    {"Command_Name_Sequence_Save", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performSaveSequence},
    {"Command_Name_Sequence_ImportSmf", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performImportSequence},
    {"Command_Name_Sequence_ExportSmf", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performExportSequence},
    {"Command_Name_Global_Load", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performLoadGlobal},
    {"Command_Name_Global_Save", nullptr, "Command_Category_File", 0, noModifier, nullptr, &ActionManager::performSaveGlobal},
    {"Command_Name_Edit_Undo", nullptr, "Command_Category_Edit", 'z', commandModifier, nullptr, &ActionManager::performEditUndo},
    {"Command_Name_Edit_Redo", nullptr, "Command_Category_Edit", 'z', commandShiftModifier, nullptr, &ActionManager::performEditRedo},
    {"Command_Name_Edit_Cut", nullptr, "Command_Category_Edit", 'x', commandModifier, nullptr, &ActionManager::performEditCut},
    {"Command_Name_Edit_Copy", nullptr, "Command_Category_Edit", 'c', commandModifier, nullptr, &ActionManager::performEditCopy},
    {"Command_Name_Edit_Paste", nullptr, "Command_Category_Edit", 'v', commandModifier, nullptr, &ActionManager::performEditPaste},
    {"Command_Name_Edit_Clear", nullptr, "Command_Category_Edit", deleteKeyCode, noModifier, nullptr, &ActionManager::performEditClear},
    {"Command_Name_Edit_InitSample", nullptr, "Command_Category_Edit", 0, noModifier, nullptr, &ActionManager::performEditInitSample},
    {"Command_Name_Edit_InitBank", nullptr, "Command_Category_Edit", 0, noModifier, nullptr, &ActionManager::performEditInitBank},
    {"Command_Name_Edit_InitGlobal", nullptr, "Command_Category_Edit", 0, noModifier, nullptr, &ActionManager::performEditInitGlobal},
    {"Command_Name_ShowBankMemoryEdit", nullptr, "Command_Category_Operation", 'b', commandModifier, nullptr, &ActionManager::performShowBankMemoryEdit},
    {"Command_Name_ReceiveAllBanks", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveAllBanks},
    {"Command_Name_WriteAllBanks", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performWriteAllBanks},
    {"Command_Name_ReceiveCurrentBank", nullptr, "Command_Category_Communication", 'l', commandModifier, nullptr, &ActionManager::performReceiveCurrentBank},
    {"Command_Name_TransmitCurrentBank", nullptr, "Command_Category_Communication", 't', commandModifier, nullptr, &ActionManager::performTransmitCurrentBank},
    {"Command_Name_ReceiveBank", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveBank},
    {"Command_Name_WriteBank", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performWriteBank},
    {"Command_Name_ReceiveEditTarget", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveEditTarget},
    {"Command_Name_TransmitEditTarget", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performTransmitEditTarget},
    {"Command_Name_ReceiveSample", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveSample},
    {"Command_Name_TransmitSample", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performTransmitSample},
    {"Command_Name_TransmitSampleParameter", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performPreviewParameter},
    {"Command_Name_ReceiveSequence", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveSequence},
    {"Command_Name_TransmitSequence", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performTransmitSequence},
    {"Command_Name_ReceiveEffect", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveEffect},
    {"Command_Name_TransmitEffect", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performTransmitEffect},
    {"Command_Name_ReceiveGlobal", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performReceiveGlobal},
    {"Command_Name_WriteGlobal", nullptr, "Command_Category_Communication", 0, noModifier, nullptr, &ActionManager::performWriteGlobal},
    {"Command_Name_SampleSelectAll", nullptr, "Command_Category_Sample", 'A', commandModifier, nullptr, &ActionManager::performSampleSelectAll},
    {"Command_Name_SampleSelectedToRange", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleSelectedToRange},
    {"Command_Name_SampleRangeToSelected", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleRangeToSelected},
    {"Command_Name_Sample_ConvertTo48", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleConvertTo48},
    {"Command_Name_Sample_ConvertTo24", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleConvertTo24},
    {"Command_Name_Sample_ConvertTo12", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleConvertTo12},
    {"Command_Name_Sample_ConvertTo6", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleConvertTo6},
    {"Command_Name_Sample_DeleteSample", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleDeleteSample},
    {"Command_Name_Sample_Truncate", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleTruncate},
    {"Command_Name_Sample_Silence", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleSilence},
    {"Command_Name_Sample_Normalize", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleNormalize},
    {"Command_Name_Sample_FadeIn", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleFadeIn},
    {"Command_Name_Sample_FadeOut", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSampleFadeOut},
    {"Command_Name_SamplePlayer_PlayStop", nullptr, "Command_Category_Sample", ' ', noModifier, nullptr, &ActionManager::performSamplePlayerPlayStop},
    {"Command_Name_SamplePlayer_Rewind", nullptr, "Command_Category_Sample", 0, noModifier, nullptr, &ActionManager::performSamplePlayerRewind},
    {"Command_Name_Gui_UpdateFileTree", nullptr, "Command_Category_Other", f5KeyCode, noModifier, nullptr, &ActionManager::performGuiUpdateFileTree},
    {"Command_Name_BankMemoryBackup", nullptr, "Command_Category_BankMemory", 0, noModifier, nullptr, &ActionManager::performBankMemoryBackup},
    {"Command_Name_BankMemoryRestore", nullptr, "Command_Category_BankMemory", 0, noModifier, nullptr, &ActionManager::performBankMemoryRestore},
    {"Command_Name_BankMemoryReceiveBank", nullptr, "Command_Category_BankMemory", 0, noModifier, nullptr, &ActionManager::performBankMemoryReceiveBank},
    {"Command_Name_BankMemoryWriteBank", nullptr, "Command_Category_BankMemory", 0, noModifier, nullptr, &ActionManager::performBankMemoryWriteBank},
    {"Command_Name_PrevTarget", nullptr, "Command_Category_Edit", '1', commandModifier, nullptr, &ActionManager::performPrevTarget},
    {"Command_Name_NextTarget", nullptr, "Command_Category_Edit", '2', commandModifier, nullptr, &ActionManager::performNextTarget},
    {"Command_Name_Preferences", nullptr, "Command_Category_Edit", ',', commandModifier, nullptr, &ActionManager::performPreferences},
    {"Command_Name_About", nullptr, "Command_Category_Help", 0, noModifier, nullptr, &ActionManager::performAbout},
    {"Command_Name_Quit", nullptr, "Command_Category_Help", 'q', commandModifier, nullptr, &ActionManager::performQuit},
};
// clang-format on

juce::KeyPress CommandTable::getDefaultKeyPress(int id)
{
    // Both ends are checked because the id is used as an index without further tests. Id 0 is
    // turned away although row 0 exists, since that row describes no command; kNumCommands itself
    // is valid, as the array has one element more than there are commands. An id out of range gets
    // the same empty key press as a command without a default key, so a caller cannot tell the two
    // apart.
    if (id < 1 || id > kNumCommands)
        return {};
    // The row is taken by index and not searched for, so id 1 reads the row right after the
    // placeholder ('n' with commandModifier) and id 20 the Clear row (deleteKeyCode with
    // noModifier).
    const auto& row = m_descs[id];
    // A copy, because the table is const and its special codes are replaced below. Letters, digits
    // and the space are character codes that pass through unchanged, such as ' ' as 32 for play
    // and stop.
    int keyCode = row.keyCode;
    // JUCE defines its delete and F5 codes per platform, as constants in its own source files, so
    // putting them in the table would make the rows depend on the order of static initialisation.
    // The rows hold -1 and -2 instead, which no character code can equal, and the real codes are
    // fetched here at the time of the call. A further special key needs a value in SpecialKeyCode
    // and a branch here; without the branch its negative code would go into the key press as it
    // is.
    if (keyCode == deleteKeyCode)
        keyCode = juce::KeyPress::deleteKey;
    else if (keyCode == f5KeyCode)
        keyCode = juce::KeyPress::F5Key;
    // The modifier column holds this class's own small codes, not JUCE flags. The case labels mean
    // CommandTable::commandModifier, which is 1, while the returns name
    // juce::ModifierKeys::commandModifier in full to get the framework's flag. Dropping that
    // qualification would still compile and pass 1 as a raw flag, which is a different modifier.
    switch (row.modifierCode)
    {
    // The one case that tests for key code 0, the mark of a command without a default key. The
    // test comes after the special codes are resolved, so Clear arrives here with JUCE's delete
    // code and gets a plain key press, while a row such as Sample_Load has 0 and gets the empty
    // one.
    case noModifier:
        return keyCode != 0 ? juce::KeyPress(keyCode) : juce::KeyPress();
    // JUCE maps this flag to Cmd on macOS and to Ctrl elsewhere, so one row serves all platforms.
    // The key code is not tested for 0 here or in the next case, so a row with a modifier must
    // also name a key, as the present rows do.
    case commandModifier:
        // The last argument is the text character. With 0, JUCE leaves the character out when it
        // compares key presses, so the match rests on the key code and the modifiers, whatever
        // character the keyboard layout produces.
        return juce::KeyPress(keyCode, juce::ModifierKeys::commandModifier, 0);
    // Shift is given as a flag and not through a capital letter, because JUCE compares these key
    // codes without regard to case. Save and SaveAs both hold 's', and Undo and Redo both hold
    // 'z', so the modifier column alone keeps each pair apart; the capital 'A' of SampleSelectAll
    // likewise asks for no Shift.
    case commandShiftModifier:
        return juce::KeyPress(keyCode,
                              juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    // Reached only by a row whose modifier code is outside ModifierCode. The column is a plain
    // int, so the compiler cannot catch such a value. A debug build stops at the assertion; a
    // release build goes on and treats the command as having no default key.
    default:
        jassertfalse;
        return {};
    }
}
