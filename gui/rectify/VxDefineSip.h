#pragma once
// What the spatial plane dialogs do, without their widgets. A spatial plane
// is a plane in object space for single-photo measuring; the project keeps
// them in its spatial plane list and measures on the active one.
//
// VxDefineSip fits a plane through the marked object points (the
// plane-definition mark, flag 4), refits after every change of the points
// (never inside its own fit, never while a construction dialog is open) and
// on Accept stores the result as the project's one active spatial plane.
// VxNormalSip and VxParallelSip are the two constructions opened from it:
// a plane perpendicular to a coordinate plane or a spatial plane through
// two points, and a plane parallel to one by an offset or through a point.
// Both compute into their parent's working plane and result.
//
// The points' dx, dy, dz hold the bundle adjustment's standard deviations;
// while the definition lives they show the fit's residuals. Start keeps
// them (and those of points added meanwhile as they come), End puts them
// back, SaveGuard around a save.

#include "core/base/Link.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPoint.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class VxPhotoList;
class VxPointList;

// ---- the arithmetic of the constructions

// The plane with a unit normal (A, B, C, D divided by the normal's length);
// a plane without normal stays as it is.
VxPlane VxNormalisedPlane(const VxPlane& plane);
// "_|_(%s) (%d-%d)".
QString VxNormalSipName(const QString& base, unsigned first, unsigned second);
// "//(%s) %+f", with a through point "//(%s) #%d %+f".
QString VxParallelSipName(const QString& base, double offset);
QString VxParallelSipName(const QString& base, unsigned through, double offset);
// The point a spin step reaches from the point of the number: its next one
// in the list for a negative step (the up arrow), else its previous one;
// without such a point (or a point of that number) the first point for a
// negative step, else the last. Null for an empty list.
VxPoint* VxSipStepPoint(VxPointList* list, unsigned id, int step);
// The plane's constant for a base constant d0 moved by offset along the
// unit normal.
inline double VxParallelConstant(double d0, double offset) { return d0 - offset; }
// The selection words: at most max words cut at blank, comma, full stop and
// tab.
std::vector<QString> VxSipSelectionWords(const QString& text, int max = 70);

class VxDefineSip : public LinkHdl {
 public:
  // Where the points and planes live.
  class Source {
   public:
    virtual ~Source() = default;
    virtual VxPointList* GetCooList() = 0;
    virtual VxPlaneList* GetSipList() = 0;
    virtual VxPhotoList* GetPhotoList() { return nullptr; }
    virtual void SetProjectDirty() {}
  };

  explicit VxDefineSip(Source& source);
  ~VxDefineSip();
  VxDefineSip(const VxDefineSip&) = delete;
  VxDefineSip& operator=(const VxDefineSip&) = delete;

  // Keeps the standard deviations, clears every mark and residual, watches
  // the points.
  void Start();
  // Puts the standard deviations back and stops watching. Once.
  void End();
  bool IsStarted() const { return m_bStarted; }
  Source& GetSource() { return m_Source; }

  class SaveGuard {
   public:
    explicit SaveGuard(VxDefineSip* definition);
    ~SaveGuard();

   private:
    VxDefineSip* m_pDefinition;
    std::vector<std::pair<unsigned, std::array<double, 3>>> m_Residuals;
  };

  // Runs after every change the dialog shows.
  void SetChangeHandler(std::function<void()> handler) { m_Changed = std::move(handler); }

  // --- marks
  // The selection field left after an edit: every mark cleared, each word's
  // point marked (by its leading number, else by the word as a name).
  void ApplySelection(const QString& text);
  // The marked points' numbers in list order, each followed by a blank.
  QString SelectionText() const;
  bool ToggleMark(unsigned id, bool announce = true);
  // The 3D view's pick: toggles the mark, 1; 0 without a point.
  int LinkHdlGlCoo(void* point);

  // --- the plane
  // While a construction dialog is open nothing refits.
  void SetSuspended(bool on);
  bool IsSuspended() const { return m_bSuspended; }
  VxCalcPlane& Plane() { return m_Plane; }
  VxPlaneList* GetResultPlanes() { return &m_ResultPlanes; }
  VxPointList* GetProjectedPoints() { return m_Plane.GetPointsInVxPlane(); }
  void SetResultPlane(const VxPlane& plane);
  // The status line and OK from the working plane's fit status.
  void ShowFitStatus();
  const QString& StatusText() const { return m_Status; }
  bool CanAccept() const { return m_bCanAccept; }
  int CountRefits() const { return m_nRefits; }

