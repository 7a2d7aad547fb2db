/*
 * Runs the drawing commands, mostly as loops of point, pick and keyword prompts that end when a
 * prompt fails. Where more than two plain points are needed, a geometry class judges the input and
 * works out the result before anything is stored. New lines, circles and arcs go through one small
 * append helper, while the conversion of lines to polylines leaves the appending to
 * AcDbAppendToModelSpace. Trimming picked lines and joining measured ones share the same match and
 * trim step. Two answers, the last distance and whether converted lines are deleted, outlive a
 * command in the tool state, which may be absent.
 */
#include "cad/tools/VxToolDrawCommands.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/surface/AcDbMakePolyLines.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolState.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxFormatText.h"
#include "core/geometry/VxCad2LinesMatch.h"
#include "core/geometry/VxCadArc.h"
#include "core/geometry/VxCadBalancedLine.h"
#include "core/geometry/VxCadBogenschlag.h"
#include "core/geometry/VxCadOrthoLine.h"
#include "core/model/VxPointList.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

// The text goes through "%s", so a percent sign in a resource is printed and not read as a
// conversion.
void PrintText(unsigned id) { acutPrintf("%s", Text(id).c_str()); }

VxPoint3d ToVx(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
AcGePoint3d ToAcGe(const VxPoint3d& p) { return {p.x, p.y, p.z}; }
AcGePoint3d ToAcGe(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

void PrintPoint(const AcGePoint3d& p) { acutPrintf(" %.3f %.3f %.3f\n", p.x, p.y, p.z); }

// Appends the new entity to model space and closes it; a failed append
// alerts and the command goes on.
bool Append(AcDbEntity* entity) {
  if (!entity) return false;
  AcDbConnector connector;
  return connector.AppendToModelSpace(entity, true);
}

bool AppendLine(const AcGePoint3d& start, const AcGePoint3d& end) { return Append(new AcDbLine(start, end)); }

// A line drawn in complementing ink; drawn a second time it is gone.
void GrDrawComplement(const AcGePoint3d& from, const AcGePoint3d& to) {
  const ads_point a = {from.x, from.y, from.z};
  const ads_point b = {to.x, to.y, to.z};
  // The colour -1 inverts what lies below it, so a line is removed only by passing the same two
  // points again; 0 asks for no highlighting.
  acedGrDraw(a, b, -1, 0);
}

// The entity of a pick, or null when the pick failed or names nothing.
int PickEntity(const char* prompt, AcDbObjectId& id, ads_name name) {
  ads_point point = {0, 0, 0};
  const int result = acedEntSel(prompt, name, point);
  if (result != RTNORM) return result;
  if (acdbGetObjectId(id, name) != Acad::eOk) return RTERROR;
  return RTNORM;
}

// Picks a line (asking again after anything else); false when the pick hit
// nothing or was cancelled.
bool PickLine(AcDbObjectId& id, ads_name name, AcGePoint3d& start, AcGePoint3d& end) {
  for (;;) {
    if (PickEntity(Text(7053).c_str(), id, name) != RTNORM) return false;
    AcDbLine* line = nullptr;
    // Opening as AcDbLine fails for other classes, which leads to the message and a new pick. The
    // end points are copied and the line closed at once, so it is not held open during later
    // prompts.
    if (acdbOpenObject(line, id, AcDb::kForRead) == Acad::eOk && line) {
      start = line->startPoint();
      end = line->endPoint();
      line->close();
      return true;
    }
    PrintText(7057);
  }
}

void SetLine(AcDbObjectId id, const AcGePoint3d& start, const AcGePoint3d& end) {
  AcDbLine* line = nullptr;
  if (acdbOpenObject(line, id, AcDb::kForWrite) != Acad::eOk || !line) return;
  line->setStartPoint(start);
  line->setEndPoint(end);
  line->close();
}

// The two trimmed lines and, for a large gap, the joining line of a match.
struct TrimResult {
  AcGePoint3d start1, end1, start2, end2;
  bool join = false;
  AcGePoint3d joinStart, joinEnd;
};

// Each line keeps its far end and gets a new near end. With ValueDistance() 1 both near ends
// become the same middle point; otherwise each line ends at its own match point, and only the
// value 2 adds a joining line. For match points (5, 0, 0) and (5, 0, 1) the value 2 gives a
// joining line of length 1.
TrimResult Trim(const VxCad2LinesMatch& match) {
  TrimResult result;
  result.start1 = ToAcGe(match.m_FarEnd1);
  result.start2 = ToAcGe(match.m_FarEnd2);
  if (match.ValueDistance() == 1) {
    result.end1 = result.end2 = ToAcGe(match.MiddlePoint());
  } else {
    result.end1 = ToAcGe(match.m_Match1);
    result.end2 = ToAcGe(match.m_Match2);
    if (match.ValueDistance() == 2) {
      result.join = true;
      result.joinStart = result.end1;
      result.joinEnd = result.end2;
    }
  }
  return result;
}

// Lines that cross at less than the match's angle count as parallel and
// are not joined.
bool Joinable(const VxCad2LinesMatch& match) { return match.IsValid() && !match.m_bParallel; }

VxCad2LinesMatch MatchLines(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                            const AcGePoint3d& p4) {
  return VxCad2LinesMatch(ToVx(p1), ToVx(p2), ToVx(p3), ToVx(p4), 0.0, 0.0, 0.1, VxCad2LinesMatch::Space);
}

// Three points of a circle or an arc; false when a prompt failed.
bool AskThreePoints(unsigned promptId, VxPointList& points) {
  AcGePoint3d previous;
  for (int i = 1; i <= 3; ++i) {
    const std::string prompt = VxFormatText(Text(promptId).c_str(), i);
    AcGePoint3d point;
    // The prompt takes its base point in UCS, while the points are kept in world coordinates. The
    // first turn passes no base, as there is no previous point yet.
    const AcGePoint3d base = AcEdWcsToUcs(previous);
    if (!AcEdGetPoint(prompt.c_str(), point, i > 1 ? &base : nullptr)) return false;
    acutPrintf(" %.3f %.3f %.3f", point.x, point.y, point.z);
    points.Add(new VxPoint(static_cast<unsigned>(i), point.x, point.y, point.z));
    previous = point;
  }
  return true;
}

// The polygon mesh of a pick, opened for read, or null after the message.
AcDbPolygonMesh* PickPolygonMesh() {
  ads_name name = {0, 0};
  ads_point point = {0, 0, 0};
  if (acedEntSel("AcDbPolygonMesh selektieren: ", name, point) != RTNORM) {
    acutPrintf("Fehler in der ads_entsel()\n");
    return nullptr;
  }
  AcDbObjectId id;
  if (acdbGetObjectId(id, name) != Acad::eOk) {
    acutPrintf("Fehler in acdbGetObjectId()\n");
    return nullptr;
  }
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || !object) {
    acutPrintf("Fehler in acdbOpenAcDbObject()\n");
    return nullptr;
  }
  // A mesh is returned still open for read and the caller must close it. An object of another
  // class is closed here, since the caller then gets only null.
  auto* mesh = AcDbPolygonMesh::cast(object);
  if (!mesh) {
    acutPrintf("Kein AcDbPolygonMesh selektiert!\n");
    object->close();
  }
  return mesh;
}

}  // namespace

