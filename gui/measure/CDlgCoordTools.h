#pragma once
// "Punktwolke bearbeiten / ausdünnen": the spacing of a point cloud and the
// removal of isolated and crowded points (VxPointCloudTool). Removals act on
// the cloud at once; each "Entfernen!" first puts back what the same button
// removed before. OK keeps the removals, Cancel (and the close box) puts
// every removed point back at the end of the cloud.
//
// One dialog per process, modeless and without parent (with the modal
// dialog as parent while one runs, which would block it otherwise). It watches the
// cloud: a change it did not make (points deleted or added elsewhere) ends
// it as OK does; the cloud's destruction ends it without touching the list.

#include "core/base/VxStandardNotifier.h"
#include "gui/measure/VxPointCloudTool.h"

#include <QDialog>
#include <QString>

#include <memory>

class CVxDeltaSpin;
class CWinPosSize;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgCoordTools : public QDialog, public VxObserver {
  Q_OBJECT

 public:
  explicit CDlgCoordTools(VxPointList* cloud, QWidget* parent = nullptr);
  ~CDlgCoordTools() override;

  // Restores the place, analyses the cloud and fills the texts.
  void OnInitDialog();

  VxPointCloudTool& Tool() { return m_Tool; }
  double IsolatedThreshold() const { return m_dIsolated; }
  double CrowdedThreshold() const { return m_dCrowded; }

  // The controls' actions.
  void OnIsolatedEdited();
  void OnCrowdedEdited();
  void OnIsolatedSpin(int delta);
  void OnCrowdedSpin(int delta);
  void OnRemoveIsolated();
  void OnRemoveCrowded();

  QLabel* CountText() const { return m_pStat[0]; }
  QLabel* MeanText() const { return m_pStat[1]; }
  QLabel* MinText() const { return m_pStat[2]; }
  QLabel* MaxText() const { return m_pStat[3]; }
  QLabel* IsolatedLabel() const { return m_pIsolatedLabel; }
  QLabel* CrowdedLabel() const { return m_pCrowdedLabel; }
  QLabel* IsolatedResult() const { return m_pIsolatedResult; }
  QLabel* CrowdedResult() const { return m_pCrowdedResult; }
  QLineEdit* IsolatedEdit() const { return m_pIsolatedEdit; }
  QLineEdit* CrowdedEdit() const { return m_pCrowdedEdit; }
  CVxDeltaSpin* IsolatedSpin() const { return m_pIsolatedSpin; }
  CVxDeltaSpin* CrowdedSpin() const { return m_pCrowdedSpin; }
  QPushButton* RemoveIsolatedButton() const { return m_pRemoveIsolated; }
  QPushButton* RemoveCrowdedButton() const { return m_pRemoveCrowded; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  void Notify(VxNotifyEvent* event) override;

 protected:
  void done(int result) override;

 private:
  void ReadData();
  void ShowData();
  void UpdateLabels();
  double Step(double value, int delta) const;

  VxPointCloudTool m_Tool;
  bool m_bAnalysed = false;
  bool m_bOwnChange = false;
  bool m_bInitialized = false;
  double m_dIsolated = 0.0;
  double m_dCrowded = 0.0;
  QString m_strIsolatedTemplate;
  QString m_strCrowdedTemplate;
  QString m_strIsolatedResultTemplate;
  QString m_strCrowdedResultTemplate;
  QLabel* m_pStat[4] = {};
  QLabel* m_pIsolatedLabel = nullptr;
  QLabel* m_pCrowdedLabel = nullptr;
  QLabel* m_pIsolatedResult = nullptr;
  QLabel* m_pCrowdedResult = nullptr;
  QLineEdit* m_pIsolatedEdit = nullptr;
  QLineEdit* m_pCrowdedEdit = nullptr;
  CVxDeltaSpin* m_pIsolatedSpin = nullptr;
  CVxDeltaSpin* m_pCrowdedSpin = nullptr;
  QPushButton* m_pRemoveIsolated = nullptr;
  QPushButton* m_pRemoveCrowded = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// The one dialog: created on first use over cloud (modeless, without
// parent) and shown; an open one is shown again as it is.
CDlgCoordTools* ShowCoordToolsDialog(VxPointList* cloud);
// Closes the dialog when it is open (as OK does).
void CloseCoordToolsDialog();
// The open dialog, null when none.
CDlgCoordTools* GetCoordToolsDialog();
