#pragma once
// COpenGlView: the OpenGL view of a document, embedded by the GUI's view
// classes; it hosts a whole scene like the control. The navigation's keys
// are taken before the frame's shortcuts see them (without Ctrl or Alt;
// Ctrl+C copies the frame). Thinned frames get their detail back as in the
// control (COpenGlSceneWindow). Printing puts the rendered frame on the
// page, as large as it fits, drawn with every point.

#include "opengl/COpenGlSceneWindow.h"

class QPrinter;

class COpenGlView : public COpenGlSceneWindow {
 public:
  explicit COpenGlView(QWidget* parent = nullptr);
  ~COpenGlView() override;

  // Draws the frame on one page of printer; false without a frame or when
  // the printer cannot be started.
  bool GlPrint(QPrinter& printer);
  // The print commands: with the print dialog, straight to the default
  // printer, and the preview window.
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();

 protected:
  bool event(QEvent* event) override;
};
