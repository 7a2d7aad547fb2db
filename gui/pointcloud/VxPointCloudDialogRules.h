#pragma once
// The texts and rules of the mesh dialogs, without widgets: the object
// point box's text, when a reconstruction can start, the sliders, the
// re-trim threshold and its range, the volume and area texts, and the
// volume of the active meshes.

#include "compute/reconstruct/VxPointCloudTriangulation.h"
#include "core/base/VxUnits.h"

#include <cstddef>
#include <string>

class VxMeshContainer;
class VxPlane;

// "Objektpunkte: %1" with "3 / 120" when points are selected, else "120".
std::string VxObjectPointsBoxText(std::size_t selected, std::size_t total);
// "CAD Zeichenelemente: Vom CAD eingeblendete Elemente: %1".
std::string VxCadElementsBoxText(std::size_t count);
// OK of the reconstruction: points of active clouds, or CAD elements with
// their flag, or object points with theirs.
bool VxCanTriangulate(std::size_t activeCloudPoints, std::size_t cadElements, bool useCad, std::size_t objectPoints,
                      bool useObjectPoints);
// The density slider counts tenths of the trimming value.
int VxTrimToSlider(double value);
double VxSliderToTrim(int position);
// Why a reconstruction or trimming gave no mesh (empty for Ok).
std::string VxTriangulationStatusText(VxPointCloudTriangulation::Status status);

// "%.1f - %.1f", or "?)" without a mesh.
std::string VxMeshValueRangeText(bool haveMesh, float lowest, float highest);
// Four fifths up the range.
float VxProposedThreshold(float lowest, float highest);
// One step of the threshold's arrows: a negative delta (up) adds 0.1, any
// other takes 0.1 away; never below the lowest value.
float VxStepThreshold(float threshold, int delta, float lowest);
// The threshold lies within the range, both ends included.
bool VxThresholdInRange(float threshold, float lowest, float highest);

// The unit's short text: "", "mm", "cm", "m", "µm", "ft", "in", "??".
std::string VxUnitShortText(eVxUnit unit);
// "%.3f " with the unit and "³" (volume) or "²" (area).
std::string VxVolumeText(double volume, eVxUnit unit);
std::string VxAreaText(double area, eVxUnit unit);

// Above, below and area summed over the active meshes (flag value 2) in
// container order; all 0 without a plane.
void VxActiveMeshVolume(const VxMeshContainer& meshes, const VxPlane* plane, double& above, double& below,
                        double& area);
