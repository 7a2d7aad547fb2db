#include "cad/tools/VxToolState.h"

#include "cad/common/AutoCadLogger.h"
#include "cad/surface/VxProgressiveMesh.h"
#include "core/base/VxMsgTarget.h"

namespace vexatools {

namespace {
std::unique_ptr<VxToolState>& Current() {
  static std::unique_ptr<VxToolState> state;
  return state;
}
}  // namespace

VxAutoCadTool::~VxAutoCadTool() { SetToolbar(nullptr); }

void VxAutoCadTool::SetToolbar(MfcToolbar* toolbar) {
  if (m_pToolbar && m_pToolbar.data() != toolbar) delete m_pToolbar.data();
  m_pToolbar = toolbar;
}

VxToolState::VxToolState() {
  crustMessages.endOk = VxRegisterMessage("VEXACRUST_MSG_ENDOK");
  crustMessages.errorAbort = VxRegisterMessage("VEXACRUST_MSG_ERROR_ABORT");
  crustMessages.progress = VxRegisterMessage("VEXACRUST_MSG_PROGRESS");
  // The mesh simplification starts from nothing (its box reset).
  ProgressiveMesh::Clear();
}

VxToolState::~VxToolState() {
  // The previous master logger comes back before the tool bar goes, so no
  // line is printed by a sink of a module that is leaving.
  logger.reset();
  tool.SetToolbar(nullptr);
  ProgressiveMesh::Clear();
}

VxToolState* ToolState() { return Current().get(); }

void StartToolState() { Current() = std::make_unique<VxToolState>(); }

void EndToolState() { Current().reset(); }

}  // namespace vexatools
