#pragma once
// The simplification dialog "Flächenmodell vereinfachen" (7015): the
// surface's vertex and face counts, a slider from 0 to 200 that picks the
// target vertex count with its face estimate, the button that saves the
// unsimplified surface (only after the reconstruction pipeline ran in the
// command) and the button that leads to the preview (result 10).
//
// The model holds the rules; its fields ("slider", and the shown values
// "vertices", "faces", "targetVertices", "estimatedFaces", "saveEnabled")
// are what scripts and the Qt view change and read.

#include "cadhost/editor/DialogModel.h"

namespace vexatools {

class VxToolSurface;

class CDlgMeshSimplify : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7015;
  static constexpr int kResultPreview = 10;
  static constexpr int kSliderMax = 200;

  CDlgMeshSimplify(int vertexCount, int faceCount, VxToolSurface* tool);

  // The target of a slider position: n - n (1 - x) with x = exp(p 0.5 / -18),
  // truncated toward zero.
  static int TargetFor(int vertexCount, int position);

  int VertexCount() const noexcept { return m_VertexCount; }
  int FaceCount() const noexcept { return m_FaceCount; }
  int SliderPosition() const noexcept { return m_Position; }
  // Positions outside 0 to 200 are taken to the nearest end.
  void SetSliderPosition(int position);
  int TargetVertexCount() const noexcept { return m_TargetVertexCount; }
  int EstimatedFaceCount() const noexcept { return m_EstimatedFaceCount; }
  // Whether "Original Flächenmodell speichern unter…" can be pressed.
  bool CanSaveOriginal() const noexcept;
  // The button: a ".tri" file name, then the unsimplified result saved
  // there. False when it cannot be pressed, the user cancels or the copy
  // fails.
  bool SaveOriginal();

 private:
  int m_VertexCount;
  int m_FaceCount;
  int m_Position = 0;
  int m_TargetVertexCount = 0;
  int m_EstimatedFaceCount = 0;
  VxToolSurface* m_pTool;
};

}  // namespace vexatools
