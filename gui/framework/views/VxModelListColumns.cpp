/*
 * Turns column codes into headers, cell texts and sort results for three lists. A code must mean
 * the same in a list's column, cell and compare functions, so a new column needs a case in the
 * first two and, to be sorted, in the third. Header numbers refer to VxModelListStrings, whose
 * texts are read back through VxModelListText. Nothing is kept between calls, and an unknown code
 * gives an empty result or a tie.
 */
#include "gui/framework/views/VxModelListColumns.h"

#include "compute/mesh/VxMesh.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxNumberText.h"
#include "core/model/VxPointCloud.h"
#include "gui/common/VxGUIModule.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <cmath>

namespace {

// Just the drawn width of these samples counts, not their value: a longer one reserves a wider
// column.
constexpr const char* kDigits15 = "999999999999999";
constexpr const char* kDigits27 = "999999999999999999999999999";
constexpr const char* kDigits40 = "9999999999999999999999999999999999999999";
constexpr const char* kDigits51 = "999999999999999999999999999999999999999999999999999";
constexpr const char* kDigits57 = "999999999999999999999999999999999999999999999999999999999";
constexpr const char* kWide = "9999999999999999900";
constexpr double kPi = 3.14159265358979323846;

// Uses nothing but <, so it also works for strings, flags and unsigned counts, where a subtraction
// could wrap. Values that are neither smaller nor larger, NaN included, give 0.
template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::string Extents(const VxBoundingBox3d& box, const char* pattern) {
  return VxFormatText(pattern, box.GetXSize(), box.GetYSize(), box.GetZSize());
}

// Horizontal or vertical resolution: the distance between two neighbouring
// rays at the closest distance, and the angle in gon.
std::string Resolution(double angle, double minDistance) {
  // The angle is in radians: 0.001 at 2 m gives "0.002 m  [0.0637 Gon]", as 200 gon make pi.
  return VxFormatText("%.3f m  [%.4f Gon]", std::sin(angle) * minDistance, angle * 200.0 / kPi);
}

// A box that is not valid counts as 0, so elements without one tie with each other when sorted by
// size.
double Volume(const VxBoundingBox3d& box) { return box.IsValid() ? box.GetVol() : 0.0; }

}  // namespace

VxModelListColumn VxMeshListColumn(int code) {
  switch (code) {
    case 1: return {944, 1, nullptr};
    case 2: return {947, 0, kDigits57};
    case 3: return {949, 0, nullptr};
    case 4: return {951, 1, kDigits15};
    // Codes 5 to 7 share one header and width; they differ in the cell text, which shows the
    // total, the selected count or both. Codes 8 to 10 likewise share theirs.
    case 5:
    case 6:
    case 7: return {953, 1, kDigits15};
    case 8:
    case 9:
    case 10: return {955, 0, kDigits27};
    case 11: return {840, 0, kDigits27, false};
    default: return {};
  }
}

VxModelListColumn VxPointCloudListColumn(int code) {
  switch (code) {
    case 1: return {676, 1, nullptr};
    case 2: return {677, 0, kDigits51};
    case 3: return {678, 0, nullptr};
    case 4: return {1332, 0, kDigits40};
    case 5: return {700, 1, kWide};
    case 6: return {938, 0, kDigits40};
    case 7: return {957, 0, kWide};
    case 8: return {959, 0, kWide};
    case 9: return {962, 0, kWide};
    case 10: return {964, 0, kWide};
    case 11: return {977, 0, kWide};
    default: return {};
  }
}

