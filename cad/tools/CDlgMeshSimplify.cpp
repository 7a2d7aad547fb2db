/*
 * Derives a target vertex count from a slider position on an exponential curve and estimates the
 * face count from it. SetSliderPosition sets position, target and estimate together, so they agree
 * whether the Qt slider or the "slider" field moved. Saving the unsimplified surface is left to
 * the tool, which asks for the file name and writes the file.
 */
#include "cad/tools/CDlgMeshSimplify.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "cad/tools/VxToolSurface.h"

namespace vexatools {

namespace {

bool ReadOnly(std::string_view) { return false; }

}  // namespace

CDlgMeshSimplify::CDlgMeshSimplify(int vertexCount, int faceCount, VxToolSurface* tool)
    : DialogModel("CDlgMeshSimplify"), m_VertexCount(vertexCount), m_FaceCount(faceCount), m_pTool(tool) {
  SetSliderPosition(0);
  addField(
      "slider", [this] { return std::to_string(m_Position); },
      [this](std::string_view value) {
        int position = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), position);
        // from_chars stops at the first non-digit, so the end check is what refuses "12abc".
        if (error != std::errc() || end != value.data() + value.size()) return false;
        SetSliderPosition(position);
        return true;
      });
  addField(
      "vertices", [this] { return std::to_string(m_VertexCount); }, ReadOnly);
  addField(
      "faces", [this] { return std::to_string(m_FaceCount); }, ReadOnly);
  addField(
      "targetVertices", [this] { return std::to_string(m_TargetVertexCount); }, ReadOnly);
  addField(
      "estimatedFaces", [this] { return std::to_string(m_EstimatedFaceCount); }, ReadOnly);
  // Pressing "Original Flächenmodell speichern unter..." in a script.
  addField(
      "save", [] { return std::string(); },
      [this](std::string_view) {
        SaveOriginal();
        return true;
      });
  addField(
      "saveEnabled", [this] { return std::string(CanSaveOriginal() ? "1" : "0"); }, ReadOnly);
}

int CDlgMeshSimplify::TargetFor(int vertexCount, int position) {
  // Position 36 gives x = exp(-1) = 0.3679, so 1000 vertices become 367; position 200 still leaves
  // 3.
  const double x = std::exp(position * 0.5 / -18.0);
  const double n = vertexCount;
  return static_cast<int>(n - n * ((1.0 - x) * 100.0) / 100.0);
}

void CDlgMeshSimplify::SetSliderPosition(int position) {
  m_Position = std::clamp(position, 0, kSliderMax);
  m_TargetVertexCount = TargetFor(m_VertexCount, m_Position);
  // A closed triangle mesh has about twice as many faces as vertices: 367 vertices give 734.
  m_EstimatedFaceCount = 2 * m_TargetVertexCount;
}

bool CDlgMeshSimplify::SaveOriginal() {
  if (!CanSaveOriginal()) return false;
  std::string path;
  if (!m_pTool->ChooseTriFileName(path)) return false;
  return m_pTool->SaveTriangulation(path);
}

// The null check here also covers SaveOriginal, which uses the tool without testing it again.
bool CDlgMeshSimplify::CanSaveOriginal() const noexcept { return m_pTool && m_pTool->m_HasPipelineResult; }

}  // namespace vexatools
