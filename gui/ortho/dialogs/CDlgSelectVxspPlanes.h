#pragma once
// Browses the photos that have rectification planes and switches their
// planes active or inactive; a CAD host may also offer the render textures.
// Without an OpenGL platform (offscreen, batch) the photo view is a
// placeholder.

#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

class CPhotoListCtrl;
class CThumbnailCtrl;
class CVxspListCtrl;
class CGLPhotoCtrl;
class QCheckBox;
class VxPhoto;
class VxProject;

class CDlgSelectVxspPlanes : public QDialog {
  Q_OBJECT
 public:
  CDlgSelectVxspPlanes(VxProject* project, bool showRenderOption, QWidget* parent = nullptr);
  ~CDlgSelectVxspPlanes() override;

  void OnInitDialog();
  // Shows the photo's planes, image and thumbnail; null is ignored.
  void SetActPhoto(VxPhoto* photo);
  // Every plane of the photo in the thumbnail toggles its active flag.
  void ToggleVxsp();

  bool m_renderTextures = false;

  CPhotoListCtrl* PhotoList() const { return m_pPhotos; }
  CVxspListCtrl* PlaneList() const { return m_pPlanes; }
  CThumbnailCtrl* Thumbnail() const { return m_pThumbnail; }
  QCheckBox* RenderBox() const { return m_pRender; }
  // The OpenGL photo view; null without OpenGL.
  CGLPhotoCtrl* PhotoView() const { return m_pView; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  CWinPosSize m_WinPos;
  VxCallObserver m_PhotoObserver;
  CGLPhotoCtrl* m_pView = nullptr;  // null without OpenGL
  CThumbnailCtrl* m_pThumbnail;
  CPhotoListCtrl* m_pPhotos;
  CVxspListCtrl* m_pPlanes;
  VxProject* m_project;
  bool m_showRenderOption;
  QCheckBox* m_pRender;
};

// The modal dialog; the render textures flag is read before and written
// back after, also on Cancel. Its modal result (1 OK, 2 Cancel).
int DoDlgSelectVxspPlanes(VxProject* project, bool showRenderOption, bool& renderTextures, QWidget* parent);
// Without the render option.
int DoDlgSelectVxspPlanes(VxProject* project, QWidget* parent);
