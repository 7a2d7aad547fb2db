#pragma once
// What the plane-by-points dialog does, without its widgets: a plane of one
// photo from object points of the project. Marked object points (the
// plane-definition mark, flag 4) are fitted by a plane and become the pass
// points; the same numbers measured in the photo give the rectification.
// It pushes a plane-definition control, follows the project's points and
// the photo's measurement list, refits and recomputes after every change
// (never inside its own fit), and knows the texts and what the buttons may
// do. The dialog binds its widgets to it and refreshes them from the change
// handler.
//
// The points' dx, dy, dz hold the bundle adjustment's standard deviations;
// while the definition lives they show the plane fit's residuals. Start
// keeps them and End puts them back (OK, Cancel, the stack's end, a project
// change); SaveGuard puts them back around a save.

#include "core/base/VxStandardNotifier.h"
#include "core/base/VxUnits.h"
#include "core/geometry/VxPlane.h"
#include "gui/rectify/VxDefineVxspBase.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class VxCamera;
class VxMeasureControl;
class VxMeasureGUI;
class VxPhoto;
class VxPointList;
class VxProject;

// The point numbers of the selection field: at most 500 words cut at blank,
// comma, full stop and tab, each read by its leading digits (a word without
// them gives 0); no ranges.
std::vector<unsigned> VxParsePlanePointSelection(const QString& text);
// "%.4f %s" with the unit's abbreviation ("mm" ... "in", none, "??").
QString VxPlaneValueText(double value, eVxUnit unit);
// The text of a plane fit status: 726, 737, 731, empty for a fit.
QString VxPlaneFitStatusText(int status);

class VxDefineVxspByPoints : public VxDefineVxspBase {
 public:
  VxDefineVxspByPoints();
  ~VxDefineVxspByPoints() override;
  VxDefineVxspByPoints(const VxDefineVxspByPoints&) = delete;
  VxDefineVxspByPoints& operator=(const VxDefineVxspByPoints&) = delete;

  // Keeps the points' standard deviations, clears every mark and residual,
  // watches the project's points, pushes the control and switches the
  // digitizer on. Nothing without a measuring object with a project.
  void Start(VxMeasureGUI* measure);
  // Puts the standard deviations back, stops watching and takes the
  // control off the stack. Once; the destructor runs it too.
  void End();
  VxPointList* GetCooList() const;

  // The standard deviations in the points for as long as it lives.
  class SaveGuard {
   public:
    explicit SaveGuard(VxDefineVxspByPoints* definition);
    ~SaveGuard();

   private:
    VxDefineVxspByPoints* m_pDefinition;
    std::vector<std::pair<unsigned, std::array<double, 3>>> m_Residuals;
  };

  // --- marks
  // The selection field left after an edit: every mark cleared, the
  // numbers' points marked.
  void ApplySelection(const QString& text);
  // The marked points' numbers in list order, each followed by a blank.
  QString SelectionText();
  // Toggles the mark of the point; false for none. With announce the
  // point list announces the change (which refits).
  bool ToggleMark(unsigned id, bool announce = true);
  // Marks an unmarked object point of the number and recomputes.
  void Update3DPlane(unsigned id);

  // --- photo
  void SelectPhoto(VxPhoto* photo) override;

  // --- computation and state shown
  // The fit through the marked points (not inside itself), then Calc.
  void Refit();
  // The rectification from the photo's measurements of the pass points.
  void Calc() override;
  int GetFitStatus() const { return m_Plane.GetVxPlaneStatus(); }
  // The status line: the fit's text when the fit failed, else the
  // rectification's.
  QString StatusText() const;
  bool CanAccept() const;
  QString FitValueText() const;
  // "Mittlere", "in X", "in Y".
  std::array<QString, 3> DeviationTexts() const;
  // Suggested measurements not yet taken over.
  bool HasSuggestions() { return m_Plane.GetGeneratedObjectMeasures().Count() > 0; }
  int CountRefits() const { return m_nRefits; }
  // What the 3D view shows besides the project: the marked points projected
  // onto the fitted plane, and that plane (at most one) while a fit exists.
  VxPointList* GetProjectedPoints() { return m_Plane.GetPointsInVxPlane(); }
  VxPlaneList* GetResultPlanes() { return &m_ResultPlanes; }
  void SetResultPlane(const VxPlane& plane);

  // --- target detection
  // The coded targets of a photo under their code numbers, in image
  // coordinates; the percentage is reported as the work goes on.
  using TargetDetector = std::function<VxPointList(VxPhoto& photo, const std::function<void(int)>& percent)>;
  // The signalised and coded target detection.
  static VxPointList DetectCodedTargets(VxPhoto& photo, const std::function<void(int)>& percent);
  // Detects the targets of the chosen photo on a copy of it, with the
  // measuring input off meanwhile. When the definition still runs on that
  // photo of the project afterwards, the targets go into its measurement
  // list under their numbers (earlier measurements of other numbers stay),
  // exactly the object points of the measured numbers are marked, and all
  // is refitted. Whether the result was used.
  bool DetectTargets(const TargetDetector& detect, const std::function<void(int)>& percent);

  // --- buttons
  void DeletePoint();
  // With status 0: a copy under a new number, active, on the photo; the
  // log written; the project modified. Whether a plane was stored.
  bool Accept(const QString& name);

  // --- links
  int LnkHdlMeasure(void* control);
  int LnkHdlMeas3d(void* control);
  int LnkHdlMeasureList(void* event);
  int LnkHdlCooList(void* event);
  // The 3D view's pick: toggles the point's mark and returns 1 (the view
  // then announces the change); 0 without a point.
  int LinkHdlGlCoo(void* point);

 private:
  void ClearMarksAndResiduals();
  void RestoreSigma();

  VxPlaneList m_ResultPlanes;
  VxObserver m_CooObserver;
  VxObserver m_MeasureObserver;
  bool m_bBusy = false;
  bool m_bStarted = false;
  int m_nRefits = 0;
  // Standard deviations of the object points by id, kept at Start.
  std::map<unsigned, std::array<double, 3>> m_Sigma;
};
