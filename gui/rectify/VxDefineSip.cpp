/*
 * Point list notifications enter through the three LnkHdlCooList handlers: the definition answers
 * them with a refit, the two constructions by taking the marked point. All of them calculate in
 * the definition's one working plane m_Plane and publish through SetResultPlane, from where Accept
 * copies the plane into the project. While a construction lives, the definition is suspended, so
 * that a refit cannot overwrite the constructed plane. A construction calls its parent in its
 * destructor and therefore has to be destroyed first. Start has to record the points' deviations
 * before the first fit, because residuals occupy the same fields.
 */
#include "gui/rectify/VxDefineSip.h"

#include "core/base/String.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPointList.h"
#include "gui/rectify/VxDefineVxspByPoints.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMark = 4;

unsigned int IsMarked(const VxObject* object) {
  // The dynamic cast makes null and objects other than points count as unmarked.
  const auto* point = dynamic_cast<const VxPoint*>(object);
  return point && point->IsFlagSet(kMark) ? 1u : 0u;
}

QString Printf(const char* format, auto... values) {
  char text[512];
  // snprintf ends the text after at most 511 bytes, so a very long plane name is cut and does not
  // overrun the buffer.
  std::snprintf(text, sizeof text, format, values...);
  return QString::fromUtf8(text);
}

// Callers use constData() of the returned temporary only within the same full expression; a
// pointer kept longer would dangle.
QByteArray Bytes(const QString& text) { return text.toLocal8Bit(); }

const char* CoordinatePlaneName(int kind) {
  switch (kind) {
    case 4: return "XY";
    case 6: return "XZ";
    case 5: return "YZ";
  }
  return "";
}

const VxPoint* EventPoint(const VxNotifyEvent* event) {
  // Null also results for a change of the whole list, which carries no object. The cast below
  // holds only for events of a point list.
  if (!event || (event->GetKind() != eVxNotifyChanged && event->GetKind() != eVxNotifyAdded)) return nullptr;
  return static_cast<const VxPoint*>(event->GetObject());
}

}  // namespace

// ---------------------------------------------------------------- arithmetic

VxPlane VxNormalisedPlane(const VxPlane& plane) {
  VxPlane unit(plane);
  const double length = std::sqrt(plane.A() * plane.A() + plane.B() * plane.B() + plane.C() * plane.C());
  // Without a usable length (zero, infinite or NaN) the division would spoil all four values.
  if (length == 0.0 || !std::isfinite(length)) return unit;
  unit.A() = plane.A() / length;
  unit.B() = plane.B() / length;
  unit.C() = plane.C() / length;
  // D is scaled along with the normal, so the plane keeps its position: (0, 0, 2, -6) becomes (0,
  // 0, 1, -3).
  unit.D() = plane.D() / length;
  return unit;
}

QString VxNormalSipName(const QString& base, unsigned first, unsigned second) {
  return Printf("_|_(%s) (%d-%d)", Bytes(base).constData(), static_cast<int>(first), static_cast<int>(second));
}

QString VxParallelSipName(const QString& base, double offset) {
  // The plus flag writes the sign for positive offsets too: base "XY" and 0.5 give "//(XY)
  // +0.500000".
  return Printf("//(%s) %+f", Bytes(base).constData(), offset);
}

QString VxParallelSipName(const QString& base, unsigned through, double offset) {
  return Printf("//(%s) #%d %+f", Bytes(base).constData(), static_cast<int>(through), offset);
}

VxPoint* VxSipStepPoint(VxPointList* list, unsigned id, int step) {
  if (!list) return nullptr;
  VxPoint* from = id ? list->Find(id) : nullptr;
  // Stepping wraps around: in a list 1, 2, 3 a negative step from 3 finds no next point and lands
  // on 1, a positive step from 1 lands on 3. Step 0 counts as positive.
  VxPoint* to = from ? (step < 0 ? from->Next() : from->Previous()) : nullptr;
  if (!to) to = step < 0 ? list->First() : list->Last();
  return to;
}

