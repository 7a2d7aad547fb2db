#include "cad/common/AutoCadLogger.h"

#include "cadhost/arx/acutads.h"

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
}

AutoCadLoggerRegistration::~AutoCadLoggerRegistration() {
  // Only while ours is still the one registered: a master registered
  // later by someone else stays.
  if (VxApplicationLogger::GetMasterLogger() == mMaster.get()) VxApplicationLogger::RegisterMasterLogger(mPrevious);
  mMaster->SubtractLogger(mSink.get());
  mMaster.reset();
}
