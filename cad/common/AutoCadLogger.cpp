#include "cad/common/AutoCadLogger.h"

#include <algorithm>
#include <vector>

#include "cadhost/arx/acutads.h"

namespace {
// The registrations that live, in the order they were made (both CAD
// plug-ins have one, and they may be unloaded in either order).
std::vector<AutoCadLoggerRegistration*>& LiveRegistrations() {
  static std::vector<AutoCadLoggerRegistration*> live;
  return live;
}
}  // namespace

int AutoCadLogger::Log(int, const char* text) {
  if (text)
    acutPrintf("\n%s\n", text);
  else
    acutPrintf("\nVEXAMETRIC Information\n");
  return 0;
}

AutoCadLoggerRegistration::AutoCadLoggerRegistration(const char* format)
    : mSink(std::make_unique<AutoCadLogger>()), mMaster(std::make_unique<VxMasterLogger>()) {
  if (format) mMaster->SetFormat(format);
  mMaster->AddLogger(mSink.get());
  mPrevious = VxApplicationLogger::GetMasterLogger();
  VxApplicationLogger::RegisterMasterLogger(mMaster.get());
  LiveRegistrations().push_back(this);
}

AutoCadLoggerRegistration::~AutoCadLoggerRegistration() {
  // Only while ours is still the one registered: a master registered
  // later by someone else stays.
  if (VxApplicationLogger::GetMasterLogger() == mMaster.get()) VxApplicationLogger::RegisterMasterLogger(mPrevious);
  // A registration that came after this one and would bring this master
  // back brings back the one before it instead.
  std::vector<AutoCadLoggerRegistration*>& live = LiveRegistrations();
  for (AutoCadLoggerRegistration* other : live)
    if (other != this && other->mPrevious == mMaster.get()) other->mPrevious = mPrevious;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  mMaster->SubtractLogger(mSink.get());
  mMaster.reset();
}
