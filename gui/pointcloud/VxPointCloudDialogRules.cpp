/*
 * Turns counts, states, value ranges and measures into the texts the mesh dialogs show, and works
 * out the small decisions behind their controls. The functions keep no state between calls. The
 * threshold functions belong together: one proposes a start value, one steps it and one checks it
 * against the same range.
 */
#include "gui/pointcloud/VxPointCloudDialogRules.h"

#include "compute/mesh/VxMeshContainer.h"

#include <cmath>
#include <cstdio>

std::string VxObjectPointsBoxText(std::size_t selected, std::size_t total) {
  const std::string count =
      selected > 0 ? std::to_string(selected) + " / " + std::to_string(total) : std::to_string(total);
  return "Objektpunkte: " + count;
}

std::string VxCadElementsBoxText(std::size_t count) {
  return "CAD Zeichenelemente: Vom CAD eingeblendete Elemente: " + std::to_string(count);
}

bool VxCanTriangulate(std::size_t activeCloudPoints, std::size_t cadElements, bool useCad, std::size_t objectPoints,
                      bool useObjectPoints) {
  return activeCloudPoints > 0 || (cadElements > 0 && useCad) || (objectPoints > 0 && useObjectPoints);
}

// The cast cuts towards zero, so 6.37 becomes position 63, which VxSliderToTrim turns into 6.3.
int VxTrimToSlider(double value) { return static_cast<int>(value * 10.0); }

double VxSliderToTrim(int position) { return position / 10.0; }

std::string VxTriangulationStatusText(VxPointCloudTriangulation::Status status) {
  using Status = VxPointCloudTriangulation::Status;
  switch (status) {
    case Status::Ok: return {};
    case Status::NothingToReconstruct: return "Es gibt keine Punkte mit Normalen, die vermascht werden können.";
    case Status::ProjectNotSaved:
      return "Das Projekt hat noch keinen Dateinamen; bitte speichern Sie es zuerst, die Vermaschung wird neben "
             "der Projektdatei abgelegt.";
    case Status::ReconstructionFailed: return "Die Vermaschung der Punkte ist fehlgeschlagen.";
    case Status::TrimmingFailed: return "Das Beschneiden der Vermaschung ist fehlgeschlagen.";
    case Status::NothingLeft: return "Nach dem Beschneiden bleibt keine Vermaschung übrig.";
    case Status::ResultUnreadable: return "Die berechnete Vermaschung kann nicht gelesen werden.";
  }
  // Reached only by a value outside the cases above, so that even then the message is not empty.
  return "Die Vermaschung ist fehlgeschlagen.";
}

std::string VxMeshValueRangeText(bool haveMesh, float lowest, float highest) {
  if (!haveMesh) return "?)";
  // The longest float takes 42 characters with sign and decimal, two with the separator 87, so 96
  // bytes hold the text.
  char text[96];
  std::snprintf(text, sizeof text, "%.1f - %.1f", lowest, highest);
  return text;
}

float VxProposedThreshold(float lowest, float highest) { return lowest + (highest - lowest) * 4.0f / 5.0f; }

float VxStepThreshold(float threshold, int delta, float lowest) {
  float stepped = delta < 0 ? threshold + 0.1f : threshold - 0.1f;
  // The greater-than test is false for NaN, which therefore needs its own check. 2.05 stepped down
  // gives 1.95 and is raised to a lowest value of 2.0. Upwards there is no limit here: 7.0 becomes
  // 7.1 even if the range ends at 7.0.
  if (lowest > stepped || std::isnan(stepped)) stepped = lowest;
  return stepped;
}

// A NaN threshold fails the comparisons and so counts as outside.
bool VxThresholdInRange(float threshold, float lowest, float highest) {
  return lowest <= threshold && threshold <= highest;
}

std::string VxUnitShortText(eVxUnit unit) {
  switch (unit) {
    case VxUnitNone: return {};
    case VxUnitMillimeter: return "mm";
    case VxUnitCentimeter: return "cm";
    case VxUnitMeter: return "m";
    case VxUnitMicrometer: return "µm";
    case VxUnitFoot: return "ft";
    case VxUnitInch: return "in";
    default: return "??";
  }
}

namespace {

std::string WithUnit(double value, eVxUnit unit, const char* power) {
  char text[96];
  // The space is part of the number's format and stays without a unit: 0 with VxUnitNone gives
  // "0.000 ³".
  std::snprintf(text, sizeof text, "%.3f ", value);
  return text + VxUnitShortText(unit) + power;
}

}  // namespace

std::string VxVolumeText(double volume, eVxUnit unit) { return WithUnit(volume, unit, "³"); }

std::string VxAreaText(double area, eVxUnit unit) { return WithUnit(area, unit, "²"); }

void VxActiveMeshVolume(const VxMeshContainer& meshes, const VxPlane* plane, double& above, double& below,
                        double& area) {
  // Cleared before the plane is checked, so the caller's old values do not survive an early
  // return.
  above = below = area = 0.0;
  if (plane == nullptr) return;
  for (const VxMesh* mesh = meshes.GetList().First(); mesh; mesh = mesh->Next()) {
    if (!mesh->IsFlagSet(2)) continue;
    double a = 0.0, b = 0.0, s = 0.0;
    // A mesh whose calculation fails adds nothing; the sum goes on with the next one.
    if (!mesh->CalcConvexVolume(plane, a, b, s)) continue;
    above += a, below += b, area += s;
  }
}
