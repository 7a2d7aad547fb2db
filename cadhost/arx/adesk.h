#pragma once
// Basic types of the CAD interface: fixed-width integers, the boolean and the
// text character. Text is UTF-8 throughout: ACHAR is char and _T(x) is x.

#include <cstdint>

namespace Adesk {
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using IntPtr = std::intptr_t;
using LongPtr = std::int64_t;
using IntDbId = std::int64_t;
using Boolean = bool;
constexpr Boolean kFalse = false;
constexpr Boolean kTrue = true;
}  // namespace Adesk

using ACHAR = char;
#ifndef _T
#define _T(x) x
#endif
#ifndef ACRX_T
#define ACRX_T(x) x
#endif
