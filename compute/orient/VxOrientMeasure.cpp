// The orientation of new photos while measuring (VxOrientMeasure.h).

#include "compute/orient/VxOrientMeasure.h"

#include "compute/orient/VxEpipolar.h"
#include "compute/orient/VxMeasureEstimate.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"

// A null measure leaves every member at its default: no photos, mode OrientMeasNone and no control
// pushed. Otherwise the photos are proposed before GetPossibleMode runs, because the mode is
// worked out from them.
VxOrientMeasure::VxOrientMeasure(VxMeasure* measure) : m_pMeasure(measure) {
  if (!m_pMeasure) return;
  m_pMeasure->GetCameraFile();
  m_Relor.SetProject(m_pMeasure->GetProject());
  m_Einbor.SetProject(m_pMeasure->GetProject());
  Find2PhotosWithoutOrient();
  VxMeasureControl control;
  control.SetOrientMeasMode(0);
  // The link is bound to this object, so while the control is on the stack its estimates come from
  // this object's LnkHdlEstimateBiko.
  control.SetEstimateBikoLink(Link(this, &VxOrientMeasure::LnkHdlEstimateBiko));
  m_Control.Push(m_pMeasure, control);
  m_pMeasure->EnableDigitizer();
  GetPossibleMode();
}

VxOrientMeasure::VxOrientMeasure(const VxOrientMeasure& other) = default;

VxOrientMeasure& VxOrientMeasure::operator=(const VxOrientMeasure& other) = default;

// The pushed control holds a link to this object, so it is removed here, before the members the
// handler uses are destroyed.
VxOrientMeasure::~VxOrientMeasure() { m_Control.Remove(true); }

// A non-null result also proves that m_pMeasure is set; CalcEpipolarLines relies on this when it
// uses the measure after testing just the project.
VxProject* VxOrientMeasure::GetProject() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

VxReseaufileList* VxOrientMeasure::GetReseaufileList() const {
  return GetProject() ? GetProject()->GetReseaufileList() : nullptr;
}

void VxOrientMeasure::Find2PhotosWithoutOrient() {
  m_pFirstPhoto = m_pSecondPhoto = nullptr;
  VxProject* project = GetProject();
  if (!project) return;
  // The first hit fills m_pFirstPhoto, the next one m_pSecondPhoto, and that ends the loop. With a
  // single hit the second slot stays null, which GetPossibleMode turns into single-photo mode.
  for (VxPhoto* photo = project->FirstPhoto(); photo && !m_pSecondPhoto; photo = photo->Next()) {
    if (!photo->IsActive() || photo->HasAOR()) continue;
    (m_pFirstPhoto ? m_pSecondPhoto : m_pFirstPhoto) = photo;
  }
}

// With both slots filled the use flags are added: 1 + 1 keeps the pair, 1 + 0 gives a single
// photo, 0 + 0 nothing. The setters do not update the mode, so this must run after a photo or flag
// was changed and before the methods that read m_eMode.
eOrientMeasMode VxOrientMeasure::GetPossibleMode() {
  eOrientMeasMode mode = OrientMeasNone;
  if (m_pFirstPhoto && m_pSecondPhoto) {
    mode = m_pFirstPhoto == m_pSecondPhoto ? OrientMeasSingle : OrientMeasPair;
    const int use = m_nUseFirst + m_nUseSecond;
    if (use == 0)
      mode = OrientMeasNone;
    else if (use == 1)
      mode = OrientMeasSingle;
  } else if (m_pFirstPhoto || m_pSecondPhoto) {
    // The use flag does not count here: a lone photo that may not be used still gives single-photo
    // mode, and GetEinborPhoto then returns null.
    mode = OrientMeasSingle;
  }
  return m_eMode = mode;
}

VxPhoto* VxOrientMeasure::GetEinborPhoto() const {
  if (m_eMode != OrientMeasSingle) return nullptr;
  if (m_pFirstPhoto && m_pSecondPhoto) {
    if (m_nUseSecond) return m_pSecondPhoto;
    return m_nUseFirst ? m_pFirstPhoto : nullptr;
  }
  VxPhoto* only = m_pFirstPhoto ? m_pFirstPhoto : m_pSecondPhoto;
  const int use = m_pFirstPhoto ? m_nUseFirst : m_nUseSecond;
  return use ? only : nullptr;
}

