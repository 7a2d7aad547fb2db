#pragma once
// Test doubles of the measuring machinery, for every test program that
// drives measure controls, the control stack and digitizers:
// - CallLog: the calls seen, in order, as short texts;
// - RecordingTask: a measuring task whose nine links log their calls and
//   whose terminate handler can pop its control, delete itself or push;
// - RecordingControlStack: a control stack that logs its MC* calls and keeps
//   a digitizer-enabled state;
// - RecordingDigitizerSet: a digitizer set that keeps the events it receives;
// - RecordingDigitizer: a device that logs what the set asks of it and lets
//   the test send points.

#include <string>
#include <vector>

#include "compute/rectify/VxDigitizerEvent.h"
#include "compute/rectify/VxMeasureControlStack.h"
#include "compute/rectify/VxVirtualDigitizer.h"

namespace measure_test {

using CallLog = std::vector<std::string>;

class RecordingTask : public LinkHdl {
 public:
  // What the terminate handler does besides logging.
  enum class OnTerminate {
    Nothing,
    PopControl,        // PopControl(false) on the stack
    PopAndDeleteSelf,  // PopControl(false), then delete this (create the task with new)
    PushControl        // SetControl(controlToPush, true) on the stack
  };

  // Log entries are "<name>:<link>", for example "A:terminate".
  RecordingTask(std::string name, CallLog* log);

  // A control of mode 0 with all nine links bound to this task.
  VxMeasureControl MakeControl();

  OnTerminate onTerminate = OnTerminate::Nothing;
  VxMeasureControlStack* stack = nullptr;
  VxMeasureControl controlToPush;
  // Returned by every handler.
  int answer = 1;
  // The argument of the last call.
  void* lastArgument = nullptr;

  int LnkHdlMeasure(void* argument) { return Record("measure", argument); }
  int LnkHdlCancel(void* argument) { return Record("cancel", argument); }
  int LnkHdlFunction(void* argument) { return Record("function", argument); }
  int LnkHdlResult(void* argument) { return Record("result", argument); }
  int LnkHdlMeasId(void* argument) { return Record("measid", argument); }
  int LnkHdlEstimate(void* argument) { return Record("estimate", argument); }
  int LnkHdlPushed(void* argument) { return Record("pushed", argument); }
  int LnkHdlPopped(void* argument) { return Record("popped", argument); }
  int LnkHdlTerminate(void* argument);

 private:
  int Record(const char* link, void* argument);

  std::string m_Name;
  CallLog* m_pLog;
};

class RecordingControlStack : public VxMeasureControlStack {
 public:
  explicit RecordingControlStack(CallLog* log) : m_pLog(log) {}

  void MCModeChanged() override { m_pLog->push_back("MCModeChanged"); }
  void MCDeletePhotoMeasureLists() override { m_pLog->push_back("MCDeletePhotoMeasureLists"); }
  bool MCIsDigitizerEnabled() override { return digitizerEnabled; }
  bool MCEnableDigitizer() override;
  bool MCDisableDigitizer() override;

  bool digitizerEnabled = false;

 private:
  CallLog* m_pLog;
};

class RecordingDigitizerSet : public VxVirtualDigitizer {
 public:
  // The project handle is a virtual base: the most derived class binds it.
  explicit RecordingDigitizerSet(VxProject* project = nullptr)
      : VxVirtualProject(project), VxVirtualDigitizer(project) {}

  bool ReceiveDigitzer2DData(const VxDigitizerEvent& event) override;
  bool ReceiveDigitzer3dData(const VxDigitizerEvent& event) override;

  std::vector<VxDigitizerEvent> received2D;
  std::vector<VxDigitizerEvent> received3D;
  // Returned for every event.
  bool answer = true;

  using VxVirtualDigitizer::FindAndStartDigitizer;
  using VxVirtualDigitizer::SuggestDigitizerId;
};

class RecordingDigitizer : public VxDigitizer {
 public:
  // Log entries are "<id>:<call>", for example "20:start" or "1:show 4".
  // The set owns the device: create it with new.
  RecordingDigitizer(VxVirtualDigitizer* owner, int caps, CallLog* log) : VxDigitizer(owner, caps), m_pLog(log) {}

  using VxDigitizer::Send2D;
  using VxDigitizer::Send3D;

  void StopDigitizer() override;
  void NotifyDigitizerEnabledChanged() override { Record("enabled changed"); }
  void NotifyProjectChanged() override { Record("project changed"); }
  void ShowPhoto(unsigned int photoId) override { Record("show " + std::to_string(photoId)); }
  bool IsPhotoShown(unsigned int photoId) override;
  bool MeasurePhotoSize(unsigned int photoId) override;
  bool DigitizerCommand(eDigitizercommand command, CmdParam* param) override;

  // Returned by IsPhotoShown, MeasurePhotoSize and DigitizerCommand.
  bool answer = true;
  // The parameters of the last DigitizerCommand.
  CmdParam lastParam;

 protected:
  void StartDigitizer() override;

 private:
  bool Record(const std::string& call);

  CallLog* m_pLog;
};

}  // namespace measure_test
