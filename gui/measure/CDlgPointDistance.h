#pragma once
// "Punktabstände bestimmen": two points of a point list side by side, their
// coordinate difference and their distance. The pair follows the list: a
// point reported by the list (a click in a 3-D view) becomes point 2 and
// the former point 2 point 1. With a photo list, a reported photo takes a
// place the same way with its projection centre, so distances between
// camera stations and points can be read too.
//
// Modeless, one per opening, deleted when closed; it closes when its point
// or photo list is destroyed.

#include "core/base/VxStandardNotifier.h"

#include <QDialog>

#include <memory>

class CVxCoordEdit;
class CVxDeltaSpin;
class CWinPosSize;
class QLineEdit;
class QPushButton;
class VxPhotoList;
class VxPointList;

class CDlgPointDistance : public QDialog, public VxObserver {
  Q_OBJECT

 public:
  explicit CDlgPointDistance(QWidget* parent = nullptr);
  ~CDlgPointDistance() override;

  // Set before OnInitDialog; both stay the caller's.
  void SetPointList(VxPointList* points) { m_pPoints = points; }
  void SetPhotoList(VxPhotoList* photos) { m_pPhotos = photos; }
  // Restores the place and shows the first two points; without a point
  // list the dialog closes at once. False then.
  bool OnInitDialog();

  // The number after (up) or before n in the list, wrapping at the ends;
  // the first (last) point for a number the list lacks, 0 for an empty list.
  static unsigned int Successor(const VxPointList* points, unsigned int n);
  static unsigned int Predecessor(const VxPointList* points, unsigned int n);

  unsigned int Number1() const { return m_nNumber[0]; }
  unsigned int Number2() const { return m_nNumber[1]; }
  bool IsPhoto1() const { return m_bPhoto[0]; }
  bool IsPhoto2() const { return m_bPhoto[1]; }
  // The controls' actions (which: 0 point 1, 1 point 2).
  void OnSpin(int which, int delta);
  void OnNumberEdited(int which);
  // A point or photo reported by the lists.
  void ShiftToPoint(unsigned int id);
  void ShiftToPhoto(unsigned int id);

  QLineEdit* NumberEdit(int which) const { return m_pNumberEdit[which]; }
  CVxDeltaSpin* NumberSpin(int which) const { return m_pSpin[which]; }
  CVxCoordEdit* PointEdit(int which) const { return m_pCoord[which]; }
  CVxCoordEdit* DifferenceEdit() const { return m_pDifference; }
  QLineEdit* DistanceEdit() const { return m_pDistance; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  void Notify(VxNotifyEvent* event) override;

 private:
  class PhotoObserver : public VxObserver {
   public:
    explicit PhotoObserver(CDlgPointDistance* owner) : m_pOwner(owner) {}
    void Notify(VxNotifyEvent* event) override;

   private:
    CDlgPointDistance* m_pOwner;
  };

  void ReadData();
  void ShowNumbers();
  void Recompute();
  void CloseLater();

  VxPointList* m_pPoints = nullptr;
  VxPhotoList* m_pPhotos = nullptr;
  PhotoObserver m_PhotoObserver{this};
  unsigned int m_nNumber[2] = {0, 0};
  bool m_bPhoto[2] = {false, false};
  QLineEdit* m_pNumberEdit[2] = {};
  CVxDeltaSpin* m_pSpin[2] = {};
  CVxCoordEdit* m_pCoord[2] = {};
  CVxCoordEdit* m_pDifference = nullptr;
  QLineEdit* m_pDistance = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
