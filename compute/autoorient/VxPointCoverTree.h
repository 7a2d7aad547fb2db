#pragma once
// The cover tree over points (covertree_container<VxPoint*>), measured in
// the plane of their X and Y coordinates; Z takes no part. The photo-pair
// search by GPS position puts the photos' positions into one container and
// searches it against itself for the nearest neighbours of each.
//
//   VxPointCoverTree tree;
//   for (VxPoint* p : positions) tree.AddPoint(p);
//   if (tree.CreateTree() && tree.SearchTree(tree, 28))
//     for (bool more = tree.FirstResult(); more; more = tree.NextResult())
//       ...(*tree.GetResult())[0] is the query, the rest its neighbours...
//
// The distance is the planar distance itself, not its square: the tree's
// pruning relies on the triangle inequality, which squared distances break
// (points at 0, 1 and 2: 4 - 1 > 1), and the square root leaves the k
// nearest the same. A fixed radius is a planar distance. SearchTree with k
// below 1 does nothing.

#include "core/model/VxPoint.h"
#include "match/features/VxCoverTree.h"

#include <cmath>

template <>
struct CoverTreeMetric<VxPoint*> {
  static double Distance(VxPoint* const& a, VxPoint* const& b, double /*bound*/) {
    const double dx = a->X - b->X;
    const double dy = a->Y - b->Y;
    return std::sqrt(dx * dx + dy * dy);
  }
};

using VxPointCoverTree = covertree_container<VxPoint*>;

template <>
bool covertree_container<VxPoint*>::SearchTree(covertree_container<VxPoint*>& other, int k);

extern template class covertree_container<VxPoint*>;
