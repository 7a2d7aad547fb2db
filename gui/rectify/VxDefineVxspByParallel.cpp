/*
 * Builds a plane from lines between measured points and constraints between pairs of lines, and
 * shows the working result on the photo. While a photo is being worked on, its own planes are
 * parked in m_SetAside and a copy of m_Plane, m_pShown, takes their place. UpdateShownPlane
 * refreshes that copy after a computation; End, Accept and a change of photo put the parked planes
 * back. Observers on the lines, the constraints and the photo list report outside changes, while
 * m_bBusy and m_bRepairing mark the class's own edits.
 */
#include "gui/rectify/VxDefineVxspByParallel.h"

#include "compute/matching/VxVxspStatusMessage.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

#include <cstdio>

namespace {

// Two double clicks within this time copy the last plane's definition.
constexpr double kDoubleClickSeconds = 0.8;

QString Millimetres(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f mm", value);
  return QString::fromLatin1(text);
}

}  // namespace

VxDefineVxspByParallel::VxDefineVxspByParallel()
    : m_LineObserver(Link(this, &VxDefineVxspByParallel::LnkHdlDefLineObserver)),
      m_ConstraintObserver(Link(this, &VxDefineVxspByParallel::LnkHdlConstraintObserver)),
      m_PhotoListObserver(Link(this, &VxDefineVxspByParallel::LnkHdlPhotoList)) {
  m_StatusText = QString::fromStdString(GetVxspStatusMessage(CalcVxspNoPhoto));
  Definition().SetPointList(nullptr);
}

// Without End the photo would be left with the shown copy in place of its own planes.
VxDefineVxspByParallel::~VxDefineVxspByParallel() { End(); }

void VxDefineVxspByParallel::Start(VxMeasureGUI* measure) {
  // Undoes an earlier Start, so that observers and parked planes are not set up twice. If the push
  // then fails, the object stays in the ended state.
  End();
  if (!PushDefinitionControl(measure, 1, 0, Link(this, &VxDefineVxspByParallel::LnkHdlMeasure))) return;
  m_bStarted = true;
  m_LineObserver.ChangeNotifyParent(&Definition().GetDefLines());
  m_ConstraintObserver.ChangeNotifyParent(&Definition().GetConstraints());
  if (VxProject* project = GetProject()) m_PhotoListObserver.ChangeNotifyParent(project->GetPhotoList());
  measure->ShowVxspPlanes(0);
}

void VxDefineVxspByParallel::End() {
  // Does nothing when no planes are set aside, so End may be called repeatedly, as Start and the
  // destructor do.
  RestorePhotoPlanes(true);
  m_LineObserver.RemoveFromNotifyParent();
  m_ConstraintObserver.RemoveFromNotifyParent();
  m_PhotoListObserver.RemoveFromNotifyParent();
  m_bStarted = false;
  RemoveOwnControl();
}

// ---- the photo and its planes

void VxDefineVxspByParallel::SelectPhoto(VxPhoto* photo) {
  // Choosing the current photo again would otherwise empty its measurement list and definition.
  if (photo == m_pPhoto) return;
  m_bBusy = true;
  if (m_pPhoto) {
    m_pPhoto->GetMeasureList()->Destroy();
    Definition().Clear();
    // Needs the old photo, so it must come before m_pPhoto is reassigned.
    RestorePhotoPlanes(true);
  }
  m_pPhoto = photo;
  Definition().SetPointList(photo ? photo->GetMeasureList() : nullptr);
  if (photo) {
    // Must come before the update below, which does nothing unless planes are set aside. Display
    // is not called here, so status text and OK stay as they were until the next Calc.
    SetAsidePhotoPlanes();
    m_Plane.DoCalcTrafoByParallel(photo);
    UpdateShownPlane();
  }
  m_bBusy = false;
  Changed();
}

void VxDefineVxspByParallel::SetAsidePhotoPlanes() {
  // A second call without this check would destroy the parked planes and park the shown copy in
  // their stead.
  if (!m_pPhoto || m_bSetAside) return;
  VxVxspTrafoList* planes = m_pPhoto->GetVxspList();
  m_SetAside.Destroy();
  planes->MoveTo(&m_SetAside);
  m_Plane.SetActive(true);
  m_pShown = planes->Add(static_cast<const VxVxspTrafo&>(m_Plane));
  m_bSetAside = true;
  UpdateShownPlane();
}

