/*
 * Reaches the working drawing through the host's services, opens its model space for write and
 * appends new entities through that one open record. Connect sets both fields or leaves both null,
 * and the appending and query methods test them through IsConnected before they use the host. The
 * highlighter and the document lock each keep a flag that records whether the host accepted the
 * request, so a repeated call after a success does nothing and the destructor undoes only what
 * took effect.
 */
#include "cad/common/AcDbConnector.h"

#include "cadhost/arx/acdocman.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbsymtb.h"

AcDbConnector::AcDbConnector(bool connect) {
  if (connect) Connect();
}

AcDbConnector::~AcDbConnector() { Disconnect(); }

bool AcDbConnector::Connect() {
  // Releases the record of an earlier connection first; while it stayed open for write, the host
  // would refuse to open the model space again below.
  Disconnect();
  try {
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    mDatabase = services ? services->workingDatabase() : nullptr;
  } catch (...) {
    mDatabase = nullptr;
    return false;
  }
  if (!mDatabase) return false;
  AcDbBlockTable* table = nullptr;
  if (mDatabase->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table) {
    acedAlert("Failed to get block table!");
    Disconnect();
    return false;
  }
  const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, mModelSpace, AcDb::kForWrite);
  // The record stays open independently of its table, so the table is closed at once, whether or
  // not getAt succeeded.
  table->close();
  if (es != Acad::eOk || !mModelSpace) {
    mModelSpace = nullptr;
    acutPrintf("Failed to get block table record!\n");
    Disconnect();
    return false;
  }
  return true;
}

bool AcDbConnector::Reconnect() {
  Disconnect();
  return Connect();
}

void AcDbConnector::Disconnect() {
  // The database belongs to the host and is only forgotten here; the record was opened by Connect
  // and has to be closed.
  mDatabase = nullptr;
  if (mModelSpace) mModelSpace->close();
  mModelSpace = nullptr;
}

bool AcDbConnector::AppendToModelSpace(AcDbEntity* entity, bool close) {
  AcDbObjectId id;
  return AppendToModelSpace(entity, id, close);
}

bool AcDbConnector::AppendToModelSpace(AcDbEntity* entity, AcDbObjectId& id, bool close) {
  // Cleared before any check, so a failed call cannot leave the caller with an id from an earlier
  // append.
  id = AcDbObjectId::kNull;
  const char* message = "AcDbConnector not connected!";
  if (IsConnected()) {
    if (mModelSpace->appendAcDbEntity(id, entity) == Acad::eOk) {
      if (close) entity->close();
      return true;
    }
    id = AcDbObjectId::kNull;
    message = "AcDbConnector::AppendToModelSpace()\nFailed to append entity!";
  }
  acedAlert(message);
  if (close && entity) {
    entity->erase(true);
    entity->close();
  }
  return false;
}

std::string AcDbConnector::GetFileName() const {
  if (!IsConnected()) return {};
  const ACHAR* name = nullptr;
  // An empty name counts as no name; the document that holds this database is then asked for its
  // own.
  if (mDatabase->getFilename(name) == Acad::eOk && name && *name) return name;
  AcApDocManager* manager = acDocManager;
  AcApDocument* document = manager ? manager->document(mDatabase) : nullptr;
  const ACHAR* fileName = document ? document->fileName() : nullptr;
  return fileName ? fileName : "";
}

AcDbObjectId AcDbConnector::GetCurrentLayer() const {
  return IsConnected() ? mDatabase->clayer() : AcDbObjectId::kNull;
}

namespace {

bool setHighlight(AcDbObjectId id, bool on) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) return false;
  entity->draw();
  if (on)
    entity->highlight(kNullSubent, false);
  else
    entity->unhighlight(kNullSubent, false);
  entity->close();
  return true;
}

}  // namespace

AcDbHighlight::AcDbHighlight(AcDbObjectId entity) : mEntity(entity) { Highlight(); }

AcDbHighlight::~AcDbHighlight() { Unhighlight(); }

void AcDbHighlight::Highlight() {
  if (!mHighlighted) mHighlighted = setHighlight(mEntity, true);
}

void AcDbHighlight::Unhighlight() {
  // The flag falls only when the entity could be opened, so a later call can try again after a
  // failure.
  if (mHighlighted && setHighlight(mEntity, false)) mHighlighted = false;
}

AcDocLockCurrentDocument::AcDocLockCurrentDocument(bool lock) {
  if (lock) Lock();
}

AcDocLockCurrentDocument::~AcDocLockCurrentDocument() { Unlock(); }

bool AcDocLockCurrentDocument::Lock() {
  // A lock already held is not taken twice, so a single Unlock releases it however often Lock was
  // called.
  if (mLocked) return true;
  AcApDocManager* manager = acDocManager;
  mLocked = manager && manager->lockDocument(manager->curDoc(), AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk;
  return mLocked;
}

void AcDocLockCurrentDocument::Unlock() {
  if (!mLocked) return;
  if (AcApDocManager* manager = acDocManager) manager->unlockDocument(manager->curDoc());
  mLocked = false;
}
