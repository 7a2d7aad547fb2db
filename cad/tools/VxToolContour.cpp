/*
 * Runs three commands: contour lines over selected faces, height labels dragged along a contour,
 * and the splitting of faces into triangles. DoContourLines shows a CDlgContourMap over one local
 * map, repeatedly if need be; the fields write directly into the map's section settings, which
 * therefore outlast the single dialog. DoContourText runs one jig per picked curve; the jig owns
 * its text until that is appended and holds the curve open until the jig is deleted. The mirror
 * switch and the last sampled point are shared by the jigs, so they carry over from label to
 * label.
 */
#include "cad/tools/VxToolContour.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/common/AcEdPrompts.h"
#include "cad/surface/AcGeSplitTriangle.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolUi.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

void PrintText(unsigned id) { acutPrintf("%s", Text(id).c_str()); }

// The setter of display fields: it refuses whatever is entered.
bool ReadOnly(std::string_view) { return false; }

std::string Format3(const char* format, double a, double b, double c) { return VxFormatText(format, a, b, c); }

bool ParseDouble(std::string_view text, double& value) {
  const std::string s(text);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  // The whole text must be one finite number: "2.5" passes, while "", "2.5m" and "inf" are
  // refused.
  return end && end != s.c_str() && *end == '\0' && std::isfinite(value);
}

bool ParseInt(std::string_view text, int& value) {
  const std::string s(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Accepts 0 to 1000000. The upper limit also catches input too long for a long, for which strtol
  // returns the largest value.
  if (!end || end == s.c_str() || *end != '\0' || v < 0 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// A field that takes "0" or "1".
bool ParseFlag(std::string_view text, bool& on) {
  if (text == "0" || text == "1") {
    on = text == "1";
    return true;
  }
  return false;
}

// Shared by every contour text while the plug-in is loaded.
bool g_Mirror = false;
// The point the sampler last placed a text for; an equal point means the cursor has not moved.
AcGePoint3d g_LastSample;

}  // namespace

// Each field pairs a getter, which formats the current value, with a setter, which returns false
// to refuse the input and then leaves the settings as they were. The map is held by pointer and
// has to outlive the dialog.
CDlgContourMap::CDlgContourMap(AcDbContourMap* map) : DialogModel("CDlgContourMap"), m_pMap(map) {
  VxContourSections& s = m_pMap->m_Sections;
  s.UpdateSpacing();
  addField(
      "faces", [this] { return std::to_string(m_pMap->GetFaceCount()); }, ReadOnly);
  addField(
      "boxMin",
      [this] {
        if (m_pMap->GetFaceCount() == 0) return std::string("-");
        VxPoint3d low, high;
        m_pMap->GetBox().GetMinMaxPoints(low, high);
        return Format3("%.3f, %.3f, %.3f", low.x, low.y, low.z);
      },
      ReadOnly);
  addField(
      "boxMax",
      [this] {
        if (m_pMap->GetFaceCount() == 0) return std::string("-");
        VxPoint3d low, high;
        m_pMap->GetBox().GetMinMaxPoints(low, high);
        return Format3("%.3f, %.3f, %.3f", high.x, high.y, high.z);
      },
      ReadOnly);
  addField(
      "extent",
      [this] {
        if (m_pMap->GetFaceCount() == 0) return std::string("-");
        VxPoint3d low, high;
        m_pMap->GetBox().GetMinMaxPoints(low, high);
        return Format3("%.3f * %.3f * %.3f", high.x - low.x, high.y - low.y, high.z - low.z);
      },
      ReadOnly);
  // The directions are bits of one set, so several can be on at once. A change goes through
  // SetDirection, which updates the spacing as well.
  const std::pair<const char*, unsigned> directions[] = {{"dirWorldXY", VxContourSections::WorldXY},
                                                         {"dirWorldXZ", VxContourSections::WorldXZ},
                                                         {"dirWorldYZ", VxContourSections::WorldYZ},
                                                         {"dirUserXY", VxContourSections::UserXY}};
  for (const auto& [name, bit] : directions) {
    addField(
        name, [this, bit] { return std::string((m_pMap->m_Sections.m_DirectionSet & bit) ? "1" : "0"); },
        [this, bit](std::string_view value) {
          bool on = false;
          if (!ParseFlag(value, on)) return false;
          SetDirection(bit, on);
          return true;
        });
  }
  addField(
      "currentDirection", [this] { return std::to_string(m_pMap->m_Sections.m_CurrentDirection); }, ReadOnly);
  addField(
      "spacingByCount", [this] { return std::to_string(m_pMap->m_Sections.m_SpacingByCount); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseFlag(value, on)) return false;
        m_pMap->m_Sections.m_SpacingByCount = on ? 1 : 0;
        return true;
      });
  addField(
      "interval", [this] { return VxFormatText("%.3f", m_pMap->m_Sections.m_Interval); },
      [this](std::string_view value) {
        double interval = 0;
        if (!ParseDouble(value, interval)) return false;
        SetInterval(interval);
        return true;
      });
  addField(
      "count", [this] { return std::to_string(m_pMap->m_Sections.m_Count); },
      [this](std::string_view value) {
        int count = 0;
        if (!ParseInt(value, count)) return false;
        SetCount(count);
        return true;
      });
  addField(
      "originMode", [this] { return std::to_string(m_pMap->m_Sections.m_OriginMode); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseFlag(value, on)) return false;
        m_pMap->m_Sections.m_OriginMode = on ? 1 : 0;
        return true;
      });
  addField(
      "origin", [this] { return OriginText(); },
      [this](std::string_view value) {
        SetOriginText(value);
        return true;
      });
  addField(
      "polylineKind", [this] { return std::to_string(m_pMap->m_Sections.m_PolylineKind); },
      [this](std::string_view value) {
        // After this test the value is a single digit, so subtracting '0' gives 0, 1 or 2.
        if (value != "0" && value != "1" && value != "2") return false;
        m_pMap->m_Sections.m_PolylineKind = static_cast<unsigned>(value[0] - '0');
        return true;
      });
  addField(
      "okEnabled", [this] { return std::string(CanAccept() ? "1" : "0"); }, ReadOnly);
}

