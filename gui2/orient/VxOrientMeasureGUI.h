#pragma once
// VxOrientMeasureGUI: the orientation measuring workflow with its window.
// It answers the workflow's questions with the orientation dialogs and
// binds the links of the relative, model and single-photo orientation to
// handlers that show a dialog or a message.
//
// The object and its window CDlgOrientMeasure end together, and the window
// owns the pair: made with new, the object opens the window, and every way
// out (OK, Cancel, the end of the measure control, StopDlgMeasure, deleting
// the object) ends both exactly once. StopDlgMeasure closes the window; the
// object goes with it from the event loop. Deleting the object closes its
// window at once.

#include "compute/orient/VxOrientMeasure.h"

#include <QString>

class CDlgOrientMeasure;

class VxOrientMeasureGUI : public VxOrientMeasure {
 public:
  explicit VxOrientMeasureGUI(VxMeasure* measure);
  // A copy has the workflow but no window.
  VxOrientMeasureGUI(const VxOrientMeasureGUI& other);
  VxOrientMeasureGUI& operator=(const VxOrientMeasureGUI& other);
  ~VxOrientMeasureGUI() override;

  bool StartDlgMeasure() override;
  bool StopDlgMeasure() override;
  bool DlgMeasureDispOrientResult() override;
  bool DlgKappaValues() override;
  bool DlgRelorStartValues() override;
  bool DlgEinborStartValues() override;

  // The window tells that it is going; the object no longer knows it.
  void NotifyDlgMeasureDestroyed() { m_pDlgMeasure = nullptr; }
  CDlgOrientMeasure* GetDlgMeasure() const { return m_pDlgMeasure; }

  QString GetEinbOrientStatAsText() const;
  QString GetModelOrientStatAsText() const;

  // The objects alive now (the tests count them).
  static int LiveCount();

  // --- link handlers
  int LinkHdlRelorMsg(void* orientation);
  int LinkHdlDlgSelectCoordSystem(void* orientation);
  int LinkHdlDlgLokalSystem(void* orientation);
  int LinkHdlDlgOrientLokalSysInvalid(void* orientation);
  int LinkHdlDlgOrientByObjPtsInvalid(void* orientation);
  int LinkHdlDlgAbsorResult(void* orientation);
  int LinkHdlDlgRelorResult(void* orientation);
  int LinkHdlDlgPhotoUpdate(void* info);
  int LinkHdlEinborMsg(void* orientation);

 private:
  void BindLinks();

  CDlgOrientMeasure* m_pDlgMeasure = nullptr;
  bool m_bDestroying = false;
};
