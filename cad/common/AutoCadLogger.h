#pragma once
// The log sink that puts the system's log lines on the host's command line,
// and its registration for one module.
//
// AutoCadLogger prints "\n%s\n" with each finished line (the master logger
// has formatted it and compared its level already); a null text prints
// "\nVEXAMETRIC Information\n". Its level is 3.
//
// AutoCadLoggerRegistration is what a module owns for its life: a master
// logger with one AutoCadLogger, registered as the process's master. When
// the registration goes (the module unloads) the master that was registered
// before comes back, so no log line reaches code that is gone. Two modules'
// registrations may go in either order: one made later never brings back
// the master of one that has gone. GUI thread.

#include <memory>

#include "core/base/VxLogger.h"

class AutoCadLogger : public VxLogger {
 public:
  AutoCadLogger() : VxLogger(3) {}
  int Log(int level, const char* text) override;
};

class AutoCadLoggerRegistration {
 public:
  // The master gets the format when one is given (else its default).
  explicit AutoCadLoggerRegistration(const char* format = nullptr);
  ~AutoCadLoggerRegistration();
  AutoCadLoggerRegistration(const AutoCadLoggerRegistration&) = delete;
  AutoCadLoggerRegistration& operator=(const AutoCadLoggerRegistration&) = delete;

  VxMasterLogger& Master() noexcept { return *mMaster; }
  AutoCadLogger& Sink() noexcept { return *mSink; }
  // The master that was registered before this one (null for none).
  VxMasterLogger* Previous() const noexcept { return mPrevious; }

 private:
  std::unique_ptr<AutoCadLogger> mSink;
  std::unique_ptr<VxMasterLogger> mMaster;
  VxMasterLogger* mPrevious = nullptr;
};
