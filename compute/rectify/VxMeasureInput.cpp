// The measuring context's 2D input: what a point of a photo means in each
// mode of the top control.

#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMeasure.h"
#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxPoint3d.h"

namespace {

// Whether the user wants measuring beeps.
bool IsMeasureBeepOn() {
  // Read afresh on each call, so a VxMeasureBeepOff that is alive at the moment silences the beep.
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  return settings.m_nBeepOnMeasure != 0;
}

}  // namespace

// Asked after a link call and before the control is used again, because the handler may have
// popped it.
bool VxMeasure::HasControl(const VxMeasureControl* control) const {
  return VxMeasureControlStack::Exist(const_cast<VxMeasureControl*>(control));
}

VxPhoto* VxMeasure::FindProjectPhoto(unsigned int photoId) { return IsProjectValid() ? FindPhoto(photoId) : nullptr; }

// Stores the event, settles the photo, lets commands take the point, checks and numbers it, then
// hands it to the mode's receiver. Returns true in the programmable button mode and MeasureError's
// answer for a refused point; a command or a point passed to a receiver gives false.
bool VxMeasure::ReceiveDigitzer2DData(const VxDigitizerEvent& event) {
  VxMeasureControl& c = GetControl();
  c.SetEvent(event);
  GuiMeasureBeep();
  // Refers to the control's copy of the event, so the photo id and point id set below reach the
  // receivers and link handlers.
  VxPoint& point = c.GetEvent().GetPoint();
  const eVxMeasureMode mode = c.GetMode();

  if (mode == MeasModePreReseauSize) {
    // A window shows one photo; a tablet point belongs to the photo being
    // measured.
    const bool tablet = (event.GetCaps() & VxDigitizer::CapsTabletFlag) != 0;
    const unsigned int fixedId = c.GetFixedPhotoId();
    // With photo 5 fixed, a window point of photo 7 is refused, while a tablet point marked 7 or a
    // point without a photo is assigned to 5 below.
    if (point.GetPhotoId() != 0 && !tablet && fixedId != 0 && fixedId != point.GetPhotoId()) {
      c.SetPhoto(FindProjectPhoto(point.GetPhotoId()));
      return MeasureError(c, MeasErrorOtherPhoto);
    }
    if (FindProjectPhoto(fixedId)) point.SetPhotoId(fixedId);
  }
  VxPhoto* photo = FindProjectPhoto(point.GetPhotoId());
  c.SetPhoto(photo);

  // Comes before InterpretDigikey and the photo check, so the task receives buttons untranslated
  // and points outside any photo; GetPhoto may then be null.
  if (mode == MeasModeProgrammButton) {
    CallLink(c.GetMeasureLink());
    return true;
  }
  // Comes before the photo checks, so commands also work where no photo is hit. A handler may have
  // destroyed the control by now, so c is not touched after a true answer.
  if (InterpretDigikey()) return false;
  if (!photo) return MeasureError(c, MeasErrorNoPhoto);
  if (c.GetFixedPhotoId() != 0 && c.GetFixedPhotoId() != photo->GetId() && mode != MeasModeVxspConnect)
    return MeasureError(c, MeasErrorOtherPhoto);
  // An id that came with the point is kept. An assigned id above the limit is cut to it: 6 with
  // limit 4 gives 4.
  if (const unsigned int assigned = c.GetAssignedMeasId(); assigned != 0 && point.GetId() == 0) {
    const unsigned int limit = c.GetMeasIdLimit();
    point.SetId(limit != 0 && limit < assigned ? limit : assigned);
  }
  // Done only after the checks, so a command or a refused point leaves the previous current
  // measurement in place.
  if (m_bNewPoint) {
    DeleteMeasurements(CurrentMeasId);
    m_bNewPoint = false;
  }

  switch (mode) {
    case MeasModePreReseauSize: ReceivePreReseauSize(c); break;
    case MeasModePreReseauCross: ReceivePreReseauCross(c); break;
    case MeasModeReseau: ReceiveReseau(c); break;
    case MeasModeOrient: ReceiveOrient(c); break;
    case MeasModeErgmess: ReceiveErgmess(c); break;
    case MeasModeDefVxsp: ReceiveDefVxsp(c); break;
    case MeasModeDefVxspBounds: ReceiveDefVxspBounds(c); break;
    case MeasModeVxspConnect: ReceiveVxspConnect(c); break;
    case MeasModeRegionOfInterest: ReceiveRegionOfInterest(c); break;
    case MeasModeVxsp: ReceiveDigitzer2DData_ModeVxsp(c, true); break;
    case MeasModeSip: ReceiveSip(c); break;
    case MeasMode2Pic: ReceiveIntersection(c, true); break;
    case MeasModeNPic: ReceiveIntersection(c, false); break;
    case MeasModeSipMesh: ReceiveSipMesh(c); break;
    default: break;
  }
  return false;
}

