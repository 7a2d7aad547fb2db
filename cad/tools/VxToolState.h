#pragma once
// What the tools plug-in keeps for the length of one load: the tool holder
// with the tool bar, the remembered answer of "VxLineToPolyline", the
// master logger with its command-line sink, and the three message numbers
// of the outside reconstruction programs. All of it is made at loading and
// goes at unloading.

#include <QPointer>

#include <memory>

#include "cad/tools/MfcToolbar.h"

class AutoCadLoggerRegistration;

namespace vexatools {

// The tool holder: the tool bar, when the module made one. Its destructor
// deletes the tool bar.
class VxAutoCadTool {
 public:
  VxAutoCadTool() = default;
  virtual ~VxAutoCadTool();
  VxAutoCadTool(const VxAutoCadTool&) = delete;
  VxAutoCadTool& operator=(const VxAutoCadTool&) = delete;

  // Null also once the host's window has taken the tool bar down.
  MfcToolbar* Toolbar() const noexcept { return m_pToolbar.data(); }
  // Takes the tool bar (null for none); a tool bar held before is deleted.
  void SetToolbar(MfcToolbar* toolbar);

 private:
  QPointer<MfcToolbar> m_pToolbar;
};

// The message numbers of "VEXACRUST_MSG_ENDOK", "VEXACRUST_MSG_ERROR_ABORT"
// and "VEXACRUST_MSG_PROGRESS" (the process-local named messages).
struct VxCrustMessages {
  unsigned endOk = 0;
  unsigned errorAbort = 0;
  unsigned progress = 0;
};

struct VxToolState {
  VxToolState();
  ~VxToolState();

  VxAutoCadTool tool;
  // Whether "VxLineToPolyline" deletes the selected source lines.
  bool lineToPolylineDeletesLines = true;
  // The distance last entered at a prompt of "VxBogenschlag", offered by
  // the next one (0 until the user enters one).
  double bogenschlagDistance = 0.0;
  std::unique_ptr<AutoCadLoggerRegistration> logger;
  VxCrustMessages crustMessages;
};

// The state of the current load; null while the module is not loaded.
VxToolState* ToolState();

// Makes a new state (the loading) or drops it (the unloading).
void StartToolState();
void EndToolState();

}  // namespace vexatools
