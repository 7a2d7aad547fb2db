#pragma once
// The document manager: this host has one document at a time, the current
// one, with its drawing and file name. Document locks nest and count.

#include "cadhost/arx/dbdatabase.h"

namespace AcAp {
enum DocLockMode {
  kNone = 0x00,
  kAutoWrite = 0x01,
  kNotLocked = 0x02,
  kWrite = 0x04,
  kProtectedAutoWrite = 0x14,
  kRead = 0x20,
  kXWrite = 0x40,
};
}  // namespace AcAp

class AcApDocument {
 public:
  virtual ~AcApDocument() = default;
  // The drawing's file name ("" for a new drawing never saved).
  virtual const ACHAR* fileName() const = 0;
  virtual const ACHAR* docTitle() const = 0;
  virtual AcDbDatabase* database() const = 0;
  // The strongest mode of the locks held ("kNotLocked" without one).
  virtual AcAp::DocLockMode myLockMode() const = 0;
  virtual AcAp::DocLockMode lockMode(bool includeMyLocks = true) const = 0;
};

class AcApDocManager {
 public:
  virtual ~AcApDocManager() = default;
  virtual AcApDocument* curDocument() const = 0;
  AcApDocument* curDoc() const { return curDocument(); }
  virtual AcApDocument* mdiActiveDocument() const = 0;
  // The document whose drawing it is, or null.
  virtual AcApDocument* document(const AcDbDatabase* database) const = 0;
  virtual int documentCount() const = 0;
  // Takes one more lock of the mode; eInvalidInput for a null document,
  // eLockViolation for a document that is not this host's.
  virtual Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode mode = AcAp::kWrite,
                                         const ACHAR* globalCommandName = nullptr,
                                         const ACHAR* localCommandName = nullptr, bool prompt = true) = 0;
  // Gives back the last lock; eLockViolation when none is held.
  virtual Acad::ErrorStatus unlockDocument(AcApDocument* document) = 0;
  // Appends the text to the document's input queue (split at blanks and
  // line ends, each separator ending one token; an escape character is a
  // cancel). When no command runs, the host works through the queue at
  // once; otherwise the running command's prompts take the tokens.
  // eInvalidInput for a null text, eLockViolation for another document.
  virtual Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate = true,
                                                bool wrapUpInactiveDoc = false, bool echoString = true) = 0;
};

// The running host's document manager, null without a host.
AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
