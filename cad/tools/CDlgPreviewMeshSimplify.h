#pragma once
// The preview dialog "Flächenmodell vereinfachen" (7017): the preview of the
// progressive mesh at the level a vertical slider (0 to 200) picks, the
// face count of the original and of the level shown with its kept share,
// the box switch and shaded or wire frame. OK hands back the share of
// vertices to remove.
//
// The preview mesh must be built before the dialog is made: making it
// starts the process-wide view state from that mesh. Fields: "slider",
// "showBox" (0, 1), "mode" ("shaded", "wire"), and the shown values
// "faces", "optimized" and "percent".

#include <functional>
#include <string>

#include "cadhost/editor/DialogModel.h"

namespace vexatools {

class CDlgPreviewMeshSimplify : public cadhost::DialogModel {
 public:
  static constexpr int kDialogId = 7017;
  static constexpr int kSliderMax = 200;

  explicit CDlgPreviewMeshSimplify(int faceCount);

  // The share of vertices removed at a slider position:
  // (1 - exp(p 0.5 / -18)) 100.
  static double PercentFor(int position);

  int FaceCount() const noexcept { return m_FaceCount; }
  int SliderPosition() const noexcept { return m_Position; }
  // Sets the level (positions outside 0 to 200 go to the nearest end),
  // redraws the preview and updates the optimised count.
  void SetSliderPosition(int position);
  double ReductionPercent() const noexcept { return m_ReductionPercent; }
  void SetShowBox(bool show);
  bool ShowBox() const;
  // 0 shaded, 1 wire frame.
  void SetPolygonMode(int mode);
  int PolygonMode() const;
  // The faces drawn at the level shown.
  int FacesDrawn() const noexcept { return m_FacesDrawn; }
  // "%d (%.3f%%)": the faces drawn and the share of vertices kept.
  std::string OptimizedText() const;

  // The view's redraw, run after every change (none without a view).
  void SetRedraw(std::function<void()> redraw) { m_Redraw = std::move(redraw); }

 private:
  void Redraw();

  int m_FaceCount;
  int m_Position = 0;
  double m_ReductionPercent = 0.0;
  int m_FacesDrawn = 0;
  std::function<void()> m_Redraw;
};

}  // namespace vexatools