std::vector<QString> VxSipSelectionWords(const QString& text, int max) {
  std::vector<QString> words;
  if (max <= 0) return words;
  const QByteArray bytes = text.toLocal8Bit();
  // tokenize writes into this array, so it needs its max elements beforehand.
  std::vector<String> parts(static_cast<size_t>(max));
  const int count = tokenize(String(bytes.constData()), parts.data(), max, String(" ,.\t"));
  for (int i = 0; i < count; ++i) words.push_back(QString::fromLocal8Bit(static_cast<const char*>(parts[i])));
  return words;
}

// ---------------------------------------------------------------- definition

VxDefineSip::VxDefineSip(Source& source) : m_Source(source), m_CooObserver(Link(this, &VxDefineSip::LnkHdlCooList)) {
  // Restricts the working plane's fit to the marked points.
  m_Plane.SetCooFilter(new VxTestFilter(&IsMarked));
  m_Status = VxPlaneFitStatusText(VxCalcPlane::TooLessPoints);
}

// Restoring reaches the points through m_Source, so the source has to outlive this object.
VxDefineSip::~VxDefineSip() { End(); }

void VxDefineSip::Start() {
  // A restart first puts the old deviations back; otherwise the loop below would record the
  // residuals as deviations.
  End();
  VxPointList* coo = m_Source.GetCooList();
  if (!coo) return;
  m_bStarted = true;
  m_Sigma.clear();
  for (const VxPoint* p = coo->First(); p; p = p->Next()) m_Sigma[p->GetId()] = {p->Dx, p->Dy, p->Dz};
  ClearMarksAndResiduals();
  coo->ForceNotify();
  coo->NotifyChanged(nullptr, nullptr);
  // Watching begins last, so the announcement just made does not come back here as a refit.
  m_CooObserver.ChangeNotifyParent(coo);
}

void VxDefineSip::End() {
  // Detaching comes before restoring: RestoreSigma announces the points, and a refit at that
  // moment would write residuals over the restored deviations.
  m_CooObserver.RemoveFromNotifyParent();
  if (!m_bStarted) return;
  m_bStarted = false;
  RestoreSigma();
}

void VxDefineSip::RestoreSigma() {
  VxPointList* coo = m_Source.GetCooList();
  if (!coo) return;
  for (VxPoint* p = coo->First(); p; p = p->Next()) {
    const auto it = m_Sigma.find(p->GetId());
    // A point without a recorded entry gets zeros, not its present residuals.
    const std::array<double, 3> sigma = it == m_Sigma.end() ? std::array<double, 3>{} : it->second;
    p->Dx = sigma[0];
    p->Dy = sigma[1];
    p->Dz = sigma[2];
  }
  coo->NotifyChanged(nullptr, nullptr);
}

// Swaps the recorded deviations into the points and remembers the residuals. No notification is
// sent, so the swap starts no refit. A null or unstarted definition makes the guard do nothing.
// The definition has to stay started while the guard lives, or the destructor would write
// residuals over restored deviations.
VxDefineSip::SaveGuard::SaveGuard(VxDefineSip* definition) : m_pDefinition(definition) {
  VxPointList* coo = definition && definition->m_bStarted ? definition->m_Source.GetCooList() : nullptr;
  if (!coo) {
    m_pDefinition = nullptr;
    return;
  }
  for (VxPoint* p = coo->First(); p; p = p->Next()) {
    m_Residuals.push_back({p->GetId(), {p->Dx, p->Dy, p->Dz}});
    const auto it = definition->m_Sigma.find(p->GetId());
    const std::array<double, 3> sigma = it == definition->m_Sigma.end() ? std::array<double, 3>{} : it->second;
    p->Dx = sigma[0];
    p->Dy = sigma[1];
    p->Dz = sigma[2];
  }
}

VxDefineSip::SaveGuard::~SaveGuard() {
  VxPointList* coo = m_pDefinition ? m_pDefinition->m_Source.GetCooList() : nullptr;
  if (!coo) return;
  for (const auto& [id, residual] : m_Residuals) {
    // The lookup by number skips points that left the list while the guard lived.
    if (VxPoint* p = coo->Find(id)) {
      p->Dx = residual[0];
      p->Dy = residual[1];
      p->Dz = residual[2];
    }
  }
}

