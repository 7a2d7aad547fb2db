#pragma once
// "Test": the wizard that asks what goes into the CAD drawing and how. The
// start page chooses the kind; Next goes straight to the kind's page, Back
// returns to the start page, Finish on the kind's page takes its fields into
// the record. The wizard neither reads nor writes a drawing: it fills the
// record and marks what to transfer (ticked point clouds and meshes,
// orthophotos selected in its list with flag 1, the active planes); the
// CAD host makes the entities.

#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxVexaToCadParam.h"

#include <QWizard>
#include <QWizardPage>

class CDlgVexaToCadWizzard;
class CMeshListCtrl;
class COrthoPhotoListCtrl;
class CPhotoListCtrl;
class CPointCloudListCtrl;
class CVxPointTextRichEditCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The pages' common part: the back pointer and the record.
class CPropPageVexaToCadBase : public QWizardPage {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadBase(CDlgVexaToCadWizzard* wizard) : m_pWizard(wizard) {}
  void SetWizard(CDlgVexaToCadWizzard* wizard) { m_pWizard = wizard; }
  // Going back keeps what the page shows.
  void cleanupPage() override {}

 protected:
  VxVexaToCadParam* Param() const;
  VxProject* Project() const;
  CDlgVexaToCadWizzard* m_pWizard;
  bool m_bInit = false;
};

class CPropPageVexaToCadSelect : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadSelect(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override;
  bool isComplete() const override;
  QRadioButton* GetChoice(int mode) const;

 private:
  QRadioButton* m_pChoice[6] = {};
};

class CPropPageVexaToCadObjectPoint : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadObjectPoint(CDlgVexaToCadWizzard* wizard);
  ~CPropPageVexaToCadObjectPoint() override;
  void initializePage() override;
  int nextId() const override { return -1; }
  bool validatePage() override;

  VxCadPointTextTokenSequenz m_Sequenz;
  CVxPointTextRichEditCtrl* GetField() const { return m_pField; }
  QCheckBox* GetActive() const { return m_pActive; }
  QLineEdit* GetTextSize() const { return m_pTextSize; }
  // Check box 1952: the sequence's active flag and the label controls.
  void OnActive();
  // Button 1951: the label format dialog over the sequence.
  void OnFormat();

 private:
  void EnableControls();
  QCheckBox* m_pActive;
  QLabel* m_pHint;
  QLabel* m_pSizeHint;
  QLabel* m_pSizeLabel;
  CVxPointTextRichEditCtrl* m_pField;
  QPushButton* m_pFormat;
  QLineEdit* m_pTextSize;
  QRadioButton* m_pAll;
  QRadioButton* m_pSelected;
};

class CPropPageVexaToCadPointCloud : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadPointCloud(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override { return -1; }
  CPointCloudListCtrl* GetList() const { return m_pList; }

 private:
  CPointCloudListCtrl* m_pList;
};

class CPropPageVexaToCadMesh : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadMesh(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override { return -1; }
  CMeshListCtrl* GetList() const { return m_pList; }

 private:
  CMeshListCtrl* m_pList;
};

class CPropPageVexaToCadPhotoAor : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadPhotoAor(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override { return -1; }
  bool validatePage() override;
  QLineEdit* GetPhotoSize() const { return m_pSize; }
  CPhotoListCtrl* GetList() const { return m_pList; }

 private:
  QLineEdit* m_pSize;
  CPhotoListCtrl* m_pList;
  QRadioButton* m_pAll;
  QRadioButton* m_pSelected;
  QRadioButton* m_pMode[3] = {};
};

class CPropPageVexaToCadVxsp : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadVxsp(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override { return -1; }
  QPushButton* GetSelectButton() const { return m_pSelect; }

 private:
  QPushButton* m_pSelect;
  QRadioButton* m_pPolygons;
  QRadioButton* m_pFaces;
};

class CPropPageVexaToCadOrthophoto : public CPropPageVexaToCadBase {
  Q_OBJECT

 public:
  explicit CPropPageVexaToCadOrthophoto(CDlgVexaToCadWizzard* wizard);
  void initializePage() override;
  int nextId() const override { return -1; }
  COrthoPhotoListCtrl* GetList() const { return m_pList; }

 private:
  COrthoPhotoListCtrl* m_pList;
};

class CDlgVexaToCadWizzard : public QWizard {
  Q_OBJECT

 public:
  enum {
    kSelectPage = 0,
    kObjectPointPage = 1,
    kPointCloudPage = 2,
    kMeshPage = 3,
    kPhotoAorPage = 4,
    kVxspPage = 5,
    kOrthophotoPage = 6
  };
  CDlgVexaToCadWizzard(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
  ~CDlgVexaToCadWizzard() override;

  // The record (not owned); set before the run.
  VxVexaToCadParam* m_pParam = nullptr;

  CPropPageVexaToCadSelect* m_pSelect;
  CPropPageVexaToCadObjectPoint* m_pObjectPoint;
  CPropPageVexaToCadPointCloud* m_pPointCloud;
  CPropPageVexaToCadMesh* m_pMesh;
  CPropPageVexaToCadPhotoAor* m_pPhotoAor;
  CPropPageVexaToCadVxsp* m_pVxsp;
  CPropPageVexaToCadOrthophoto* m_pOrthophoto;

 private:
  void AddPages();
};

// Runs the wizard ("Test", no parent: the parent argument is not used) on
// the record; nonzero unless it was cancelled. A cancel may leave changed
// choices in the record; nothing is stored either way.
int DlgDoVexaObjectToCAD(VxVexaToCadParam& param, QWidget* parent = nullptr);

// The transfer command's rule: the record from the settings, the wizard
// (the slot DlgDoVexaObjectToCAD), and after a Finish the chosen kind's
// values back into the settings. True after a Finish, with the record in
// param.
bool VxRunVexaToCad(VxProject* project, VxVexaToCadParam& param, QWidget* parent = nullptr);
