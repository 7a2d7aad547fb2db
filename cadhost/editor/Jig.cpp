// AcEdJig over the input queue: "@drag" samples run sampler, update and the
// entity's redraw and are logged in the transient graphics log; a click,
// a keyword, Enter or a cancel end the drag.
#include "cadhost/arx/dbjig.h"

#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/db/DumpFormat.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/KeywordList.h"
#include "cadhost/editor/Prompt.h"
#include "cadhost/editor/ScriptText.h"

namespace {

// Keyword answers are kKW1 plus an index, so they have no case of their own and fall to the
// default.
const char* statusName(AcEdJig::DragStatus status) {
  switch (status) {
    case AcEdJig::kNormal: return "normal";
    case AcEdJig::kNoChange: return "nochange";
    case AcEdJig::kCancel: return "cancel";
    case AcEdJig::kOther: return "other";
    case AcEdJig::kNull: return "null";
    default: return "keyword";
  }
}

// "CIRCLE center=… radius=…", the entity's geometry as the dump writes it.
std::string geometryText(const AcDbEntity& entity) {
  const cadhost::EntityCodec* codec = cadhost::findCodec(entity.isA());
  if (!codec) return entity.isA()->name();
  cadhost::DumpLine line(entity.isA()->dxfName());
  codec->write(entity, line);
  return line.str();
}

}  // namespace

AcEdJig::AcEdJig() = default;
AcEdJig::~AcEdJig() = default;

AcEdJig::DragStatus AcEdJig::sampler() { return kNoChange; }

Adesk::Boolean AcEdJig::update() { return false; }

AcDbEntity* AcEdJig::entity() const { return nullptr; }

// Takes tokens until one ends the drag: each "@drag" point runs a sample and goes on, while text
// that fits nothing prints the invalid message and asks again. The point is tried before the
// keywords, and other text is accepted only when mControls allows it.
AcEdJig::DragStatus AcEdJig::drag() {
  cadhost::Editor* editor = cadhost::currentEditor();
  if (!editor) return kCancel;
  const cadhost::KeywordList keywords(mKeywords);
  const std::string what = "jig \"" + mPrompt + "\"";
  const cadhost::InputRequestScope scope(*editor, cadhost::InputRequest{cadhost::InputRequest::Kind::Point});
  editor->print(mPrompt);
  // acquirePoint hands out points only while this is set and a sample exists. Clearing mHasSample
  // keeps a point of an earlier drag from being served. Every way out of the loop is a break, so
  // the flag is reset below.
  mDragging = true;
  mHasSample = false;
  DragStatus result = kCancel;
  for (;;) {
    const std::optional<std::string> token = editor->nextToken(what);
    if (!token || *token == "@esc") {
      editor->printLine(cadhost::HostText::kCancelled);
      break;
    }
    if (token->empty()) {
      result = kNull;
      break;
    }
    const cadhost::ScriptToken st = cadhost::splitScriptToken(*token);
    AcGePoint3d p;
    if (st.word == "@drag" && cadhost::parseTypedPoint(st.rest, p)) {
      // The sampler's status stays local: it decides on the update and goes into the log, but does
      // not end the drag.
      DragStatus sampled = kNoChange;
      if (!sample(*editor, p, "drag", sampled)) break;  // the jig threw: a cancel
      continue;
    }
    if (st.word.empty() && cadhost::parseTypedPoint(*token, p)) {
      // A click on the point last dragged to makes acquirePoint report kNoChange, which a sampler
      // may pass on; the user has still picked, so the drag returns kNormal. If the jig threw,
      // sample has already set result to kCancel.
      if (sample(*editor, p, "click", result)) result = result == kNoChange ? kNormal : result;
      break;
    }
    // The index becomes the status: the first keyword, k = 0, returns kKW1 and the third kKW1 + 2.
    if (const int k = keywords.match(*token); k >= 0) {
      editor->setLastInput(keywords.global(k));
      result = static_cast<DragStatus>(kKW1 + k);
      break;
    }
    if (mControls & kAcceptOtherInputString) {
      editor->setLastInput(*token);
      result = kOther;
      break;
    }
    editor->printLine(cadhost::HostText::kInvalid);
    editor->print(mPrompt);
  }
  mDragging = false;
  return result;
}

// One step of the drag: stores the point in world coordinates for acquirePoint, runs the sampler,
// and updates and draws only on kNormal. The log line is written in the UCS, as the point was
// typed.
bool AcEdJig::sample(cadhost::Editor& editor, const AcGePoint3d& ucsPoint, const char* kind, DragStatus& status) {
  mSample = editor.ucsToWorld(ucsPoint);
  mHasSample = true;
  // Cleared for each sample, so the log shows a base only when this sampler call passed one.
  mHasBase = false;
  std::string line = std::string("jig ") + kind + ' ' + cadhost::formatPoint(ucsPoint);
  try {
    status = sampler();
    line += std::string(" ") + statusName(status);
    if (mHasBase) line += " base=" + cadhost::formatPoint(editor.worldToUcs(mBase));
    if (status == kNormal) {
      update();
      line += " update";
      if (const AcDbEntity* e = entity()) line += " draw " + geometryText(*e);
    }
  } catch (...) {
    // Logs what was reached before the throw, so the failing point still shows in the graphics
    // log.
    editor.logGraphics(line);
    editor.reportException("jig");
    status = kCancel;
    return false;
  }
  editor.logGraphics(line);
  return true;
}

// Meant to be called from sampler. Points 1,1 then 1,1 then 2,2 give kNormal, kNoChange, kNormal,
// and the point is filled in each time. Outside a drag it returns kCancel and leaves the argument
// alone.
AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point) {
  if (!mDragging || !mHasSample) return kCancel;
  point = mSample;
  const bool same = mHasAcquired && mAcquired == mSample;
  mAcquired = mSample;
  mHasAcquired = true;
  return same ? kNoChange : kNormal;
}

// The base does not alter the point; it is kept for the log line that sample writes.
AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint) {
  mBase = basePoint;
  mHasBase = true;
  return acquirePoint(point);
}

AcDbObjectId AcEdJig::append() {
  AcDbEntity* e = entity();
  AcDbDatabase* db = acdbHostApplicationServices() ? acdbHostApplicationServices()->workingDatabase() : nullptr;
  if (!e || !db) return AcDbObjectId::kNull;
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObjectId id;
  const Acad::ErrorStatus es = space->appendAcDbEntity(id, e);
  // Closed before the result is looked at, so a failed append does not leave model space open for
  // write. The entity itself is closed only once the database has taken it.
  space->close();
  if (es != Acad::eOk) return AcDbObjectId::kNull;
  e->close();
  return id;
}
