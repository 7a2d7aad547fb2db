// Picking and selecting on the command line: acedEntSel, acedSSGet and the
// selection-set functions, and the transient graphics calls acedGrDraw and
// acedRedraw with their log.
#include <algorithm>
#include <cstring>

#include "cadhost/arx/acedads.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/editor/Prompt.h"
#include "cadhost/editor/ScriptText.h"
#include "core/base/VxFormatText.h"

namespace cadhost {

namespace {

AcDbDatabase& documentDrawing(Editor& editor) { return editor.host().drawing(); }

// "@pick <handle>", "@pick x,y,z" or a typed point. found: the picked
// entity (null for a miss); false when the token is no pick at all.
bool readPick(Editor& editor, const std::string& token, const std::vector<AcDbObjectId>& candidates,
              AcDbObjectId& found, AcGePoint3d& ucsPoint) {
  const ScriptToken st = splitScriptToken(token);
  AcGePoint3d p;
  // Plain input that is no point goes back to the caller, who may try it as a keyword.
  if (st.word.empty() && !parseTypedPoint(token, p)) return false;
  if (!st.word.empty() && st.word != "@pick") return false;
  // The parse decides between the two forms: "@pick 10,5" fills p and goes on below, while "@pick
  // 2A" is no point and is read as a handle.
  if (!st.word.empty() && !parseTypedPoint(st.rest, p)) {
    // A handle: the entity itself, its point nearest the UCS origin.
    found = entityByHandle(documentDrawing(editor), st.rest);
    if (found.isNull()) {
      editor.scriptFault("no entity with the handle \"" + std::string(st.rest) + "\"");
      // True although nothing was found: the token was a pick, and the null id reports it as a
      // miss.
      return true;
    }
    // An entity that exists but is not on offer, such as one the filter excludes, is a plain miss
    // without a script fault.
    if (std::find(candidates.begin(), candidates.end(), found) == candidates.end()) {
      found = AcDbObjectId::kNull;
      return true;
    }
    const AcGePoint3d origin = editor.ucsToWorld(AcGePoint3d::kOrigin);
    // Starts at the origin, so an entity whose pieces give no point reports the UCS origin. The
    // lookup below can be dereferenced because entityByHandle returned a live entity.
    AcGePoint3d nearest = origin;
    nearestPointOf(*AcDbEntity::cast(ObjectAccess::find(static_cast<std::uint64_t>(found.asOldId()))), origin, nearest);
    ucsPoint = editor.worldToUcs(nearest);
    return true;
  }
  // The caller gets the point as typed, in UCS coordinates, not the nearest point on the entity;
  // only the search runs in world coordinates.
  ucsPoint = p;
  found = pickNearest(candidates, editor.ucsToWorld(p), editor.pickAperture());
  return true;
}

void setPoint(ads_point out, const AcGePoint3d& p) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

// Keeps the order of selection and lets the callers count new entities by the growth of the list.
void addUnique(std::vector<AcDbObjectId>& ids, AcDbObjectId id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::vector<AcDbObjectId> filtered(const std::vector<AcDbObjectId>& ids, const EntityFilter& filter) {
  std::vector<AcDbObjectId> out;
  for (const AcDbObjectId id : ids)
    if (filter.matches(id)) out.push_back(id);
  return out;
}

// The entities a "@select" token names; false (with a script fault) for an
// unknown handle or an empty token.
bool readSelect(Editor& editor, std::string_view rest, const EntityFilter& filter, std::vector<AcDbObjectId>& ids) {
  const AcDbDatabase& drawing = documentDrawing(editor);
  const std::vector<std::string> words = splitWords(rest);
  if (words.empty()) {
    editor.scriptFault("\"@select\" names nothing");
    return false;
  }
  // These words count only when they stand alone; beside others they are looked up as handles.
  if (words.size() == 1 && (words[0] == "all" || words[0].starts_with("type="))) {
    // Two filters apply: this one holds what the token asks for, the parameter what acedSSGet was
    // given, and an entity must pass both.
    EntityFilter asked;
    // Skips the five characters of "type=", so "type=LINE,ARC" adds LINE and ARC. For "all" the
    // filter stays empty and passes every entity.
    if (words[0] != "all") asked.addTypes(std::string_view(words[0]).substr(5));
    for (const AcDbObjectId id : filtered(drawingEntities(drawing, false), asked))
      if (filter.matches(id)) addUnique(ids, id);
    return true;
  }
  for (const std::string& hex : words) {
    const AcDbObjectId id = entityByHandle(drawing, hex);
    if (id.isNull()) {
      editor.scriptFault("no entity with the handle \"" + hex + "\"");
      // Entities of earlier words are already in ids; the caller answers with RTCAN, and acedSSGet
      // then drops the list.
      return false;
    }
    if (filter.matches(id)) addUnique(ids, id);
  }
  return true;
}

// The interactive selection; RTNORM with ids (maybe empty), or RTCAN.
int selectInteractively(Editor& editor, const EntityFilter& filter, std::vector<AcDbObjectId>& ids) {
  const InputRequestScope scope(editor, InputRequest{InputRequest::Kind::Selection});
  Prompt ask(editor, HostText::kSelectObjects);
  // Filtered once before the loop, so a pick needs no further check against the filter.
  const std::vector<AcDbObjectId> candidates = filtered(drawingEntities(documentDrawing(editor), false), filter);
  for (;;) {
    const std::optional<std::string> token = ask.next();
    if (Prompt::isCancel(token)) return RTCAN;
    // Enter ends the selection whatever the acedInitGet flags say. The list may be empty here,
    // which acedSSGet turns into RTERROR.
    if (token->empty()) return RTNORM;
    const ScriptToken st = splitScriptToken(*token);
    if (st.word == "@select") {
      const std::size_t before = ids.size();
      if (!readSelect(editor, st.rest, filter, ids)) return RTCAN;
      // Counts only what the token added: if it names two entities and one was already selected,
      // the line reads "1 gefunden".
      editor.printLine(VxFormatText(HostText::kFound, static_cast<int>(ids.size() - before)));
      // Unlike "@window" and single picks, "@select" finishes the selection without waiting for
      // Enter.
      return RTNORM;
    }
    if (st.word == "@window") {
      // A window dragged in the drawing: its entities join, the
      // selection goes on.
      const std::size_t before = ids.size();
      if (!readSelect(editor, st.rest, filter, ids)) return RTCAN;
      editor.printLine(VxFormatText(HostText::kFound, static_cast<int>(ids.size() - before)));
      editor.print(HostText::kSelectObjects);
      continue;
    }
    AcDbObjectId found;
    AcGePoint3d point;
    if (readPick(editor, *token, candidates, found, point)) {
      const std::size_t before = ids.size();
      // A miss adds nothing, prints "0 gefunden" and lets the selection go on, whereas acedEntSel
      // ends with RTERROR.
      if (!found.isNull()) addUnique(ids, found);
      editor.printLine(VxFormatText(HostText::kFound, static_cast<int>(ids.size() - before)));
      editor.print(HostText::kSelectObjects);
      continue;
    }
    // Reached by tokens that are no selection and no pick; keywords are not tried here.
    ask.refuse();
  }
}

// acedSSGet keeps the set's number in the first element; a null name reads as 0 instead of being
// dereferenced.
Adesk::Int64 selectionNumber(const ads_name set) { return set ? set[0] : 0; }

}  // namespace

}  // namespace cadhost

using cadhost::currentEditor;
using cadhost::Editor;
using cadhost::Prompt;
namespace HostText = cadhost::HostText;

int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point) {
  Editor* editor = currentEditor();
  if (!editor || !entity || !point) return RTERROR;
  const cadhost::InputRequestScope scope(*editor, cadhost::InputRequest{cadhost::InputRequest::Kind::Entity});
  Prompt ask(*editor, prompt ? prompt : HostText::kSelectObject);
  // Model space only, so a handle from paper space counts as a miss in readPick.
  const std::vector<AcDbObjectId> candidates = cadhost::drawingEntities(editor->host().drawing(), false);
  std::string keyword;
  return ask.answer(
      [&](const std::string& token) {
        AcDbObjectId found;
        AcGePoint3d picked;
        // kNoValue sends the token on to the keywords, so a prompt can offer both a pick and
        // options.
        if (!cadhost::readPick(*editor, token, candidates, found, picked)) return Prompt::kNoValue;
        // A miss ends the call at once instead of asking again; entity and point stay unwritten.
        if (found.isNull()) return RTERROR;
        acdbGetAdsName(entity, found);
        cadhost::setPoint(point, picked);
        return RTNORM;
      },
      RTKWORD, keyword);
}

