/*
 * Picks a sample rate converter for a pair of source and target rates from a fixed table. Both
 * functions scan the same rows, so a pair that supports() accepts is one that createFsConverter()
 * can build. A converter depends on the ratio of the rates, so one class serves several pairs.
 */
#include "common/DataCenter/FsConverterFactory.h"

#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter176_4kHz_To_48kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_176_4kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_192kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_96kHz.h"
#include "library/audioconv/CConverter48kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_48kHz.h"

namespace
{
// Wraps the constructor, whose address cannot be taken, so that every class fits the one function
// pointer type in the table. The caller owns the returned object.
template <typename Converter>
CConverterPcmOutputDspBase* make(int channels)
{
    return new Converter(channels);
}

// One conversion, in Hz and in one direction only: 48000 to 44100 needs its own row beside 44100
// to 48000. The class names show other rates than the row when the ratio is equal: 22050 to 48000
// uses the 44.1 to 96 kHz class, as both are 320/147.
struct Row
{
    double from;
    double to;
    CConverterPcmOutputDspBase* (*create)(int);
};

// Each class has the ratio of its pair.
const Row kRows[] = {
    {44100, 48000, make<CConverter44_1kHz_To_48kHz>},   {44100, 24000, make<CConverter88_2kHz_To_48kHz>},
    {44100, 12000, make<CConverter176_4kHz_To_48kHz>},  {22050, 48000, make<CConverter44_1kHz_To_96kHz>},
    {22050, 24000, make<CConverter44_1kHz_To_48kHz>},   {22050, 12000, make<CConverter88_2kHz_To_48kHz>},
    {11025, 48000, make<CConverter44_1kHz_To_192kHz>},  {11025, 12000, make<CConverter44_1kHz_To_48kHz>},
    {96000, 48000, make<CConverter88_2kHz_To_44_1kHz>}, {48000, 44100, make<CConverter48kHz_To_44_1kHz>},
    {48000, 24000, make<CConverter88_2kHz_To_44_1kHz>}, {48000, 12000, make<CConverter176_4kHz_To_44_1kHz>},
    {24000, 48000, make<CConverter44_1kHz_To_88_2kHz>}, {24000, 12000, make<CConverter88_2kHz_To_44_1kHz>},
    {24000, 6000, make<CConverter176_4kHz_To_44_1kHz>}, {12000, 48000, make<CConverter44_1kHz_To_176_4kHz>},
    {12000, 24000, make<CConverter44_1kHz_To_88_2kHz>}, {12000, 6000, make<CConverter88_2kHz_To_44_1kHz>},
    {6000, 24000, make<CConverter44_1kHz_To_176_4kHz>}, {6000, 12000, make<CConverter44_1kHz_To_88_2kHz>},
};
} // namespace

// Rates must match a row exactly, with no tolerance. Equal rates have no row and give false.
bool FsConverterFactory::supports(double from, double to)
{
    for (const auto& row : kRows)
        if (row.from == from && row.to == to)
            return true;
    return false;
}

// The new converter belongs to the caller. An unlisted pair gives null, so check the result or ask
// supports() first.
std::unique_ptr<CConverterPcmOutputDspBase> FsConverterFactory::createFsConverter(double from, double to,
                                                                                  int channels)
{
    for (const auto& row : kRows)
        if (row.from == from && row.to == to)
            return std::unique_ptr<CConverterPcmOutputDspBase>(row.create(channels));
    return nullptr;
}
