// Test doubles of the measuring context (MeasuringContextDoubles.h).

#include "compute/rectify/tests/support/MeasuringContextDoubles.h"

#include "compute/orient/VxEpipolar.h"
#include "compute/project/VxProjectSettings.h"
#include "core/model/VxPhoto.h"

namespace measure_test {

namespace {

// Also used for flags and enum values, which therefore appear in the log as numbers: true is 1.
std::string Id(unsigned int id) { return std::to_string(id); }
// A null photo is logged as "null", so a test can expect it and recording does not dereference it.
std::string PhotoId(const VxPhoto* photo) { return photo ? Id(photo->GetId()) : "null"; }

}  // namespace

// Counts entries that begin with the prefix. Numbers are matched as text: a prefix ending in "1"
// also counts an entry that goes on with 12, unless a blank follows. An empty prefix counts the
// whole log.
int RecordingMeasure::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& entry : *m_pLog) n += entry.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
  return n;
}

void RecordingMeasure::AddToMeasureDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) {
  Record("AddToMeasureDrawItemSymbol " + Id(point.GetId()) + " " + PhotoId(photo) + " " + Id(mode));
}

void RecordingMeasure::AddMeasureAsDrawItemSymbol(const VxMeasureControl& control) {
  Record("AddMeasureAsDrawItemSymbol " + PhotoId(control.GetPhoto()));
}

void RecordingMeasure::AddImoAsDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) {
  Record("AddImoAsDrawItemSymbol " + Id(id) + " " + PhotoId(photo) + " " + Id(flag));
}

// Shares its name with the overload above but logs no point number, so counting by name alone adds
// up both.
void RecordingMeasure::AddImoAsDrawItemSymbol(const VxMeasureControl& control, bool flag) {
  Record("AddImoAsDrawItemSymbol " + PhotoId(control.GetPhoto()) + " " + Id(flag));
}

void RecordingMeasure::DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) {
  Record("DeleteMeasureDrawItemSymbol " + Id(id) + " " + PhotoId(photo) + " " + Id(flag));
}

void RecordingMeasure::DeleteImoDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) {
  Record("DeleteImoDrawItemSymbol " + Id(id) + " " + PhotoId(photo) + " " + Id(flag));
}

// The point is written only if drawnMeasureKnown is set; otherwise the caller's value stays as it
// was.
bool RecordingMeasure::GetMeasureDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) {
  Record("GetMeasureDrawItemSymbolAsDigiCoord " + Id(id) + " " + PhotoId(photo));
  if (drawnMeasureKnown) *point = drawnMeasure;
  return drawnMeasureKnown;
}

void RecordingMeasure::ShowVxspPlanes(unsigned int photoId) { Record("ShowVxspPlanes " + Id(photoId)); }

bool RecordingMeasure::IsPhotoVisible(VxPhoto* photo) {
  Record("IsPhotoVisible " + PhotoId(photo));
  return photoVisible;
}

void RecordingMeasure::ShowEpipolarLine(const VxEpipolar& epipolar, VxPhoto* photo) {
  Record("ShowEpipolarLine " + PhotoId(photo));
  // Keeps the line's point count and target centre for later checks, with photo number 0 for a
  // null photo.
  shownLines.push_back({photo ? photo->GetId() : 0u, epipolar.GetLine().Count(), epipolar.GetTargetCenter()});
}

void RecordingMeasure::DeleteEpipolarLine(VxPhoto* photo, bool flag) {
  Record("DeleteEpipolarLine " + PhotoId(photo) + " " + Id(flag));
}

bool RecordingMeasure::DlgMeasureError() {
  // The code is read from the control during the call, so later changes to the control do not
  // affect what was recorded.
  errorCodes.push_back(GetControl().GetErrorCode());
  Record("DlgMeasureError " + Id(GetControl().GetErrorCode()));
  return true;
}

bool RecordingMeasure::DlgMeasureWarning() {
  warningCodes.push_back(GetControl().GetErrorCode());
  Record("DlgMeasureWarning " + Id(GetControl().GetErrorCode()));
  // The test sets the answer in advance, whereas the error dialog above always returns true.
  return warningAnswer;
}

