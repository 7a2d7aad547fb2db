// The measuring context: registration, ids, storing measurements, réseau and
// camera files, epipolar lines. Input: VxMeasureInput.cpp, commands:
// VxMeasureDigikey.cpp, results and the log: VxMeasureResults.cpp.

#include "compute/rectify/VxMeasure.h"

#include <cassert>
#include <limits>
#include <set>

#include "compute/orient/VxEpipolar.h"

// Keeps the registered context, hands out point ids, stores measured points, finds réseau and
// camera files and has epipolar lines drawn. A measured point arrives in digitizer coordinates in
// the control's event. TestDoubleMeasure looks for a stored point with the same id, and
// AddMeasureToPhoto then keeps, replaces or averages it, renews its symbol through the GUI hooks
// and stores it with the conversion that fits the mode. Lookups of photos, files and cameras test
// IsProjectValid first and give a neutral answer without a project.
std::atomic<VxMeasure*> VxMeasure::m_pStaticInstance{nullptr};

namespace {

// The control stack's question: is there a context with a project?
bool HasApplicationContextWithProject() {
  const VxMeasure* measure = VxMeasure::GetInstance();
  return measure && measure->IsProjectValid();
}

// In debug builds: no id twice in the list.
void AssertDoubleId([[maybe_unused]] const VxPointList& list) {
#ifndef NDEBUG
  std::set<unsigned int> ids;
  for (const VxPoint* p = list.First(); p; p = p->Next())
    assert(ids.insert(p->GetId()).second && "an image observation id occurs twice");
#endif
}

// The conversion from digitizer coordinates into the frame in which the
// mode's list keeps points; NoBikoConversion for modes that keep none.
eConvertBikoMode StoreConversion(eVxMeasureMode mode) {
  // TestDoubleMeasure, the storing and the way back for the mean all rely on this table. A mode
  // that falls to the default is never tested for a double, so a new storing mode needs an entry
  // here as well as a case in AddMeasureToPhoto.
  switch (mode) {
    case MeasModeReseau: return PixelToReseau;
    case MeasModeOrient:
    case MeasModeErgmess:
    case MeasModeDefVxsp:
    case MeasModeVxspConnect:
    case MeasModeVxsp: return PixelToBiko;
    case MeasModeSip:
    case MeasMode2Pic:
    case MeasModeNPic:
    case MeasModeSipMesh: return PixelToCorrBiko;
    default: return NoBikoConversion;
  }
}

// The inverse of StoreConversion: a stored point back into digitizer
// coordinates.
eConvertBikoMode BackToDigitizer(eVxMeasureMode mode) {
  // Switching on the forward conversion instead of the mode keeps both directions in step when a
  // mode is added or moved.
  switch (StoreConversion(mode)) {
    case PixelToReseau: return ReseauToPixel;
    case PixelToBiko: return BikoToPixel;
    case PixelToCorrBiko: return CorrBikoToPixel;
    default: return NoBikoConversion;
  }
}

}  // namespace

// The control stack and the project handle are virtual bases, which the most derived class
// constructs. When a subclass is created, these two initialisers are skipped and the subclass's
// own apply.
VxMeasure::VxMeasure(VxProject* /*project*/)
    : VxMeasureControlStack(),
      VxVirtualProject(nullptr),
      VxWhoIsRunnig(),
      VxVorwartsschnitt(),
      VxVirtualDigitizer(nullptr),
      m_MeasureResult(this) {
  m_DummyReseauFile.GenerateDummyData();
  // Registration comes last, when the dummy réseau file that GetReseaufile falls back on is
  // already filled.
  Register();
}

VxMeasure::VxMeasure(const VxMeasure& other)
    : VxMeasureControlStack(other),
      VxVirtualProject(other),
      VxWhoIsRunnig(other),
      VxVorwartsschnitt(other),
      VxVirtualDigitizer(other),
      m_DummyReseauFile(other.m_DummyReseauFile),
      m_bNewPoint(other.m_bNewPoint),
      m_MeasureResult(this),
      m_nSpecialMode(other.m_nSpecialMode),
      m_bImoCopy(other.m_bImoCopy),
      m_nImoCopyId(other.m_nImoCopyId) {
  // The result reaches the project through its owner: this context.
  m_MeasureResult.SetRawValue(other.m_MeasureResult.GetRawValue());
  const VxMeasureResult& r = other.m_MeasureResult;
  m_MeasureResult.SetSigma0(r.GetSigma0(), r.Get_dx(), r.Get_dy(), r.Get_dz());
}