// --- réseau

void VxMeasure::ReceivePreReseauSize(VxMeasureControl& c) {
  VxPhoto* photo = c.GetPhoto();
  VxPoint& point = c.GetEvent().GetPoint();
  // The photo's first measurement decides which device it is recorded with; 0 stands for no
  // digitizer.
  if (!photo->FirstMeasure()) {
    const VxDigitizer* device = c.GetEvent().GetDigitizer();
    photo->SetDigitizer(device ? device->GetId() : 0);
  }
  // Replaces any id assigned so far, so each mark is stored under a free id.
  point.SetId(photo->GetFreeBikoId());
  photo->AddMeasure(point, NoBikoConversion);
  CallLink(c.GetMeasureLink());
}

void VxMeasure::ReceivePreReseauCross(VxMeasureControl& c) {
  SetDirty(true);
  c.GetPhoto()->AddMeasure(c.GetEvent().GetPoint(), NoBikoConversion);
  AddMeasureAsDrawItemSymbol(c);
  CallLink(c.GetMeasureLink());
}

void VxMeasure::ReceiveReseau(VxMeasureControl& c) {
  VxPhoto* photo = c.GetPhoto();
  VxPoint& point = c.GetEvent().GetPoint();
  const VxReseauFile* reseau = GetReseaufile(photo);
  // A copy is converted, because AddMeasureToPhoto still needs the event's point as it arrived.
  VxPoint onReseau(point);
  photo->ConvertBiko(&onReseau, PixelToReseau);
  double distance = 0.0;
  const VxPoint* cross = reseau->FindNearest(onReseau, &distance);
  if (!cross) {
    MeasureError(c, MeasErrorNoReseauCross);
    return;
  }
  point.SetId(cross->GetId());
  // With a maximum of 0.5, a cross at 0.5 is taken at once; one at 0.6 is taken only if asking is
  // on and the warning is accepted, and is otherwise dropped.
  if (distance <= c.GetReseauMaxDist() || (c.IsReseauAsk() && MeasureWarning(c, MeasWarningReseauCrossFar))) {
    AddMeasureToPhoto(c);
    CallLink(c.GetMeasureLink());
  }
}

// --- image observations

void VxMeasure::NumberFromCounter(VxMeasureControl& c, unsigned int freeId) {
  // A reference into the photo, so the count goes on with the next point. An assigned 7 is already
  // in the point: the counter becomes 8 and the assignment is used up. The next point then gets 8
  // and leaves 9.
  unsigned int& counter = c.GetPhoto()->AktBikoId();
  if (const unsigned int assigned = c.GetAssignedMeasId()) {
    counter = assigned + 1;
    c.AssignMeasId(0, false);
    return;
  }
  if (counter == 0) counter = freeId;
  c.GetEvent().GetPoint().SetId(counter);
  ++counter;
}

void VxMeasure::ReceiveOrient(VxMeasureControl& c) {
  SetDirty(true);
  if (!TestPhotoActive(c)) return;
  // The free id comes from the photo's image observations, where the other numbering receivers ask
  // for a free measurement id.
  NumberFromCounter(c, c.GetPhoto()->GetImoList()->GetFreeId(0));
  AddMeasureToPhoto(c);
  CallLink(c.GetMeasureLink());
}

void VxMeasure::ReceiveErgmess(VxMeasureControl& c) {
  if (!TestPhotoActive(c)) return;
  VxPhoto* photo = c.GetPhoto();
  AddMeasureToPhoto(c);
  // The assigned id is not used up here, so points in further photos get the same id and can be
  // intersected with this one.
  const unsigned int id = c.GetAssignedMeasId();
  CopyPhotoImoToPhotoMeasure(id, BikoToCorrBiko);
  const bool ok = CalcVWS(id, false, false);
  CalcEpipolarLines(photo, ok, id);
  // Called even when the intersection failed, so the task hears of each stored point.
  CallLink(c.GetMeasureLink());
}

