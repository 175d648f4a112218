#pragma once

/** Asks whether to save modified data before they are discarded. */
class FileDiscardChecker
{
public:
    /** True when the caller may go on discarding the data. */
    bool check();
};
