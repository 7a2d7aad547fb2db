#pragma once
// Process-wide logging.
//
// Code logs through the static facade VxApplicationLogger with a level and a
// UTF-8 text (or a printf format). The facade forwards to the one registered
// VxMasterLogger, which stamps the text with the local time according to its
// format and hands the finished line to every sink (VxLogger) whose level is
// at least the message's, in the order the sinks were added.
//
// Levels: 1 error, 2 warning or notable event, 3 information (the default of
// sinks and master), 4 debug trace (only while the debug logger is installed;
// ask IsVexaDebugLoggerInstalled before building such a trace).
//
// Format tokens: $day $month $year $hour12 $hour24 $minute $second $ampm
// $mesg. The message is put in last, so tokens inside a message stay as they
// are. The 12-hour hour is the hour itself up to 12 and hour - 12 from 13 on
// (midnight "00", noon "12", 13:00 "01").
//
// Limits, in characters (cut on a character boundary): format 199, finished
// line 499, printf form 1,499.
//
// Threads: one process-wide lock guards the registration, the sink lists and
// the formats; it is held only while a dispatch takes the sinks, never while
// a sink runs, so a sink may wait for another thread that logs (a log view
// handing lines to the GUI thread). Every sink gets every line whole, but
// lines of different threads may reach a sink at the same time: sinks are
// thread-safe themselves. Removing a sink (SubtractLogger, the master's
// destruction, uninstalling the debug logger) waits until the deliveries to
// it that have begun have ended, so the host may delete it afterwards; a sink
// must therefore not wait for a thread that removes it. A line that a sink
// logs from inside its own Log is dropped (it still reaches the debug
// channel); a sink must not add or remove sinks while it is called (such
// calls are ignored). A sink that throws ends the dispatch of that line; the
// exception does not leave the master.
//
// The host owns the master and the sinks; the master owns only its
// references to the sinks.

#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"

#include <string>

class VxLoggerDispatch;

// A log sink.
class VxLogger {
 public:
  VxLogger() = default;
  explicit VxLogger(int level) : m_nLevel(level) {}
  VxLogger(const VxLogger&) = default;
  VxLogger& operator=(const VxLogger&) = default;
  virtual ~VxLogger();

  // Each returns nonzero when the sink did something; the base versions do
  // nothing and return 0.
  virtual int Start();
  virtual int Stop();
  virtual int Log(int level, const char* text);

  // The sink receives every message whose level is <= this level.
  int GetLevel() const { return m_nLevel; }

 protected:
  int m_nLevel = 3;
};

// The master's reference to one sink (the sink is not owned). Its id and
// name are not used.
class VxLoggerRef : public VxListnode {
 public:
  explicit VxLoggerRef(VxLogger* logger) : m_pLogger(logger) {}
  VxLoggerRef(const VxLoggerRef&) = default;
  VxLoggerRef& operator=(const VxLoggerRef&) = default;
  ~VxLoggerRef() override;

  VxLogger* GetLogger() const { return m_pLogger; }
  VxLoggerRef* Next() const { return static_cast<VxLoggerRef*>(VxListnode::Next()); }
  VxLoggerRef* Previous() const { return static_cast<VxLoggerRef*>(VxListnode::Previous()); }

 private:
  VxLogger* m_pLogger;
};

// The dispatcher.
class VxMasterLogger : public VxLogger {
 public:
  // Format "[$hour24:$minute:$second] $mesg", level 3, no sinks.
  VxMasterLogger();
  // Copies level, format and the references (the sinks are shared).
  VxMasterLogger(const VxMasterLogger& other);
  VxMasterLogger& operator=(const VxMasterLogger& other);
  // Deletes the references, never the sinks; unregisters itself when it is
  // still the registered master.
  ~VxMasterLogger() override;

  // Appends a reference; a sink added twice receives every line twice.
  void AddLogger(VxLogger* logger);
  // Removes the first reference to the sink, if any, and waits until the
  // deliveries to the sink that have begun have ended.
  void SubtractLogger(VxLogger* logger);

  // At most 199 characters are kept; null is the empty format.
  void SetFormat(const char* format);
  std::string GetFormat() const;

  // Start / Stop every sink in order; 1 when a sink returned nonzero.
  int Start() override;
  int Stop() override;
  // Formats the line once and hands it to every sink with level >= level;
  // 1 when a sink returned nonzero.
  int Log(int level, const char* text) override;

 protected:
  // line holds a copy of the format on entry and the finished line on return.
  void Format(std::string& line, const char* text) const;

 private:
  friend class VxLoggerDispatch;
  friend void InstallVexaDebugLogger();
  friend void UninstallVexaDebugLogger();

  // Start or Stop of every sink.
  int CallEverySink(int (VxLogger::*call)());
  // With the logging lock held.
  void AddLoggerLocked(VxLogger* logger);
  bool SubtractLoggerLocked(VxLogger* logger);

  std::string m_szFormat;
  TVxListHeader<VxLoggerRef> m_Loggers;  // owns the references
};

// The static facade.
class VxApplicationLogger {
 public:
  virtual ~VxApplicationLogger();

  // Stores the master (not owned); null unregisters.
  static void RegisterMasterLogger(VxMasterLogger* master);
  static VxMasterLogger* GetMasterLogger();

  // With a registered master: writes "Log: <text>" to the debug channel,
  // then dispatches. Returns 0 in every case; without a master nothing happens.
  static int LogText(int level, const char* text);
  // A finished wide text (UTF-32, or UTF-16 pairs), converted to UTF-8.
  static int LogText(int level, const wchar_t* text);
  // printf form, at most 1,499 characters; returns 0.
  [[gnu::format(printf, 2, 3)]] static int Log(int level, const char* fmt, ...);
};

// The debug protocol sink: level 4, appends "<level> : <text>" lines to
// "VexaProtokoll.log" in the diagnostics folder (opened and closed per line;
// a line that cannot be written is lost silently).
class VxVexaDebugLogger : public VxLogger {
 public:
  VxVexaDebugLogger() : VxLogger(4) {}
  ~VxVexaDebugLogger() override;
  int Log(int level, const char* text) override;
};

// Installs one debug logger into the registered master and logs
// "InstallVexaDebugLogger()" at level 4; nothing without a master or when
// one is installed already.
void InstallVexaDebugLogger();
// Logs "UninstallVexaDebugLogger()" at level 4, removes the debug logger from
// the registered master and deletes it; nothing without a master or when none
// is installed.
void UninstallVexaDebugLogger();
bool IsVexaDebugLoggerInstalled();
