/*
 * Fits a plane through the marked object points and rectifies the chosen photo by the same numbers
 * measured in it. A change in the project's point list reaches LnkHdlCooList, which runs Refit and
 * from there Calc; a new measurement reaches LnkHdlMeasureList, which marks the object point of
 * that number and so sets off the same chain. m_bBusy keeps the notifications caused by a
 * computation from starting another one. Between Start and End the points' Dx, Dy and Dz carry
 * residuals while m_Sigma holds the real values, so a Start has to be followed by End.
 */
#include "gui/rectify/VxDefineVxspByPoints.h"

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/VxVxspStatusMessage.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/base/String.h"
#include "core/base/VxFilter.h"
#include "core/base/VxIdTable.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/measure/VxMeasureGUI.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The mark is a flag on the project's own points, not a list kept here, so anything that changes
// the flag changes what the next fit uses.
constexpr int kMark = VxCalcVxspTrafo::FlagSelected;

// Filter callback for the fit. The cast yields null for a null object or one that is not a point,
// and both count as unmarked.
unsigned int IsMarked(const VxObject* object) {
  const auto* point = dynamic_cast<const VxPoint*>(object);
  return point && point->IsFlagSet(kMark) ? 1u : 0u;
}

const char* UnitAbbreviation(eVxUnit unit) {
  switch (unit) {
    case VxUnitNone: return "";
    case VxUnitMillimeter: return "mm";
    case VxUnitCentimeter: return "cm";
    case VxUnitMeter: return "m";
    case VxUnitMicrometer: return "µm";
    case VxUnitFoot: return "ft";
    case VxUnitInch: return "in";
  }
  // Reached only by a value outside the listed units; without a default label the compiler can
  // still warn when a unit is added.
  return "??";
}

}  // namespace

std::vector<unsigned> VxParsePlanePointSelection(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  String words[500];
  const int count = tokenize(String(bytes.constData()), words, 500, String(" ,.\t"));
  std::vector<unsigned> ids;
  for (int i = 0; i < count; ++i) {
    // atol reads leading digits only: "7a" gives 7, "3-5" gives 3, "x" gives 0. Negative numbers
    // become 0 as well, and the zeros stay in the result, so callers have to skip them as
    // ApplySelection does.
    const long value = std::atol(static_cast<const char*>(words[i]));
    ids.push_back(value > 0 ? static_cast<unsigned>(value) : 0u);
  }
  return ids;
}

QString VxPlaneValueText(double value, eVxUnit unit) {
  char text[96];
  // 0.01234 in metres becomes "0.0123 m"; without a unit the blank after the number remains. A
  // text longer than the buffer is cut off instead of overrunning it.
  std::snprintf(text, sizeof text, "%.4f %s", value, UnitAbbreviation(unit));
  return QString::fromUtf8(text);
}

// The empty string stands for success, and StatusText relies on that to go on to the
// rectification's message. Every status without a case of its own gets the text about too few
// points.
QString VxPlaneFitStatusText(int status) {
  switch (status) {
    case VxCalcPlane::StatusOk: return QString();
    case 2: return QStringLiteral("Schlechte Punktverteilung: Alle Punkte auf einer Linie?");
    case 3: return QStringLiteral("Interner Fehler: Schlechte Startwerte");
    default: return QStringLiteral("Es müssen mindestens 3 Punkte für eine Ebene definiert werden.");
  }
}

VxDefineVxspByPoints::VxDefineVxspByPoints()
    : m_CooObserver(Link(this, &VxDefineVxspByPoints::LnkHdlCooList)),
      m_MeasureObserver(Link(this, &VxDefineVxspByPoints::LnkHdlMeasureList)) {}

VxDefineVxspByPoints::~VxDefineVxspByPoints() { End(); }

VxPointList* VxDefineVxspByPoints::GetCooList() const {
  VxProject* project = GetProject();
  return project ? project->GetCooList() : nullptr;
}