// Sends no notification itself; Start and ApplySelection announce the whole list once they are
// done.
void VxDefineSip::ClearMarksAndResiduals() {
  VxPointList* coo = m_Source.GetCooList();
  if (!coo) return;
  for (VxPoint* p = coo->First(); p; p = p->Next()) {
    p->ClearFlag(kMark);
    p->Dx = p->Dy = p->Dz = 0.0;
  }
}

void VxDefineSip::Changed() {
  if (m_Changed) m_Changed();
}

void VxDefineSip::ApplySelection(const QString& text) {
  VxPointList* coo = m_Source.GetCooList();
  if (!coo) return;
  ClearMarksAndResiduals();
  for (const QString& word : VxSipSelectionWords(text)) {
    const QByteArray bytes = word.toLocal8Bit();
    const long id = std::atol(bytes.constData());
    // atol reads leading digits: "12a" finds point 12, while "P7" and "-3" yield no positive
    // number and are looked up as names. Words that match no point are skipped.
    VxPoint* p = id > 0 ? coo->Find(static_cast<unsigned>(id)) : coo->Find(String(bytes.constData()));
    if (p) p->SetFlag(kMark);
  }
  // One announcement after all marks are set leads to one refit, not one per point.
  coo->NotifyChanged(nullptr, nullptr);
  Changed();
}

QString VxDefineSip::SelectionText() const {
  QString text;
  VxPointList* coo = m_Source.GetCooList();
  if (!coo) return text;
  for (const VxPoint* p = coo->First(); p; p = p->Next())
    if (p->IsFlagSet(kMark)) text += QString::number(p->GetId()) + QLatin1Char(' ');
  return text;
}

bool VxDefineSip::ToggleMark(unsigned id, bool announce) {
  VxPointList* coo = m_Source.GetCooList();
  VxPoint* p = coo ? coo->Find(id) : nullptr;
  if (!p) return false;
  if (p->IsFlagSet(kMark))
    p->ClearFlag(kMark);
  else
    p->SetFlag(kMark);
  if (announce) coo->NotifyChanged(p, nullptr);
  return true;
}

int VxDefineSip::LinkHdlGlCoo(void* argument) {
  const auto* point = static_cast<const VxPoint*>(argument);
  // The mark changes without an announcement, so no refit follows from this call itself.
  return point && ToggleMark(point->GetId(), false) ? 1 : 0;
}

void VxDefineSip::SetSuspended(bool on) {
  m_bSuspended = on;
  // Resuming does not refit: status and OK are taken from the working plane as the construction
  // left it, and its result stays until the next point change.
  if (!on) ShowFitStatus();
  Changed();
}

void VxDefineSip::SetResultPlane(const VxPlane& plane) {
  // The list holds at most one plane. Overwriting it in place keeps the element's address, where
  // replacing it would leave observers with a deleted one.
  if (VxPlane* shown = m_ResultPlanes.First()) {
    *shown = plane;
    m_ResultPlanes.NotifyChanged(nullptr, nullptr);
  } else {
    m_ResultPlanes.Add(new VxPlane(plane));
  }
}

void VxDefineSip::ShowFitStatus() {
  m_Status = VxPlaneFitStatusText(m_Plane.GetVxPlaneStatus());
  m_bCanAccept = m_Plane.GetVxPlaneStatus() == VxCalcPlane::StatusOk;
}

void VxDefineSip::SetName(const QString& name) {
  // An unchanged name triggers no callback, so a handler that writes the same text back does not
  // recurse.
  if (name == m_Name) return;
  m_Name = name;
  Changed();
}