void VxDefineVxspByParallel::RestorePhotoPlanes(bool removeBand) {
  if (!m_pPhoto || !m_bSetAside) return;
  VxVxspTrafoList* planes = m_pPhoto->GetVxspList();
  // The copy may have gone with a row of a plane list meanwhile.
  if (m_pShown && planes->Exist(m_pShown)) delete planes->Subtract(m_pShown);
  m_pShown = nullptr;
  // The shown copy has been taken out by now, so the photo gets back its own planes without it.
  m_SetAside.MoveTo(planes);
  m_bSetAside = false;
  // SaveGuard passes false, so that a band being drawn survives a save.
  if (removeBand)
    if (VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(m_pPhoto)) band->SetRemove();
  VxRequestPhotoRedraw(m_pPhoto);
}

void VxDefineVxspByParallel::UpdateShownPlane() {
  if (!m_pPhoto || !m_bSetAside) return;
  VxVxspTrafoList* planes = m_pPhoto->GetVxspList();
  // The pointer is looked up in the list before it is used, because the copy may have been deleted
  // there. It is then forgotten, and no new copy appears until planes are set aside again.
  if (!m_pShown || !planes->Exist(m_pShown)) {
    m_pShown = nullptr;
    return;
  }
  *m_pShown = static_cast<const VxVxspTrafo&>(m_Plane);
  m_pShown->SetActive(true);
  VxPointList& points = m_pShown->GetBikoList().GetPointList();
  // The assignment above may bring along points of the working plane; the copy is to carry the
  // photo's current measurements instead.
  points.Destroy();
  m_pShown->GetBikoList().AddPoint(m_pPhoto->GetMeasureList());
  planes->NotifyChanged(m_pShown, nullptr);
  VxRequestPhotoRedraw(m_pPhoto);
}

// While a guard lives, the photo holds its own planes instead of the shown copy. With a null
// definition or no planes set aside it does nothing; a nested second guard is such a case, so the
// planes are parked again only when the outer one ends. The definition must outlive the guard.
VxDefineVxspByParallel::SaveGuard::SaveGuard(VxDefineVxspByParallel* definition)
    : m_pDefinition(definition && definition->m_bSetAside ? definition : nullptr) {
  if (m_pDefinition) m_pDefinition->RestorePhotoPlanes(false);
}

VxDefineVxspByParallel::SaveGuard::~SaveGuard() {
  if (m_pDefinition) m_pDefinition->SetAsidePhotoPlanes();
}

void VxDefineVxspByParallel::ForgetPhoto() {
  // Without the photo; planes still set aside (their photo went without a
  // word) go with it.
  m_SetAside.Destroy();
  // Makes a later RestorePhotoPlanes return at once. The old photo may already be gone, so nothing
  // in this method dereferences it.
  m_bSetAside = false;
  m_pShown = nullptr;
  m_pPhoto = nullptr;
  m_bBusy = true;
  Definition().SetPointList(nullptr);
  Definition().Clear();
  m_bBusy = false;
  // Computes with a null photo, which brings the status text and OK into line with having none.
  Calc();
}

// ---- computation

void VxDefineVxspByParallel::Calc() {
  ++m_nCalcs;
  // Calc leaves m_bBusy false whatever it was before, so callers finish their guarded edits first
  // and call Calc afterwards.
  m_bBusy = true;
  m_Plane.DoCalcTrafoByParallel(m_pPhoto);
  m_bBusy = false;
  UpdateShownPlane();
  Display();
  Changed();
}

void VxDefineVxspByParallel::Display() {
  const int status = GetStatus();
  m_bFlashing = false;
  if (status != CalcVxspOk) {
    m_bStatusGood = false;
    m_StatusText = QString::fromStdString(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(status)));
    // Warnings: a plane was computed from contradicting information.
    m_bFlashing = status >= 12;
    // Status 12 flashes and still allows OK; status 5 does neither.
    m_bOkEnabled = m_bFlashing;
    return;
  }
  m_bStatusGood = true;
  m_bOkEnabled = true;
  m_StatusText.clear();
  const VxVxspCamera& camera = m_Plane.GetCameraParam();
  // A good plane without a valid focal length leaves the status line empty. The principal point is
  // added only if it is valid as well.
  if (!camera.IsFocalLengthValid()) return;
  m_StatusText =
      QStringLiteral("Ermittelte Kameraparameter: Kammerkonstante: %1  ").arg(Millimetres(camera.GetFocalLength()));
  if (camera.IsPrincipalPointValid())
    m_StatusText += QStringLiteral("Hauptpunkt: Xh = %1, Yh = %2")
                        .arg(Millimetres(camera.GetPrincipalPointX()), Millimetres(camera.GetPrincipalPointY()));
}

