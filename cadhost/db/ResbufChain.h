#pragma once
// What a result buffer's type code holds, and copies of chains.
//
// Drawing group codes follow the drawing format's ranges: 0-9 text, 10-39
// points, 40-59 reals, 60-79 shorts, 90-99 longs, 100-102 and 105 text,
// 110-139 points, 140-149 reals, 160-169 64-bit integers, 170-179 shorts,
// 210-239 points, 270-299 shorts, 300-309 text, 310-319 binary, 320-369
// object ids, 370-389 shorts, 390-399 text, 400-409 shorts, 410-419 text,
// 420-459 longs, 460-469 reals, 470-479 text, 999 text; extended data
// 1000-1003 and 1005-1009 text, 1004 binary, 1010-1039 points, 1040-1059
// reals, 1060-1070 shorts, 1071 long; -1 and -2 entity names. Result types
// (5001 ...) hold what their names say.

#include "cadhost/arx/adsdef.h"

namespace cadhost {

enum class RbKind { None, String, Point, Real, Short, Long, Int64, Name, Binary };

RbKind rbKind(int typeCode) noexcept;

// A deep copy of the chain from first on (strings and binary chunks
// copied); null for null.
resbuf* copyRbChain(const resbuf* first);
// A deep copy of count buffers from first on (fewer when the chain ends).
resbuf* copyRbChain(const resbuf* first, int count);
// A deep copy of one buffer without its successor.
resbuf* copyRb(const resbuf& rb);
// The number of buffers of the chain.
int rbChainLength(const resbuf* first) noexcept;
// The chain's last buffer, or null.
resbuf* rbChainLast(resbuf* first) noexcept;

}  // namespace cadhost
