#pragma once
// "Réseau": the modeless wizard of a réseau measurement's pre-measurement.
// The measurement switches its pages as the operator measures in the photo
// or on the tablet: two image corners of an analog photo, the right-way-up
// rotation of a digital photo, then one or two named crosses. Back returns
// to the photo selection, Cancel starts the measurement again, Finish (on
// the rotation page of a digital camera's réseau) measures the whole photo
// automatically. The window stays on top and keeps its position.

#include "compute/rectify/VxReseauMeasurement.h"

#include <QDialog>

#include <memory>
#include <vector>

class CGLPhotoCtrl;
class CPhotoRotateImageButton;
class CWinPosSize;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class VxReseaumessungGUI;

class CDlgReseauwizzard : public QDialog {
  Q_OBJECT

 public:
  enum ePage { PageCorners = 0, PageRotation = 1, PageCross1 = 2, PageCross2 = 3, PageNone = -1 };
  struct Page {
    ePage kind = PageNone;
    QWidget* widget = nullptr;
    QLabel* photo = nullptr;       // 1756
    QLabel* corner[2] = {};        // 2041, 2073
    QLabel* hint = nullptr;        // 1941
    CGLPhotoCtrl* view = nullptr;  // 1788, 1793
    QCheckBox* fine = nullptr;     // 1799
    QCheckBox* rest = nullptr;     // 1625
    CPhotoRotateImageButton* turn[4] = {};
  };

  CDlgReseauwizzard(VxReseaumessungGUI* measurement, VxReseauMeasurement::ePreReseaumode mode);
  ~CDlgReseauwizzard() override;

  // The measurement is gone: the wizard hides and does nothing any more.
  void Detach();
  // Activates the page of a step (0, 1 corners; 2 rotation; 4, 5 the
  // crosses); other steps and pages the mode lacks leave the page. False
  // once detached.
  bool ShowStep(VxReseauMeasurement::ePreReseauMeasureStep step);
  // Step 0 or 1: that corner is measured ("OK" beside it).
  bool UpdateStep(VxReseauMeasurement::ePreReseauMeasureStep step);

  int PageCount() const { return static_cast<int>(m_Pages.size()); }
  ePage PageKind(int index) const;
  ePage CurrentPage() const;
  // The page of that kind; null when the mode has none.
  const Page* FindPage(ePage kind) const;
  QPushButton* BackButton() const { return m_pBack; }
  QPushButton* FinishButton() const { return m_pFinish; }
  QPushButton* CancelButton() const { return m_pCancel; }

  void OnBack();
  void OnCancel();
  void OnFinish();
  void OnRotate(int quarterTurns);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  Page BuildPage(ePage kind);
  void Activate(int index);
  void RefreshTurnButtons(const Page& page);
  // The cross shown selected in the pages' displays (0: the two of the
  // measurement again).
  void ShowCross(unsigned int cross);

  VxReseaumessungGUI* m_pRm = nullptr;  // not owned; null once detached
  VxReseauMeasurement::ePreReseaumode m_Mode;
  std::vector<Page> m_Pages;
  int m_nCurrent = -1;
  QStackedWidget* m_pStack = nullptr;
  QPushButton* m_pBack = nullptr;
  QPushButton* m_pFinish = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