void VxSingleLine() {
  for (;;) {
    AcGePoint3d start;
    if (!AcEdGetPoint(Text(7045).c_str(), start)) return;
    PrintPoint(start);
    const AcGePoint3d base = AcEdWcsToUcs(start);
    AcGePoint3d end;
    if (!AcEdGetPoint(Text(7012).c_str(), end, &base)) return;
    PrintPoint(end);
    AppendLine(start, end);
  }
}

void VxCircle3d() {
  VxPointList points;
  if (!AskThreePoints(7041, points)) return;
  const VxCadArc arc(&points);
  if (!arc.IsOk()) {
    PrintText(7037);
    return;
  }
  Append(AcDbCreateCircle(arc));
}

void VxArc3d() {
  VxPointList points;
  if (!AskThreePoints(7040, points)) return;
  const VxCadArc arc(&points);
  if (!arc.IsOk()) {
    PrintText(7036);
    return;
  }
  Append(AcDbCreateArc(arc));
}

void VxPlumb() {
  for (;;) {
    AcGePoint3d point;
    // The last argument keeps the point in UCS, so that z = 0 means the UCS plane: (2, 3, 5) gets
    // the foot (2, 3, 0). Both points become world coordinates only afterwards, because zeroing a
    // world z would miss the plane of a tilted UCS.
    if (!AcEdGetPoint(Text(7014).c_str(), point, nullptr, false)) return;
    AcGePoint3d foot(point.x, point.y, 0.0);
    AcEdUcsToWcsInPlace(point);
    AcEdUcsToWcsInPlace(foot);
    PrintPoint(foot);
    AppendLine(point, foot);
  }
}

