// Test doubles of the measuring machinery (MeasuringDoubles.h).

#include "compute/rectify/tests/support/MeasuringDoubles.h"

namespace measure_test {

// The name is stored as the prefix of every log entry, so several tasks can share one log and a
// test can still check the order of calls across them.
RecordingTask::RecordingTask(std::string name, CallLog* log) : m_Name(std::move(name)), m_pLog(log) {}

// Each link binds this object's address, so the task must outlive every control made here that may
// still call it.
VxMeasureControl RecordingTask::MakeControl() {
  VxMeasureControl control;
  control.SetLinks(Link(this, &RecordingTask::LnkHdlMeasure), Link(this, &RecordingTask::LnkHdlCancel),
                   Link(this, &RecordingTask::LnkHdlFunction));
  control.SetResultLink(Link(this, &RecordingTask::LnkHdlResult));
  control.SetMeasIdLink(Link(this, &RecordingTask::LnkHdlMeasId));
  control.SetEstimateBikoLink(Link(this, &RecordingTask::LnkHdlEstimate));
  control.SetPushLink(Link(this, &RecordingTask::LnkHdlPushed));
  control.SetPopLink(Link(this, &RecordingTask::LnkHdlPopped));
  control.SetTerminateLink(Link(this, &RecordingTask::LnkHdlTerminate));
  return control;
}

// The log keeps all calls in order, but lastArgument keeps only the newest one and is overwritten
// by the next call.
int RecordingTask::Record(const char* link, void* argument) {
  m_pLog->push_back(m_Name + ":" + link);
  lastArgument = argument;
  return answer;
}

int RecordingTask::LnkHdlTerminate(void* argument) {
  // The answer is read into a local first, because one of the cases below destroys this object
  // before the return. Every case except Nothing needs stack to be set.
  const int result = Record("terminate", argument);
  switch (onTerminate) {
    case OnTerminate::Nothing: break;
    case OnTerminate::PopControl: stack->PopControl(false); break;
    case OnTerminate::PopAndDeleteSelf:
      // The pop comes before the delete because stack is itself a member. After the delete no
      // member may be touched.
      stack->PopControl(false);
      delete this;
      break;
    case OnTerminate::PushControl: stack->SetControl(controlToPush, true); break;
  }
  return result;
}

bool RecordingControlStack::MCEnableDigitizer() {
  m_pLog->push_back("MCEnableDigitizer");
  digitizerEnabled = true;
  return true;
}

// The return value is the new enabled state, not a sign of success: enabling gives true, disabling
// false.
bool RecordingControlStack::MCDisableDigitizer() {
  m_pLog->push_back("MCDisableDigitizer");
  digitizerEnabled = false;
  return false;
}

bool RecordingDigitizerSet::ReceiveDigitzer2DData(const VxDigitizerEvent& event) {
  received2D.push_back(event);
  return answer;
}

bool RecordingDigitizerSet::ReceiveDigitzer3dData(const VxDigitizerEvent& event) {
  received3D.push_back(event);
  return answer;
}

bool RecordingDigitizer::Record(const std::string& call) {
  m_pLog->push_back(std::to_string(GetId()) + ":" + call);
  return answer;
}

void RecordingDigitizer::StartDigitizer() {
  // Logged before the base class runs, so whatever the base call adds to the log comes after this
  // entry.
  Record("start");
  VxDigitizer::StartDigitizer();
}

void RecordingDigitizer::StopDigitizer() {
  Record("stop");
  VxDigitizer::StopDigitizer();
}

bool RecordingDigitizer::IsPhotoShown(unsigned int photoId) { return Record("shown? " + std::to_string(photoId)); }

bool RecordingDigitizer::MeasurePhotoSize(unsigned int photoId) {
  return Record("measure size " + std::to_string(photoId));
}

bool RecordingDigitizer::DigitizerCommand(eDigitizercommand command, CmdParam* param) {
  // The parameters are copied, so a test can read them after the caller's object is gone. param
  // must not be null. With device id 20, command value 2 and photo 3 the entry reads "20:command 2
  // photo 3".
  lastParam = *param;
  return Record("command " + std::to_string(command) + " photo " + std::to_string(param->m_nPhotoId));
}

}  // namespace measure_test
