#pragma once
// Flag bits the orientations write on image measurements.

constexpr int VxImoFlagRelor = 0x80;         // used by the relative orientation
constexpr int VxImoFlagSinglePhoto = 0x100;  // used by the single-photo orientation
constexpr int VxImoFlagRejected = 0x400;     // rejected by the robust relative orientation
