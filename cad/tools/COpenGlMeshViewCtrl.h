#pragma once
// The OpenGL preview of the mesh simplification: draws the progressive
// mesh at the level of the process-wide view state (ProgressiveMeshOpenGl),
// shaded or as a wire frame, with the box when asked, and turns it with the
// left mouse button, moves it along the viewing axis with the wheel and
// back to the start distance with a middle double click.
//
// Making the control starts the view state from the current preview mesh,
// so the preview mesh is built first.

#include "opengl/CSimpleOpenGlCtrl.h"

namespace vexatools {

class COpenGlMeshViewCtrl : public CSimpleOpenGlCtrl {
 public:
  explicit COpenGlMeshViewCtrl(QWidget* parent = nullptr);
  ~COpenGlMeshViewCtrl() override;

  // Each changes one display option and redraws at once.
  void SetReductionPercent(double percent);
  void SetShowBox(bool show);
  void SetShaded();
  void SetWireFrame();
  int GetFacesDrawn() const;

 protected:
  void OpenGlOnSize(unsigned int type, int width, int height) override;
  void OpenGlDraw() override;
  void OpenGlMouseMove(bool leftButton, int x, int y) override;
  void OpenGlZoom(short delta, int x, int y) override;
  void OpenGlZoomAll() override;

 private:
  void DrawMesh();
};

}  // namespace vexatools
