#pragma once
// The editor: the current UCS of the document and the current viewport,
// with the command-line input of acedads.h.
//
// The UCS is kept per document as its UCS-to-world matrix: origin in the
// last column, unit x, y and z axes (right-handed) in the first three.

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acge.h"

class AcDbDatabase;

// The current UCS of the document. eOk; eNoDatabase without a host.
Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucs);
// Makes the matrix the document's UCS. eInvalidInput (and no change) for a
// matrix whose axes are not unit, perpendicular and right-handed.
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucs);
// The UCS of the drawing (the working drawing for null): the document's
// UCS for its drawing, the world for any other. False without a host.
bool acdbUcsMatrix(AcGeMatrix3d& ucs, AcDbDatabase* database = nullptr);

// The current viewport's record. This host keeps no viewport objects: the
// null id (see README).
AcDbObjectId acedGetCurViewportObjectId();

// What a module hears of the editor (acedEditor->addReactor):
// commandWillStart before a command of any module runs, commandEnded after
// it has ended (also when it was cancelled or threw); beginSave before SAVE
// or SAVEAS writes the document's drawing (with the path it writes to),
// then saveComplete with that path when the file is written, or abortSave
// when it cannot be written. A reactor belongs to the module whose code
// added it; one still added after that module's unload message is written
// as "[LEAK] module: editor reactor" and dropped, since its code would run
// after the module has gone.
class AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void commandWillStart(const ACHAR* /*cmdStr*/) {}
  virtual void commandEnded(const ACHAR* /*cmdStr*/) {}
  virtual void beginSave(AcDbDatabase* /*dwg*/, const ACHAR* /*pIntendedName*/) {}
  virtual void saveComplete(AcDbDatabase* /*dwg*/, const ACHAR* /*pActualName*/) {}
  virtual void abortSave(AcDbDatabase* /*dwg*/) {}
};

class AcEditor {
 public:
  // A reactor added twice hears every command once.
  void addReactor(AcEditorReactor* reactor);
  void removeReactor(AcEditorReactor* reactor);
};
// The running host's editor, null without a host.
AcEditor* acedEditorPtr();
#define acedEditor acedEditorPtr()
