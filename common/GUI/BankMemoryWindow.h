#pragma once

#include "common/GUI/ToolWindow.h"

/** The bank memory window. */
class BankMemoryWindow : public ToolWindow
{
public:
    BankMemoryWindow();
};
