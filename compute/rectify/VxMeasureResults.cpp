// The measuring context's results: recomputing and sending the 3D result,
// the measurement log and restoring a logged result, 3D input.

#include <cmath>

#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxRuntimeLinker.h"
#include "core/model/VxLogItem.h"

namespace {

// In these modes RecalcMeasureResult computes the point with CalcVWS, and SendResult checks its
// sigma0 and logs it.
bool IsIntersectionMode(eVxMeasureMode mode) { return mode == MeasMode2Pic || mode == MeasModeNPic; }

// The flag bit of a point that came from the measuring.
constexpr int kMeasuredPointFlag = 4;

}  // namespace

// Only stores the values; a caller that wants them on screen calls MCDisplay3D afterwards.
void VxMeasure::SetResult(const VxPoint& point, double sigma0, double dx, double dy, double dz) {
  m_MeasureResult.SetRawValue(point);
  m_MeasureResult.SetSigma0(sigma0, dx, dy, dz);
}

bool VxMeasure::RecalcMeasureResult() {
  if (!IsIntersectionMode(GetMode())) return false;
  const bool ok = CalcVWS(CurrentMeasId, false, false);
  // The measure link is called whether or not the computation succeeded, so its receiver also
  // learns of a failed one. The stored result and the display change only on success and otherwise
  // keep the previous point.
  CallLink(GetControl().GetMeasureLink());
  if (ok) {
    SetResult(GetVWSPos(), GetSigma0(), GetSX(), GetSY(), GetSZ());
    MCDisplay3D();
  }
  return ok;
}

void VxMeasure::SendResult() {
  if (!IsProjectValid()) return;
  const eVxMeasureMode mode = GetMode();
  // The limit itself already triggers the warning: with a limit of 0.5, a sigma0 of 0.5 asks and
  // 0.49 does not. If MeasureWarning returns false, nothing has been sent, logged or added to a
  // list yet.
  if (IsIntersectionMode(mode) && GetSigma0() >= GetProjectSettings().m_dMeasureError &&
      !MeasureWarning(GetControl(), MeasWarningSigma0))
    return;
  m_bNewPoint = true;
  CallLink(GetControl().GetResultLink());
  if (IsIntersectionMode(mode)) LogCurrentMeasurement();
  SendToOtherPrograms(GetResult());
  // Programs that registered for results; nothing happens when none did.
  VxPoint value(GetResult());
  VxRuntimeParameter parameter;
  parameter.SetParameter(&value);
  VxRuntimeLinker::Instance()->Call("VxMeasure3d", parameter);
  // In this special mode the result also goes into the coordinate list, as a copy, so the measured
  // flag does not get into the stored result.
  if (m_nSpecialMode == MeasSpecialAddToCooList) {
    VxPoint point(GetResult());
    point.SetFlag(kMeasuredPointFlag);
    AddToCooList(point);
  }
}

void VxMeasure::LogCurrentMeasurement(VxPhoto* photo, unsigned int id) {
  if (!IsProjectValid()) return;
  const eVxMeasureMode mode = GetMode();
  // The list stays empty without a photo or in a mode other than these two; the item then carries
  // just the point, the mode and the id. RestoreMeasurement later reads that id as the reference
  // of the trafo or plane to activate.
  VxPointList list;
  if (photo && (mode == MeasModeVxsp || mode == MeasModeSip)) {
    photo->CopyMeasureTo(&list);
    if (mode == MeasModeSip) photo->ConvertList(&list, CorrBikoToBiko);
  }
  GetMeasureLog()->AddItem(new VxLogItem(m_MeasureResult.GetRawValue(), &list, mode, id));
}

void VxMeasure::LogCurrentMeasurement() {
  if (!IsProjectValid()) return;
  VxPointList list;
  // Photos without the current measurement are skipped. If it was measured in photos 1 and 3 of
  // four, the item gets two points.
  for (VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next()) {
    if (const VxPoint* current = photo->FindMeasure(CurrentMeasId)) {
      // The conversion works on a copy, so the photo's own measurement keeps its corrected
      // coordinates.
      VxPoint copy(*current);
      photo->ConvertBiko(&copy, CorrBikoToBiko);
      list.Add(new VxPoint(copy));
    }
  }
  // The unprocessed position is logged. On restoring, it passes through SetRawValue, which applies
  // the projection and rounding settings in force at that time.
  GetMeasureLog()->AddItem(new VxLogItem(GetVWSPos(), &list, GetMode(), 0));
}

bool VxMeasure::RemoveCurrentMeasurement() {
  if (IsProjectValid()) DeleteMeasurements(CurrentMeasId);
  return true;
}

