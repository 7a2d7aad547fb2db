// The surface files of the surface commands: the choice of a file, the OFF,
// line-oriented, point and ".tri" files read and drawn, and the ".tri" side
// file written.
#include <optional>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/surface/VxPointFile.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/VxSurfaceFileReader.h"
#include "cad/surface/VxSurfaceLoader.h"
#include "cad/surface/VxTriFile.h"
#include "cad/tools/VxToolSurface.h"
#include "cad/tools/VxToolUi.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"

namespace vexatools {

namespace {

// Bars part this into description and pattern pairs, taken by position. The closing "*.txt" has no
// pattern after it, so VxHostFileFilter uses it as both and gives "*.txt (*.txt)".
constexpr const char* kSurfaceFileFilter =
    "Surface file format|*.tri;*.off;*.ply;*.txt|VEXAMETRIC Triangulation (*.tri)|*.tri|object file format "
    "(*.off)|*.off|poly file format (*.ply)|*.ply|*.txt";
constexpr const char* kTriFileFilter = "VEXAMETRIC Triangulation (*.tri)|*.tri|";

// Keeps an empty part between two bars, because VxHostFileFilter pairs the parts by index. A
// closing bar adds no part: "a|b|" and "a|b" both give two.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Writes path only when a file was chosen; without a user interface, on cancel or for an empty
// name it returns false and the caller's path stays as it was.
bool ChooseFile(std::string& path, const std::string& filter, bool save) {
  cadhost::HostUi* ui = CurrentUi();
  if (!ui) return false;
  cadhost::HostUi::FileChoice choice;
  // The added bar closes a filter that lacks one. kTriFileFilter already ends in a bar, so it
  // becomes "...|*.tri||" and yields an empty third part, which VxHostFileFilter passes over.
  choice.filter = VxHostFileFilter(filter + "|");
  choice.save = save;
  const std::optional<std::string> chosen = ui->ChooseFile(choice);
  if (!chosen || chosen->empty()) return false;
  path = *chosen;
  return true;
}

}  // namespace

std::string VxHostFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = SplitAtBars(filter);
  std::string result;
  // Steps over pairs: the first entry of kSurfaceFileFilter becomes "Surface file format (*.tri
  // *.off *.ply *.txt)", and ";;" stands between entries, never before the first.
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string& text = parts[i];
    if (text.empty()) continue;
    // A text without its patterns stands for itself.
    std::string patterns = i + 1 < parts.size() ? parts[i + 1] : text;
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!result.empty()) result += ";;";
    result += text + " (" + patterns + ")";
  }
  return result;
}

bool VxGetOpenFileName(std::string& path, const std::string& filter) { return ChooseFile(path, filter, false); }

bool VxGetSaveFileName(std::string& path, const std::string& filter) { return ChooseFile(path, filter, true); }

void VxToolSurface::ReadSurfaceFile() {
  std::string path;
  if (!VxGetOpenFileName(path, kSurfaceFileFilter)) return;
  switch (GetSurfaceFileKind(path)) {
    case VxSurfaceFileTri: ReadTriFile(path); break;
    case VxSurfaceFilePoints: ReadPointFileAsPoints(path); break;
    case VxSurfaceFileOff: ReadOffSurface(path, false); break;
    case VxSurfaceFilePly: ReadPlySurface(path, false); break;
    default: break;
  }
}

// Shared by the OFF and PLY readers. The matrix and box passed on are the tool's current members,
// which ReadTriFile replaces, so the order of reads on one tool matters.
void VxToolSurface::LoadAndDraw(int kind, const std::string& path, bool clip) {
  std::optional<VxSurface> surface = LoadSurface(kind, path, m_ScaleMatrix, m_PointBox, clip, &CommandLineMessages());
  // A refused file has had its message; nothing of it is drawn.
  if (surface) DrawSurface(*surface);
}

void VxToolSurface::ReadOffSurface(const std::string& path, bool clip) { LoadAndDraw(VxSurfaceFileOff, path, clip); }

void VxToolSurface::ReadPlySurface(const std::string& path, bool clip) { LoadAndDraw(VxSurfaceFilePly, path, clip); }

bool VxToolSurface::ReadTriFile(const std::string& path) {
  VxTriFile record;
  // The record receives the flag, box and matrix beside the surface; they go into the members
  // before DrawSurface runs.
  std::optional<VxSurface> surface = LoadTriangulation(path, &CommandLineMessages(), &record);
  m_ClosedSurface = record.m_ClosedSurface;
  m_PointBox = record.m_PointBox;
  m_ScaleMatrix = record.m_ScaleMatrix;
  if (surface) DrawSurface(*surface);
  return true;
}

// Fills in the same three settings that ReadTriFile takes over, and no triangles. The name goes
// through VxWithExtension with "tri" first.
bool VxToolSurface::WriteTriFile(const std::string& path) const {
  VxTriFile record;
  record.m_ClosedSurface = m_ClosedSurface;
  record.m_PointBox = m_PointBox;
  record.m_ScaleMatrix = m_ScaleMatrix;
  return record.Write(VxWithExtension(path, "tri"));
}

bool VxToolSurface::ChooseTriFileName(std::string& path) const { return VxGetSaveFileName(path, kTriFileFilter); }

void VxToolSurface::ReadPointFileAsPoints(const std::string& path) {
  // The callback holds the connector by reference, so it has to be made before the read and
  // outlive it. Each point becomes its own AcDbPoint at the coordinates handed in; m_ScaleMatrix
  // and m_PointBox play no part here.
  AcDbConnector connector(true);
  VxReadPointFile(
      path, [&](const VxPoint3d& p) { connector.AppendToModelSpace(new AcDbPoint(AcGePoint3d(p.x, p.y, p.z)), true); },
      &CommandLineMessages(), true);
}

// A fresh tool for each call, so the settings of one ".tri" file do not carry over to the next
// command.
void VxReadSurfacefile() {
  VxToolSurface tool;
  tool.ReadSurfaceFile();
}

}  // namespace vexatools