bool CDlgContourMap::CanAccept() const noexcept {
  // Contours need at least one face and one direction; DoContourLines asks this again after OK.
  return m_pMap->GetFaceCount() != 0 && m_pMap->m_Sections.m_DirectionSet != 0;
}

void CDlgContourMap::SetDirection(unsigned bit, bool on) {
  m_pMap->m_Sections.SetDirectionFlag(bit, on);
  m_pMap->m_Sections.UpdateSpacing();
}

void CDlgContourMap::SetInterval(double interval) {
  // Interval and count depend on each other: the value entered is stored, then the other is
  // derived from it. SetCount does the same in the opposite direction.
  m_pMap->m_Sections.m_Interval = interval;
  m_pMap->m_Sections.CountFromInterval();
}

void CDlgContourMap::SetCount(int count) {
  m_pMap->m_Sections.m_Count = count;
  m_pMap->m_Sections.IntervalFromCount();
}

// Takes up to three numbers separated by blanks and never refuses: "10 20.5" gives (10, 20.5, 0).
// Missing parts are 0, a part that does not start with a number also reads as 0, and further parts
// are ignored.
void CDlgContourMap::SetOriginText(std::string_view text) {
  const std::string s(text.substr(0, 200));
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < s.size() && parts.size() < 4) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    parts.push_back(s.substr(i, j - i));
    i = j;
  }
  double xyz[3] = {0, 0, 0};
  for (std::size_t k = 0; k < 3 && k < parts.size(); ++k) xyz[k] = std::atof(parts[k].c_str());
  m_pMap->m_Sections.m_Origin = VxPoint3d(xyz[0], xyz[1], xyz[2]);
}

std::string CDlgContourMap::OriginText() const {
  const VxPoint3d& o = m_pMap->m_Sections.m_Origin;
  // The same form that SetOriginText reads, rounded to three decimals.
  return Format3("%.3f %.3f %.3f", o.x, o.y, o.z);
}