String RecordingMeasure::DlgLoadReseau(const String& name) {
  Record(std::string("DlgLoadReseau ") + name.chars());
  return reseauAnswer;
}

String RecordingMeasure::DlgLoadCamerafile(const String& name) {
  Record(std::string("DlgLoadCamerafile ") + name.chars());
  return cameraFileAnswer;
}

int RecordingMeasure::DlgDoubleMeasure(const VxPhoto* photo, const VxPoint* existing, const VxPoint* /*measured*/) {
  // A missing existing point is logged as 0, not as "null".
  Record("DlgDoubleMeasure " + PhotoId(photo) + " " + Id(existing ? existing->GetId() : 0));
  return doubleMeasureAnswer;
}

VxVxspTrafo* RecordingMeasure::DlgSelectVxspTrafo(VxPhoto* photo, VxPoint* /*point*/) {
  Record("DlgSelectVxspTrafo " + PhotoId(photo));
  return selectedTrafo;
}

void RecordingMeasure::MCDisplay3D() {
  ++display3DCount;
  Record("MCDisplay3D");
}

void RecordingMeasure::SendToOtherPrograms(const VxPoint& point) {
  sentToOtherPrograms.push_back(point);
  Record("SendToOtherPrograms");
}

void RecordingMeasure::PlatformBeep(int frequency, int milliseconds) {
  Record("PlatformBeep " + std::to_string(frequency) + " " + std::to_string(milliseconds));
}

// Projects an object point into the photo to get the pixel a user would click. On failure it
// returns false and pixel is left without a usable position; on success Z is cleared and the photo
// number set, as in ClickPixel.
bool ScriptedDigitizer::PixelOf(const VxPhoto& photo, double X, double Y, double Z, VxPoint& pixel) {
  pixel = VxPoint(0, X, Y, Z);
  if (!photo.ConvertBiko(&pixel, ObjectToPixel)) return false;
  pixel.Z = 0.0;
  pixel.SetPhotoId(photo.GetId());
  return true;
}

bool ScriptedDigitizer::Click(const VxPhoto& photo, double X, double Y, double Z, int buttons) {
  VxPoint pixel;
  // If the projection fails, nothing is sent and the result is false.
  return PixelOf(photo, X, Y, Z, pixel) && ClickPixel(photo.GetId(), pixel.X, pixel.Y, buttons);
}

bool ScriptedDigitizer::ClickPixel(unsigned int photoId, double x, double y, int buttons) {
  VxPoint pixel(0, x, y, 0.0);
  pixel.SetPhotoId(photoId);
  return Send2D(pixel, buttons);
}

void ScriptedDigitizer::SendAll(unsigned int photoId, const std::vector<VxPoint>& points) {
  for (const VxPoint& p : points) {
    // Works on a copy, so the scripted points stay unchanged and can be sent again for another
    // photo.
    VxPoint pixel(p);
    pixel.SetPhotoId(photoId);
    Send2D(pixel, 0);
  }
}

bool ScriptedDigitizer::MeasurePhotoSize(unsigned int photoId) {
  // Read before anything is sent, to show the beep setting the caller had in force at this moment.
  beepAtPhotoSize = sVxGeneralVexaSettings.Get().m_nBeepOnMeasure;
  const bool answer = RecordingDigitizer::MeasurePhotoSize(photoId);
  // The points arrive before this call returns, so the caller must be ready to receive them when
  // it makes the request.
  SendAll(photoId, photoSizePoints);
  return answer;
}

bool ScriptedDigitizer::DigitizerCommand(eDigitizercommand command, CmdParam* param) {
  // Stores a copy of the parameters, which must not be null. The beep setting goes into a parallel
  // list, so both entries of a command have the same index.
  commands.push_back(*param);
  beepAtCommand.push_back(sVxGeneralVexaSettings.Get().m_nBeepOnMeasure);
  const bool answer = RecordingDigitizer::DigitizerCommand(command, param);
  // Only the auto-cross command with value 2 is answered with points; other commands are just
  // recorded.
  if (command == DigiCmdAutoCross && param->m_nValue == 2) SendAll(param->m_nPhotoId, autoCrossPoints);
  return answer;
}

}  // namespace measure_test
