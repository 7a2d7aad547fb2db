// The measuring context's commands: a button or key that travels with a
// point is a command, and the point is then not measured.

#include <cstdint>

#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMagnifySnap.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxSortHelper.h"

// Runs the commands that arrive with a digitizer event and works out the ids they step to.
// InterpretDigikey takes the event that ReceiveDigitzer2DData stored in the top control, turns a
// button into a command where none is set, and answers true when the point is used up. Counter
// commands bring the next id through VxStepMeasId into the control and then tell the magnifier;
// the jump commands look for a target and send it there. Link handlers may destroy the control, so
// the photo id is read before they run.
unsigned int VxStepMeasId(unsigned int id, int step) {
  // Wider than the id, so that neither adding to a very large id nor going below zero wraps around
  // before the clamp.
  int64_t n = id;
  if (step > 0) {
    // Steps above 1 land on multiples: with step 10, 37 drops to 30 and becomes 40, while 40
    // becomes 50.
    if (step > 1) n -= n % step;
    n += step;
  } else if (step == -1) {
    n -= 1;
  } else if (step < -1) {
    const int64_t s = -static_cast<int64_t>(step);
    // Goes down to the next lower multiple: with step -10, both 37 and 40 give 30.
    n -= n % s == 0 ? s : n % s;
  }
  // 4294967295 is the id of the current measurement.
  constexpr int64_t kLargest = 4294967294;
  // Id 0 means "none assigned", so the result stays at 1 or more: 5 with step -10 reaches 0 and is
  // raised to 1.
  return static_cast<unsigned int>(n < 1 ? 1 : n > kLargest ? kLargest : n);
}

bool VxMeasure::InterpretDigikey() {
  VxMeasureControl& c = GetControl();
  VxDigitizerEvent& event = c.GetEvent();
  const unsigned int photoId = event.GetPoint().GetPhotoId();
  // A command already in the event wins over its buttons. The translation is written back, so
  // handlers that read the event see it too.
  if (event.GetDigitizer() && event.GetCommand() == CmdNone && event.GetButtons() != 0)
    event.SetCommand(event.GetDigitizer()->InterpretButton(event.GetButtons()));

  switch (event.GetCommand()) {
    case CmdCancelOperation: CallLink(c.GetCancelLink()); return true;
    case CmdEndOperation:
      // Sending logs the intersection's result.
      if (c.GetMode() == MeasModeNPic)
        SendResult();
      else
        CallLink(c.GetFunktionLink());
      return true;
    case CmdMouseModeOn: DisableDigitizer(); return true;
    case CmdMouseModeOff: EnableDigitizer(); return true;
    case CmdIncPointCounterby1: StepPointCounter(c, 1); return true;
    case CmdIncPointCounterby10: StepPointCounter(c, 10); return true;
    case CmdIncPointCounterby100: StepPointCounter(c, 100); return true;
    case CmdDecPointCounterby1: StepPointCounter(c, -1); return true;
    case CmdDecPointCounterby10: StepPointCounter(c, -10); return true;
    case CmdDecPointCounterby100: StepPointCounter(c, -100); return true;
    case CmdCallFunction: CallLink(c.GetFunktionLink()); return true;
    case CmdJumpToEstimatedBiko: JumpToEstimatedBiko(c); return true;
    case CmdAutoMeasureOnOff: SendMagnifierCommand(photoId, VxPoint(), MagnifierAutoMeasureOnOff); return true;
    case CmdMoveMagnifierToNextVisibleCoo: MoveMagnifierToNextVisibleCoo(c); return true;
    case CmdDisplayMagnifierCrossOnOff: SendMagnifierCommand(photoId, VxPoint(), MagnifierCrossOnOff); return true;
    case CmdDisplayEpipolarlinesOnOff:
      SendMagnifierCommand(photoId, VxPoint(), MagnifierEpipolarLinesOnOff);
      return true;
    case CmdMagnifierAutoContrastOnOff:
      SendMagnifierCommand(photoId, VxPoint(), MagnifierAutoContrastOnOff);
      return true;
    case CmdContrastAdjust: SendMagnifierCommand(photoId, VxPoint(), MagnifierContrastAdjust); return true;
    case CmdToggleMagnifySnap: GetMagnifySnap().ToggleEnble(); return true;
    default: return false;
  }
}

