#pragma once

class MemorySizeBar;

/** Supplies the blocks of a memory size bar: whether each is selected and
    its size in the bar's units. */
class MemorySizeBarModel
{
public:
    virtual ~MemorySizeBarModel() = default;
    virtual bool isMemorySizeBarBlockSelected(MemorySizeBar* bar, int index) = 0;
    virtual int getMemorySizeBarBlockSize(MemorySizeBar* bar, int index) = 0;
};