void VxDefineSip::Refit(const VxNotifyEvent* event) {
  VxPointList* coo = m_Source.GetCooList();
  if (m_bBusy || !coo) return;
  // The fit writes its residuals into the points and announces them: those
  // notifications refit nothing.
  m_bBusy = true;
  // Failed fits are counted too.
  ++m_nRefits;
  if (m_Plane.CalcPlaneFromFilteredPoints(coo, true, false)) {
    SetResultPlane(m_Plane.GetPlane());
    m_Status.clear();
    m_bCanAccept = true;
  } else {
    // The previous result plane stays in the list after a failed fit; only the status text and
    // m_bCanAccept change.
    ShowFitStatus();
  }
  m_bBusy = false;
  // A point just unmarked is no longer part of the fit and would go on showing its old residual,
  // so it is zeroed here. An unmarked new point is zeroed as well, which is why LnkHdlCooList
  // records its deviations before calling Refit.
  if (const VxPoint* point = EventPoint(event); point && !point->IsFlagSet(kMark)) {
    if (VxPoint* p = coo->Find(point->GetId())) p->Dx = p->Dy = p->Dz = 0.0;
  }
  Changed();
}

bool VxDefineSip::Accept() {
  // The project is marked modified even when no plane can be stored and false is returned.
  m_Source.SetProjectDirty();
  VxPlaneList* planes = m_Source.GetSipList();
  const VxPlane* result = m_ResultPlanes.First();
  if (!planes || !result) return false;
  auto* added = new VxPlane(*result);
  added->SetName(String(Bytes(m_Name).constData()));
  // The number is drawn before the copy joins the list.
  added->SetId(planes->GetFreeId(0));
  planes->Add(added);
  // The loop sets the flag on every plane, which leaves the new one as the only active plane.
  for (VxPlane* p = planes->First(); p; p = p->Next()) p->SetActive(p == added);
  planes->NotifyChanged(nullptr, nullptr);
  return true;
}

int VxDefineSip::LnkHdlCooList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    // The list is going away: detach and return before anything below reads its points.
    m_CooObserver.RemoveFromNotifyParent();
    return 1;
  }
  // A point added meanwhile (a 3D measurement) keeps what it came with.
  if (event && event->GetKind() == eVxNotifyAdded && event->GetObject() && !m_bBusy) {
    const auto* p = static_cast<const VxPoint*>(event->GetObject());
    // try_emplace leaves a number already recorded untouched, so a later event cannot replace the
    // original deviations with residuals.
    m_Sigma.try_emplace(p->GetId(), std::array<double, 3>{p->Dx, p->Dy, p->Dz});
  }
  // Checked only after the recording above, so points added during a construction keep their
  // deviations as well.
  if (m_bSuspended) return 1;
  Refit(event);
  return 1;
}

// ---------------------------------------------------------------- perpendicular

unsigned& VxNormalSip::MarkCounter() {
  // Starting at 1 makes the first mark replace P1. Opening a new construction does not reset it,
  // so after an odd number of marks the next one begins with P2.
  static unsigned counter = 1;
  return counter;
}

VxNormalSip::VxNormalSip(VxDefineSip* parent)
    : m_pParent(parent), m_CooObserver(Link(this, &VxNormalSip::LnkHdlCooList)) {
  // Without a parent the object stays inert; the other methods check for this too.
  if (!m_pParent) return;
  // Suspending comes first, so no point change can refit over the constructed plane.
  m_pParent->SetSuspended(true);
  VxPointList* coo = m_pParent->GetSource().GetCooList();
  m_CooObserver.ChangeNotifyParent(coo);
  const VxPoint* first = coo ? coo->First() : nullptr;
  const VxPoint* second = first ? first->Next() : nullptr;
  if (first) {
    m_Points[0] = *first;
    m_Ids[0] = first->GetId();
  }
  if (second) {
    m_Points[1] = *second;
    m_Ids[1] = second->GetId();
  }
  Compute();
}

VxNormalSip::~VxNormalSip() {
  // Detached before the parent resumes, so no point event reaches this object during its
  // destruction.
  m_CooObserver.RemoveFromNotifyParent();
  if (m_pParent) m_pParent->SetSuspended(false);
}

void VxNormalSip::Changed() {
  if (m_Changed) m_Changed();
}

void VxNormalSip::SetReference(int kind, unsigned planeId) {
  m_nKind = kind;
  m_nReference = planeId;
  Compute();
}

bool VxNormalSip::SetPoint(int index, unsigned id) {
  VxPointList* coo = m_pParent ? m_pParent->GetSource().GetCooList() : nullptr;
  const VxPoint* p = coo && id ? coo->Find(id) : nullptr;
  if (!p || index < 0 || index > 1) return false;
  // The point is copied, so later calculations do not depend on the list element still existing.
  m_Points[index] = *p;
  m_Ids[index] = id;
  Compute();
  return true;
}

