#pragma once
// The frame of a photo window of a project document: an MDI child that
// deletes itself when closed and takes part in command routing with the
// document commands its image view carries out (printing its photo) and the
// measuring, plane, overlay and project commands of an image window, which
// run on the frame's own project (made the measuring project first).

#include "gui/framework/app/VxCommandRouter.h"

#include <QMdiSubWindow>

class CImageView;

class VxImageDocFrame : public QMdiSubWindow, public VxCommandTarget {
  Q_OBJECT
 public:
  explicit VxImageDocFrame(QWidget* parent = nullptr);
  ~VxImageDocFrame() override;

  // The image view placed into the frame; null before.
  CImageView* ImageView() const;

  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override;

 private:
  // Makes the document of the frame's view the measuring project.
  void SwitchProject();

  VxCommandTable m_Commands;
};
