// Fixed-width types shared by the audio conversion library.
#pragma once

#include <cstdint>

namespace vxac
{
// One integer PCM sample: signed 32-bit, left-justified (a 16-bit sample fills the upper 16 bits).
using PcmSample = std::int32_t;
} // namespace vxac
