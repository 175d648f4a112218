#pragma once

#include <memory>

class CConverterPcmOutputDspBase;

/** Which rate pairs without an integer ratio the sample rate conversion
    supports, and the conversion library's class for each. */
class FsConverterFactory
{
public:
    /** Whether the pair is supported; designs no filter. */
    static bool supports(double from, double to);
    /** The converter for the pair, or null when the pair is not supported. */
    static std::unique_ptr<CConverterPcmOutputDspBase> createFsConverter(double from, double to,
                                                                         int channels);
};
