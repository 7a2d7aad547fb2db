#pragma once
// The thumbnail of one photo, centred in the lower pane: the document's
// current photo (CSingleThumbnailView) or current rectified photo
// (CSingleOrthoThumbnailView), taken when the view is first updated. The
// grid's menu, tool tip and commands apply to it unchanged.

#include "gui/framework/views/CThumbnailView.h"

class CSingleThumbnailView : public CThumbnailView {
  Q_OBJECT
 public:
  explicit CSingleThumbnailView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CSingleThumbnailView() override;

  int GetThumbnailCount() override { return 1; }
  int GetColumnCount() override { return 1; }
  // The larger of the client and the cell in each direction.
  QSize GetTotalSize() override;
  void OnInitialUpdate() override;
  const VxPhotoDesc& GetPhotoDesc() const { return m_PhotoDesc; }

 protected:
  void OnDraw(QPainter& painter) override;

 private:
  VxPhotoDesc m_PhotoDesc;
};

class CSingleOrthoThumbnailView : public CSingleThumbnailView {
  Q_OBJECT
 public:
  explicit CSingleOrthoThumbnailView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CSingleOrthoThumbnailView() override;

  void OnInitialUpdate() override;
};