bool VxOrientMeasure::IsCameraSelect() const {
  if (m_eMode == OrientMeasPair) return m_pFirstCamera && m_pSecondCamera;
  if (m_eMode != OrientMeasSingle) return false;
  return (m_pFirstPhoto && m_nUseFirst && m_pFirstCamera) || (m_pSecondPhoto && m_nUseSecond && m_pSecondCamera);
}

// Tests the mode stored last and does not work it out anew. When that test fails, m_nCommonPoints
// keeps its earlier count. Five points are the minimum because a relative orientation has five
// unknowns.
bool VxOrientMeasure::CanDoRelor() {
  if (m_eMode != OrientMeasPair || !m_pFirstPhoto || !m_pSecondPhoto) return false;
  VxPointList common;
  m_nCommonPoints = FindCommonVxPointById(*m_pFirstPhoto->GetImoList(), *m_pSecondPhoto->GetImoList(), &common);
  return m_nCommonPoints >= 5;
}

bool VxOrientMeasure::CanDoEinbor() {
  VxPhoto* photo = GetEinborPhoto();
  VxProject* project = GetProject();
  if (!photo || !project) return false;
  VxPointList common;
  m_nControlPoints = FindCommonVxPointById(*photo->GetImoList(), *project->GetCooList(), &common);
  // Three points can leave several solutions of a resection; the fourth one decides between them.
  return m_nControlPoints >= 4;
}

void VxOrientMeasure::LoadSelectedPics() {
  if (!m_pMeasure) return;
  if (m_pFirstPhoto) m_pMeasure->ShowPhoto(m_pFirstPhoto->GetId());
  if (m_pSecondPhoto) m_pMeasure->ShowPhoto(m_pSecondPhoto->GetId());
}

// LnkHdlEstimateBiko looks up the object point by this id, so it decides which point is projected
// into a photo.
void VxOrientMeasure::SetActBikoId(unsigned int id) {
  VxProject* project = GetProject();
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->AktBikoId() = id;
}

void VxOrientMeasure::MarkProjectModified() {
  if (VxProject* project = GetProject()) project->SetDirty(true);
}

// Both photos must be non-null, which the callers check. The first photo always goes to the left,
// so a swap made by an earlier relative orientation is undone here.
void VxOrientMeasure::PreparePair() {
  m_pFirstPhoto->SetCamera(m_pFirstCamera);
  m_pSecondPhoto->SetCamera(m_pSecondCamera);
  m_Relor.SetPhotoLeft(m_pFirstPhoto);
  m_Relor.SetPhotoRight(m_pSecondPhoto);
}

bool VxOrientMeasure::DoCalcRelor(bool keepStart, bool messages, double x) {
  MarkProjectModified();
  if (m_eMode != OrientMeasPair || !m_pFirstPhoto || !m_pSecondPhoto) return false;
  PreparePair();
  // In kappa mode the dialog's answer replaces the caller's keepStart; a false there does not
  // cancel, the computation just runs without kept start values. In ask mode a false ends the
  // call, and a true forces ks so that the values entered are used.
  bool ks = m_nStartValueMode == StartValuesKappa ? DlgKappaValues() : keepStart;
  if (m_nStartValueMode == StartValuesAsk) {
    if (!DlgRelorStartValues()) return false;
    ks = true;
  }
  return RunRelor(ks, messages, x) == Ok;
}

