/*
 * Implements the commands typed at the host's prompt and puts them into one group of the command
 * stack. A handler takes no arguments: where it needs input it asks through the aced calls, Prompt
 * or the file choice, and it works on the host that is current at that moment. A cancelled answer
 * ends the question without a change, though LINE keeps the segments already drawn. Points arrive
 * in UCS coordinates and pass through world() before they reach an entity or a matrix. ERASE and
 * OOPS share a list that lives as long as their handlers.
 */
#include "cadhost/editor/BuiltinCommands.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "cadhost/arx/aced.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/rxregsvc.h"
#include "cadhost/db/DrawingDump.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/editor/Prompt.h"
#include "cadhost/editor/ScriptText.h"
#include "cadhost/modules/ModuleManager.h"
#include "core/base/VxAtomicSave.h"

namespace cadhost {

namespace {

// Needs a current host; the pointer is used without a test.
Editor& editor() { return Host::current()->editor(); }

AcGePoint3d world(const ads_point p) { return editor().ucsToWorld(AcGePoint3d(p[0], p[1], p[2])); }

// Takes over the entity: it ends up closed in the model space, or is deleted when the space cannot
// be opened or refuses it. Callers must not touch the pointer afterwards.
void append(AcDbEntity* entity) {
  AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, drawing->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
    delete entity;
    return;
  }
  AcDbObjectId id;
  const Acad::ErrorStatus es = space->appendAcDbEntity(id, entity);
  // The space is closed on both paths before the entity is dealt with, so that the next append can
  // open it for writing again.
  space->close();
  if (es == Acad::eOk)
    entity->close();
  else
    delete entity;
}

// The entities of an interactive selection; empty when nothing was chosen.
std::vector<AcDbObjectId> selectObjects() {
  ads_name set;
  // Returning here is only right because no set was made; once there is one, the function has to
  // reach acedSSFree.
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return {};
  Adesk::Int32 length = 0;
  acedSSLength(set, &length);
  std::vector<AcDbObjectId> ids;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name entity;
    AcDbObjectId id;
    // A name that no longer leads to an object id is left out, so the result can be shorter than
    // the set.
    if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) ids.push_back(id);
  }
  acedSSFree(set);
  return ids;
}

// One plain answer (a name, a path, a value): the token as typed; nothing
// for a cancel.
std::optional<std::string> askText(std::string_view text) {
  Prompt prompt(editor(), text);
  const std::optional<std::string> token = prompt.next();
  // An empty answer is not a cancel and comes back as an empty string. DUMP relies on the
  // difference: empty means the command line, a cancel means no dump.
  if (Prompt::isCancel(token)) return std::nullopt;
  return token;
}

void line() {
  ads_point from, to;
  if (acedGetPoint(nullptr, "Ersten Punkt angeben: ", from) != RTNORM) return;
  // Each segment is appended as soon as its end is known, so a later cancel does not take it back.
  while (acedGetPoint(from, "Nächsten Punkt angeben: ", to) == RTNORM) {
    append(new AcDbLine(world(from), world(to)));
    // The end becomes the next start: points A, B and C give the lines A-B and B-C.
    std::copy(to, to + 3, from);
  }
}

void point() {
  ads_point p;
  if (acedGetPoint(nullptr, "Punkt angeben: ", p) == RTNORM) append(new AcDbPoint(world(p)));
}

// Erases or unerases the entities; those it could not open stay as they are.
// An entity brought back is re-appended to the drawing's reactors, as an
// undone erase is.
void setErased(const std::vector<AcDbObjectId>& ids, bool erased) {
  for (const AcDbObjectId id : ids) {
    AcDbEntity* entity = nullptr;
    // The last argument also lets erased entities be opened, which is needed only when they are to
    // come back.
    if (acdbOpenObject(entity, id, AcDb::kForWrite, !erased) != Acad::eOk) continue;
    // Must be read before erase() changes the flag. An entity that was not erased then causes no
    // notice.
    const bool comesBack = !erased && entity->isErased();
    if (entity->erase(erased) == Acad::eOk && comesBack)
      ObjectAccess::notify(*entity, ObjectAccess::DatabaseEvent::ReAppended);
    entity->close();
  }
}

void move() {
  const std::vector<AcDbObjectId> ids = selectObjects();
  ads_point base, second;
  // The order of the tests matters: with nothing selected, no point is asked for.
  if (ids.empty() || acedGetPoint(nullptr, "Basispunkt angeben: ", base) != RTNORM ||
      acedGetPoint(base, "Zweiten Punkt angeben: ", second) != RTNORM)
    return;
  // Both points are converted first, so the shift follows the axes of the UCS while its origin
  // cancels out. World points (1, 0, 0) and (4, 2, 0) give a shift of (3, 2, 0).
  const AcGeMatrix3d shift = AcGeMatrix3d::translation(world(second) - world(base));
  for (const AcDbObjectId id : ids) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
    entity->transformBy(shift);
    entity->close();
  }
}

