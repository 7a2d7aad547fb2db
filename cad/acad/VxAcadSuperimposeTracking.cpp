// The tracking of the superimposition: the database reactor that follows
// the drawing, the editor reactor that suspends it during saves, and the
// announcement of one change per command of the plug-in.
#include <memory>

#include "cad/acad/VxAcadSuperimposition.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcDbConnector.h"
#include "gui/cad/VxCadSuperimposition.h"

namespace vexaacad {

namespace {

// Made on the first start of the tracking; removed and deleted when the
// module unloads.
std::unique_ptr<VxSuperImposeEditorReactor>& EditorReactorHolder() {
  static std::unique_ptr<VxSuperImposeEditorReactor> reactor;
  return reactor;
}

// The plug-in's commands running now, and whether a tracked change waits to
// be announced at the end of the outermost one.
int g_CommandDepth = 0;
bool g_ChangePending = false;

// One tracked change: inside a command of the plug-in without announcing
// it (the command's end announces once), otherwise as the list announces.
template <class Change>
void Track(Change change) {
  if (SuperimpositionSuspended()) return;
  if (g_CommandDepth == 0) {
    change();
    return;
  }
  VxCadSuperimpDrawItemList& list = *VxCadSuperimpDrawItemListSingleton::Instance();
  list.SetNotify(false);
  change();
  list.SetNotify(true);
  g_ChangePending = true;
}

}  // namespace

bool& SuperimpositionSuspended() {
  static bool suspended = false;
  return suspended;
}

// ---- database reactor ----

void VxSuperImposeAcDbDataBaseReactor::objectAppended(const AcDbDatabase*, const AcDbObject* dbObj) {
  if (const AcDbEntity* entity = AcDbEntity::cast(dbObj)) Track([entity] { AddEntityToSuperimposition(entity); });
}

void VxSuperImposeAcDbDataBaseReactor::objectUnAppended(const AcDbDatabase*, const AcDbObject*) {}

void VxSuperImposeAcDbDataBaseReactor::objectReAppended(const AcDbDatabase*, const AcDbObject* dbObj) {
  if (const AcDbEntity* entity = AcDbEntity::cast(dbObj)) Track([entity] { AddEntityToSuperimposition(entity); });
}

void VxSuperImposeAcDbDataBaseReactor::objectOpenedForModify(const AcDbDatabase*, const AcDbObject*) {}

void VxSuperImposeAcDbDataBaseReactor::objectModified(const AcDbDatabase*, const AcDbObject* dbObj) {
  if (const AcDbEntity* entity = AcDbEntity::cast(dbObj))
    Track([entity] {
      RemoveEntityFromSuperimposition(entity);
      // An erased entity changed in place stays off the photos.
      if (!entity->isErased()) AddEntityToSuperimposition(entity);
    });
}

void VxSuperImposeAcDbDataBaseReactor::objectErased(const AcDbDatabase*, const AcDbObject* dbObj, bool) {
  if (const AcDbEntity* entity = AcDbEntity::cast(dbObj)) Track([entity] { RemoveEntityFromSuperimposition(entity); });
}

void VxSuperImposeAcDbDataBaseReactor::goodbye(const AcDbDatabase* dwg) {
  if (VxAcadGlobals* globals = Globals()) globals->tracking.ForgetDrawing(dwg);
}

// ---- editor reactor ----

void VxSuperImposeEditorReactor::beginSave(AcDbDatabase*, const ACHAR*) { SuperimpositionSuspended() = true; }

void VxSuperImposeEditorReactor::saveComplete(AcDbDatabase*, const ACHAR*) { SuperimpositionSuspended() = false; }

// A save that failed ends the suspension as a finished one does.
void VxSuperImposeEditorReactor::abortSave(AcDbDatabase*) { SuperimpositionSuspended() = false; }

// ---- the instance ----

VxSuperImposeInstance::~VxSuperImposeInstance() {
  // Both reactors go, whatever the state: their code leaves with the module.
  if (m_pDatabase) m_pDatabase->removeReactor(&m_DatabaseReactor);
  m_pDatabase = nullptr;
  m_bTracking = false;
  if (std::unique_ptr<VxSuperImposeEditorReactor>& reactor = EditorReactorHolder()) {
    if (AcEditor* editor = acedEditor) editor->removeReactor(reactor.get());
    reactor.reset();
  }
  SuperimpositionSuspended() = false;
}

void VxSuperImposeInstance::StartTracking() {
  AcDbConnector connector;
  if (!connector.IsConnected()) return;
  AcDbDatabase* drawing = connector.GetDatabase();
  // One drawing at a time.
  if (m_pDatabase && m_pDatabase != drawing) m_pDatabase->removeReactor(&m_DatabaseReactor);
  drawing->addReactor(&m_DatabaseReactor);
  m_pDatabase = drawing;
  m_bTracking = true;
  m_bAttached = true;
  std::unique_ptr<VxSuperImposeEditorReactor>& reactor = EditorReactorHolder();
  if (!reactor) reactor = std::make_unique<VxSuperImposeEditorReactor>();
  if (AcEditor* editor = acedEditor) editor->addReactor(reactor.get());
}

void VxSuperImposeInstance::StopTracking() {
  if (m_bAttached && m_pDatabase) {
    m_pDatabase->removeReactor(&m_DatabaseReactor);
    m_pDatabase = nullptr;
  }
  m_bTracking = false;
}

void VxSuperImposeInstance::ForgetDrawing(const AcDbDatabase* drawing) noexcept {
  if (drawing == m_pDatabase) m_pDatabase = nullptr;
}

VxSuperImposeEditorReactor* VxSuperImposeInstance::EditorReactor() { return EditorReactorHolder().get(); }

// ---- the plug-in's commands ----

VxSuperimpositionCommandScope::VxSuperimpositionCommandScope() { ++g_CommandDepth; }

VxSuperimpositionCommandScope::~VxSuperimpositionCommandScope() {
  if (--g_CommandDepth > 0 || !g_ChangePending) return;
  g_ChangePending = false;
  VxCadSuperimpDrawItemListSingleton::Instance()->NotifyChanged(nullptr, nullptr);
}

}  // namespace vexaacad
