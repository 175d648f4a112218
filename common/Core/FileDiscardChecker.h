#pragma once

/** The question asked before modified data are discarded (quitting,
    closing the main window, opening or creating a bank, opening a file
    given to the application): Yes saves the bank first, No discards it,
    Cancel stays. */
class FileDiscardChecker
{
public:
    FileDiscardChecker() = default;
    virtual ~FileDiscardChecker() = default;

    /** True when the caller may go on discarding the data. */
    bool execute();
};
