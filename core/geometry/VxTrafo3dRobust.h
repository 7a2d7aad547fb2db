#pragma once
// The working steps of VxTrafo3d::RobustCalcByControlPointsAndTransform that
// are not members of the class: pairing targets and sources by id, and
// taking a random subset of the paired sources.

#include "core/base/VxIdTable.h"
#include "core/model/VxPointList.h"

class VxBoundingBox3d;

// Pairs the points of sources with those of targets by id. For every source
// point, in source order, that finds a target point with its id: the target
// point (a copy) goes to matchedTargets, a copy of the source point to
// matchedSources (flag bits 0x40 and 0x800 cleared on both), the id to
// common, and both boxes grow by the pair's coordinates. A matched target
// leaves the pairing, so a second source point with the same id finds no
// partner. Sources without partner go, copied and with both bits cleared, to
// unmatchedSources; the targets left over, copied, to the end of
// unmatchedTargets. Every list, the table and each box may be null and is
// then skipped.
void SplitByCommonIds(VxPointList* matchedTargets, VxPointList* matchedSources, VxPointList* unmatchedTargets,
                      VxPointList* unmatchedSources, VxIdTable* common, VxBoundingBox3d* targetBox,
                      VxBoundingBox3d* sourceBox, const VxPointList& targets, const VxPointList& sources);

// Moves k randomly chosen points of matchedSources to the end of subset: a
// fresh VxGenerateRandomIndex draws k of the positions 0 ... n-1 of the
// common id table, and the points with those ids leave matchedSources in
// ascending position order.
void PickRandomSubset(VxPointList* subset, const VxIdTable& common, VxPointList* matchedSources, unsigned int k);