void VxNormalSip::StepPoint(int index, int step) {
  if (!m_pParent || index < 0 || index > 1) return;
  if (const VxPoint* p = VxSipStepPoint(m_pParent->GetSource().GetCooList(), m_Ids[index], step))
    SetPoint(index, p->GetId());
}

// Recalculates from the stored reference and points and pushes plane and name to the parent. If
// the spatial plane is not found, or the calculation against a coordinate plane fails, the last
// plane, base and name stay as they were.
void VxNormalSip::Compute() {
  if (!m_pParent) return;
  VxCalcPlane& plane = m_pParent->Plane();
  if (m_nKind == 0) {
    VxPlaneList* planes = m_pParent->GetSource().GetSipList();
    const VxPlane* reference = planes && m_nReference ? planes->Find(m_nReference) : nullptr;
    if (!reference) return;
    plane.CalcNormalPlane(reference, m_Points[0], m_Points[1]);
    m_pParent->SetResultPlane(plane.GetPlane());
    m_Base = QString::fromLocal8Bit(static_cast<const char*>(reference->GetName()));
  } else {
    if (!plane.CalcNormalPlane(m_nKind, m_Points[0], m_Points[1])) return;
    m_Base = QString::fromLatin1(CoordinatePlaneName(m_nKind));
    m_pParent->SetResultPlane(plane.GetPlane());
  }
  m_Name = VxNormalSipName(m_Base, m_Ids[0], m_Ids[1]);
  m_pParent->SetName(m_Name);
  Changed();
}

void VxNormalSip::Accept() {
  // Compute has already passed the name on; this restores it if the parent's name was changed
  // since.
  if (m_pParent) m_pParent->SetName(m_Name);
}

int VxNormalSip::LnkHdlCooList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    m_CooObserver.RemoveFromNotifyParent();
    return 1;
  }
  const VxPoint* point = EventPoint(event);
  // Removing a mark and changes of the whole list are ignored; only a point that is now marked is
  // taken.
  if (!point || !point->IsFlagSet(kMark)) return 1;
  unsigned& counter = MarkCounter();
  // Counter 1 gives index 0, 2 gives index 1, 3 gives index 0 again.
  const int index = counter % 2 == 1 ? 0 : 1;
  ++counter;
  SetPoint(index, point->GetId());
  return 1;
}

// ---------------------------------------------------------------- parallel

VxParallelSip::VxParallelSip(VxDefineSip* parent)
    : m_pParent(parent), m_CooObserver(Link(this, &VxParallelSip::LnkHdlCooList)) {
  if (!m_pParent) return;
  m_pParent->SetSuspended(true);
  m_CooObserver.ChangeNotifyParent(m_pParent->GetSource().GetCooList());
  // m_Base is still empty here, so the check for an unchanged base does not skip this first call.
  SetCoordinatePlane(4);
}

VxParallelSip::~VxParallelSip() {
  m_CooObserver.RemoveFromNotifyParent();
  if (m_pParent) m_pParent->SetSuspended(false);
}

void VxParallelSip::Changed() {
  if (m_Changed) m_Changed();
}

void VxParallelSip::UpdateName() {
  // Callers have to set m_bThrough, m_dOffset and m_Base first. Point 12 at offset -0.25 from XY
  // gives "//(XY) #12 -0.250000".
  m_Name = m_bThrough ? VxParallelSipName(m_Base, m_nThroughId, m_dOffset) : VxParallelSipName(m_Base, m_dOffset);
  if (m_pParent) m_pParent->SetName(m_Name);
  Changed();
}