void VxUcsLine() {
  int mode = 0;
  if (!AcEdGetKeywordIndex(mode, Text(7072).c_str(), Text(7073).c_str())) return;
  const bool chain = mode == 1;
  bool haveLine = false;
  AcGePoint3d start;  // UCS
  for (;;) {
    if (!chain || !haveLine) {
      if (!AcEdGetPoint(Text(7054).c_str(), start, nullptr, false)) return;
    }
    acutPrintf("%.3f %.3f %.3f\n", start.x, start.y, start.z);
    AcGePoint3d second;
    if (!AcEdGetPoint(Text(7055).c_str(), second, &start, false)) return;
    acutPrintf("%.3f %.3f %.3f\n", second.x, second.y, second.z);
    VxPoint3d secondVx = ToVx(second);
    const VxCadOrthoLine ortho(ToVx(start), secondVx);
    // A refused second point does not end the command. A chain that already has a line keeps its
    // start and asks only for the second point again.
    if (!ortho.IsValid()) {
      PrintText(7056);
      continue;
    }
    const AcGePoint3d end = ToAcGe(ortho.m_End);
    // The conversion works on copies, because the end must stay in UCS to serve as the next start
    // and base point of a chain.
    AcGePoint3d startWorld = start, endWorld = end;
    AcEdUcsToWcsInPlace(startWorld);
    AcEdUcsToWcsInPlace(endWorld);
    AppendLine(startWorld, endWorld);
    start = end;
    haveLine = true;
  }
}

void VxBalancedline() {
  VxCadBalancedLine line;
  for (;;) {
    const std::string prompt =
        line.IsValid() ? VxFormatText(Text(7102).c_str(), line.m_dMaxDeviation, line.m_dMeanDeviation) : Text(7103);
    ads_point answer = {0, 0, 0};
    const int result = acedGetPoint(nullptr, prompt.c_str(), answer);
    const AcGePoint3d start = ToAcGe(line.m_Start);
    const AcGePoint3d end = ToAcGe(line.m_End);
    // The shown line is drawn a second time, and so removed, before the answer is looked at. Thus
    // Enter, a cancel and a new point all begin with the preview gone, and AddPoint() may change
    // the end points freely.
    if (line.IsValid()) GrDrawComplement(start, end);
    if (result == RTNONE) {
      if (line.IsValid()) AppendLine(start, end);
      return;
    }
    if (result != RTNORM) return;
    // The preview appears only when AddPoint() reports success. The removal in the next turn asks
    // IsValid() instead, so the two have to agree.
    if (line.AddPoint(answer[0], answer[1], answer[2])) GrDrawComplement(ToAcGe(line.m_Start), ToAcGe(line.m_End));
  }
}

void VxBogenschlag() {
  VxToolState* state = ToolState();
  double remembered = state ? state->bogenschlagDistance : 0.0;
  // Each distance prompt offers the distance entered last.
  auto askDistance = [&](unsigned id, double& distance) {
    // The copy in the command makes the first distance the offer for the second even without a
    // tool state: after 12.5 for the first point, the second prompt offers 12.5. Each entry is
    // stored at once, so it stays remembered if a later prompt is cancelled.
    distance = remembered;
    if (!AcEdGetRealDefault(Text(id).c_str(), &distance)) return false;
    remembered = distance;
    if (VxToolState* current = ToolState()) current->bogenschlagDistance = distance;
    return true;
  };
  AcGePoint3d p1, p2;
  double r1 = 0, r2 = 0;
  if (!AcEdGetPoint(Text(7020).c_str(), p1)) return;
  if (!askDistance(7022, r1)) return;
  if (!AcEdGetPoint(Text(7046).c_str(), p2)) return;
  if (!askDistance(7047, r2)) return;
  const VxCadBogenschlag arcs(ToVx(p1), r1, ToVx(p2), r2, 1e-8);
  if (!arcs.IsValid()) {
    PrintText(7063);
    return;
  }
  AppendLine(ToAcGe(arcs.P1()), ToAcGe(arcs.P2()));
}

