#pragma once

#include "common/Core/CommandGroup.h"

/** The handlers of the File menu's commands: new, open and save of the bank,
    and load, save, import and export of the current sample, the pattern set
    and the global data, each handed to the FileManager. */
class FileCommands : private CommandGroup
{
public:
    explicit FileCommands(ActionManager& actions);

    bool performNewBankData();
    bool performOpenBankData();
    bool performSaveBankData();
    bool performSaveAsBankData();
    bool performLoadSample();
    bool performSaveSample();
    bool performExportSampleToWav();
    bool performExportSampleToAiff();
    bool performLoadSequence();
    bool performSaveSequence();
    bool performImportSequence();
    bool performExportSequence();
    bool performLoadGlobal();
    bool performSaveGlobal();
};