bool VxDefineVxspByParallel::CanMakeLine() const {
  return m_pPhoto && const_cast<VxDefineVxspByParallel*>(this)->Definition().IsDefLineValid(m_nFrom, m_nTo);
}

bool VxDefineVxspByParallel::CanMakeConstraint() const {
  return m_pPhoto &&
         const_cast<VxDefineVxspByParallel*>(this)->Definition().IsConstraintDefValid(m_nLine1, m_nLine2, m_NewType);
}

// Lines or constraints removed by the repair can be reported to the observers, which would call
// Repair again; m_bRepairing stops that. It does not compute, so callers run Calc afterwards.
void VxDefineVxspByParallel::Repair() {
  if (m_bRepairing) return;
  m_bRepairing = true;
  Definition().CheckAndRepair();
  m_bRepairing = false;
}

void VxDefineVxspByParallel::CompleteLastLines() {
  VxVxspParallelDef& def = Definition();
  // A constraint of this type between the last two lines is not made twice. Callers hold m_bBusy,
  // so the additions lead to one Calc at the end.
  if (!m_bAssignToLastLines || def.HasConstraintDefFromLastTwoLines(m_LastLinesType)) return;
  def.MakeConstraintDefFromLastTwoDefLines(m_LastLinesType);
  if (m_bPairsPerpendicular) def.MakeLastTwoParallelConstraintsPerpendicular();
}

// ---- buttons

void VxDefineVxspByParallel::DeletePoint() {
  if (!m_pPhoto) return;
  delete m_pPhoto->SubtractMeasure(m_nPointNumber);
  // The measurement must be gone first, so that the repair sees the definition without that point;
  // Calc then works on the repaired state.
  Repair();
  Calc();
}

void VxDefineVxspByParallel::MeasurementsRenumbered() {
  if (!m_pPhoto) return;
  Repair();
  Calc();
}

void VxDefineVxspByParallel::MakeLine() {
  if (!m_pPhoto) return;
  m_bBusy = true;
  if (Definition().MakeDefLine(m_nFrom, m_nTo)) CompleteLastLines();
  m_bBusy = false;
  Calc();
}

void VxDefineVxspByParallel::MakeConstraint() {
  if (!m_pPhoto) return;
  m_bBusy = true;
  Definition().MakeConstraintDef(m_nLine1, m_nLine2, m_NewType);
  m_bBusy = false;
  Calc();
}

// The first call starts the stopwatch and returns false, the second stops it and decides. After
// 0.5 s the definition is copied; after 1.2 s nothing happens and the next call starts a new pair.
bool VxDefineVxspByParallel::DoubleClick() {
  if (!m_Stopwatch.IsRunning()) {
    m_Stopwatch.Start();
    return false;
  }
  m_Stopwatch.Stop();
  if (m_Stopwatch.Value() > kDoubleClickSeconds || !m_pPhoto) return false;
  // Taken from the parked planes, because the photo's own list holds the shown copy at this time.
  VxVxspTrafo* last = m_SetAside.Last();
  if (!last || !last->GetParallelDef().HasData()) return false;
  m_bBusy = true;
  m_pPhoto->GetMeasureList()->Destroy();
  Definition() = last->GetParallelDef();
  // The assignment replaced the whole definition, so it is bound again to this photo's measurement
  // list, which the loop then fills.
  Definition().SetPointList(m_pPhoto->GetMeasureList());
  for (const VxPoint* p = last->GetBikoList().GetPointList().First(); p; p = p->Next())
    m_pPhoto->GetMeasureList()->Add(*p);
  m_bBusy = false;
  if (m_pMeasure) {
    m_pMeasure->DeleteMeasureDrawItemSymbol(0, m_pPhoto, false);
    m_pMeasure->AddMeasureAsDrawItemSymbol(0, m_pPhoto);
  }
  Calc();
  VxPrompts::Beep();
  return true;
}