int acedSSGet(const ACHAR* mode, const void*, const void*, const resbuf* filter, ads_name set) {
  Editor* editor = currentEditor();
  if (!editor || !set) return RTERROR;
  cadhost::EntityFilter entityFilter;
  // Read before any prompt, so an unsupported filter group fails without consuming input.
  if (!entityFilter.read(filter)) return RTERROR;
  std::vector<AcDbObjectId> ids;
  if (!mode) {
    const int rc = cadhost::selectInteractively(*editor, entityFilter, ids);
    if (rc != RTNORM) return rc;
  } else if (std::strcmp(mode, "X") == 0 || std::strcmp(mode, "_X") == 0 || std::strcmp(mode, "x") == 0) {
    // This search asks nothing and covers paper space too, while the interactive selection offers
    // model space.
    ids = cadhost::filtered(cadhost::drawingEntities(editor->host().drawing(), true), entityFilter);
  } else {
    return RTERROR;
  }
  // An empty selection is reported as an error and stores no set, so the caller has nothing to
  // free.
  if (ids.empty()) return RTERROR;
  // The editor holds the list from here on; the caller's name carries just its number, to be given
  // back through acedSSFree.
  set[0] = editor->selections().add(std::move(ids));
  set[1] = 0;
  return RTNORM;
}