void DoContourLines() {
  CResourceDll guard(VexaToolResources());
  AcDbContourMap map;
  ads_name selection = {0, 0};
  bool hasSelection = false;
  cadhost::HostUi* ui = CurrentUi();
  // Runs until OK or Cancel; another result means the user wants to select objects. Each round
  // makes a new dialog over the same map. Without a user interface the loop is skipped.
  while (ui) {
    CDlgContourMap dialog(&map);
    const int result = ui->RunModal(dialog);
    if (result == cadhost::HostUi::kOk) {
      // OK without a selection or without a direction closes the dialog and computes nothing.
      if (hasSelection && dialog.CanAccept()) {
        const OptionalWaitCursor wait;
        map.ComputeContours(selection);
      }
      break;
    }
    if (result == cadhost::HostUi::kCancel) break;
    // "Objekte selektieren": a new selection, the options stay.
    PrintText(7115);
    // The former set is released before acedSSGet overwrites its name, as the host would otherwise
    // keep it allocated.
    if (hasSelection) acedSSFree(selection);
    hasSelection = acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) == RTNORM;
    // The old name is already freed; zeros keep ReadSelectionSet from being handed a stale one.
    if (!hasSelection) selection[0] = selection[1] = 0;
    map.ReadSelectionSet(selection);
  }
  if (hasSelection) acedSSFree(selection);
}

AsdkContourTextJig::AsdkContourTextJig(int axis, AcDbObjectId contour) : m_Axis(axis) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, contour, AcDb::kForRead) == Acad::eOk && entity) {
    m_pContour = AcDbCurve::cast(entity);
    if (!m_pContour) entity->close();
  }
  m_pText = new AcDbText(AcGePoint3d(), "??");
}

AsdkContourTextJig::~AsdkContourTextJig() {
  if (m_pContour) m_pContour->close();
  // Run sets the pointer to null once the text is appended or deleted, so this frees a text only
  // if it is still the jig's own.
  delete m_pText;
}

bool AsdkContourTextJig::IsMirrored() noexcept { return g_Mirror; }
void AsdkContourTextJig::ResetMirror() noexcept {
  g_Mirror = false;
  g_LastSample = AcGePoint3d();
}

AcEdJig::DragStatus AsdkContourTextJig::sampler() {
  setUserInputControls(
      static_cast<UserInputControls>(kAccept3dCoordinates | kNoNegativeResponseAccepted | kNullResponseAccepted));
  setKeywordList(Text(7159).c_str());
  AcGePoint3d point;
  DragStatus status;
  // m_FirstSample is false until the first sample is done. That sample alone fixes the height,
  // from the closest point's coordinate along the axis; with axis 2 and a closest point at z 120.4
  // the text reads "120". Later samples only move the closest point along the curve and use its
  // previous place as the base point.
  if (!m_FirstSample) {
    status = acquirePoint(point);
    if (m_pContour) m_pContour->getClosestPointTo(point, m_Closest, false);
    m_Height = m_Axis == 0 ? m_Closest.x : m_Axis == 1 ? m_Closest.y : m_Closest.z;
    if (m_pText) m_pText->setTextString(VxFormatText("%.0f", m_Height).c_str());
    m_FirstSample = true;
  } else {
    status = acquirePoint(point, m_Closest);
    if (m_pContour) m_pContour->getClosestPointTo(point, m_Closest, false);
  }
  m_Acquired = point;
  if (!m_pText) return kNoChange;
  if (point != g_LastSample) {
    g_LastSample = point;
    // The coordinate along the axis is replaced by the height, which keeps the text in the
    // contour's plane wherever the cursor is.
    AcGePoint3d position = point;
    if (m_Axis == 0)
      position.x = m_Height;
    else if (m_Axis == 1)
      position.y = m_Height;
    else
      position.z = m_Height;
    m_pText->setPosition(position);
    // The text runs at right angles to the line from the curve to the cursor, and so along the
    // curve: a cursor straight to the right of the closest point gives 0 + 90 degrees, or 270 when
    // mirrored.
    double rotation = std::atan2(point.y - m_Closest.y, point.x - m_Closest.x) + kPi / 2.0;
    if (g_Mirror) rotation += kPi;
    m_pText->setRotation(rotation);
    return status;
  }
  // An unmoved cursor needs no redraw, but a keyword or a cancel has to be passed on, or Run would
  // miss it.
  if (status == kNormal) return kNoChange;
  return status;
}

// The sampler has already changed the text, so nothing is left to do here.
Adesk::Boolean AsdkContourTextJig::update() { return true; }