// --- rectification planes

void VxMeasure::ReceiveDefVxsp(VxMeasureControl& c) {
  SetDirty(true);
  if (!TestPhotoActive(c)) return;
  VxPhoto* photo = c.GetPhoto();
  unsigned int& counter = photo->AktBikoId();
  // With a limit the ids cycle 1 ... limit.
  const unsigned int limit = c.GetMeasIdLimit();
  if (const unsigned int assigned = c.GetAssignedMeasId()) {
    // The counter holds the id after the assigned one: with limit 4, 3 gives 4 and 4 gives 1.
    counter = limit != 0 && assigned >= limit ? 1 : assigned + 1;
    c.AssignMeasId(0, false);
  } else {
    if (counter == 0) counter = limit != 0 ? 1 : photo->GetFreeBikoId();
    c.GetEvent().GetPoint().SetId(counter);
    counter = limit != 0 && counter >= limit ? 1 : counter + 1;
  }
  // Unlike NumberFromCounter, this puts the next id back into the control before the point is
  // stored. The handler may end the task, hence the check that follows.
  c.AssignMeasId(counter, true);
  if (!HasControl(&c)) return;
  AddMeasureToPhoto(c);
  CallLink(c.GetMeasureLink());
}

void VxMeasure::ReceiveDefVxspBounds(VxMeasureControl& c) {
  SetDirty(true);
  if (!TestPhotoActive(c)) return;
  VxPhoto* photo = c.GetPhoto();
  // The point is only numbered and passed to the measure link; nothing is added to the photo's
  // measurements.
  NumberFromCounter(c, photo->GetFreeBikoId());
  CallLink(c.GetMeasureLink());
  if (HasControl(&c)) c.AssignMeasId(photo->AktBikoId(), true);
}

void VxMeasure::ReceiveVxspConnect(VxMeasureControl& c) {
  SetDirty(true);
  if (!TestPhotoActive(c)) return;
  VxPhoto* photo = c.GetPhoto();
  // A point in another photo is transformed by that photo's plane and sent as a result, without
  // refreshing the 3D display.
  if (photo->GetId() != c.GetFixedPhotoId()) {
    ReceiveDigitzer2DData_ModeVxsp(c, false);
    return;
  }
  NumberFromCounter(c, photo->GetFreeBikoId());
  AddMeasureToPhoto(c);
  CallLink(c.GetMeasureLink());
  if (HasControl(&c)) c.AssignMeasId(photo->AktBikoId(), true);
}

void VxMeasure::ReceiveDigitzer2DData_ModeVxsp(VxMeasureControl& c, bool show) {
  c.GetEvent().GetPoint().SetId(CurrentMeasId);
  VxPhoto* photo = c.GetPhoto();
  if (!photo || !photo->FirstVxspTrafo()) {
    MeasureError(c, MeasErrorNoVxspTrafo);
    return;
  }
  AddMeasureToPhoto(c);
  // The plane is chosen by the stored point (image coordinates), the
  // frame of the planes' regions.
  VxPoint* stored = photo->FindMeasure(CurrentMeasId);
  if (!stored) return;
  // Exactly one plane at the point is taken directly; none or several lead to the selection
  // dialog.
  VxVxspTrafo* trafo = photo->CountVxspTrafo(stored, true) == 1 ? photo->GetVxspTrafo(stored, nullptr, true)
                                                                : DlgSelectVxspTrafo(photo, stored);
  if (!trafo) {
    // Without a chosen plane the measurement stored above is taken back.
    DeleteMeasurements(CurrentMeasId);
    return;
  }
  VxPoint result;
  trafo->Transform(stored, &result);
  // Kept because the result handler runs before the log entry and trafo is not used after it.
  const unsigned int trafoId = trafo->GetId();
  SetResult(result, 0.0, 0.0, 0.0, 0.0);
  if (show) MCDisplay3D();
  SendResult();
  LogCurrentMeasurement(photo, trafoId);
}

