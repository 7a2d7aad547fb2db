#pragma once
// Test doubles of the measuring context, for every test program that drives
// VxMeasure:
// - RecordingMeasure: a VxMeasure whose GUI hooks log their calls and give
//   answers the test sets, with the protected steps open;
// - ScriptedDigitizer: a device that clicks object points into photos (their
//   pixel positions from VxPhoto::ConvertBiko, ObjectToPixel) or sends given
//   pixel positions, and keeps every device command it receives.

#include <string>
#include <vector>

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/support/MeasuringDoubles.h"

namespace measure_test {

class RecordingMeasure : public VxMeasure {
 public:
  // Log entries are short texts, for example "DlgMeasureError 4",
  // "PlatformBeep 1000 100", "ShowEpipolarLine 2".
  explicit RecordingMeasure(CallLog* log) : m_pLog(log) {}

  // --- answers
  int doubleMeasureAnswer = DblMeasKeep;
  bool warningAnswer = false;
  bool photoVisible = false;
  VxVxspTrafo* selectedTrafo = nullptr;
  String reseauAnswer;
  String cameraFileAnswer;
  // When set, GetMeasureDrawItemSymbolAsDigiCoord writes it and answers true.
  bool drawnMeasureKnown = false;
  VxPoint drawnMeasure;

  // --- what was seen
  std::vector<int> errorCodes;    // the top control's code at each DlgMeasureError
  std::vector<int> warningCodes;  // ... at each DlgMeasureWarning
  std::vector<VxPoint> sentToOtherPrograms;
  // The target centre and the number of line points of each shown line.
  struct ShownLine {
    unsigned int photoId;
    int linePoints;
    VxPoint target;
  };
  std::vector<ShownLine> shownLines;
  int display3DCount = 0;

  void SetImoCopy(bool on, unsigned int id) {
    m_bImoCopy = on;
    m_nImoCopyId = id;
  }

  // Entries of the log that start with prefix.
  int Count(const std::string& prefix) const;

  using VxMeasure::AddToCooList;
  using VxMeasure::DeleteMeasurements;
  using VxMeasure::InterpretDigikey;
  using VxMeasure::RecalcMeasureResult;
  using VxMeasure::ReceiveDigitzer2DData_ModeVxsp;
  using VxMeasure::TestPhotoActive;
  using VxMeasure::TestPhotoOrient;

  void AddToMeasureDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) override;
  void AddMeasureAsDrawItemSymbol(const VxMeasureControl& control) override;
  void AddImoAsDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) override;
  void AddImoAsDrawItemSymbol(const VxMeasureControl& control, bool flag) override;
  void DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) override;
  void DeleteImoDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) override;
  bool GetMeasureDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) override;
  void ShowVxspPlanes(unsigned int photoId) override;
  bool IsPhotoVisible(VxPhoto* photo) override;
  void ShowEpipolarLine(const VxEpipolar& epipolar, VxPhoto* photo) override;
  void DeleteEpipolarLine(VxPhoto* photo, bool flag) override;
  bool DlgMeasureError() override;
  bool DlgMeasureWarning() override;
  void GuiMeasureBeep() override { Record("GuiMeasureBeep"); }
  String DlgLoadReseau(const String& name) override;
  String DlgLoadCamerafile(const String& name) override;
  int DlgDoubleMeasure(const VxPhoto* photo, const VxPoint* existing, const VxPoint* measured) override;
  VxVxspTrafo* DlgSelectVxspTrafo(VxPhoto* photo, VxPoint* point) override;
  void MCDisplay3D() override;
  void MCModeChanged() override { Record("MCModeChanged"); }
  void MCNotifyProjectHasChanged() override { Record("MCNotifyProjectHasChanged"); }
  void SendToOtherPrograms(const VxPoint& point) override;
  void PlatformBeep(int frequency, int milliseconds) override;

 private:
  void Record(const std::string& entry) { m_pLog->push_back(entry); }

  CallLog* m_pLog;
};

class ScriptedDigitizer : public RecordingDigitizer {
 public:
  // The set owns the device: create it with new.
  ScriptedDigitizer(VxVirtualDigitizer* owner, int caps, CallLog* log) : RecordingDigitizer(owner, caps, log) {}

  // The pixel position of the object point in the photo (ObjectToPixel),
  // with the photo's id; false when it cannot be projected.
  static bool PixelOf(const VxPhoto& photo, double X, double Y, double Z, VxPoint& pixel);
  // Sends the pixel position of the object point in the photo; false
  // when it cannot be projected or the context refused it.
  bool Click(const VxPhoto& photo, double X, double Y, double Z, int buttons = 0);
  // Sends a pixel position of the photo (photo id 0: no photo).
  bool ClickPixel(unsigned int photoId, double x, double y, int buttons = 0);

  // Answers as the on-screen digitizer does: the pixel extent as the two
  // points photoSizePoints, all crosses of a photo (DigiCmdAutoCross with
  // value 2) as the points autoCrossPoints, each sent with the photo's id.
  bool MeasurePhotoSize(unsigned int photoId) override;
  bool DigitizerCommand(eDigitizercommand command, CmdParam* param) override;

  // Every device command's parameters, in order, and the measuring beep
  // switch when each arrived.
  std::vector<CmdParam> commands;
  std::vector<int> beepAtCommand;
  std::vector<VxPoint> photoSizePoints;
  std::vector<VxPoint> autoCrossPoints;
  int beepAtPhotoSize = -1;

 private:
  void SendAll(unsigned int photoId, const std::vector<VxPoint>& points);
};

}  // namespace measure_test
