#pragma once
// Puts samples that a smooth surface passed by back into its mesh.
//
// A surface fitted to samples (screened Poisson) rounds sharp edges and
// corners off by about one sample spacing. Here every sample farther than
// a quarter of the spacing from the mesh, but within two spacings of it,
// becomes a vertex of the mesh: the triangle nearest to it (or the two on
// the nearest edge) is split at the nearest point, and the new vertex is
// moved onto the sample. The samples are taken farthest first (the earlier
// on a tie), each measured again against the mesh as it is by then; when
// any was inserted, a second pass follows for the samples that later
// insertions moved away from.
//
// A split is kept only when none of its new triangles turns more than 85
// degrees away from the triangle it was cut from (no triangle is turned
// over or stood on edge; rebuilding a sharp edge of 90 degrees turns them
// by 45 degrees and more); of the splits that pass, the one whose worst
// triangle turns least is taken (the earlier on a tie): the nearest
// triangle split in three, or an edge split in four (two on a border) on
// each edge whose opposite corner weighs less than a third in the nearest
// point. A sample for which no split passes stays out. Splits only cut triangles, so a closed, manifold
// mesh stays closed and manifold, and every triangle keeps the winding of
// the one it came from. Samples farther than two spacings are left out:
// they lie where the fit decided the surface is not (outliers, trimmed
// holes). The vertices the fit made are not moved.

#include <cstddef>
#include <vector>

#include "programs/crust/VxCrustMesh.h"

struct VxCrustInsertionCounts {
  size_t inserted = 0;
  size_t refused = 0;  // far from the mesh, but no split passed
};

// spacing: the mean distance of the samples to their nearest neighbours;
// nothing happens when it is not positive.
VxCrustInsertionCounts VxInsertDistantSamples(VxCrustMesh& mesh, const std::vector<VxCrustPoint>& samples,
                                              double spacing);