void ucs() {
  // The words before "_" are what the user types, those after it what acedGetKword returns. That
  // is why the answer is compared with "World" and not with "Welt".
  acedInitGet(0, "Welt 3Punkte _ World 3point");
  char choice[16] = "";
  const int rc = acedGetKword("BKS [Welt/3Punkte] <Welt>: ", choice);
  // Enter alone takes the default offered in the prompt, the world system.
  if (rc == RTNONE || (rc == RTNORM && std::string_view(choice) == "World")) {
    acedSetCurrentUCS(AcGeMatrix3d());
    return;
  }
  if (rc != RTNORM) return;
  ads_point origin, onX, inPlane;
  if (acedGetPoint(nullptr, "Ursprung angeben: ", origin) != RTNORM ||
      acedGetPoint(origin, "Punkt auf der positiven X-Achse angeben: ", onX) != RTNORM ||
      acedGetPoint(origin, "Punkt in der XY-Ebene angeben: ", inPlane) != RTNORM)
    return;
  // The points were typed in the UCS still in force, so they are converted before the new one is
  // set.
  const AcGePoint3d o = world(origin);
  const AcGeVector3d x = world(onX) - o, inXY = world(inPlane) - o, z = x.crossProduct(inXY);
  // x is zero when the first two points coincide, z when all three lie on one line; neither leaves
  // a plane to build on.
  if (x.isZeroLength() || z.isZeroLength()) {
    editor().printLine("Die Punkte legen kein BKS fest.");
    return;
  }
  const AcGeVector3d zAxis = z.normal(), xAxis = x.normal();
  AcGeMatrix3d m;
  // y is computed from z and x, so the third point need not lie at a right angle. With origin (0,
  // 0, 0), x = (2, 0, 0) and inXY = (1, 3, 0), z is (0, 0, 6), and the unit axes come out as (1,
  // 0, 0), (0, 1, 0) and (0, 0, 1).
  m.setCoordSystem(o, xAxis, zAxis.crossProduct(xAxis), zAxis);
  acedSetCurrentUCS(m);
}

// The typed value in the type the variable has.
bool parseValue(const std::string& text, resbuf& value) {
  switch (value.restype) {
    case RTSTR: acutDelString(value.resval.rstring); return acutNewString(text.c_str(), value.resval.rstring) == RTNORM;
    case RTREAL: return parseTypedReal(text, value.resval.rreal);
    case RTSHORT: {
      int n = 0;
      // The range is tested before the cast to short; 40000 is refused instead of turning into
      // -25536.
      if (!parseTypedInt(text, n) || n < -32768 || n > 32767) return false;
      value.resval.rint = static_cast<short>(n);
      return true;
    }
    default: return false;
  }
}

std::string valueText(const resbuf& value) {
  switch (value.restype) {
    // A string variable may hold a null pointer, which must not reach std::string.
    case RTSTR: return value.resval.rstring ? value.resval.rstring : "";
    case RTREAL: return formatNumber(value.resval.rreal);
    case RTSHORT: return std::to_string(value.resval.rint);
    default: return {};
  }
}

