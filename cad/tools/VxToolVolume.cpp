/*
 * Runs the surface to volume command as a loop of modal dialogs around one AcDbVolumeCreator.
 * DoSurfaceToVolume owns the creator and the selection set, while each round gets a new
 * CDlgVolumeModeler that only points to the creator. The fields keep no values of their own: they
 * read and write the creator directly, so faces, plane kind and the concave flag outlast a round.
 * OK hands the latest selection to the creator, and the set is freed after the loop.
 */
#include "cad/tools/VxToolVolume.h"

#include <cmath>
#include <cstdlib>

#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolUi.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

// The setter of fields that only report: it refuses every value.
bool ReadOnly(std::string_view) { return false; }

// Accepts a text only if strtod uses all of it and the result is finite: "2.5" passes, while "",
// "2.5mm", "nan" and "1e999" fail. The copy gives strtod its terminating zero. value is
// overwritten even on failure, so pass a local.
bool ParseDouble(std::string_view text, double& value) {
  const std::string s(text.substr(0, 100));
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return end && end != s.c_str() && *end == '\0' && std::isfinite(value);
}

std::string Corner(const AcDbVolumeCreator& creator, bool high) {
  if (creator.GetFaceCount() == 0 || !creator.GetBox().IsValid()) return "-";
  VxPoint3d low, top;
  creator.GetBox().GetMinMaxPoints(low, top);
  const VxPoint3d& p = high ? top : low;
  return VxFormatText("%.3f, %.3f, %.3f", p.x, p.y, p.z);
}

}  // namespace

CDlgVolumeModeler::CDlgVolumeModeler(AcDbVolumeCreator* creator)
    : DialogModel("CDlgVolumeModeler"), m_pCreator(creator) {
  // Runs at every opening, so also after each "Objekte selektieren": a distance typed in an
  // earlier round is replaced.
  m_pCreator->SetDefaultDistance();
  addField(
      "faces", [this] { return std::to_string(m_pCreator->GetFaceCount()); }, ReadOnly);
  addField(
      "boxMin", [this] { return Corner(*m_pCreator, false); }, ReadOnly);
  addField(
      "boxMax", [this] { return Corner(*m_pCreator, true); }, ReadOnly);
  addField(
      "extent",
      [this] {
        if (m_pCreator->GetFaceCount() == 0 || !m_pCreator->GetBox().IsValid()) return std::string("-");
        VxPoint3d low, high;
        m_pCreator->GetBox().GetMinMaxPoints(low, high);
        return VxFormatText("%.3f * %.3f * %.3f", high.x - low.x, high.y - low.y, high.z - low.z);
      },
      ReadOnly);
  addField(
      "planeKind", [this] { return std::to_string(m_pCreator->m_PlaneKind); },
      [this](std::string_view value) {
        // Takes a single digit. "12" fails here on its length; "3" gets through and is refused by
        // SetPlaneKind.
        if (value.size() != 1 || value[0] < '0' || value[0] > '9') return false;
        return SetPlaneKind(value[0] - '0');
      });
  addField(
      "planeKind3Enabled", [] { return std::string("0"); }, ReadOnly);
  addField(
      "distance", [this] { return VxFormatText("%.3f", m_pCreator->m_Distance); },
      [this](std::string_view value) {
        double distance = 0;
        if (!ParseDouble(value, distance)) return false;
        m_pCreator->m_Distance = distance;
        return true;
      });
  addField(
      "concave", [this] { return std::string(m_pCreator->m_Concave ? "1" : "0"); },
      [this](std::string_view value) {
        if (value != "0" && value != "1") return false;
        m_pCreator->m_Concave = value == "1" ? 1 : 0;
        return true;
      });
  addField(
      "okEnabled", [this] { return std::string(CanAccept() ? "1" : "0"); }, ReadOnly);
}

bool CDlgVolumeModeler::CanAccept() const noexcept { return m_pCreator->GetFaceCount() != 0; }

bool CDlgVolumeModeler::SetPlaneKind(int kind) {
  // The user XY plane is offered but cannot be chosen.
  if (kind < 0 || kind > 2) return false;
  // The kind is set before the default distance is asked for, as the default depends on it. A
  // script that sets both fields must therefore give "planeKind" before "distance".
  m_pCreator->m_PlaneKind = kind;
  m_pCreator->SetDefaultDistance();
  return true;
}

void DoSurfaceToVolume() {
  CResourceDll guard(VexaToolResources());
  AcDbVolumeCreator creator;
  ads_name selection = {0, 0};
  bool hasSelection = false;
  cadhost::HostUi* ui = CurrentUi();
  // Without a user interface the loop is not entered and nothing is made.
  while (ui) {
    CDlgVolumeModeler dialog(&creator);
    const int result = ui->RunModal(dialog);
    if (result == cadhost::HostUi::kOk) {
      if (hasSelection && dialog.CanAccept()) creator.Process(selection);
      break;
    }
    if (result == cadhost::HostUi::kCancel) break;
    // "Objekte selektieren": a new selection, the options stay.
    acutPrintf("%s", VexaToolResources().String(7115).toStdString().c_str());
    // The old set is released before acedSSGet overwrites its name; otherwise it would stay
    // allocated, and the host has a limited number of sets.
    if (hasSelection) acedSSFree(selection);
    hasSelection = acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) == RTNORM;
    // After a failed or cancelled selection the name is zeroed, so ReadSelectionSet does not get
    // the name of the freed set.
    if (!hasSelection) selection[0] = selection[1] = 0;
    creator.ReadSelectionSet(selection);
  }
  if (hasSelection) acedSSFree(selection);
}

}  // namespace vexatools
