#pragma once

#include "common/Core/CommandGroup.h"

class SampleData;
class WaveSelectedStatus;

/** The handlers of the sample commands: the waveform selection, the undoable
    waveform edits and rate conversions of the current sample, its player,
    and the step to the previous or next sample on the sample page. */
class SampleCommands : private CommandGroup
{
public:
    explicit SampleCommands(ActionManager& actions);

    /** Runs a waveform edit on the current sample as the undo step "WaveEdit". */
    bool executeSampleEdit(void (*edit)(SampleData*, WaveSelectedStatus*), bool clearSelection);
    /** Converts the current sample's rate as the undo step "FsConvert". */
    bool executeSampleConvert(double rate);

    bool performSampleSelectAll();
    bool performSampleSelectedToRange();
    bool performSampleRangeToSelected();
    bool performSampleDeleteSample();
    bool performSampleTruncate();
    bool performSampleSilence();
    bool performSampleNormalize();
    bool performSampleFadeIn();
    bool performSampleFadeOut();
    bool performSamplePlayerPlayStop();
    bool performSamplePlayerRewind();
    bool performPrevTarget();
    bool performNextTarget();

private:
    void updatedCurrentSample();
    /** Moves the current sample by the step with wrap-around, on the sample page only. */
    bool moveCurrentSample(int step);
    void previewSample();
};
