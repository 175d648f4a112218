#pragma once

class SampleData;
class WaveSelectedStatus;

/** The destructive sample edits on a waveform selection; each is a plain
    function so that the sample edit action can take it. Without a selection,
    the edits that need a range do nothing. Each edit gives the sample a new
    change id. */
class SampleOperator
{
public:
    static void deleteSelected(SampleData* sample, WaveSelectedStatus* selection);
    static void truncate(SampleData* sample, WaveSelectedStatus* selection);
    static void silence(SampleData* sample, WaveSelectedStatus* selection);
    /** Scales the selection, or the whole sample without one, to full scale. */
    static void normalize(SampleData* sample, WaveSelectedStatus* selection);
    static void fadeIn(SampleData* sample, WaveSelectedStatus* selection);
    static void fadeOut(SampleData* sample, WaveSelectedStatus* selection);
};
