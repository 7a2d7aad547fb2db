/*
 * Couples the preview dialog's settings to the process-wide view state behind PreviewMeshView().
 * Position, percentage and face count are kept in the model, while the box switch and the polygon
 * mode live in that shared state only. The setters for level, box and mode write to it and end in
 * Redraw, which counts the drawn triangles and then calls the view's function. Two models at once
 * would overwrite each other's settings.
 */
#include "cad/tools/CDlgPreviewMeshSimplify.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cad/tools/ProgressiveMeshOpenGl.h"

namespace vexatools {

namespace {

bool ReadOnly(std::string_view) { return false; }

// True only if the whole text is a number in the range of int. With "12abc" the result already
// holds 12 when false comes back.
bool ParseInt(std::string_view value, int& result) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
  return error == std::errc() && end == value.data() + value.size();
}

}  // namespace

CDlgPreviewMeshSimplify::CDlgPreviewMeshSimplify(int faceCount)
    : DialogModel("CDlgPreviewMeshSimplify"), m_FaceCount(faceCount) {
  // Has to come before SetSliderPosition, which writes the reduction into this state and counts
  // triangles from it. No redraw function is installed yet, so only the count is made.
  PreviewMeshView().Initialize();
  SetSliderPosition(0);
  addField(
      "slider", [this] { return std::to_string(m_Position); },
      [this](std::string_view value) {
        int position = 0;
        if (!ParseInt(value, position)) return false;
        SetSliderPosition(position);
        return true;
      });
  addField(
      "showBox", [this] { return std::string(ShowBox() ? "1" : "0"); },
      [this](std::string_view value) {
        if (value != "0" && value != "1") return false;
        SetShowBox(value == "1");
        return true;
      });
  addField(
      "mode", [this] { return std::string(PolygonMode() == 0 ? "shaded" : "wire"); },
      [this](std::string_view value) {
        if (value != "shaded" && value != "wire") return false;
        SetPolygonMode(value == "shaded" ? 0 : 1);
        return true;
      });
  addField(
      "faces", [this] { return std::to_string(m_FaceCount); }, ReadOnly);
  addField(
      "optimized", [this] { return OptimizedText(); }, ReadOnly);
  addField(
      "percent",
      [this] {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", m_ReductionPercent);
        return std::string(text);
      },
      ReadOnly);
}

// Position 0 removes nothing; position 36 gives (1 - 0.36788) 100 = 63.212.
double CDlgPreviewMeshSimplify::PercentFor(int position) { return (1.0 - std::exp(position * 0.5 / -18.0)) * 100.0; }

void CDlgPreviewMeshSimplify::SetSliderPosition(int position) {
  m_Position = std::clamp(position, 0, kSliderMax);
  m_ReductionPercent = PercentFor(m_Position);
  PreviewMeshView().m_ReductionPercent = m_ReductionPercent;
  Redraw();
}

void CDlgPreviewMeshSimplify::SetShowBox(bool show) {
  PreviewMeshView().m_ShowBox = show;
  Redraw();
}

bool CDlgPreviewMeshSimplify::ShowBox() const { return PreviewMeshView().m_ShowBox; }

void CDlgPreviewMeshSimplify::SetPolygonMode(int mode) {
  // Any mode other than 0 is stored as wire frame.
  PreviewMeshView().m_PolygonMode = mode == 0 ? 0 : 1;
  Redraw();
}

int CDlgPreviewMeshSimplify::PolygonMode() const { return PreviewMeshView().m_PolygonMode; }

std::string CDlgPreviewMeshSimplify::OptimizedText() const {
  char text[64];
  // With 734 faces at position 36 this gives "734 (36.788%)"; the percentage refers to vertices,
  // not to the faces beside it.
  std::snprintf(text, sizeof text, "%d (%.3f%%)", m_FacesDrawn, 100.0 - m_ReductionPercent);
  return text;
}

void CDlgPreviewMeshSimplify::Redraw() {
  // The count comes from the same triangles the preview draws.
  std::vector<VxPmDrawnTriangle> triangles;
  ProgressiveMeshOpenGl& view = PreviewMeshView();
  view.DisplayTriangles(triangles);
  // Stored before the callback runs, since the view reads it through OptimizedText.
  m_FacesDrawn = view.m_FacesDrawn;
  if (m_Redraw) m_Redraw();
}

}  // namespace vexatools
