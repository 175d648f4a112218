// Output process type 2: behaves exactly as the triangular dither.
#pragma once

#include "library/audioconv/CAudioRecorderOutputProcessTpdfDither.h"

class CAudioRecorderOutputProcessNoiseShapedDither : public CAudioRecorderOutputProcessTpdfDither
{
};