void VxMeasure::SendMagnifierCommand(unsigned int photoId, const VxPoint& point, int kind) {
  // The parameter is a local; its address is good only until DigitizerCommand returns.
  CmdParam param(photoId, 0, point, kind);
  DigitizerCommand(DigiCmdMagnifier, &param);
}

void VxMeasure::StepPointCounter(VxMeasureControl& c, int step) {
  const unsigned int photoId = c.GetEvent().GetPoint().GetPhotoId();
  // The step starts from the photo's next id, not from the control's assigned one. The handler
  // called here may pop the control, so c is not used afterwards.
  c.AssignMeasId(VxStepMeasId(GetNextMeasId(photoId), step), true);
  SendMagnifierCommand(photoId, VxPoint(), MagnifierIdChanged);
}

void VxMeasure::JumpToEstimatedBiko(VxMeasureControl& c) {
  const unsigned int photoId = c.GetEvent().GetPoint().GetPhotoId();
  switch (c.GetMode()) {
    case MeasModePreReseauSize:
    case MeasModePreReseauCross:
    case MeasModeReseau:
    case MeasModeOrient:
    case MeasModeErgmess:
      // An unbound link returns 0 and nothing moves. After a handler has run, the control must
      // still be on the stack before its estimated point is read.
      if (c.GetEstimateBikoLink().Call(&c) != 0 && HasControl(&c))
        SendMagnifierCommand(photoId, c.GetEstimatedPoint(), MagnifierMoveToPoint);
      break;
    case MeasModeDefVxsp:
    case MeasModeVxspConnect:
    case MeasModeVxsp: SendMagnifierCommand(photoId, VxPoint(), MagnifierMoveToPoint); break;
    case MeasModeSip:
    case MeasMode2Pic:
    case MeasModeNPic: {
      // The last result where the photo shows it.
      VxPoint target(GetMeasureResult().GetRawValue());
      const VxPhoto* photo = FindProjectPhoto(photoId);
      bool inside = false;
      // Converts the copy in place, leaving the stored result in object coordinates.
      if (photo && photo->ConvertBiko(&target, ObjectToBiko)) {
        VxRegion region = photo->GetBikoRegion();
        region.Sort();
        inside = region.Overlap(target);
      }
      SendMagnifierCommand(photoId, inside ? target : VxPoint(), MagnifierMoveToPoint);
      break;
    }
    default: break;
  }
}

void VxMeasure::MoveMagnifierToNextVisibleCoo(VxMeasureControl& c) {
  const eVxMeasureMode mode = c.GetMode();
  VxPhoto* photo = c.GetPhoto();
  if ((mode != MeasModeOrient && mode != MeasModeErgmess) || !photo || !photo->HasAOR() || !IsProjectValid()) return;
  const unsigned int photoId = c.GetEvent().GetPoint().GetPhotoId();
  const unsigned int counter = photo->AktBikoId();
  VxSortHelper<VxPoint> byId(GetCooList());
  byId.Build();
  // From the counter's point upwards (from the smallest id when no point
  // has that id), without wrapping around.
  const bool fromCounter = byId.Find(counter) != nullptr;
  VxRegion region = photo->GetBikoRegion();
  region.Sort();
  for (const VxPoint* point = byId.First(); point; point = byId.Next()) {
    // With points 5, 8 and 12 and counter 8, the search begins at 8 itself; with counter 9, which
    // no point has, it begins at 5.
    if (fromCounter && point->GetId() < counter) continue;
    VxPoint image(*point);
    // Passes over points that cannot be projected, fall outside the image or are already observed
    // in this photo.
    if (!photo->ConvertBiko(&image, ObjectToBiko) || !region.Overlap(image) || photo->FindImo(point->GetId())) continue;
    if (point->GetId() != counter) {
      c.AssignMeasId(point->GetId(), true);
      SendMagnifierCommand(photoId, VxPoint(), MagnifierIdChanged);
    }
    SendMagnifierCommand(photoId, image, MagnifierMoveToPoint);
    return;
  }
}
