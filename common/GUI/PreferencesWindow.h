#pragma once

#include "common/GUI/ToolWindow.h"

/** The preferences window. */
class PreferencesWindow : public ToolWindow
{
public:
    PreferencesWindow();
};
