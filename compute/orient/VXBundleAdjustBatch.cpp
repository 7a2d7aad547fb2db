// The bundle driver without a user interface (VXBundleAdjustBatch.h).

#include "compute/orient/VXBundleAdjustBatch.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

// The number after "<name> " of a notify line, or nothing.
bool LineCode(const std::string& line, const char* name, int& code) {
  const std::string prefix = std::string(name) + " ";
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  code = 0;
  std::from_chars(line.data() + prefix.size(), line.data() + line.size(), code);
  return true;
}

}  // namespace

VXBundleAdjustBatch::VXBundleAdjustBatch(VxProject* project, VxKavrinEngineRunner runner)
    : VxOrientProjectUpdate(project), VXBundleAdjust(project), m_Runner(std::move(runner)) {}

VXBundleAdjustBatch::~VXBundleAdjustBatch() = default;

bool VXBundleAdjustBatch::DlgSelPhotos() {
  DoSelectAllPhotos();
  return true;
}

bool VXBundleAdjustBatch::DlgSelKoordSys() { return true; }
bool VXBundleAdjustBatch::DlgNotValidVWS() { return true; }
bool VXBundleAdjustBatch::DlgAob() {
  // Without a dialog and without a distance, a block that the control
  // points do not hold takes its scale from the local system's distance
  // (as the automatic orientation defines it); otherwise its scale would
  // be free and the normal equations singular.
  if (ValidateActiveAOB() != 0 || TestPInfos()) return true;
  VxBundleAOB* first = GetAobList()->First();
  const VxLokalSystem::Distance& scale = GetOrientProject()->GetLokalSystem().m_Distance[0];
  if (first && scale.m_nPointA != 0 && scale.m_nPointB != 0 && scale.m_dLength > 0.0) {
    first->Point1 = scale.m_nPointA;
    first->Point2 = scale.m_nPointB;
    first->Value = scale.m_dLength;
    first->Kind = 123;
    first->SetActive(true);
    ValidateActiveAOB();
  }
  return true;
}
bool VXBundleAdjustBatch::PrepareRedoGlobal() { return true; }

int VXBundleAdjustBatch::DlgBundleResult() {
  ++m_nResultsOffered;
  if (m_OnResult) m_OnResult(*this);
  if (m_nRepeatsLeft > 0) {
    --m_nRepeatsLeft;
    return DlgActionRepeat;
  }
  return DlgActionAccept;
}

bool VXBundleAdjustBatch::GuiShowStatus(const VxBundleStatusInfo& info) {
  if (m_OnStatus) m_OnStatus(info);
  return true;
}

bool VXBundleAdjustBatch::RunKavrin() {
  if (!m_Runner) return false;
  m_Message = KavrinMsgTag{};
  m_nLastRunnerStatus = m_Runner(
      GetEngineDirectory(), [this](const std::string& line) { OnEngineLine(line); }, m_Cancel, m_dWallTimeLimit);
  return KavrinRunnerRanToEnd(m_nLastRunnerStatus);
}

void VXBundleAdjustBatch::OnEngineLine(const std::string& line) {
  int code = 0;
  if (line == "MSG_KAVRINDATA1") {
    ReadKavrinMessageFile(&m_Message);
    if (m_OnProgress) m_OnProgress(m_Message);
  } else if (LineCode(line, "MSG_KSETUPERROR", code)) {
    GuiShowStatus(VxBundleStatusInfo::Error(BundleStatusSetupError, code));
  } else if (LineCode(line, "MSG_KAVRINERROR", code)) {
    GuiShowStatus(VxBundleStatusInfo::Error(BundleStatusEngineError, code));
  }
}