bool VxMeasure::RestoreMeasurement(VxLogItem* item) {
  if (!item || !IsProjectValid()) return false;
  const eVxMeasureMode mode = GetMode();
  const VxPointList& points = item->GetImos();
  // The branch depends on the current mode, not the logged one. Here the logged points become
  // image observations under the assigned id, and the function returns without touching the mode
  // or the stored result.
  if (mode == MeasModeErgmess) {
    DestroyPhotoMeasure();
    const unsigned int id = GetControl().GetAssignedMeasId();
    for (const VxPoint* logged = points.First(); logged; logged = logged->Next()) {
      VxPhoto* photo = FindPhoto(logged->GetPhotoId());
      if (!photo) continue;
      // The old symbol is removed before the observation changes, and the new one is drawn after
      // the observation has been copied to the measurements.
      DeleteImoDrawItemSymbol(id, photo, true);
      VxPoint point(*logged);
      point.SetId(id);
      photo->AddImo(point, NoBikoConversion);
      // The logged coordinates go into the observation unconverted; the correction is applied on
      // the way to the measurement.
      photo->CopyImoToMeasure(id, BikoToCorrBiko);
      AddImoAsDrawItemSymbol(id, photo, false);
    }
    if (CalcVWS(id, false, false)) CalcEpipolarLinesFromVwsResult();
    GetControl().GetMeasureLink().Call(nullptr);
    return true;
  }
  if (mode < MeasModeVxsp || mode > MeasModeNPic) return false;

  // The current measurement is cleared first, so that photos absent from the logged item do not
  // keep a point that would be mixed with the restored ones.
  RemoveCurrentMeasurement();
  for (const VxPoint* logged = points.First(); logged; logged = logged->Next()) {
    VxPhoto* photo = FindPhoto(logged->GetPhotoId());
    // A photo may have been removed since logging; its point is dropped and the others are still
    // restored.
    if (!photo) continue;
    VxPoint point(*logged);
    point.SetId(CurrentMeasId);
    if (const VxPoint* stored = photo->AddMeasure(point, NoBikoConversion))
      AddToMeasureDrawItemSymbol(*stored, photo, BikoToPixel);
  }
  const unsigned int reference = item->GetReference();
  // The trafo is searched in the photo of the last logged point. An item without points, or whose
  // last photo is gone, leaves the trafos as they are.
  VxPhoto* lastPhoto = points.Last() ? FindPhoto(points.Last()->GetPhotoId()) : nullptr;
  if (item->GetMode() == MeasModeVxsp && lastPhoto) {
    // The trafo may have gone since the point was logged.
    if (VxVxspTrafo* trafo = lastPhoto->FindVxspTrafo(reference)) {
      trafo->SetActive(true);
      lastPhoto->GetVxspList()->NotifyChanged(trafo, nullptr);
      ShowVxspPlanes(lastPhoto->GetId());
    }
  }
  if (item->GetMode() == MeasModeSip) {
    VxPlaneList* planes = GetSipList();
    if (VxPlane* plane = planes->Find(reference)) {
      // All planes are switched off before the referenced one is switched on, so exactly one is
      // active afterwards. If the reference is not found, the active flags stay unchanged.
      for (VxPlane* p = planes->First(); p; p = p->Next()) p->SetActive(false);
      plane->SetActive(true);
      planes->NotifyChanged(nullptr, nullptr);
    }
  }
  SetMode(item->GetMode());
  MCModeChanged();
  const VxPoint& p = item->GetPoint();
  // The figure passed as sigma0 is the length of the three coordinate deviations: 0.03, 0.04 and
  // 0.12 give 0.13.
  SetResult(p, std::sqrt(p.Dx * p.Dx + p.Dy * p.Dy + p.Dz * p.Dz), p.Dx, p.Dy, p.Dz);
  MCDisplay3D();
  return true;
}

bool VxMeasure::ReceiveDigitzer3dData(const VxDigitizerEvent& event) {
  VxMeasureControl& control = GetControl();
  control.SetEvent(event);
  GuiMeasureBeep();
  // This refers to the point inside the control's event, not to the caller's constant event, so
  // the id set below is seen by whoever reads the control's event from the result link.
  VxPoint& point = control.GetEvent().GetPoint();
  if (IsProjectValid()) {
    point.SetId(GetCooList()->GetFreeId(0));
    if (m_nSpecialMode == MeasSpecialAddToCooList) {
      // The copy is made after the free id has been set, so the list entry and the event's point
      // share that id.
      VxPoint copy(point);
      copy.SetFlag(kMeasuredPointFlag);
      AddToCooList(copy);
    }
  }
  // The position and sigma0 of an earlier intersection are replaced too, so they agree with the
  // digitizer's point. No accuracy is known for it, hence the zeros.
  m_VWSPos = point;
  m_dSigma0 = 0.0;
  SetResult(point, 0.0, 0.0, 0.0, 0.0);
  MCDisplay3D();
  CallLink(control.GetResultLink());
  if (event.GetCaps() == VxDigitizer::CapsScreen) SendToOtherPrograms(GetResult());
  return true;
}

bool VxMeasure::ReceiveDigitzer3dData(const VxPoint& point, const VxPoint& second) {
  // Wraps the two points in an event without a digitizer and with no command, so both overloads
  // follow the same path.
  VxDigitizerEvent event(nullptr, point, 0, CmdNone);
  event.SetSecondPoint(second);
  return ReceiveDigitzer3dData(event);
}
