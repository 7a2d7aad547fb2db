/*
 * Hands parent and id to the control base and adds nothing.
 */
#include "gui/images/opengl/CGLPhotoCtrl.h"

CGLPhotoCtrl::CGLPhotoCtrl(QWidget* parent, int id) : COpenGlCtrl(parent, id) {}

CGLPhotoCtrl::~CGLPhotoCtrl() = default;