void setvar() {
  const std::optional<std::string> name = askText("Variablenname: ");
  if (!name || name->empty()) return;
  resbuf value{};
  // Reading the variable first shows whether it exists, supplies the current value for the prompt
  // and fixes the type that parseValue expects.
  if (acedGetVar(name->c_str(), &value) != RTNORM) {
    editor().printLine("Unbekannte Variable \"" + *name + "\".");
    return;
  }
  const std::optional<std::string> text = askText("Neuer Wert für " + *name + " <" + valueText(value) + ">: ");
  // A cancel or an empty answer keeps the old value but still runs on to the release of the string
  // below.
  if (text && !text->empty()) {
    if (!parseValue(*text, value) || acedSetVar(name->c_str(), &value) != RTNORM)
      editor().printLine(HostText::kInvalid);
  }
  // Frees the string the value holds at this point, whether read from the variable or put there by
  // parseValue.
  if (value.restype == RTSTR) acutDelString(value.resval.rstring);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves and not the spelling, so a relative and an absolute path to one
  // file match. On an error the call returns false instead of throwing, so a target that does not
  // exist yet counts as different.
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

void dump() {
  const std::optional<std::string> path = askText("Auszugsdatei <Befehlszeile>: ");
  if (!path) return;
  const AcDbDatabase& drawing = Host::current()->drawing();
  if (path->empty()) {
    editor().print(dumpText(drawing));
    return;
  }
  // Tested before anything is written, because the dump would otherwise replace the drawing's own
  // file.
  if (sameFile(*path, Host::current()->fileName())) {
    editor().printLine("Die Zeichnung selbst wird nicht überschrieben: \"" + *path + "\".");
    return;
  }
  const bool written = VxSaveFileAtomic(*path, [&](std::ostream& out) {
    writeDump(drawing, out);
    // Hands back the state of the stream, so that a write error inside writeDump is passed on as a
    // failure.
    return static_cast<bool>(out);
  });
  if (!written) editor().printLine("Die Datei \"" + *path + "\" kann nicht geschrieben werden.");
}

void arx() {
  // RSG_NONULL rules out an empty answer, as there is no default to fall back on.
  acedInitGet(RSG_NONULL, "Laden Entladen _ Load Unload");
  char choice[16] = "";
  if (acedGetKword("ARX [Laden/Entladen]: ", choice) != RTNORM) return;
  const bool load = std::string_view(choice) == "Load";
  const std::optional<std::string> file = askText(load ? "Moduldatei: " : "Modul: ");
  if (!file || file->empty()) return;
  if (load) {
    if (acedArxLoad(file->c_str()) == RTNORM) {
      editor().printLine("\"" + *file + "\" geladen.");
      return;
    }
    // ERRNO is read directly after the failed load, before another call can set it anew.
    resbuf errorNumber{};
    acedGetVar("ERRNO", &errorNumber);
    editor().printLine("\"" + *file + "\" kann nicht geladen werden (ERRNO " + std::to_string(errorNumber.resval.rint) +
                       ").");
  } else if (acedArxUnload(file->c_str()) == RTNORM)
    editor().printLine("\"" + *file + "\" entladen.");
  else
    editor().printLine("\"" + *file + "\" kann nicht entladen werden.");
}

// The drawing files' commands choose their paths through the user
// interface's file choice (scripts answer with "@file <path>").
std::optional<std::string> chooseDrawingFile(const char* title, bool save) {
  // The current name is proposed only for saving; opening starts with an empty suggestion.
  const std::string current = drawingName(*Host::current());
  std::optional<std::string> path =
      editor().ui().ChooseFile({title, "Zeichnungen (*.dxf)", save ? current : std::string(), save});
  // An empty path is treated like a cancel, so callers have one case to test.
  return path && !path->empty() ? path : std::nullopt;
}

void newDrawing() { Host::current()->replaceDrawing(std::make_unique<AcDbDatabase>()); }

void openDrawing() {
  const std::optional<std::string> path = chooseDrawingFile("Zeichnung öffnen", false);
  std::string message;
  if (path) openDrawingFile(*Host::current(), *path, message);
  // The message is printed whenever there is one, whatever the outcome; after a cancelled choice
  // it is still empty.
  if (!message.empty()) editor().printLine(message);
}

void saveDrawingAs() {
  const std::optional<std::string> path = chooseDrawingFile("Zeichnung speichern unter", true);
  std::string message;
  if (path) saveHostDrawing(*Host::current(), *path, message);
  if (!message.empty()) editor().printLine(message);
}

void saveDrawing() {
  // A drawing that never had a file asks for a name.
  Host& host = *Host::current();
  if (host.fileName().empty()) {
    saveDrawingAs();
    return;
  }
  std::string message;
  saveHostDrawing(host, host.fileName(), message);
  if (!message.empty()) editor().printLine(message);
}

void quit() {
  // A module that keeps a cancelled save question keeps the program too.
  if (!Host::current()->modules().unloadAllUnlessRefused()) return;
  // Reached only when the modules agreed to unload; the editor's queue loop then stops before its
  // next token.
  editor().requestQuit();
}

}  // namespace

void registerBuiltinCommands(CommandStack& commands) {
  // What ERASE took, for OOPS; shared by the two handlers.
  auto lastErased = std::make_shared<std::vector<AcDbObjectId>>();
  const auto erase = [lastErased] {
    std::vector<AcDbObjectId> ids = selectObjects();
    // An empty selection leaves the previous list alone, so OOPS can still bring back the earlier
    // erase.
    if (ids.empty()) return;
    setErased(ids, true);
    *lastErased = std::move(ids);
  };
  const auto oops = [lastErased] {
    setErased(*lastErased, false);
    // Emptied after use, so a second OOPS in a row does nothing.
    lastErased->clear();
  };
  const struct {
    const char* name;
    AcEdCommandHandler handler;
  } builtins[] = {
      {"LINE", line},        {"POINT", point},
      {"ERASE", erase},      {"OOPS", oops},
      {"MOVE", move},        {"UCS", ucs},
      {"SETVAR", setvar},    {"DUMP", dump},
      {"ARX", arx},          {"QUIT", quit},
      {"NEW", newDrawing},   {"OPEN", openDrawing},
      {"SAVE", saveDrawing}, {"SAVEAS", saveDrawingAs},
      {"LAYERCLOSE", [] {}},
  };
  // The one name serves as global and local name, so "LINE" and "_LINE" both find the command.
  for (const auto& b : builtins)
    commands.addCommand(CommandStack::kBuiltinGroup, b.name, b.name, ACRX_CMD_MODAL, b.handler);
}

}  // namespace cadhost
