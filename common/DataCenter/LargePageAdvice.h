#pragma once

class AudioBuffer;

/** Asks the kernel to back a freshly sized buffer's channels with huge pages
    wherever whole ones fit, before anything is written to them. Filling a
    full-memory sample then takes one fault per 2 MiB instead of one per
    4 KiB, and those faults are most of what filling fresh memory costs.
    Advice only: where the kernel has no transparent huge pages, or memory is
    short of them, the buffer works as before. */
class LargePageAdvice
{
public:
    static void apply(AudioBuffer& buffer);
};
