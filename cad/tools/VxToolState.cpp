#include "cad/tools/VxToolState.h"

#include <utility>

#include "cad/common/AutoCadLogger.h"
#include "cad/surface/VxProgressiveMesh.h"
#include "cad/tools/ProgressiveMeshOpenGl.h"
#include "core/base/VxMsgTarget.h"

namespace vexatools {

namespace {
// The state of a load the host never unloaded (the program ended) is left
// as it is when the process ends: its logger and tool bar would otherwise
// be taken down after the logging and the window system have gone.
VxToolState* g_State = nullptr;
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
  PreviewMeshView().Initialize();
}

VxToolState::~VxToolState() {
  // The previous master logger comes back before the tool bar goes, so no
  // line is printed by a sink of a module that is leaving.
  logger.reset();
  tool.SetToolbar(nullptr);
  ProgressiveMesh::Clear();
  PreviewMeshView().Initialize();
}

VxToolState* ToolState() { return g_State; }

void StartToolState() {
  EndToolState();
  g_State = new VxToolState;
}

void EndToolState() { delete std::exchange(g_State, nullptr); }

}  // namespace vexatools