void VxParallelSip::SetCoordinatePlane(int kind) {
  const QString base = QString::fromLatin1(CoordinatePlaneName(kind));
  // An unknown kind has an empty name and is refused. Choosing the present base again keeps the
  // current offset.
  if (!m_pParent || base.isEmpty() || base == m_Base) return;
  VxCalcPlane& plane = m_pParent->Plane();
  if (!plane.CalcParallelPlane(kind)) return;
  // Coordinate planes pass through the origin, so their base constant is 0.
  m_dD0 = 0.0;
  m_dOffset = 0.0;
  m_pParent->SetResultPlane(plane.GetPlane());
  m_Base = base;
  m_bThrough = false;
  // A spatial plane chosen again after a coordinate plane is taken anew.
  m_nTaken = 0;
  UpdateName();
}

void VxParallelSip::SetPlane(const VxPlane* chosen) {
  if (!m_pParent || !chosen || chosen->GetId() == m_nTaken) return;
  // The arithmetic below moves along a unit normal.
  const VxPlane unit = VxNormalisedPlane(*chosen);
  m_dOffset = 0.0;
  m_dD0 = unit.D();
  VxCalcPlane& plane = m_pParent->Plane();
  plane.GetPlane() = unit;
  // The plane was assigned, not fitted, so its status has to be set by hand: ShowFitStatus reads
  // it on resuming to decide whether OK is possible.
  plane.SetVxPlaneStatus(VxCalcPlane::StatusOk);
  plane.GetPlane().D() = VxParallelConstant(m_dD0, m_dOffset);
  m_pParent->SetResultPlane(plane.GetPlane());
  m_Base = QString::fromLocal8Bit(static_cast<const char*>(chosen->GetName()));
  m_bThrough = false;
  m_nTaken = chosen->GetId();
  UpdateName();
}

void VxParallelSip::SetOffset(double offset) {
  if (!m_pParent) return;
  m_dOffset = offset;
  m_bThrough = false;
  VxCalcPlane& plane = m_pParent->Plane();
  // Counted from m_dD0, not from the present D, so offsets replace each other: with m_dD0 = -3,
  // offset 0.5 gives -3.5 and a following 0.2 gives -3.2.
  plane.GetPlane().D() = VxParallelConstant(m_dD0, m_dOffset);
  m_pParent->SetResultPlane(plane.GetPlane());
  UpdateName();
}

// A negative step raises the offset: from 0.5, step -1 leads to 0.6 and step 1 to 0.4.
void VxParallelSip::StepOffset(int step) { SetOffset(m_dOffset + (step < 0 ? 0.1 : -0.1)); }

bool VxParallelSip::SetThroughPoint(unsigned id) {
  VxPointList* coo = m_pParent ? m_pParent->GetSource().GetCooList() : nullptr;
  const VxPoint* p = coo && id ? coo->Find(id) : nullptr;
  if (!p) return false;
  m_Through = *p;
  // Set before MoveThrough, whose UpdateName writes this number into the name.
  m_nThroughId = id;
  MoveThrough(m_Through);
  return true;
}

void VxParallelSip::StepThroughPoint(int step) {
  if (!m_pParent) return;
  // Before any point was chosen the number is 0, so stepping starts at the first or last point.
  if (const VxPoint* p = VxSipStepPoint(m_pParent->GetSource().GetCooList(), m_nThroughId, step))
    SetThroughPoint(p->GetId());
}

void VxParallelSip::MoveThrough(const VxPoint& point) {
  if (!m_pParent || !m_pParent->GetResultPlanes()->First()) return;
  VxCalcPlane& plane = m_pParent->Plane();
  const double dist = plane.GetPlane().Dist(point);
  // D and offset move by the same distance in opposite directions, which keeps D = m_dD0 -
  // m_dOffset: with m_dD0 = 0 and offset 2, a distance of 3 turns D from -2 into -5 and the offset
  // into 5. A later SetOffset relies on this.
  plane.GetPlane().D() -= dist;
  m_pParent->SetResultPlane(plane.GetPlane());
  m_bThrough = true;
  m_dOffset += dist;
  UpdateName();
}

int VxParallelSip::LnkHdlCooList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    m_CooObserver.RemoveFromNotifyParent();
    return 1;
  }
  const VxPoint* point = EventPoint(event);
  // Each newly marked point moves the plane again, so the last one marked decides; removing a mark
  // moves nothing.
  if (point && point->IsFlagSet(kMark)) SetThroughPoint(point->GetId());
  return 1;
}
