#pragma once

#include "common/Core/ModalRunner.h"

/** Shows the system's modal interactions as real windows. */
class JuceModalRunner : public ModalRunner
{
public:
    int runBox(const ModalBox& box) override;
    int runDialog(const ModalDialog& dialog) override;
};