bool VxOrientMeasure::DoCalcAbsorOrEinbor(bool keepStart) {
  MarkProjectModified();
  if (m_eMode == OrientMeasPair) {
    if (!m_pFirstPhoto || !m_pSecondPhoto) return false;
    // A valid relative orientation keeps its photos as they are, including a left and right that
    // it swapped; PreparePair would reset them to the first and second photo.
    if (!m_Relor.IsRelorValid()) PreparePair();
    return RunModelOrientation();
  }
  if (m_eMode != OrientMeasSingle) return false;
  VxPhoto* photo = GetEinborPhoto();
  VxProject* project = GetProject();
  if (!photo || !project) return false;
  photo->SetCamera(photo == m_pFirstPhoto ? m_pFirstCamera : m_pSecondCamera);
  m_Einbor.SetPhoto(photo);
  m_Einbor.SetControlPoints(project->GetCooList());
  bool ks = keepStart;
  // Only the ask mode has an effect on a single photo; in kappa mode the caller's keepStart holds,
  // as kappa values are asked for a pair.
  if (m_nStartValueMode == StartValuesAsk) {
    if (!DlgEinborStartValues()) return false;
    ks = true;
  }
  return RunEinbor(ks);
}

eOrientStat VxOrientMeasure::RunRelor(bool keepStart, bool messages, double x) {
  return m_Relor.RobustDoRelor(keepStart, messages, x);
}

bool VxOrientMeasure::RunModelOrientation() { return m_Relor.DoModellOrientierung(); }

bool VxOrientMeasure::RunEinbor(bool keepStart) { return m_Einbor.DoEinbildOrientierung(keepStart); }

bool VxOrientMeasure::CalcEpipolarLines(VxPhoto* photo, unsigned int id, bool clear) {
  VxProject* project = GetProject();
  if (!project) return false;
  // Any photo other than the first, even one outside the pair, gets the first photo as its
  // partner.
  VxPhoto* partner = photo == m_pFirstPhoto ? m_pSecondPhoto : m_pFirstPhoto;
  const bool oriented = photo && photo->HasAOR();
  // An oriented photo gives a line in each other visible photo that is oriented too. Old lines are
  // deleted per visible photo, so one that gets no new line is cleared as well.
  if (oriented) {
    for (VxPhoto* q = project->FirstPhoto(); q; q = q->Next()) {
      if (!m_pMeasure->IsPhotoVisible(q)) continue;
      if (clear) m_pMeasure->DeleteEpipolarLine(q, q == photo);
      if (q->HasAOR() && q != photo) {
        // One line object per photo: a line that cannot be computed
        // must not show the previous photo's.
        VxEpipolar epipolar(project);
        epipolar.CalcEpiPolar(photo, q, id, false);
        m_pMeasure->ShowEpipolarLine(epipolar, q);
      }
    }
  } else if (clear) {
    m_pMeasure->DeleteEpipolarLine(nullptr, true);
  }
  // GetPossibleMode also refreshes m_eMode here. An oriented partner is left to the loop above;
  // the line from m_Relor serves just a partner without an orientation.
  if (photo && GetPossibleMode() == OrientMeasPair && partner && !partner->HasAOR()) {
    VxEpipolar epipolar(project);
    if (VxPhoto* target = epipolar.CalcEpiPolar(photo, id, m_Relor)) m_pMeasure->ShowEpipolarLine(epipolar, target);
  }
  return true;
}

int VxOrientMeasure::LnkHdlEstimateBiko(void* argument) {
  auto* control = static_cast<VxMeasureControl*>(argument);
  VxProject* project = GetProject();
  if (!control || !project) return 0;
  // A stored measurement comes first. Only NotStored goes on to the projection; every other result
  // but Found ends with 0, without trying the object point.
  const VxStoredEstimate stored = EstimateFromStoredMeasurement(project, *control);
  if (stored != VxStoredEstimate::NotStored) return stored == VxStoredEstimate::Found ? 1 : 0;
  VxPhoto* photo = control->GetPhoto();
  if (!photo->HasAOR()) return 0;
  const VxPoint* point = project->GetCooList()->Find(photo->AktBikoId());
  if (!point) return 0;
  VxPoint& estimate = control->GetEstimatedPoint();
  // The object point is copied first because ConvertBiko works in place: the estimate goes in with
  // object coordinates and comes out with image coordinates, and the project's point stays
  // unchanged.
  estimate = *point;
  photo->ConvertBiko(&estimate, ObjectToBiko);
  return 1;
}
