#pragma once
// "Punktwolke Falschfarben": colours the object points of a 3-D display by
// a quantity on a ramp between two colours: the point error, the number of
// image measurements, the distance to a reference point, to a plane of the
// project, or to a coordinate plane. The painter computes the colours; the
// dialog switches false colours on while it is open and applies every
// change at once. OK leaves them on, Cancel (and the close box) switches
// them off.
//
// One dialog per process, modeless and without parent (with the modal
// dialog as parent while one runs, which would block it otherwise). The two ramp
// colours outlive it (within the process, not in the registry): green to
// red until the user picks others.

#include "mfcutil/gdi/VxColorRef.h"

#include <QDialog>

#include <memory>

class CColourPicker;
class CVxDeltaSpin;
class CWinPosSize;
class GlCoordPainter;
class QLineEdit;
class QRadioButton;
class VxPlaneChoice;

class CDlgCooFalseColor : public QDialog {
  Q_OBJECT

 public:
  enum Quantity { PointError = 0, ImageMeasurements = 1, DistancePoint = 2, DistancePlane = 3, DistanceAxisPlane = 4 };
  enum AxisPlane { PlaneXY = 0, PlaneXZ = 1, PlaneYZ = 2 };

  explicit CDlgCooFalseColor(QWidget* parent = nullptr);
  ~CDlgCooFalseColor() override;

  void SetPainter(GlCoordPainter* painter) { m_pPainter = painter; }
  GlCoordPainter* GetPainter() const { return m_pPainter; }
  // Restores the place, fills the controls, switches false colours on and
  // applies.
  void OnInitDialog();
  // The painter goes: forget it and close without touching it.
  void DetachPainter();

  int GetQuantity() const { return m_nQuantity; }
  int GetAxisPlane() const { return m_nAxisPlane; }
  unsigned int GetReferenceNumber() const { return m_nReference; }
  // The axis that the coordinate plane's distance measures: 3 (Z) for XY,
  // 2 (Y) for XZ, 1 (X) for YZ.
  static int AxisOf(int plane) { return plane == PlaneXZ ? 2 : plane == PlaneYZ ? 1 : 3; }

  // The process-wide ramp colours.
  static COLORREF StartColour();
  static COLORREF EndColour();
  static void SetRampColours(COLORREF start, COLORREF end);

  // The controls' actions.
  void OnQuantity(int quantity);
  void OnAxisPlane(int plane);
  void OnReferenceSpin(int delta);
  void Apply();

  QRadioButton* QuantityRadio(int quantity) const { return m_pQuantity[quantity]; }
  QRadioButton* AxisPlaneRadio(int plane) const { return m_pAxis[plane]; }
  QLineEdit* ReferenceEdit() const { return m_pReference; }
  CVxDeltaSpin* ReferenceSpin() const { return m_pSpin; }
  VxPlaneChoice* PlaneChoice() const { return m_pPlane.get(); }
  CColourPicker* StartPicker() const { return m_pFrom; }
  CColourPicker* EndPicker() const { return m_pTo; }

 protected:
  void done(int result) override;

 private:
  void ReadData();
  void ShowData();

  GlCoordPainter* m_pPainter = nullptr;
  unsigned int m_nReference = 1;
  int m_nQuantity = PointError;
  int m_nAxisPlane = PlaneXY;
  bool m_bInitialized = false;
  QRadioButton* m_pQuantity[5] = {};
  QRadioButton* m_pAxis[3] = {};
  QLineEdit* m_pReference = nullptr;
  CVxDeltaSpin* m_pSpin = nullptr;
  std::unique_ptr<VxPlaneChoice> m_pPlane;
  CColourPicker* m_pFrom = nullptr;
  CColourPicker* m_pTo = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};

// The one dialog: created on first use for the painter (modeless, without
// parent) and shown; an open one is shown again as it is.
CDlgCooFalseColor* ShowCooFalseColorDialog(GlCoordPainter* painter);
// Closes the dialog when it is open, without touching its painter again.
void CloseCooFalseColorDialog();
CDlgCooFalseColor* GetCooFalseColorDialog();