std::string VxGroupedCount(uint64_t value) {
  // The separator of the locale as the grouping helper finds it.
  const char separator = vx_itoa10_A(1000)[1];
  std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Looks at the digits still to come: 1234567 gets a separator at i = 1 (6 left) and i = 4 (3
    // left), so "1,234,567" with a comma. The test i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

std::string VxMeshCellText(const VxMesh& mesh, int code, size_t maxLength) {
  const uint64_t faces = mesh.m_triangles.size();
  const uint64_t selected = mesh.m_selection.size();
  switch (code) {
    case 1: return VxFormatText("%d", static_cast<int>(mesh.GetId()));
    case 2: return mesh.GetName().chars();
    case 3: return CHECKBOX;
    case 4: return VxGroupedCount(mesh.m_vertices.size());
    case 5: return VxGroupedCount(faces);
    case 6: return VxGroupedCount(selected) + " *";
    // With 5 of 1200 faces selected this reads "5 / 1,200", without a selection just "1,200".
    case 7: return selected > 0 ? VxGroupedCount(selected) + " / " + VxGroupedCount(faces) : VxGroupedCount(faces);
    case 8: return Extents(mesh.m_boundingBox, "%.3f * %.3f * %.3f");
    case 9: return Extents(mesh.m_selectionBox, "%.3f * %.3f * %.3f");
    // The trailing star tells the selection's extents from those of the whole mesh.
    case 10:
      return selected > 0 ? Extents(mesh.m_selectionBox, "%.3f * %.3f * %.3f *")
                          : Extents(mesh.m_boundingBox, "%.3f * %.3f * %.3f");
    case 11: {
      std::string text;
      // A separator is added once there is text, so "", "a", "b" becomes "a | b". The cut follows
      // the joining and counts bytes, separators included.
      for (const String& line : mesh.m_comments) {
        if (!text.empty()) text += " | ";
        text += line.chars();
      }
      if (text.size() > maxLength) text.resize(maxLength);
      return text;
    }
    default: return {};
  }
}

// Walks through the whole cloud on each call, so the cost grows with the number of points; the
// result is not cached.
uint64_t VxSelectedPointCount(const VxPointCloud& cloud) {
  uint64_t n = 0;
  for (const VxScanPoint3d& p : cloud.Points()) n += p.IsSelected() ? 1 : 0;
  return n;
}

unsigned VxCloudModeTextId(int mode) {
  switch (mode) {
    case 0: return 969;
    case 1: return 970;
    case 2: return 972;
    default: return 0;
  }
}

int VxCloudModeOfText(const std::string& text) {
  // Compares with the module's texts, so it undoes VxCloudModeTextId for a text taken from the
  // same module. The upper bound 2 has to grow with that switch when a mode is added.
  for (int mode = 0; mode <= 2; ++mode)
    if (text == VxModelListText(VxCloudModeTextId(mode))) return mode;
  return -1;
}

std::string VxPointCloudCellText(const VxPointCloud& cloud, int code) {
  const VxScanDescriptor& desc = cloud.GetDescriptor();
  const VxBoundingBox3d& box = cloud.GetBoundingBox();
  switch (code) {
    case 1: return VxFormatText("%d", static_cast<int>(cloud.GetId()));
    case 2: return cloud.GetName().chars();
    case 3: return CHECKBOX;
    case 4: return VxFormatText("%.3f ; %.3f ; %.3f", box.Xmin(), box.Ymin(), box.Zmin());
    case 5: {
      const uint64_t selected = VxSelectedPointCount(cloud);
      const std::string all = VxGroupedCount(cloud.Count());
      return selected > 0 ? VxGroupedCount(selected) + " / " + all : all;
    }
    case 6: return Extents(box, "%.3f * %.3f * %.3f");
    case 7: return Resolution(desc.AngleResolutionHz, desc.MinDistance);
    case 8: return Resolution(desc.AngleResolutionV, desc.MinDistance);
    case 9: return VxFormatText("%.3f", desc.MinDistance);
    case 10: return VxFormatText("%.3f", desc.MaxDistance);
    case 11: {
      // A mode without a text gives number 0, which is not looked up; the cell stays empty.
      const unsigned id = VxCloudModeTextId(cloud.GetColorMode());
      return id != 0 ? VxModelListText(id) : std::string();
    }
    default: return {};
  }
}

int VxMeshSortCompare(int code, const VxMesh& a, const VxMesh& b) {
  switch (code) {
    case 1: return Sign(a.GetId(), b.GetId());
    // Names compare byte by byte, not by the locale's rules: "B" comes before "a", and a UTF-8
    // name starting with an umlaut comes after "z".
    case 2: return Sign(std::string(a.GetName().chars()), std::string(b.GetName().chars()));
    case 3: return Sign(a.IsActive(), b.IsActive());
    case 4: return Sign(a.m_vertices.size(), b.m_vertices.size());
    case 5: return Sign(a.m_triangles.size(), b.m_triangles.size());
    case 8: return Sign(Volume(a.m_boundingBox), Volume(b.m_boundingBox));
    default: return 0;
  }
}

int VxPointCloudSortCompare(int code, const VxPointCloud& a, const VxPointCloud& b) {
  switch (code) {
    case 1: return Sign(a.GetId(), b.GetId());
    case 2: return Sign(std::string(a.GetName().chars()), std::string(b.GetName().chars()));
    case 3: return Sign(a.IsActive(), b.IsActive());
    // An origin of three coordinates has no natural order, so its column sorts by box volume, just
    // like the extents.
    case 4:
    case 6: return Sign(Volume(a.GetBoundingBox()), Volume(b.GetBoundingBox()));
    case 5: return Sign(a.Count(), b.Count());
    case 7: return Sign(a.GetDescriptor().AngleResolutionHz, b.GetDescriptor().AngleResolutionHz);
    case 8: return Sign(a.GetDescriptor().AngleResolutionV, b.GetDescriptor().AngleResolutionV);
    default: return 0;
  }
}

const char* VxCloudPointColumnTitle(int column) {
  static const char* const titles[] = {"X", "Y", "Z", "dx", "dy", "dz", "nx", "ny", "nz", "#", "R G B"};
  // The bound 10 is the last index of titles and must move with the array.
  return column >= 0 && column <= 10 ? titles[column] : nullptr;
}

std::string VxCloudPointCellText(const VxScanPoint3d& p, int column, int decimals) {
  switch (column) {
    case 0: return VxFormatText("%.*f", decimals, p.x);
    case 1: return VxFormatText("%.*f", decimals, p.y);
    case 2: return VxFormatText("%.*f", decimals, p.z);
    case 3: return VxFormatText("%.3f", p.dx);
    case 4: return VxFormatText("%.3f", p.dy);
    case 5: return VxFormatText("%.3f", p.dz);
    case 6: return VxFormatText("%.3f", p.nx);
    case 7: return VxFormatText("%.3f", p.ny);
    case 8: return VxFormatText("%.3f", p.nz);
    // Joins both fields into one number, aux in the low eight bits: flags 2 and aux 5 show as 517.
    case 9: return VxFormatText("%d", (p.flags << 8) | p.aux);
    case 10: return VxFormatText("%03d %03d %03d", p.GetRed(), p.GetGreen(), p.GetBlue());
    default: return {};
  }
}

int VxCloudPointSortCompare(int column, const VxScanPoint3d& a, const VxScanPoint3d& b) {
  switch (column) {
    case 0: return Sign(a.x, b.x);
    case 1: return Sign(a.y, b.y);
    case 2: return Sign(a.z, b.z);
    case 3: return Sign(a.dx, b.dx);
    case 4: return Sign(a.dy, b.dy);
    case 5: return Sign(a.dz, b.dz);
    case 6: return Sign(a.nx, b.nx);
    case 7: return Sign(a.ny, b.ny);
    case 8: return Sign(a.nz, b.nz);
    // Compares the number shown in the cell, so flags outweigh aux: 1 and 0 (256) come after 0 and
    // 255. The result is a difference, of which the sign matters, not the size.
    case 9: return ((a.flags << 8) | a.aux) - ((b.flags << 8) | b.aux);
    case 10: return static_cast<int>(a.GetColor()) - static_cast<int>(b.GetColor());
    default: return 0;
  }
}

// Each nonzero number that the column functions and VxCloudModeTextId return needs its entry here.
// The two Numbered texts carry a "%1" to be filled in; the Plain ones have no placeholder.
std::vector<VxResourceString> VxModelListStrings() {
  using S = VxTextStyle;
  return {
      {676, "Nr.", S::Plain},
      {677, "Name", S::Plain},
      {678, "Aktiv", S::Plain},
      {700, "Anzahl Punkte", S::Plain},
      // The local coordinate system view.
      {760, "Strecke für Maßsstab", S::Plain},
      {761, "Ursprungspunkt des lokalen Systems", S::Plain},
      {762, "Startpunkt der %1 Achse", S::Numbered},
      {763, "Verschiebung des Ursprungs", S::Plain},
      {764, "Punkt in der %1 Ebene", S::Numbered},
      {765, "Zweiter Punkt auf der Achse", S::Plain},
      {840, "Kommentar", S::Plain},
      {938, "Abmasse", S::Plain},
      {944, "Nr.", S::Plain},
      {947, "Datei", S::Plain},
      {949, "Aktiv", S::Plain},
      {951, "Vertexe", S::Plain},
      {953, "Polygone", S::Plain},
      {955, "Abmasse", S::Plain},
      {957, "Auflösung Horizontal", S::Plain},
      {959, "Auflösung Vertikal", S::Plain},
      {962, "Minimale Distanz", S::Plain},
      {964, "Maximale Distanz", S::Plain},
      {969, "Echtfarben", S::Plain},
      {970, "Intensität", S::Plain},
      {972, "Falschfarben", S::Plain},
      {977, "Darstellung", S::Plain},
      {1332, "Ursprung", S::Plain},
  };
}

std::string VxModelListText(unsigned id) { return VxGUIModule().String(id).toStdString(); }