  // The name of the new plane (the dialog's field).
  const QString& GetName() const { return m_Name; }
  void SetName(const QString& name);

  // OK: the project marked modified; with a result plane a copy under the
  // list's next free number becomes the only active spatial plane. Whether
  // a plane was stored.
  bool Accept();

  int LnkHdlCooList(void* event);

 private:
  void Changed();
  void Refit(const VxNotifyEvent* event);
  void ClearMarksAndResiduals();
  void RestoreSigma();

  Source& m_Source;
  VxCalcPlane m_Plane;
  VxPlaneList m_ResultPlanes;
  VxObserver m_CooObserver;
  QString m_Status;
  QString m_Name;
  bool m_bCanAccept = false;
  bool m_bBusy = false;
  bool m_bSuspended = false;
  bool m_bStarted = false;
  int m_nRefits = 0;
  std::map<unsigned, std::array<double, 3>> m_Sigma;
  std::function<void()> m_Changed;
};

// The plane perpendicular to a coordinate plane (4 XY, 6 XZ, 5 YZ) or to a
// spatial plane, through the points P1 and P2.
class VxNormalSip : public LinkHdl {
 public:
  // Suspends the parent's refitting; P1 and P2 are its first two points.
  explicit VxNormalSip(VxDefineSip* parent);
  // Resumes the parent's refitting and shows its fit status.
  ~VxNormalSip();
  VxNormalSip(const VxNormalSip&) = delete;
  VxNormalSip& operator=(const VxNormalSip&) = delete;

  void SetChangeHandler(std::function<void()> handler) { m_Changed = std::move(handler); }
  // 4, 5, 6 for a coordinate plane; 0 for the parent's spatial plane of
  // that number.
  void SetReference(int kind, unsigned planeId = 0);
  int GetReferenceKind() const { return m_nKind; }
  // Takes the point of that number as P1 (index 0) or P2 (index 1); false
  // when the parent's points have none.
  bool SetPoint(int index, unsigned id);
  void StepPoint(int index, int step);
  unsigned GetPointId(int index) const { return m_Ids[index]; }
  const QString& GetName() const { return m_Name; }
  void Compute();
  // OK: the name into the parent's field.
  void Accept();
  // Which point the next mark in the parent replaces: shared by all
  // constructions for the program's lifetime, odd P1, even P2.
  static unsigned& MarkCounter();

  int LnkHdlCooList(void* event);

 private:
  void Changed();
  VxDefineSip* m_pParent;
  VxObserver m_CooObserver;
  int m_nKind = 4;
  unsigned m_nReference = 0;
  VxPoint m_Points[2];
  unsigned m_Ids[2] = {0, 0};
  QString m_Base;
  QString m_Name;
  std::function<void()> m_Changed;
};

// The plane parallel to a coordinate plane or a spatial plane, moved by an
// offset along its normal or through a point.
class VxParallelSip : public LinkHdl {
 public:
  // Suspends the parent's refitting and starts on the XY plane.
  explicit VxParallelSip(VxDefineSip* parent);
  ~VxParallelSip();
  VxParallelSip(const VxParallelSip&) = delete;
  VxParallelSip& operator=(const VxParallelSip&) = delete;

  void SetChangeHandler(std::function<void()> handler) { m_Changed = std::move(handler); }
  // A coordinate plane (4 XY, 6 XZ, 5 YZ): nothing when it is the base
  // already.
  void SetCoordinatePlane(int kind);
  // A spatial plane (normalised): nothing when it was the plane taken last.
  void SetPlane(const VxPlane* plane);
  void SetOffset(double offset);
  void StepOffset(int step);
  double GetOffset() const { return m_dOffset; }
  // Moves the plane through the point of that number; false without one.
  bool SetThroughPoint(unsigned id);
  void StepThroughPoint(int step);
  unsigned GetThroughId() const { return m_nThroughId; }
  bool IsThrough() const { return m_bThrough; }
  const QString& GetBase() const { return m_Base; }
  const QString& GetName() const { return m_Name; }

  int LnkHdlCooList(void* event);

 private:
  void MoveThrough(const VxPoint& point);
  void UpdateName();
  void Changed();

  VxDefineSip* m_pParent;
  VxObserver m_CooObserver;
  double m_dD0 = 0.0;
  double m_dOffset = 0.0;
  VxPoint m_Through;
  unsigned m_nThroughId = 0;
  unsigned m_nTaken = 0;
  bool m_bThrough = false;
  QString m_Base;
  QString m_Name;
  std::function<void()> m_Changed;
};
