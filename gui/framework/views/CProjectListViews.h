#pragma once
// The list views of the project window's upper pane: each a thin view that
// holds one list control, binds it to one list of the document's project
// on its initial update and chooses the columns and units. The controls
// themselves follow their lists from then on.

#include "core/base/VxUnits.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/views/VxProjectViewFactory.h"

#include <string>
#include <utility>
#include <vector>

class CCoordListCtrl;
class CMeshListCtrl;
class CPhotoDetailsCtrl;
class CPhotoListCtrl;
class CPointCloudListCtrl;
class CPointCloudPointListCtrl;
class CProjectDetailsCtrl;
class CPropValueListCtrl;
class CSpheronListCtrl;
class VxFilter;
class VxLokalSystem;
class VxProject;

// The unit of the accuracy and discrepancy columns of the object points: mm
// for a project in cm, m, ft or in, else the project's unit.
eVxUnit VxAccuracyUnit(eVxUnit projectUnit);
// The rows (text, value) of the local coordinate system view.
std::vector<std::pair<std::string, std::string>> VxLokalSystemRows(const VxLokalSystem& system);

// A view around one list control that fills the view.
class CVexaListView : public CVexaView {
  Q_OBJECT
 public:
  CVexaListView(CVexaDoc* doc, QWidget* control, QWidget* parent);
  ~CVexaListView() override;

 protected:
  VxProject* Project() const;
  QWidget* Control() const { return m_pControl; }

 private:
  QWidget* m_pControl;
};

class CCooListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CCooListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CCoordListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 protected:
  // Binds the list and chooses columns and units.
  virtual void Bind(VxProject& project);

  CCoordListCtrl* m_pList;
};

class CImoListView : public CCooListView {
  Q_OBJECT
 public:
  explicit CImoListView(CVexaDoc* doc, QWidget* parent = nullptr);

 protected:
  void Bind(VxProject& project) override;
};

class CPhotoListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CPhotoListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CPhotoListCtrl* GetListCtrl() const { return m_pList; }
  // Takes ownership; the control shows the photos that pass.
  void SetFilter(VxFilter* filter);
  void OnInitialUpdate() override;

 private:
  // A double click on a photo opens its property sheet.
  void OnDoubleClick(const QPoint& at);
  CPhotoListCtrl* m_pList;
};

class CSpheronListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CSpheronListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CSpheronListCtrl* GetListCtrl() const { return m_pList; }
  void SetFilter(VxFilter* filter);
  void OnInitialUpdate() override;

 private:
  CSpheronListCtrl* m_pList;
};

class CMeshListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CMeshListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CMeshListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CMeshListCtrl* m_pList;
};

class CPointCloudListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CPointCloudListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CPointCloudListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CPointCloudListCtrl* m_pList;
};

class CPointCloudPointListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CPointCloudPointListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CPointCloudPointListCtrl* GetListCtrl() const { return m_pList; }
  // Binds the document's current cloud, once.
  void OnInitialUpdate() override;

 private:
  CPointCloudPointListCtrl* m_pList;
};

// The properties of the photo selected in the tree; follows the selection.
class CPhotoDetailsView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CPhotoDetailsView(CVexaDoc* doc, QWidget* parent = nullptr);
  CPhotoDetailsCtrl* GetListCtrl() const { return m_pList; }
  unsigned ShownPhotoId() const { return m_nPhotoId; }
  void OnInitialUpdate() override;
  // Update 1: hint 2 refreshes the shown photo, hints 3 and 4 show the
  // hint's photo.
  void OnUpdate(QWidget* sender, long lHint, CVxHint* hint) override;

 private:
  void Show(unsigned photoId);
  CPhotoDetailsCtrl* m_pList;
  unsigned m_nPhotoId = 0;
};

class CProjectInfoListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CProjectInfoListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CProjectDetailsCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CProjectDetailsCtrl* m_pList;
};

class CLokalsystemListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CLokalsystemListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CPropValueListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CPropValueListCtrl* m_pList;
};

// Hands the factories of the views above and of the thumbnail views to add.
void VxAddProjectListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add);
