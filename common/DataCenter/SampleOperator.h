#pragma once

class SampleData;
class WaveSelectedStatus;

/** The destructive sample edits of the waveform editor, each a plain function
    of a sample and the selection (an inclusive frame range with a flag per
    channel) that the sample edit action takes, and the rate operations
    that bring a sample to a rate the instrument plays. A selection that does
    not fit the public frames (a negative start, an end on the guard frame or
    beyond) leaves the sample unchanged. */
class SampleOperator
{
public:
    SampleOperator() = default;
    ~SampleOperator() = default;

    /** Removes the selected frames from every channel. */
    static void deleteSelected(SampleData* sample, WaveSelectedStatus* selection);
    /** Keeps only the selected frames of every channel. */
    static void truncate(SampleData* sample, WaveSelectedStatus* selection);
    /** Scales the whole sample, whatever the selection, to a peak of 1. */
    static void normalize(SampleData* sample, WaveSelectedStatus* selection);
    static void silence(SampleData* sample, WaveSelectedStatus* selection);
    static void fadeIn(SampleData* sample, WaveSelectedStatus* selection);
    static void fadeOut(SampleData* sample, WaveSelectedStatus* selection);

    /** Converts to the rate; true when the conversion succeeded. */
    static bool executeFsConvert(SampleData* sample, int rate);
    /** Keeps 6000, 12000, 24000 and 48000 Hz, converts 44100 Hz to 48000 Hz
        and relabels any other rate 48000 Hz frame for frame; false only when
        the conversion failed. */
    static bool executeFsConvert(SampleData* sample);
    /** Relabels the frames with another rate, keeping the content. */
    static void changeOriginalRate(SampleData* sample, double rate);
};
