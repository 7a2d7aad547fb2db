#pragma once
// What the plane-by-parallel-lines dialog does, without its widgets: a plane
// of one photo from lines between measured points and properties between
// the lines (parallel, perpendicular, equal length), without object
// coordinates. Consecutive pairs of measured points become lines; the last
// two lines may get a property at once, and two parallel pairs may be made
// perpendicular to each other. Every change recomputes the plane.
//
// While a photo is chosen its own planes are set aside in the definition
// and the photo shows a copy of the working plane in their place (refreshed
// after every computation), so the photo windows draw the lines being
// defined. Every end, a change of photo, the photo's removal and every save
// of the project put the photo's planes back; the copy is the photo list's
// own element, so nothing the list does can reach the working plane.

#include "core/base/VxDifftime.h"
#include "core/base/VxStandardNotifier.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/rectify/VxDefineVxspBase.h"

#include <QString>

class VxMeasureGUI;
class VxPhoto;

class VxDefineVxspByParallel : public VxDefineVxspBase {
 public:
  using ConstraintType = VxVxspDefLineConstraint::ConstraintType;

  // The stopwatch of the double click starts here.
  VxDefineVxspByParallel();
  ~VxDefineVxspByParallel() override;

  // Binds the measuring object, pushes the plane-definition control (numbers
  // from 1 without limit), follows the project's photos and shows the plane
  // outlines of all photos. Nothing without a measuring object with a
  // project.
  void Start(VxMeasureGUI* measure);
  // Puts the photo's planes back, stops following and takes the control off
  // the stack. Once; the destructor runs it too.
  void End();
  // Gives the photo its planes back now (the dialog is ending); the
  // control stays on the stack.
  void PutPlanesBack() { RestorePhotoPlanes(true); }

  VxVxspParallelDef& Definition() { return m_Plane.GetParallelDef(); }

  // Empties the previous photo's measurement list and the definition and
  // gives that photo its planes back; sets the new photo's planes aside and
  // computes once (the status shown stays as it was).
  void SelectPhoto(VxPhoto* photo) override;
  bool ArePlanesSetAside() const { return m_bSetAside; }
  // The photo's own planes while they are set aside.
  VxVxspTrafoList& SetAsidePlanes() { return m_SetAside; }
  // The copy of the working plane in the photo's list; null when none.
  VxVxspTrafo* GetShownPlane() const { return m_pShown; }

  // The photo's planes in the photo for as long as it lives (a save of the
  // project); set aside again afterwards.
  class SaveGuard {
   public:
    explicit SaveGuard(VxDefineVxspByParallel* definition);
    ~SaveGuard();
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;

   private:
    VxDefineVxspByParallel* m_pDefinition;
  };

  // ---- the values of the controls
  // "Den beiden zuletzt gemessenen Linien folgende Eigenschaft zuweisen:"
  // and its property.
  bool m_bAssignToLastLines = true;
  ConstraintType m_LastLinesType = VxVxspDefLineConstraint::Parallel;
  // "Die beiden letzten parallelen Linienpaare stehen senkrecht aufeinander".
  bool m_bPairsPerpendicular = true;
  // "Linie 1", "Linie 2" and the property of "Neue Eigenschaft zuweisen!".
  unsigned m_nLine1 = 1;
  unsigned m_nLine2 = 1;
  ConstraintType m_NewType = VxVxspDefLineConstraint::Perpendicular;
  // "Von", "Nach" of "Neu !".
  unsigned m_nFrom = 1;
  unsigned m_nTo = 1;

  // ---- the computation and what it shows
  // Computes, then shows the status and OK.
  void Calc() override;
  QString StatusText() const { return m_StatusText; }
  // Green for a result, red otherwise.
  bool IsStatusGood() const { return m_bStatusGood; }
  // Warnings flash the status line.
  bool IsStatusFlashing() const { return m_bFlashing; }
  bool CanAccept() const { return m_bOkEnabled; }
  // "Neu !": a line from Von to Nach would be valid.
  bool CanMakeLine() const;
  // "Neue Eigenschaft zuweisen!": the property between Linie 1 and 2 would
  // be valid.
  bool CanMakeConstraint() const;
  // Computations since the start (tests).
  int CountCalcs() const { return m_nCalcs; }

  // ---- buttons
  // Removes the measurement with the current number, then the lines and
  // properties without it, and computes.
  void DeletePoint();
  // After the renumbering of the measurements: repairs and computes.
  void MeasurementsRenumbered();
  void MakeLine();
  void MakeConstraint();
  // A double click on the dialog: arms the stopwatch, or within 0.8 s of
  // arming copies the definition of the photo's most recent plane (with a
  // beep). Whether it copied.
  bool DoubleClick();

  // OK: the planes back in the photo; with a photo and a status of 0 or
  // above 10 a copy of the working plane under a new number, active, with
  // the measurements as its points, on the photo; the project modified. The
  // stored plane; null when none was stored.
  VxVxspTrafo* Accept(const QString& name);
  // Whether the stored plane is offered the connection: only without an
  // x-axis line.
  bool OffersConnection(const VxVxspTrafo* stored) const;

  // ---- links
  int LnkHdlMeasure(void* control);
  int LnkHdlDefLineObserver(void* event);
  int LnkHdlConstraintObserver(void* event);
  int LnkHdlPhotoList(void* event);

 private:
  void SetAsidePhotoPlanes();
  // With removeBand the photo's rubber band goes too.
  void RestorePhotoPlanes(bool removeBand);
  void UpdateShownPlane();
  void Display();
  void Repair();
  // The constraint of the last two lines and the perpendicular pairs, as
  // after a new line.
  void CompleteLastLines();
  void ToggleRubberband();
  void ForgetPhoto();

  VxVxspTrafoList m_SetAside;
  bool m_bSetAside = false;
  VxVxspTrafo* m_pShown = nullptr;
  VxDifftime m_Stopwatch;
  VxObserver m_LineObserver;
  VxObserver m_ConstraintObserver;
  VxObserver m_PhotoListObserver;
  QString m_StatusText;
  bool m_bStatusGood = false;
  bool m_bFlashing = false;
  bool m_bOkEnabled = false;
  bool m_bRepairing = false;
  bool m_bBusy = false;
  bool m_bStarted = false;
  int m_nCalcs = 0;
};
