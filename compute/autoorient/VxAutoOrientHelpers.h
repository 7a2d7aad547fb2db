#pragma once
// Small helpers of the automatic model and global orientation.

#include "core/geometry/VxLokalSystem.h"
#include "core/geometry/VxVector.h"

#include <cstdint>

class VxPhoto;
class VxPointList;

// The tolerance of a photo's image measurements: its pixel size times
// factor; 5e-6 times factor without a photo.
double PhotoSigma(VxPhoto* photo, double factor);
// The mean of the two photos' PhotoSigma.
double PairSigma(VxPhoto* a, VxPhoto* b, double factor);
// The seed of the random draws of pass number pass (0 first) of a run
// seeded with seed: the seed itself for pass 0, well spread apart for the
// passes after it.
std::uint32_t PassSeed(std::uint32_t seed, unsigned int pass);
// The seed of one photo pair's own random draws in pass number pass of a
// run seeded with seed: a mix of the four, the same in both photo orders.
std::uint32_t PairSeed(std::uint32_t seed, unsigned int pass, unsigned int id1, unsigned int id2);
// Moves the leading measurements of from that carry flag bit 0x400 (rejected
// by the robust relative orientation, which puts them first) to the end of
// to.
void MoveRejectedImos(VxPointList* from, VxPointList* to);
// A local coordinate system on three of the points: the ones nearest to the
// corners (Xmin, Ymin, Zmax), (Xmax, Ymin, Zmax) and (Xmax, Ymax, Zmax) of
// their bounding box (each point picked once). X axis from the first to the
// second, the XY plane through the third, the first at (0, 0, 0), the scale
// the distance first to second: scale, or with scale 0 their measured
// distance (1 below 0.1). Fewer than three points leave the system as it
// was (false).
bool DefineLokalSystemFromPoints(VxLokalSystem& system, const VxPointList& points, double scale);
// The angle in radians between the two vectors; 0 when their normalised dot
// product is 1 or more.
double VectorAngle(const VxVector& a, const VxVector& b);
