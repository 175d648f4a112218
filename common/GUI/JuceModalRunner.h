#pragma once

#include "common/Core/ModalRunner.h"

/** Shows the system's modal interactions as real windows. */
class JuceModalRunner : public ModalRunner
{
public:
    int runBox(const ModalBox& box) override;
    int runDialog(const ModalDialog& dialog) override;
    /** The platform's native chooser; the save chooser warns before replacing. */
    juce::File runChooser(const ModalChooser& chooser) override;
    /** The progress dialog without a close box. */
    int runProgress(const ModalProgress& progress) override;
};