void VxDefineVxspByPoints::Start(VxMeasureGUI* measure) {
  // Ending an earlier run first puts its standard deviations back. Otherwise the loop below would
  // store that run's residuals as if they were deviations.
  End();
  m_pMeasure = measure;
  VxPointList* coo = GetCooList();
  if (!coo) return;
  m_bStarted = true;
  m_Sigma.clear();
  // Has to come before ClearMarksAndResiduals, which overwrites these three values with zero.
  for (const VxPoint* p = coo->First(); p; p = p->Next()) m_Sigma[p->GetId()] = {p->Dx, p->Dy, p->Dz};
  ClearMarksAndResiduals();
  coo->ForceNotify();
  coo->NotifyChanged(nullptr, nullptr);
  // Attached only after the announcement above, so clearing the marks does not already run a refit
  // through LnkHdlCooList.
  m_CooObserver.ChangeNotifyParent(coo);
  m_Plane.SetCooFilter(new VxTestFilter(&IsMarked));
  PushDefinitionControl(measure, 1, 0, Link(this, &VxDefineVxspByPoints::LnkHdlMeasure),
                        Link(this, &VxDefineVxspByPoints::LnkHdlMeas3d));
}

void VxDefineVxspByPoints::End() {
  // Both observers go before RestoreSigma, because its announcement would otherwise run Refit,
  // which writes residuals over the values just restored.
  m_MeasureObserver.RemoveFromNotifyParent();
  m_CooObserver.RemoveFromNotifyParent();
  if (m_bStarted) {
    m_bStarted = false;
    RestoreSigma();
  }
  RemoveOwnControl();
}

void VxDefineVxspByPoints::RestoreSigma() {
  VxPointList* coo = GetCooList();
  if (!coo) return;
  for (VxPoint* p = coo->First(); p; p = p->Next()) {
    // A point whose number has no entry in m_Sigma gets zeros, so no residual is left behind in
    // it.
    const auto it = m_Sigma.find(p->GetId());
    const std::array<double, 3> sigma = it == m_Sigma.end() ? std::array<double, 3>{0.0, 0.0, 0.0} : it->second;
    p->Dx = sigma[0];
    p->Dy = sigma[1];
    p->Dz = sigma[2];
  }
  coo->NotifyChanged(nullptr, nullptr);
}