VxMeasure& VxMeasure::operator=(const VxMeasure& other) {
  if (this == &other) return *this;
  VxWhoIsRunnig::operator=(other);  // the stack and the flag
  VxVorwartsschnitt::operator=(other);
  VxVirtualDigitizer::operator=(other);  // the project binding and the devices
  m_DummyReseauFile = other.m_DummyReseauFile;
  m_bNewPoint = other.m_bNewPoint;
  m_MeasureResult.SetRawValue(other.m_MeasureResult.GetRawValue());
  const VxMeasureResult& r = other.m_MeasureResult;
  m_MeasureResult.SetSigma0(r.GetSigma0(), r.Get_dx(), r.Get_dy(), r.Get_dz());
  m_nSpecialMode = other.m_nSpecialMode;
  m_bImoCopy = other.m_bImoCopy;
  m_nImoCopyId = other.m_nImoCopyId;
  return *this;
}

VxMeasure::~VxMeasure() {
  // Only the registered context unregisters: a copy or an older context
  // that dies must not take the live one's place away.
  VxMeasure* self = this;
  // A failed exchange writes the registered pointer into its first argument, which is why a local
  // variable is passed. After a successful one GetInstance gives null, even if an older context is
  // still alive.
  m_pStaticInstance.compare_exchange_strong(self, nullptr);
}

VxMeasure* VxMeasure::GetInstance() { return m_pStaticInstance.load(); }

void VxMeasure::Register() {
  m_pStaticInstance.store(this);
  // The function looks up the instance at each call and holds no pointer to this context, so it
  // simply answers false once the context is gone.
  SetApplicationContextQuery(&HasApplicationContextWithProject);
}

// --- the stack's operations

void VxMeasure::MCDeletePhotoMeasureLists() {
  if (IsProjectValid()) DestroyPhotoMeasure();
  DeleteEpipolarLine(nullptr, false);
}

void VxMeasure::NotifyProjectHasChanged() {
  NotifyDigitizerProjectChanged();
  MCNotifyProjectHasChanged();
}

// --- small helpers

int VxMeasure::CallLink(const Link& link) { return link.Call(static_cast<VxMeasure*>(this)); }

bool VxMeasure::MeasureError(VxMeasureControl& control, int code) {
  // The code must be in the control before the hook runs, because the dialog takes no arguments.
  // The fixed false lets a test fail with a single return statement.
  control.SetErrorCode(code);
  DlgMeasureError();
  return false;
}

bool VxMeasure::MeasureWarning(VxMeasureControl& control, int code) {
  control.SetErrorCode(code);
  return DlgMeasureWarning();
}

bool VxMeasure::TestPhotoActive(VxMeasureControl& control) {
  const VxPhoto* photo = control.GetPhoto();
  if (!photo || !photo->IsActive()) return MeasureError(control, MeasErrorPhotoInactive);
  return true;
}

bool VxMeasure::TestPhotoOrient(VxMeasureControl& control) {
  if (!TestPhotoActive(control)) return false;
  // TestPhotoActive has already ruled out a null photo, so the order of the two tests matters.
  if (!control.GetPhoto()->HasAOR()) return MeasureError(control, MeasErrorPhotoNotOriented);
  return true;
}

void VxMeasure::AddToCooList(VxPoint& point) {
  if (!IsProjectValid()) return;
  VxPointList* coo = GetCooList();
  point.SetId(coo->GetFreeId(0));
  coo->Add(point);
}

// --- ids

unsigned int VxMeasure::GetNextMeasId(unsigned int photoId) {
  if (const unsigned int assigned = GetControl().GetAssignedMeasId()) return assigned;
  return GetNextMeasId(IsProjectValid() ? FindPhoto(photoId) : nullptr);
}

unsigned int VxMeasure::GetNextMeasId(VxPhoto* photo) {
  if (const unsigned int assigned = GetControl().GetAssignedMeasId()) return assigned;
  return photo ? photo->AktBikoId() : 0;
}

