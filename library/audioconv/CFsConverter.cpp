/*
 * Zero fraction bits make the shared loop use exact integer positions.
 */
#include "library/audioconv/CFsConverter.h"

std::uint32_t CFsConverter::Process(float** in, float** out, std::uint32_t n)
{
    return ProcessRational(in, out, n, 0);
}