VxVxspTrafo* VxDefineVxspByParallel::Accept(const QString& name) {
  VxProject* project = GetProject();
  if (project) project->SetDirty(true);
  // The photo's own planes must be back before the new one is added; otherwise it would join the
  // temporary copy. They are back even when no plane is stored.
  RestorePhotoPlanes(true);
  const int status = GetStatus();
  // Status 0 and the warnings from 12 up pass. The status is that of the last computation.
  if (!m_pPhoto || (status >= 1 && status <= 10) || status < 0) return nullptr;
  m_Plane.SetName(name.toUtf8().constData());
  VxVxspTrafo* added = m_pPhoto->AddVxspTrafo(static_cast<const VxVxspTrafo&>(m_Plane), true);
  if (!added) return nullptr;
  added->GetBikoList().GetPointList().Destroy();
  added->GetBikoList().AddPoint(m_pPhoto->GetMeasureList());
  added->SetActive(true);
  m_pPhoto->GetVxspList()->NotifyChanged(added, nullptr);
  return added;
}

bool VxDefineVxspByParallel::OffersConnection(const VxVxspTrafo* stored) const {
  return stored && !const_cast<VxVxspTrafo*>(stored)->GetParallelDef().HasXAxisDef();
}

// ---- links

void VxDefineVxspByParallel::ToggleRubberband() {
  if (!m_pPhoto) return;
  VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(m_pPhoto);
  // A band already marked for removal counts as none. Successive measurements thus alternate: one
  // starts a band at the last point, the next ends it.
  if (band && !band->IsRemove()) {
    band->SetRemove();
  } else if (const VxPoint* last = m_pPhoto->LastMeasure()) {
    // A new band beside one marked for removal, which the view deletes.
    auto* next = new VxAttributeImageRubberband();
    m_pPhoto->AddAttribute(next);
    next->SetStart(*last);
  }
  VxRequestPhotoRedraw(m_pPhoto);
}

int VxDefineVxspByParallel::LnkHdlMeasure(void*) {
  if (!m_pPhoto) {
    // SelectPhoto has already computed, so only the rubber band and the change report remain.
    // Without a photo on the control there is nothing to do.
    if (!ChooseMeasuredPhoto()) return 1;
  } else {
    VxVxspParallelDef& def = Definition();
    // If a line between the last two points already exists, neither a second one nor a new
    // computation is needed.
    if (!def.HasDefLineWithLastBikos()) {
      m_bBusy = true;
      if (def.MakeDefLineFromLastTwoBikos()) CompleteLastLines();
      m_bBusy = false;
      Calc();
    }
  }
  ToggleRubberband();
  Changed();
  return 1;
}

int VxDefineVxspByParallel::LnkHdlDefLineObserver(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (!event || m_bBusy) return 1;
  switch (event->GetKind()) {
    case eVxNotifyChanged: Calc(); break;
    case eVxNotifySubtracted:
      // A line removed through the list: its properties go at once.
      if (m_bRepairing) break;
      Repair();
      Calc();
      break;
    default: break;
  }
  return 1;
}

int VxDefineVxspByParallel::LnkHdlConstraintObserver(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  // Only removals matter here. Those made by the class's own edits or by a running repair are
  // skipped, since the method making them computes afterwards.
  if (!event || m_bBusy || m_bRepairing) return 1;
  if (event->GetKind() == eVxNotifySubtracted) {
    Repair();
    Calc();
  }
  return 1;
}

int VxDefineVxspByParallel::LnkHdlPhotoList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (!event || !m_pPhoto) return 1;
  if (event->GetKind() == eVxNotifySubtracted && event->GetObject() == m_pPhoto) {
    // Still whole: it leaves with its own planes.
    m_pPhoto->GetMeasureList()->Destroy();
    // Must come before ForgetPhoto, which destroys whatever is still set aside.
    RestorePhotoPlanes(true);
    ForgetPhoto();
    return 1;
  }
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The observed list is going away, so the observer lets go of it, and the photo is dropped
    // without being accessed.
    m_PhotoListObserver.RemoveFromNotifyParent();
    ForgetPhoto();
    return 1;
  }
  VxProject* project = GetProject();
  // For other events the photo is only looked up by its pointer. If the project or the entry is
  // gone, it is forgotten without being dereferenced.
  if (!project || !project->GetPhotoList()->IsPtrInList(m_pPhoto)) ForgetPhoto();
  return 1;
}