// Swaps the deviations in without announcing it, so no refit starts while the guard lives. With a
// null or not started definition the guard does nothing; otherwise the definition must outlive it,
// since the destructor uses it again.
VxDefineVxspByPoints::SaveGuard::SaveGuard(VxDefineVxspByPoints* definition) : m_pDefinition(definition) {
  VxPointList* coo = definition && definition->m_bStarted ? definition->GetCooList() : nullptr;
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

VxDefineVxspByPoints::SaveGuard::~SaveGuard() {
  VxPointList* coo = m_pDefinition ? m_pDefinition->GetCooList() : nullptr;
  if (!coo) return;
  for (const auto& [id, residual] : m_Residuals) {
    // Looked up by number and not by a kept pointer, so a point removed in the meantime is simply
    // passed over.
    if (VxPoint* p = coo->Find(id)) {
      p->Dx = residual[0];
      p->Dy = residual[1];
      p->Dz = residual[2];
    }
  }
}

// Announces nothing itself; Start and ApplySelection do that once they have finished their
// changes.
void VxDefineVxspByPoints::ClearMarksAndResiduals() {
  VxPointList* coo = GetCooList();
  if (!coo) return;
  for (VxPoint* p = coo->First(); p; p = p->Next()) {
    p->ClearFlag(kMark);
    p->Dx = p->Dy = p->Dz = 0.0;
  }
}

// ---- marks

void VxDefineVxspByPoints::ApplySelection(const QString& text) {
  VxPointList* coo = GetCooList();
  if (!coo) return;
  ClearMarksAndResiduals();
  // A 0 from the parser and numbers without an object point are ignored silently.
  for (unsigned id : VxParsePlanePointSelection(text))
    if (VxPoint* p = id ? coo->Find(id) : nullptr) p->SetFlag(kMark);
  // One announcement for the whole selection means one refit instead of one for each marked point.
  coo->NotifyChanged(nullptr, nullptr);
  ProposeNextNumber();
  Changed();
}

QString VxDefineVxspByPoints::SelectionText() {
  QString text;
  VxPointList* coo = GetCooList();
  if (!coo) return text;
  // In the order of the project's points.
  for (const VxPoint* p = coo->First(); p; p = p->Next())
    if (p->IsFlagSet(kMark)) text += QString::number(p->GetId()) + QLatin1Char(' ');
  return text;
}

bool VxDefineVxspByPoints::ToggleMark(unsigned id, bool announce) {
  VxPointList* coo = GetCooList();
  VxPoint* p = coo ? coo->Find(id) : nullptr;
  if (!p) return false;
  if (p->IsFlagSet(kMark))
    p->ClearFlag(kMark);
  else
    p->SetFlag(kMark);
  // Without the announcement the fit is stale until somebody else announces the change;
  // LinkHdlGlCoo leaves that to the 3D view.
  if (announce) coo->NotifyChanged(p, nullptr);
  return true;
}

void VxDefineVxspByPoints::Update3DPlane(unsigned id) {
  VxPointList* coo = GetCooList();
  VxPoint* p = coo ? coo->Find(id) : nullptr;
  // A point already marked needs no new fit, so measuring it again in the photo ends here;
  // LnkHdlMeasure then recomputes the rectification.
  if (!p || p->IsFlagSet(kMark)) return;
  p->SetFlag(kMark);
  coo->NotifyChanged(p, nullptr);
  Calc();
  ProposeNextNumber();
  Changed();
}

// ---- photo

void VxDefineVxspByPoints::SelectPhoto(VxPhoto* photo) {
  // Choosing the same photo again keeps its measurements. m_pPhoto is assigned only afterwards, so
  // a reset of it by LnkHdlMeasureList during the emptying does no harm.
  if (m_pPhoto && m_pPhoto != photo) m_pPhoto->GetMeasureList()->Destroy();
  m_pPhoto = photo;
  if (!photo) {
    m_MeasureObserver.RemoveFromNotifyParent();
    Changed();
    return;
  }
  Calc();
  ProposeNextNumber();
  // A camera with number 0 is not taken over.
  if (photo->GetCamera().GetId() != 0) SetCamera(&photo->GetCamera());
  m_MeasureObserver.ChangeNotifyParent(photo->GetMeasureList());
  Changed();
}

// ---- computation

void VxDefineVxspByPoints::Refit() {
  if (m_bBusy) return;
  VxPointList* coo = GetCooList();
  if (!coo) return;
  // The fit writes its residuals into the points and announces them: those
  // notifications refit nothing.
  m_bBusy = true;
  ++m_nRefits;
  if (m_Plane.CalcPlaneFromFilteredPoints(coo, true, false)) SetResultPlane(m_Plane.GetPlane());
  // Has to be released before Calc, which returns at once while the flag is set.
  m_bBusy = false;
  Calc();
  ProposeNextNumber();
  Changed();
}

void VxDefineVxspByPoints::SetResultPlane(const VxPlane& plane) {
  // The list holds at most one plane. It is overwritten in place, so pointers to the element stay
  // valid, but a plain assignment tells no observer and needs the explicit announcement.
  if (VxPlane* shown = m_ResultPlanes.First()) {
    *shown = plane;
    m_ResultPlanes.NotifyChanged(nullptr, nullptr);
  } else {
    m_ResultPlanes.Add(new VxPlane(plane));
  }
}

void VxDefineVxspByPoints::Calc() {
  if (m_bBusy) return;
  m_bBusy = true;
  // The photo may be null here, as Refit also runs before one is chosen. The flag around the call
  // makes Refit and LnkHdlMeasureList ignore changes announced during the computation.
  m_Plane.DoCalcTrafoByPoints(m_pPhoto, true);
  m_bBusy = false;
}

QString VxDefineVxspByPoints::StatusText() const {
  // The fit comes first, since the rectification builds on the fitted points and its message would
  // hide the real cause.
  const QString fit = VxPlaneFitStatusText(GetFitStatus());
  if (!fit.isEmpty()) return fit;
  return QString::fromStdString(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(GetStatus())));
}