AcDbEntity* AsdkContourTextJig::entity() const { return m_pText; }

void AsdkContourTextJig::Run() {
  const std::string prompt = Text(7158) + " <" + Text(7159) + "> :";
  for (;;) {
    setDispPrompt(prompt.c_str());
    // The host reads the answer against the list the drag starts with.
    setKeywordList(Text(7159).c_str());
    const DragStatus status = drag();
    if (status == kCancel) {
      delete m_pText;
      m_pText = nullptr;
      return;
    }
    if (status == kKW1) {
      // The drag starts again with the text turned by half a circle, keeping its height. The
      // switch stays for the following labels too.
      g_Mirror = !g_Mirror;
      continue;
    }
    // Any status other than cancel and the mirror keyword places the text, an empty answer
    // included.
    if (m_pText) {
      // The drawing has it now, appended or (failed) erased.
      append();
      m_pText = nullptr;
    }
    return;
  }
}

// Labels one contour after another until the selection is cancelled or reports an error; a pick
// that hits nothing is simply asked again.
void DoContourText() {
  for (;;) {
    ads_name name = {0, 0};
    ads_point picked = {0, 0, 0};
    const int result = acedEntSel(Text(7161).c_str(), name, picked);
    if (result == RTCAN || result == RTERROR) return;
    if (result != RTNORM) continue;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    const bool isCurve = AcDbCurve::cast(entity) != nullptr;
    entity->close();
    // Only a curve has a closest point to follow.
    if (!isCurve) {
      acutPrintf("\nKeine Höhenlinie gewählt");
      continue;
    }
    // Mode 3 highlights the picked contour during the drag, and mode 4 below takes the highlight
    // off again.
    acedRedraw(name, 3);
    // Axis 2 makes z the labelled height.
    auto* jig = new AsdkContourTextJig(2, id);
    jig->Run();
    delete jig;
    acedRedraw(name, 4);
  }
}

void VxSplitTriangleWith(const AcDbContourMap::AppendFn& append) {
  PrintText(7115);
  ads_name selection = {0, 0};
  // When this fails there is no set to free; from here on every way out has to free it.
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) != RTNORM) return;
  AcDbConvertFacesToTriangles convert;
  convert.m_Append = append;
  if (convert.ReadSelectionSet(selection) == 0) {
    acedSSFree(selection);
    return;
  }
  VxPoint3d low, high;
  convert.GetBox().GetMinMaxPoints(low, high);
  const double dx = high.x - low.x, dy = high.y - low.y, dz = high.z - low.z;
  acutPrintf(Text(7124).c_str(), static_cast<int>(convert.GetFaceCount()));
  acutPrintf(Text(7125).c_str(), dx, dy, dz);
  // The proposed width is a hundredth of the box's longest side: a box of 50 by 20 by 5 gives 0.5.
  double width = std::max(dx, std::max(dy, dz)) / 100.0;
  const std::string prompt = VxFormatText(Text(7126).c_str(), width);
  ads_real entered = width;
  const int got = acedGetReal(prompt.c_str(), &entered);
  // RTNONE, a bare Enter, keeps the proposal; RTNORM takes the number entered, and any other
  // result ends the command.
  if (got != RTNORM && got != RTNONE) {
    acedSSFree(selection);
    return;
  }
  if (got == RTNORM) width = entered;
  // A width the split cannot take (or one that would make too many
  // triangles) changes nothing.
  if (!(width > 0.0) || !std::isfinite(width) || convert.EstimateTriangles(width) > AcGeSplitTriangle::kMaxTriangles) {
    acutPrintf("\nMaschenweite zu klein");
    acedSSFree(selection);
    return;
  }
  int answer = 0;
  if (!AcEdGetKeywordIndex(answer, Text(7129).c_str(), Text(7111).c_str())) {
    acedSSFree(selection);
    return;
  }
  // The first keyword has index 0 and passes true here, the others false.
  convert.Convert(selection, width, answer == 0);
  acutPrintf(Text(7127).c_str(), static_cast<int>(convert.GetCreatedCount()));
  acedSSFree(selection);
}

// Passes an empty append function; VxSplitTriangleWith takes one from callers that supply their
// own.
void VxSplitTriangle() { VxSplitTriangleWith({}); }

}  // namespace vexatools