int acedSSLength(const ads_name set, Adesk::Int32* length) {
  Editor* editor = currentEditor();
  const std::vector<AcDbObjectId>* ids = editor ? editor->selections().find(cadhost::selectionNumber(set)) : nullptr;
  if (!ids || !length) return RTERROR;
  *length = static_cast<Adesk::Int32>(ids->size());
  return RTNORM;
}

int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity) {
  Editor* editor = currentEditor();
  const std::vector<AcDbObjectId>* ids = editor ? editor->selections().find(cadhost::selectionNumber(set)) : nullptr;
  // Indices start at 0: a set of three accepts 0 to 2.
  if (!ids || !entity || index < 0 || static_cast<std::size_t>(index) >= ids->size()) return RTERROR;
  acdbGetAdsName(entity, (*ids)[static_cast<std::size_t>(index)]);
  return RTNORM;
}

int acedSSFree(const ads_name set) {
  Editor* editor = currentEditor();
  return editor && editor->selections().free(cadhost::selectionNumber(set)) ? RTNORM : RTERROR;
}

// Draws nothing but logs the call, with the points as given: "grdraw 0,0,0 10,0,0 color=1
// highlight=0".
int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight) {
  Editor* editor = currentEditor();
  if (!editor || !from || !to) return RTERROR;
  editor->logGraphics("grdraw " + cadhost::formatPoint({from[0], from[1], from[2]}) + ' ' +
                      cadhost::formatPoint({to[0], to[1], to[2]}) + " color=" + std::to_string(color) +
                      " highlight=" + std::to_string(highlight));
  return RTNORM;
}

int acedRedraw(const ads_name entity, int mode) {
  Editor* editor = currentEditor();
  if (!editor) return RTERROR;
  // A null or all-zero name means the whole drawing; it is logged without touching the highlight
  // flag of any entity.
  if (!entity || (entity[0] == 0 && entity[1] == 0)) {
    editor->logGraphics("redraw all mode=" + std::to_string(mode));
    return RTNORM;
  }
  AcDbObjectId id;
  acdbGetObjectId(id, entity);
  const AcDbObject* object = cadhost::ObjectAccess::find(static_cast<std::uint64_t>(id.asOldId()));
  // The cast is tested first, so isErased is called only on an entity that was found.
  if (!AcDbEntity::cast(object) || object->isErased()) return RTERROR;
  // Mode 3 sets the highlight flag and mode 4 clears it; other modes are only logged.
  if (mode == 3 || mode == 4) cadhost::ObjectAccess::setFlag(*object, cadhost::ObjectAccess::kHighlighted, mode == 3);
  editor->logGraphics("redraw " + cadhost::ObjectAccess::hex(object->handle().value()) +
                      " mode=" + std::to_string(mode));
  return RTNORM;
}
