#pragma once
// The drawing commands of the tools plug-in: lines, circles and arcs through
// measured points, perpendiculars onto the UCS, lines along a UCS axis,
// best-fit lines, the intersection of two distance arcs, trimming and
// joining of line pairs, lines chained into polylines, texts turned into the
// view, and the test commands on polygon meshes. Each asks on the command
// line and appends its results to model space; cancelling a prompt ends the
// command and keeps what was appended.

#include "cad/tools/AcDbAppendToModelSpace.h"

namespace vexatools {

void VxSingleLine();
void VxCircle3d();
void VxArc3d();
void VxPlumb();
void VxUcsLine();
void VxBalancedline();
void VxBogenschlag();
void VxTrimline();
void VxCLine();
void VxLineToPolyline();
// VxLineToPolyline with the given append of each polyline and line (empty:
// the connector's).
void VxLineToPolylineWith(const AcDbAppendToModelSpace::AppendFn& append);
void VxAlignText();
// Information on a picked polygon mesh, its vertices written as point files
// "Meshpoints.coo" and "Vertex.txt" into the diagnostics folder.
void VxtTest2();
// A 90 x 90 polygon mesh of a wavy surface, with its timings.
void VxtTest3();
// A picked polygon mesh exploded: the write state of each piece.
void VxtTest4();

}  // namespace vexatools