bool VxDefineVxspByPoints::CanAccept() const {
  return m_pPhoto && GetFitStatus() == VxCalcPlane::StatusOk && GetStatus() == CalcVxspOk;
}

QString VxDefineVxspByPoints::FitValueText() const {
  VxProject* project = GetProject();
  return VxPlaneValueText(m_Plane.GetElPlaneMediumPointDist(), project ? project->GetUnit() : VxUnitNone);
}

std::array<QString, 3> VxDefineVxspByPoints::DeviationTexts() const {
  const VxCalcTrafo2D& estimator = m_Plane.GetEstimator();
  const double x = estimator.GetResidualX();
  const double y = estimator.GetResidualY();
  VxProject* project = GetProject();
  const eVxUnit unit = project ? project->GetUnit() : VxUnitNone;
  // The first value is the length of the residual vector: x = 0.03 and y = 0.04 in metres give
  // "0.0500 m", "0.0300 m" and "0.0400 m".
  return {VxPlaneValueText(std::sqrt(x * x + y * y), unit), VxPlaneValueText(x, unit), VxPlaneValueText(y, unit)};
}

// ---- target detection

namespace {

struct PercentLink : LinkHdl {
  explicit PercentLink(const std::function<void(int)>& report) : m_Report(report) {}
  int LnkHdlPercent(void* percent) {
    // The percentage is carried in the pointer value itself and is no address, so it must not be
    // dereferenced.
    if (m_Report) m_Report(static_cast<int>(reinterpret_cast<std::intptr_t>(percent)));
    return 0;
  }
  // Only a reference, so the callback has to outlive this object.
  const std::function<void(int)>& m_Report;
};

}  // namespace

VxPointList VxDefineVxspByPoints::DetectCodedTargets(VxPhoto& photo, const std::function<void(int)>& percent) {
  PercentLink link(percent);
  // The constructor does the whole detection. The link is declared before it and therefore
  // outlives it.
  const VxDetectSignalizedTargets detection(&photo, Link(&link, &PercentLink::LnkHdlPercent));
  return detection.m_codedTargets;
}

bool VxDefineVxspByPoints::DetectTargets(const TargetDetector& detect, const std::function<void(int)>& percent) {
  if (!m_pPhoto || !m_pMeasure || !detect) return false;
  VxPhoto* photo = m_pPhoto;
  // Taken now because the photo may be gone once the detector returns.
  const unsigned photoId = photo->GetId();
  VxPointList targets;
  {
    // The detection works on a copy: whatever happens to the photo
    // meanwhile, it reads nothing freed.
    VxPhoto copy(*photo);
    const bool digitizer = m_pMeasure->IsDigitizerEnabled();
    m_pMeasure->DisableDigitizer();
    targets = detect(copy, percent);
    if (digitizer && m_bStarted) m_pMeasure->EnableDigitizer();
  }
  VxProject* project = GetProject();
  VxPointList* coo = GetCooList();
  // The detector may let the user end the definition, change the photo or remove it. The old
  // pointer is only compared here, and it is used again only when the project still lists that
  // very photo under its number.
  if (!m_bStarted || !project || !coo || m_pPhoto != photo || project->GetPhotoList()->Find(photoId) != photo)
    return false;
  VxPointList* measures = photo->GetMeasureList();
  VxDetectSignalizedTargets assign;
  assign.m_photo = photo;
  assign.m_codedTargets = targets;
  // Silenced so that the targets do not each mark a point and refit through LnkHdlMeasureList; one
  // announcement for each list follows when measurements and marks agree.
  measures->SetNotify(false);
  assign.AssingTargetsAsMeasure(0);
  measures->SetNotify(true);
  for (VxPoint* p = coo->First(); p; p = p->Next()) p->ClearFlag(kMark);
  for (const VxPoint* m = measures->First(); m; m = m->Next())
    if (VxPoint* p = coo->Find(m->GetId())) p->SetFlag(kMark);
  measures->NotifyChanged(nullptr, nullptr);
  coo->NotifyChanged(nullptr, nullptr);
  Calc();
  ProposeNextNumber();
  Changed();
  return true;
}

