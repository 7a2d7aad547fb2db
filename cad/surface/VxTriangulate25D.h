#pragma once
// The host-free core of the 2.5D modeller: sample, triangulate in a plane,
// build the surface.

#include <functional>

#include "cad/surface/VxSurface.h"
#include "cad/surface/VxSurfaceSampler.h"

class VxSurfaceMessageSink;

// Feeds a run's sample points: the plug-in walks its selection (and the
// point file) and calls the sampler's rules for each part.
using VxSampleSource = std::function<void(VxSurfaceSampler&)>;

// The terrain model of the sample points seen along the z axis of a frame
// (the user's coordinate system or the view), given by its frame-to-world
// matrix:
// - the point spacing comes from the selection box (ComputeScaleMatrix);
// - every sample point goes into the frame and into the vertex set (the
//   first of each plane position wins); message 7086 tells the number;
// - the set is triangulated in the frame's x-y plane (VxDelaunayTriangulate);
// - the surface holds the set's points in set order, mapped back into world
//   coordinates, and one face per triangle in triangle order.
// A frame that cannot be inverted gives an empty surface.
VxSurface Triangulate25D(const VxBoundingBox3d& selectionBox, const VxSampleSource& samples,
                         const VxAffinMap3d& frameToWorld, VxSurfaceMessageSink* messages);