void VxMeasure::CancelMeasure() {
  CallLink(GetControl().GetCancelLink());
  m_bNewPoint = true;
}

// --- double measurements and storing

eDblMeas VxMeasure::TestDoubleMeasure(const VxMeasureControl& control, VxPoint& existing) {
  VxPhoto* photo = control.GetPhoto();
  const eVxMeasureMode mode = control.GetMode();
  const eConvertBikoMode conversion = StoreConversion(mode);
  // A mesh measurement replaces the current one without asking.
  if (!photo || conversion == NoBikoConversion || mode == MeasModeSipMesh) return DblMeasNone;
  // The two observation modes keep their points in the image observation list, the others in the
  // measurement list; the search must use the list that AddMeasureToPhoto writes to.
  const bool imo = mode == MeasModeOrient || mode == MeasModeErgmess;
  const VxPointList* list = imo ? photo->GetImoList() : photo->GetMeasureList();
  const VxPoint& point = control.GetEvent().GetPoint();
  const VxPoint* stored = list->Find(point.GetId(), 0);
  if (!stored) return DblMeasNone;
  // Only this copy is converted, so that the dialog gets both points in the same frame. The
  // event's point stays in digitizer coordinates, from which it is converted again when it is
  // stored.
  VxPoint measured(point);
  photo->ConvertBiko(&measured, conversion);
  const int answer = DlgDoubleMeasure(photo, stored, &measured);
  existing = *stored;
  return static_cast<eDblMeas>(answer);
}

bool VxMeasure::AddMeasureToPhoto(VxMeasureControl& control) {
  VxPoint existing;
  const eDblMeas answer = TestDoubleMeasure(control, existing);
  // Keep, like any unknown answer of the dialog, ends here with the stored point and its symbol
  // untouched.
  if (answer != DblMeasNone && answer != DblMeasReplace && answer != DblMeasMean) return true;
  VxPhoto* photo = control.GetPhoto();
  if (!photo) return true;
  const eVxMeasureMode mode = control.GetMode();
  VxPoint point(control.GetEvent().GetPoint());
  const unsigned int id = point.GetId();
  if (answer == DblMeasMean) {
    // The mean is taken in digitizer coordinates: the stored point goes
    // back by the inverse of the conversion it was stored with.
    if (!GetMeasureDrawItemSymbolAsDigiCoord(&existing, id, photo))
      photo->ConvertBiko(&existing, BackToDigitizer(mode));
    // A stored X of 100 and a new X of 104 give 102. Only X and Y are averaged; the rest comes
    // from the new point.
    point.X = (existing.X + point.X) / 2.0;
    point.Y = (existing.Y + point.Y) / 2.0;
    // The symbol hooks below draw from the control, so the event must carry the mean too, or the
    // drawing would differ from the stored point.
    control.GetEvent().GetPoint() = point;
  }
  switch (mode) {
    case MeasModeReseau:
    case MeasModeDefVxsp:
    case MeasModeVxspConnect:
    case MeasModeVxsp:
      // The old symbol goes first: both have the same id, so deleting after drawing would hit the
      // new one.
      DeleteMeasureDrawItemSymbol(id, photo, true);
      AddMeasureAsDrawItemSymbol(control);
      photo->AddMeasure(point, StoreConversion(mode));
      break;
    case MeasModeOrient:
    case MeasModeErgmess:
      DeleteImoDrawItemSymbol(id, photo, true);
      AddImoAsDrawItemSymbol(control, false);
      photo->AddImo(point, PixelToBiko);
      AssertDoubleId(*photo->GetImoList());
      break;
    case MeasModeSip:
    case MeasMode2Pic:
    case MeasModeNPic:
    case MeasModeSipMesh:
      DeleteMeasureDrawItemSymbol(id, photo, true);
      AddMeasureAsDrawItemSymbol(control);
      // The same digitizer point is stored twice, under its own id as a measurement and under the
      // copy id as an image observation, each with its own conversion.
      if (m_bImoCopy) {
        VxPoint copy(point);
        copy.SetId(m_nImoCopyId);
        photo->AddImo(copy, PixelToBiko);
        photo->GetImoList()->Sort();
      }
      photo->AddMeasure(point, PixelToCorrBiko);
      break;
    default: break;
  }
  return true;
}

