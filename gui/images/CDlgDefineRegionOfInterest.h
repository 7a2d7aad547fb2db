#pragma once
// The modeless dialog in which the user measures, generates and nudges the
// regions of interest of the photos, photo by photo. One instance at a time.
// While it is open every photo shows its regions; closing it keeps the
// regions in the photos.
//
// What it needs of the measuring GUI (the measure control that receives the
// corners, the photos' region attribute and rubber band, the detected
// ellipses) comes through VxRegionDialogServices. The defaults show the
// photos' regions with their "REGOFINT" attribute, drive their rubber bands,
// read their Hough elements and measure through the measuring context
// (VxMeasure::GetInstance): a control in region-of-interest mode pushed on
// its stack with the digitizers enabled, popped on closing.

#include "core/base/VxStandardNotifier.h"
#include "gui/images/VxRegionOfInterestRules.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

#include <array>
#include <functional>

class CCoordListCtrlBase;
class CPhotoComboBox;
class QLineEdit;
class QPushButton;
class VxPhoto;
class VxPhotoList;

struct VxRegionDialogServices {
  // Measuring in region-of-interest mode starts and stops with the dialog;
  // every measurement calls back the dialog's OnMeasurement with its photo.
  std::function<void(std::function<void(VxPhoto*)> onMeasurement)> startMeasuring;
  std::function<void()> stopMeasuring;
  // The photo's region attribute ("REGOFINT") is added on opening and
  // removed on closing; both redraw the photo.
  std::function<void(VxPhoto*)> showRegions;
  std::function<void(VxPhoto*)> hideRegions;
  // The rubber band of a photo: removed, or started at a first corner
  // (image coordinates) to follow the measuring position.
  std::function<void(VxPhoto*)> removeRubberBand;
  std::function<void(VxPhoto*, double x, double y)> startRubberBand;
  // The detected ellipses of a photo in pixels (both lists of its Hough
  // elements); null when it has none.
  std::function<const VxPointList*(VxPhoto*)> ellipsesOf;
};
void VxSetRegionDialogServices(VxRegionDialogServices services);
// The services over the measuring context and the photos' attributes.
VxRegionDialogServices VxDefaultRegionDialogServices();

class CDlgDefineRegionOfInterest : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  // The open dialog, or a new one over the photos, shown.
  static CDlgDefineRegionOfInterest* GetInstance(VxPhotoList* photos, QWidget* parent = nullptr);
  static CDlgDefineRegionOfInterest* Current();
  ~CDlgDefineRegionOfInterest() override;

  VxPhoto* GetCurrentPhoto() const { return m_pPhoto; }
  void SelectPhoto(VxPhoto* photo);
  // After each measurement in region-of-interest mode.
  void OnMeasurement(VxPhoto* photo);
  void Nudge(VxRegionNudge nudge);
  void Generate();
  double GetStep() const;

  CCoordListCtrlBase* GetRegionList() const { return m_pList; }
  CPhotoComboBox* GetChooser() const { return m_pChooser; }
  QPushButton* GetArrowButton(VxRegionNudge nudge) const { return m_Arrows[static_cast<int>(nudge)]; }
  QPushButton* GetGenerateButton() const { return m_pGenerate; }
  QLineEdit* GetStepEdit() const { return m_pStep; }

  // OK and Cancel: saves the position, ends measuring, hides the regions
  // (they stay in the photos) and closes.
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CDlgDefineRegionOfInterest(VxPhotoList* photos, QWidget* parent);
  void BuildControls();
  void Finish();

  VxPhotoList* m_pPhotos;
  VxPhoto* m_pPhoto = nullptr;
  CPhotoComboBox* m_pChooser = nullptr;
  CCoordListCtrlBase* m_pList = nullptr;
  QPushButton* m_pGenerate = nullptr;
  QLineEdit* m_pStep = nullptr;
  std::array<QPushButton*, 8> m_Arrows{};
  bool m_bFinished = false;
};

// Closes the dialog when it is open.
void CloseDefineRegionOfInterestDialog();