void VxMeasure::ReceiveRegionOfInterest(VxMeasureControl& c) {
  SetDirty(true);
  if (!TestPhotoActive(c)) return;
  VxPhoto* photo = c.GetPhoto();
  VxPoint corner(c.GetEvent().GetPoint());
  photo->ConvertBiko(&corner, PixelToBiko);
  VxPointList* region = photo->GetRegionsOfInterest();
  // A region holds its first corner in X, Y and the second in Dx, Dy. A
  // last region at (0, 0) is a placeholder waiting for its first corner;
  // one without a second corner (Dx and Dy 0) is completed by this one.
  VxPoint* last = region->Last();
  // Clicks at (10, 20), (60, 80) and (100, 100) add a region with X, Y = 10, 20, complete it with
  // Dx, Dy = 60, 80, and start a second region. Dx and Dy hold a position, not a width and height.
  if (last && last->X == 0.0 && last->Y == 0.0) {
    last->X = corner.X;
    last->Y = corner.Y;
    // The fields are written directly, so the list has to be told.
    region->NotifyChanged(last, nullptr);
  } else if (last && last->Dx == 0.0 && last->Dy == 0.0) {
    last->Dx = corner.X;
    last->Dy = corner.Y;
    region->NotifyChanged(last, nullptr);
  } else {
    corner.Dx = corner.Dy = 0.0;
    region->Add(new VxPoint(corner));
    region->Renumber(1, nullptr, 1);
  }
  CallLink(c.GetMeasureLink());
}

// --- object points

void VxMeasure::ReceiveSip(VxMeasureControl& c) {
  if (!TestPhotoOrient(c)) return;
  c.GetEvent().GetPoint().SetId(CurrentMeasId);
  const VxPlaneList* planes = GetSipList();
  const int active = planes->CountActivePlanes();
  // Exactly one active plane is required, and this is settled before the point is stored.
  if (active == 0) {
    MeasureError(c, MeasErrorNoActivePlane);
    return;
  }
  if (active > 1) {
    MeasureError(c, MeasErrorManyActivePlanes);
    return;
  }
  const VxPlane* plane = planes->GetActivePlane();
  VxPhoto* photo = c.GetPhoto();
  AddMeasureToPhoto(c);
  VxPoint result;
  if (!photo->CalcSip(&result, *plane, CurrentMeasId, true)) return;
  SetResult(result, 0.0, 0.0, 0.0, 0.0);
  MCDisplay3D();
  // Logged before sending, while the plane is still untouched by the result handler.
  LogCurrentMeasurement(photo, plane->GetId());
  SendResult();
}

void VxMeasure::ReceiveIntersection(VxMeasureControl& c, bool send) {
  if (!TestPhotoOrient(c)) return;
  c.GetEvent().GetPoint().SetId(CurrentMeasId);
  VxPhoto* photo = c.GetPhoto();
  AddMeasureToPhoto(c);
  const bool ok = CalcVWS(CurrentMeasId, false, false);
  CalcEpipolarLines(photo, ok, CurrentMeasId);
  CallLink(c.GetMeasureLink());
  // A failed intersection has still updated the epipolar lines and reached the measure link; only
  // the result is left out.
  if (!ok) return;
  SetResult(GetVWSPos(), GetSigma0(), GetSX(), GetSY(), GetSZ());
  MCDisplay3D();
  // With two photos the result goes out at once; otherwise CmdEndOperation sends it.
  if (send) SendResult();
}

void VxMeasure::ReceiveSipMesh(VxMeasureControl& c) {
  if (!TestPhotoOrient(c)) return;
  c.GetEvent().GetPoint().SetId(CurrentMeasId);
  const VxMeshContainer& meshes = GetMeshContainer();
  // Several active meshes are allowed, unlike planes in ReceiveSip, because the nearest hit
  // decides.
  if (meshes.CountActiveMeshes(nullptr) == 0) {
    MeasureError(c, MeasErrorNoActivePlane);
    return;
  }
  VxPhoto* photo = c.GetPhoto();
  AddMeasureToPhoto(c);
  const VxPoint* stored = photo->FindMeasure(CurrentMeasId);
  if (!stored) return;
  VxLine3d ray;
  photo->CalcRay(ray, stored);
  VxPoint3d hit;
  unsigned int meshId = 0;
  // A ray that misses the meshes sends no result; the user hears two beeps if beeps are on, and
  // the measurement stays in the photo.
  if (!meshes.NearestIntersection(ray, hit, meshId)) {
    if (IsMeasureBeepOn()) {
      PlatformBeep(1000, 100);
      PlatformBeep(1000, 100);
    }
    return;
  }
  SetResult(VxPoint(0, hit.x, hit.y, hit.z), 0.0, 0.0, 0.0, 0.0);
  MCDisplay3D();
  LogCurrentMeasurement(photo, meshId);
  SendResult();
}
