#pragma once
// CGLPhotoCtrl: one photo drawn flat inside a dialog: the photo painter
// (photo plane, réseau crosses, measurements and their vectors,
// rectifications) on an OpenGL control. It adds no commands: the owner puts
// it in place of a placeholder, chooses the painter's mode and photo and
// lets the control make its context.

#include "opengl/COpenGlCtrl.h"
#include "opengl/GlPhotoPainter.h"

class CGLPhotoCtrl : public COpenGlCtrl, public GlPhotoPainter {
 public:
  explicit CGLPhotoCtrl(QWidget* parent = nullptr, int id = 0);
  ~CGLPhotoCtrl() override;
};