// --- réseau and camera files

VxReseauFile* VxMeasure::GetReseaufile(const VxReseauDataDesc& desc) {
  if (!IsProjectValid()) return &m_DummyReseauFile;
  // The search goes from loaded files to reading by description, then to one question to the user.
  // The last resort is the dummy, a member of this context that callers must not delete.
  if (VxReseauFile* file = FindReseauFile(desc)) return file;
  if (VxReseauFile* file = FindOrReadReseauFile(desc)) return file;
  const String answer = DlgLoadReseau(desc.GetName());
  if (answer.length() > 0)
    if (VxReseauFile* file = FindOrReadReseauFile(VxReseauDataDesc(answer, 0))) return file;
  return &m_DummyReseauFile;
}

VxReseauFile* VxMeasure::GetReseaufile(VxPhoto* photo) {
  return photo ? GetReseaufile(photo->GetReseauData()) : &m_DummyReseauFile;
}

int VxMeasure::IsCameraFileLoaded() { return IsProjectValid() ? GetCameraList()->Count() : 0; }

String VxMeasure::LoadCameraFile() {
  const String answer = DlgLoadCamerafile(String());
  if (answer.length() > 0 && IsProjectValid()) ReadCameraFile(answer);
  return answer;
}

VxCameraList* VxMeasure::GetCameraFile() {
  if (!IsProjectValid()) return nullptr;
  // An unanswered dialog leaves the list empty, so the next call asks again.
  if (IsCameraFileLoaded() == 0) LoadCameraFile();
  return GetCameraList();
}

// --- epipolar lines

bool VxMeasure::CalcEpipolarLines(VxPhoto* photo, bool withTarget, unsigned int pointId) {
  if (!IsProjectValid()) return true;
  for (VxPhoto* p = FirstPhoto(); p; p = p->Next()) {
    if (!p->HasAOR()) continue;
    DeleteEpipolarLine(p, false);
    VxEpipolar epipolar(GetProject());
    // The source photo gets no line of its own, but its old line is still removed and the target
    // is added when asked. A null photo leaves just the targets.
    if (p != photo && photo) epipolar.CalcEpiPolar(photo, p, pointId, true);
    if (withTarget) epipolar.CalcEpiPolarTarget(p, GetVWSPos());
    ShowEpipolarLine(epipolar, p);
  }
  return true;
}

bool VxMeasure::CalcEpipolarLinesFromVwsResult() {
  VxPointList& rays = GetVwsBikoList();
  if (!IsProjectValid() || !rays.First()) return false;
  const unsigned int id = rays.First()->GetId();
  // The photo whose ray fits best (the first of equal ones), and the one
  // that was best before it.
  VxPhoto* best = FindPhoto(rays.First()->GetPhotoId());
  VxPhoto* previous = best;
  double bestResidual = std::numeric_limits<double>::max();
  for (const VxPoint* ray = rays.First(); ray; ray = ray->Next()) {
    const double residual = ray->Dx * ray->Dx + ray->Dy * ray->Dy;
    if (residual < bestResidual) {
      bestResidual = residual;
      // Squared residuals of 25, 5 and 8 make the second photo best and the first one previous. If
      // the first ray wins, previous stays equal to best.
      if (ray != rays.First()) previous = best;
      best = FindPhoto(ray->GetPhotoId());
    }
  }
  CalcEpipolarLines(best, true, id);
  if (!best || !IsPhotoVisible(best)) return true;
  DeleteEpipolarLine(best, false);
  // The call above gave the best photo only the target, so it is redrawn here with a line from
  // another photo: the former best or, when the first ray won, the last ray's photo. With a single
  // ray both are the same and only the target remains.
  VxPhoto* source = previous != best ? previous : FindPhoto(rays.Last()->GetPhotoId());
  VxEpipolar epipolar(GetProject());
  if (source && source != best) epipolar.CalcEpiPolar(source, best, id, true);
  epipolar.CalcEpiPolarTarget(best, GetVWSPos());
  ShowEpipolarLine(epipolar, best);
  return true;
}
