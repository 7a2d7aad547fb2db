#pragma once
// The frame of a photo window of a project document: an MDI child that
// deletes itself when closed and takes part in command routing with the
// document commands its image view carries out (printing its photo).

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
  VxCommandTable m_Commands;
};