// ---- buttons

void VxDefineVxspByPoints::DeletePoint() {
  if (!m_pPhoto) return;
  VxPointList* list = m_pPhoto->GetMeasureList();
  list->SetNotify(false);
  // The measurement is taken out of the list and then belongs to this code. It has to go before
  // the mark is cleared, because announcing the object point refits and recomputes from what is
  // still in the list.
  delete m_pPhoto->SubtractMeasure(m_nPointNumber);
  if (VxPointList* coo = GetCooList()) {
    if (VxPoint* point = coo->Find(m_nPointNumber)) {
      point->ClearFlag(kMark);
      coo->NotifyChanged(point, nullptr);
    }
  }
  list->SetNotify(true);
  list->NotifyChanged(nullptr, nullptr);
  // Needed for a number without an object point, where no refit has recomputed the rectification.
  Calc();
  Changed();
}

bool VxDefineVxspByPoints::Accept(const QString& name) {
  if (!CanAccept()) return false;
  m_Plane.SetName(name.toLocal8Bit().constData());
  // Only the VxVxspTrafo part of the working plane goes to the photo. If nothing was added,
  // neither the log nor the project's modified state is touched.
  VxVxspTrafo* added = m_pPhoto->AddVxspTrafo(static_cast<const VxVxspTrafo&>(m_Plane), true);
  if (!added) return false;
  added->SetActive(true);
  if (VxProject* project = GetProject()) {
    m_Plane.WriteLogfile(project, nullptr);
    project->SetDirty(true);
  }
  return true;
}

// ---- links

int VxDefineVxspByPoints::LnkHdlMeasure(void*) {
  if (m_pPhoto) {
    Calc();
    ProposeNextNumber();
    Changed();
    return 1;
  }
  VxPhoto* photo = ChooseMeasuredPhoto();
  if (!photo) return 1;
  // The list was not followed yet when this first measurement arrived, so its object point is
  // marked here by hand.
  if (const VxPoint* first = photo->FirstMeasure()) Update3DPlane(first->GetId());
  return 1;
}

int VxDefineVxspByPoints::LnkHdlMeas3d(void*) {
  VxMeasureControl* control = GetOwnControl();
  VxPointList* coo = GetCooList();
  if (!control || !coo) return 1;
  VxPoint point(control->GetEvent().GetPoint());
  // Marked before it is added, so the refit set off by the addition already includes it.
  point.SetFlag(kMark);
  coo->Add(point);
  ProposeNextNumber();
  Changed();
  return 1;
}

int VxDefineVxspByPoints::LnkHdlMeasureList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (!event) return 1;
  // Handled even during a computation, because m_pPhoto must not outlive the list's end.
  if (event->GetKind() == eVxNotifyDestroyed) {
    m_MeasureObserver.RemoveFromNotifyParent();
    m_pPhoto = nullptr;
    Changed();
    return 1;
  }
  if (m_bBusy) return 1;
  if (const auto* measured = static_cast<const VxPoint*>(event->GetObject())) {
    m_nPointNumber = measured->GetId();
    Update3DPlane(measured->GetId());
  }
  Changed();
  return 1;
}

int VxDefineVxspByPoints::LinkHdlGlCoo(void* argument) {
  const auto* point = static_cast<const VxPoint*>(argument);
  return point && ToggleMark(point->GetId(), false) ? 1 : 0;
}

int VxDefineVxspByPoints::LnkHdlCooList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    m_CooObserver.RemoveFromNotifyParent();
    return 1;
  }
  // A point added meanwhile (a 3D measurement) keeps what it came with.
  if (event && event->GetKind() == eVxNotifyAdded && event->GetObject() && !m_bBusy) {
    const auto* p = static_cast<const VxPoint*>(event->GetObject());
    // An existing entry wins, so a deviation kept at Start is not replaced by the values of a
    // point added later under the same number.
    m_Sigma.try_emplace(p->GetId(), std::array<double, 3>{p->Dx, p->Dy, p->Dz});
  }
  // Returns at once for the announcements of the fit itself, which ends the circle of fit and
  // notification.
  Refit();
  return 1;
}
