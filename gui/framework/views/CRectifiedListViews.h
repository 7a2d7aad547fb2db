#pragma once
// The project window's views of rectified photos and spatial planes: the
// orthophoto list, the details of one orthophoto (following the tree's
// selection) and the spatial plane list, each a thin view around its list
// control.

#include "gui/framework/views/CProjectListViews.h"

class COrthoPhotoDetailsCtrl;
class COrthoPhotoListCtrl;
class CSipListCtrl;
class VxFilter;

class COrthoPhotoListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit COrthoPhotoListView(CVexaDoc* doc, QWidget* parent = nullptr);
  COrthoPhotoListCtrl* GetListCtrl() const { return m_pList; }
  // Takes ownership; the control shows the orthophotos that pass.
  void SetFilter(VxFilter* filter);
  void OnInitialUpdate() override;

 private:
  COrthoPhotoListCtrl* m_pList;
};

// The properties of the orthophoto selected in the tree.
class COrthoPhotoDetailsView : public CVexaListView {
  Q_OBJECT
 public:
  explicit COrthoPhotoDetailsView(CVexaDoc* doc, QWidget* parent = nullptr);
  COrthoPhotoDetailsCtrl* GetListCtrl() const { return m_pList; }
  unsigned ShownPhotoId() const { return m_nPhotoId; }
  void OnInitialUpdate() override;
  // Update 1: hint 2 refreshes the shown orthophoto, hints 3 and 4 show the
  // hint's orthophoto.
  void OnUpdate(QWidget* sender, long lHint, CVxHint* hint) override;

 private:
  void Show(unsigned photoId);
  COrthoPhotoDetailsCtrl* m_pList;
  unsigned m_nPhotoId = 0;
};

class CSipListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CSipListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CSipListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CSipListCtrl* m_pList;
};

// Hands the factories of the views above to add.
void VxAddRectifiedListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add);