void VxTrimline() {
  ads_name name1 = {0, 0}, name2 = {0, 0};
  AcDbObjectId id1, id2;
  AcGePoint3d p1, p2, p3, p4;
  if (!PickLine(id1, name1, p1, p2)) return;
  // Mode 3 highlights the first line while the second is asked for. Mode 4 takes that back before
  // the result is tested, so a cancelled pick leaves no highlight behind.
  acedRedraw(name1, 3);
  const bool second = PickLine(id2, name2, p3, p4);
  acedRedraw(name1, 4);
  if (!second) return;
  const VxCad2LinesMatch match = MatchLines(p1, p2, p3, p4);
  if (!Joinable(match)) {
    PrintText(7052);
    return;
  }
  const TrimResult trim = Trim(match);
  SetLine(id1, trim.start1, trim.end1);
  SetLine(id2, trim.start2, trim.end2);
  if (trim.join) AppendLine(trim.joinStart, trim.joinEnd);
}

void VxCLine() {
  int mode = 0;
  if (!AcEdGetKeywordIndex(mode, Text(7068).c_str(), Text(7069).c_str())) return;
  const bool chain = mode == 1;
  const QString pointPrompt = VexaToolResources().String(7051);

  // One measured line; false when a prompt failed.
  auto measure = [&](int lineNumber, AcGePoint3d& first, AcGePoint3d& second) {
    if (!AcEdGetPoint(pointPrompt.arg(1).arg(lineNumber).toStdString().c_str(), first)) return false;
    PrintPoint(first);
    const AcGePoint3d base = AcEdWcsToUcs(first);
    if (!AcEdGetPoint(pointPrompt.arg(2).arg(lineNumber).toStdString().c_str(), second, &base)) return false;
    PrintPoint(second);
    return true;
  };

  bool haveCurrent = false;
  AcGePoint3d currentStart, currentEnd;
  int lineNumber = 1;
  for (;;) {
    AcGePoint3d p1, p2, p3, p4;
    const bool firstPass = !chain || !haveCurrent;
    bool measured = false;
    if (firstPass) {
      if (measure(1, p1, p2)) {
        // The first line is shown only while the second is measured, and the repeated call removes
        // it whether that measurement succeeded or not.
        GrDrawComplement(p1, p2);
        measured = measure(2, p3, p4);
        GrDrawComplement(p1, p2);
      }
    } else {
      p1 = currentStart;
      p2 = currentEnd;
      measured = measure(lineNumber, p3, p4);
    }
    if (!measured) {
      // A chain that ends still holds one line that was never stored, the second of the last
      // match. Index 1 appends it; index 0 or a failed prompt drops it.
      if (chain && haveCurrent) {
        int answer = 0;
        if (AcEdGetKeywordIndex(answer, Text(7070).c_str(), Text(7071).c_str()) && answer == 1)
          AppendLine(currentStart, currentEnd);
      }
      return;
    }
    const VxCad2LinesMatch match = MatchLines(p1, p2, p3, p4);
    // The held line and the line number stay unchanged, so a chain asks for the same line again.
    if (!Joinable(match)) {
      PrintText(7052);
      continue;
    }
    const TrimResult trim = Trim(match);
    AppendLine(trim.start1, trim.end1);
    // In a chain the second line is held back, as the next match can still move its ends.
    // Appending it here as well would put it into the drawing twice.
    if (!chain) AppendLine(trim.start2, trim.end2);
    if (trim.join) AppendLine(trim.joinStart, trim.joinEnd);
    currentStart = trim.start2;
    currentEnd = trim.end2;
    if (chain) lineNumber = haveCurrent ? lineNumber + 1 : 3;
    haveCurrent = true;
  }
}

void VxLineToPolyline() { VxLineToPolylineWith({}); }

namespace {

bool SamePoint(const VxPoint3d& a, const VxPoint3d& b) {
  return std::abs(a.x - b.x) <= AcDbMakePolyLines::kTolerance && std::abs(a.y - b.y) <= AcDbMakePolyLines::kTolerance &&
         std::abs(a.z - b.z) <= AcDbMakePolyLines::kTolerance;
}

// Both directions count, as a chain may run through a line from its end to its start.
bool SameSegment(const VxSegment3d& s, const VxPoint3d& a, const VxPoint3d& b) {
  return (SamePoint(s.start, a) && SamePoint(s.end, b)) || (SamePoint(s.start, b) && SamePoint(s.end, a));
}

// Whether the segment now lives in an entity that was appended: a chain
// holding it as one of its steps, or the line made of it.
bool HeldByAppended(const VxSegment3d& segment, const AcDbMakePolyLines& chains, const AcDbAppendToModelSpace& append) {
  const auto& all = chains.GetChains();
  for (std::size_t c = 0; c < all.size(); ++c) {
    if (!append.ChainsAppended()[c]) continue;
    // The test i + 1 < size lets an empty chain give no step, where size() - 1 would wrap around
    // to a huge number. Two coincident lines both match a single step, so both count as held and
    // both can be erased.
    for (std::size_t i = 0; i + 1 < all[c].size(); ++i)
      if (SameSegment(segment, all[c][i], all[c][i + 1])) return true;
  }
  const auto& remaining = chains.GetRemaining();
  for (std::size_t i = 0; i < remaining.size(); ++i)
    if (append.RemainingAppended()[i] && SameSegment(segment, remaining[i].start, remaining[i].end)) return true;
  return false;
}

}  // namespace

