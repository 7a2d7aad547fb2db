#include "cad/tools/CDlgTriangulation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "cad/tools/VxToolSurface.h"

namespace vexatools {

namespace {

bool ReadOnly(std::string_view) { return false; }

bool ParseInt(std::string_view value, int& out) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  return error == std::errc() && end == value.data() + value.size();
}

bool ParseBool(std::string_view value, bool& out) {
  if (value == "1")
    out = true;
  else if (value == "0")
    out = false;
  else
    return false;
  return true;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

CDlgTriangulation::CDlgTriangulation(VxToolSurface* tool) : DialogModel("CDlgTriangulation"), m_pTool(tool) {
  addField(
      "quality", [this] { return std::to_string(m_Quality); },
      [this](std::string_view value) {
        int quality = 0;
        if (!ParseInt(value, quality)) return false;
        SetQuality(quality);
        return true;
      });
  addField(
      "usePointFile", [this] { return Flag(m_PointFileChecked); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseBool(value, on)) return false;
        SetPointFileChecked(on);
        return true;
      });
  // Choosing a file with "...".
  addField(
      "pointFile", [this] { return m_PointFile; },
      [this](std::string_view value) {
        ChoosePointFile(std::string(value));
        return true;
      });
  addField(
      "closed", [this] { return Flag(m_pTool && m_pTool->m_ClosedSurface); },
      [this](std::string_view value) {
        bool on = false;
        if (!ParseBool(value, on)) return false;
        SetClosedSurface(on);
        return true;
      });
  addField(
      "modeller", [this] { return std::to_string(m_pTool ? m_pTool->m_Modeller : 0); },
      [this](std::string_view value) {
        int modeller = 0;
        if (!ParseInt(value, modeller) || (modeller != 0 && modeller != 1)) return false;
        SetModeller(modeller);
        return true;
      });
  addField(
      "selected", [this] { return std::to_string(m_pTool ? m_pTool->GetSelectionCount() : 0); }, ReadOnly);
  addField(
      "computeEnabled", [this] { return Flag(CanCompute()); }, ReadOnly);
  addField(
      "pointFileEnabled", [this] { return Flag(PointFileEditEnabled()); }, ReadOnly);
  addField(
      "optionsEnabled", [this] { return Flag(OptionsEnabled()); }, ReadOnly);
}

double CDlgTriangulation::RadiusFor(int quality, double density) {
  double radius = (100 - quality) * 0.7 / 100.0 + 0.1;
  if (density < 0.6 && radius <= 0.6) radius = 0.6;
  return radius;
}

std::string CDlgTriangulation::FirstStepArguments(double radius, int handle) {
  // snprintf follows LC_NUMERIC, which the programs keep at "C".
  char text[128];
  std::snprintf(text, sizeof text, "-m 100 -i Vertex.txt -R %.4f -h %d", radius, handle);
  return text;
}

void CDlgTriangulation::SetQuality(int quality) { m_Quality = std::clamp(quality, 0, 100); }

void CDlgTriangulation::SetPointFileChecked(bool checked) {
  m_PointFileChecked = checked;
  if (m_pTool) m_pTool->SetUsePointFile(checked);
}

void CDlgTriangulation::ChoosePointFile(const std::string& path) {
  m_PointFile = path;
  m_PointFileChecked = true;
  if (!m_pTool) return;
  m_pTool->SetPointFileName(path);
  m_pTool->SetUsePointFile(true);
}

void CDlgTriangulation::SetModeller(int modeller) {
  if (m_pTool) m_pTool->m_Modeller = modeller;
}

void CDlgTriangulation::SetClosedSurface(bool closed) {
  if (m_pTool) m_pTool->m_ClosedSurface = closed;
}

bool CDlgTriangulation::CanCompute() const {
  return m_pTool && (m_pTool->GetSelectionCount() > 0 || m_pTool->IsPointFileUsable());
}

bool CDlgTriangulation::PointFileEditEnabled() const {
  return (m_pTool && m_pTool->IsPointFileUsable()) || m_PointFileChecked;
}

bool CDlgTriangulation::OptionsEnabled() const { return !m_pTool || m_pTool->m_Modeller == 0; }

}  // namespace vexatools
