#pragma once
// Scoped access to the host's drawing: the connector that holds the model
// space open for write and appends entities, the highlighter and the
// document lock. Each acquires in its constructor and releases in its
// destructor; nothing here throws into the host.
//
// A connector holds the model space open for write for its whole life, so
// code that needs the model space again drops its connector first.

#include <string>

#include "cadhost/arx/dbmain.h"

class AcDbBlockTableRecord;

class AcDbConnector {
 public:
  // Unconnected; with connect true it connects at once.
  explicit AcDbConnector(bool connect = true);
  virtual ~AcDbConnector();
  AcDbConnector(const AcDbConnector&) = delete;
  AcDbConnector& operator=(const AcDbConnector&) = delete;

  // The working drawing's model space, opened for write. False (with the
  // alert "Failed to get block table!" or the line "Failed to get block
  // table record!") when it cannot be reached; then nothing is held.
  bool Connect();
  bool Reconnect();
  // Closes the model space; both fields become null.
  void Disconnect();
  bool IsConnected() const noexcept { return mDatabase && mModelSpace; }
  AcDbDatabase* GetDatabase() const noexcept { return mDatabase; }
  AcDbBlockTableRecord* GetModelSpace() const noexcept { return mModelSpace; }

  // Appends a new, non-resident entity to the model space. True: the entity
  // belongs to the drawing (and, with close, is closed). False: alerted
  // ("AcDbConnector not connected!" or "AcDbConnector::AppendToModelSpace()
  // \nFailed to append entity!"); with close the entity has been erased
  // and closed (gone), without close the caller still owns it.
  bool AppendToModelSpace(AcDbEntity* entity, bool close = true);
  bool AppendToModelSpace(AcDbEntity* entity, AcDbObjectId& id, bool close = true);

  // The drawing's file name, else the file name of its document; empty
  // when not connected.
  std::string GetFileName() const;
  // The drawing's current layer, the null id when not connected.
  AcDbObjectId GetCurrentLayer() const;

 private:
  AcDbDatabase* mDatabase = nullptr;
  AcDbBlockTableRecord* mModelSpace = nullptr;
};

// Highlights an entity for the object's life.
class AcDbHighlight {
 public:
  explicit AcDbHighlight(AcDbObjectId entity);
  virtual ~AcDbHighlight();
  AcDbHighlight(const AcDbHighlight&) = delete;
  AcDbHighlight& operator=(const AcDbHighlight&) = delete;

  void Highlight();
  void Unhighlight();
  bool IsHighlighted() const noexcept { return mHighlighted; }

 private:
  AcDbObjectId mEntity;
  bool mHighlighted = false;
};

// A write lock of the current document for the object's life; modeless
// dialogs and tool-bar actions that change the drawing outside a command
// hold one.
class AcDocLockCurrentDocument {
 public:
  explicit AcDocLockCurrentDocument(bool lock = true);
  virtual ~AcDocLockCurrentDocument();
  AcDocLockCurrentDocument(const AcDocLockCurrentDocument&) = delete;
  AcDocLockCurrentDocument& operator=(const AcDocLockCurrentDocument&) = delete;

  bool Lock();
  void Unlock();
  bool IsLocked() const noexcept { return mLocked; }

 private:
  bool mLocked = false;
};