void VxLineToPolylineWith(const AcDbAppendToModelSpace::AppendFn& appendFn) {
  PrintText(7109);
  ads_name set = {0, 0};
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
  Adesk::Int32 length = 0;
  // The selection set exists once acedSSGet() has succeeded, so each way out from here on has to
  // free it.
  if (acedSSLength(set, &length) != RTNORM || length <= 0) {
    acedSSFree(set);
    return;
  }
  VxToolState* state = ToolState();
  const bool remembered = state ? state->lineToPolylineDeletesLines : true;
  int answer = 0;
  if (!AcEdGetKeywordIndex(answer, Text(7110).c_str(), Text(remembered ? 7111 : 7118).c_str())) {
    acedSSFree(set);
    return;
  }
  // The first keyword is the remembered answer.
  const bool deleteLines = answer == 0 ? remembered : !remembered;
  // If keeping the lines was remembered (false), index 0 gives false again and index 1 gives true.
  // The answer is stored before the conversion, whatever that yields.
  if (VxToolState* current = ToolState()) current->lineToPolylineDeletesLines = deleteLines;

  std::vector<VxSegment3d> segments;
  std::vector<AcDbObjectId> ids;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name entity = {0, 0};
    AcDbObjectId id;
    // Entries that are no lines are skipped. Both vectors grow only together, so segments[i]
    // belongs to ids[i], and the deletion below relies on that.
    if (acedSSName(set, i, entity) != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk) continue;
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk || !line) continue;
    segments.push_back({ToVx(line->startPoint()), ToVx(line->endPoint())});
    ids.push_back(id);
    line->close();
  }
  // Here the resource text is itself the format string, so 7112 has to hold one integer conversion
  // for the count; the same goes for 7113 and 7114.
  acutPrintf(Text(7112).c_str(), static_cast<int>(segments.size()));

  const AcDbMakePolyLines chains(segments);
  const AcDbAppendToModelSpace append(chains, true, true, appendFn);
  acutPrintf(Text(7113).c_str(), append.Polylines2d() + append.Polylines3d());
  acutPrintf(Text(7114).c_str(), append.Lines());

  // A line goes only when what now holds it is in the drawing.
  if (deleteLines)
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (!HeldByAppended(segments[i], chains, append)) continue;
      AcDbEntity* entity = nullptr;
      if (acdbOpenAcDbEntity(entity, ids[i], AcDb::kForWrite) != Acad::eOk || !entity) continue;
      entity->erase();
      entity->close();
    }
  acedSSFree(set);
}

void VxAlignText() {
  int answer = 0;
  if (!AcEdGetKeywordIndex(answer, Text(7134).c_str(), Text(7152).c_str())) return;
  std::vector<AcDbObjectId> texts;
  // Opening as AcDbText sorts out other entities. A text is closed again here because it is opened
  // for writing later on.
  auto take = [&](AcDbObjectId id) {
    AcDbText* text = nullptr;
    if (acdbOpenObject(text, id, AcDb::kForRead) != Acad::eOk || !text) return;
    if (!AcDbIsFrozenOrInInvisibleLayer(text)) texts.push_back(id);
    text->close();
  };
  if (answer == 0) {
    AcDbConnector connector;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (!connector.GetModelSpace() || connector.GetModelSpace()->newIterator(iterator) != Acad::eOk || !iterator) {
      VxOutputDebugString("aAcDb.GetModelSpaceRecord() failed");
    } else {
      // The ids are gathered first, so that the iterator is deleted and the connector disconnected
      // before a text is opened.
      std::vector<AcDbObjectId> all;
      for (iterator->start(); !iterator->done(); iterator->step()) {
        AcDbObjectId id;
        if (iterator->getEntityId(id) == Acad::eOk) all.push_back(id);
      }
      delete iterator;
      connector.Disconnect();
      for (const AcDbObjectId id : all) take(id);
    }
  } else {
    PrintText(7153);
    acutPrintf("\n");
    ads_name set = {0, 0};
    Adesk::Int32 length = 0;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) == RTNORM && acedSSLength(set, &length) == RTNORM) {
      for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity = {0, 0};
        AcDbObjectId id;
        if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) take(id);
      }
      acedSSFree(set);
    }
  }
  acutPrintf("\n%d ", static_cast<int>(texts.size()));
  AcGeVector3d direction;
  double twist = 0;
  if (AcGsGetViewDirectionAndTwist(&direction, &twist))
    for (const AcDbObjectId id : texts) {
      AcDbText* text = nullptr;
      if (acdbOpenObject(text, id, AcDb::kForWrite) != Acad::eOk || !text) continue;
      // The position is read before the normal changes and written back after it, so the text
      // stays where it was. The rotation comes last, as its angle is counted in the plane of the
      // new normal.
      const AcGePoint3d position = text->position();
      text->setNormal(direction);
      text->setPosition(position);
      text->setRotation(twist);
      text->close();
    }
  acutPrintf(".");
}

void VxtTest2() {
  AcDbPolygonMesh* mesh = PickPolygonMesh();
  if (!mesh) return;
  acutPrintf("Information über AcDbPolygonMesh:\n");
  acutPrintf("N: Size %d, Density: %d, Closed: %d\n", mesh->nSize(), mesh->nSurfaceDensity(),
             mesh->isNClosed() ? 1 : 0);
  acutPrintf("M: Size %d, Density: %d, Closed: %d\n", mesh->mSize(), mesh->mSurfaceDensity(),
             mesh->isMClosed() ? 1 : 0);
  const std::string cooPath = VxGetDiagFilePath("Meshpoints.coo");
  const std::string vertexPath = VxGetDiagFilePath("Vertex.txt");
  acutPrintf("Schreibe %s: ", cooPath.c_str());
  // The vertices are copied and the mesh is closed before the files are written, so it is not held
  // open during disk access.
  const AcGePoint3dArray vertices = mesh->vertexPositions();
  mesh->close();
  VxPointList points;
  for (int i = 0; i < vertices.length(); ++i)
    points.Add(new VxPoint(static_cast<unsigned>(i + 1), vertices[i].x, vertices[i].y, vertices[i].z));
  static const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  static const eVxPointRWMask kVertexColumns[] = {VxRWX, VxRWY, VxRWZ, VxRWEnd};
  points.WriteFile(cooPath.c_str(), VxPointList::Mask(kCooColumns));
  points.WriteFile(vertexPath.c_str(), VxPointList::Mask(kVertexColumns));
  acutPrintf(" %d Punkte\n", static_cast<int>(vertices.length()));
}

void VxtTest3() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  constexpr int kSize = 90;
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  acutPrintf("vertexarray füllen: ");
  AcGePoint3dArray vertices;
  // The angles advance by 20 degrees per step, so the surface repeats every 18 vertices and shows
  // five waves each way. At i = 0 the height is 2 for j = 0 and -2 for j = 9; it stays within -4
  // and 4.
  for (int i = 0; i < kSize; ++i)
    for (int j = 0; j < kSize; ++j)
      vertices.append(AcGePoint3d(i, j, 2.0 * (std::cos(20.0 * j * kDegree) + std::sin(20.0 * i * kDegree))));
  acutPrintf(" %.3f\n", std::chrono::duration<double>(Clock::now() - start).count());
  auto* mesh = new AcDbPolygonMesh(AcDb::kSimpleMesh, kSize, kSize, vertices, false, false);
  mesh->setDatabaseDefaults();
  mesh->setColorIndex(2);
  Append(mesh);
  acutPrintf("Gesamtzeit %.3f", std::chrono::duration<double>(Clock::now() - start).count());
}

void VxtTest4() {
  AcDbPolygonMesh* mesh = PickPolygonMesh();
  if (!mesh) return;
  AcDbVoidPtrArray pieces;
  // The pieces are new objects that belong to the caller and not to the drawing, so each is
  // deleted after its state is printed. A null piece prints 0.
  mesh->explode(pieces);
  mesh->close();
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<AcDbObject*>(pieces[i]);
    acutPrintf("%d ", piece && piece->isWriteEnabled() ? 1 : 0);
    delete piece;
  }
}

}  // namespace vexatools
