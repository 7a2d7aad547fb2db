#pragma once
// Acad::ErrorStatus: the status every database call returns.
//
// eOk 0, eNotImplementedYet 1, eNotApplicable 2, eInvalidInput 3,
// eKeyNotFound 22 and eNoDatabase 124 carry the values plug-ins rely on.
// The other statuses this host returns are numbered by the host itself, from
// 1001 upward in the order below; compare them by name, never by number.

namespace Acad {
enum ErrorStatus {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eKeyNotFound = 22,
  eNoDatabase = 124,

  eNullObjectId = 1001,      // an open or lookup with the null id
  eNullObjectPointer,        // a null object where one is needed
  eNullEntityPointer,        // a null entity handed to an append
  eUnknownHandle,            // an id that names no object of a live drawing
  eWasErased,                // the object is erased and the call did not ask for erased ones
  eWasOpenForRead,           // a write open while readers hold the object
  eWasOpenForWrite,          // any open while a writer holds the object
  eNotOpenForWrite,          // a change to an object that is not open for write
  eNotOpenForRead,           // close() of an object that is not open
  eAtMaxReaders,             // too many read opens of one object
  eOnLockedLayer,            // a write open of an entity on a locked layer
  eNotThatKindOfClass,       // the object is not of the class the call asked for
  eNotAnEntity,              // an entity open of an object that is not an entity
  eAlreadyInDb,              // the object already belongs to a drawing
  eNotInDatabase,            // the call needs an object that belongs to a drawing
  eWrongDatabase,            // the objects belong to different drawings
  eDuplicateRecordName,      // a symbol table already holds a record of that name
  eRegappIdNotFound,         // extended data for an application that is not registered
  eContainerNotEmpty,        // an extension dictionary that still holds entries
  eLockViolation,            // an unlock without a lock, or a lock of another document
  eFileAccessErr,            // a file that cannot be read
  eCannotScaleNonUniformly,  // a transformation the entity kind cannot follow
  eInvalidXData,             // an extended-data chain in the wrong form
  eDuplicateKey,             // a command group already holds a command of that name
  eGeneralModelingFailure,   // the solid modeller could not carry out an operation
};

// The enumerator's name ("eOk", "eWasErased"), or null for a code that is
// not in the enumeration.
const char* errorStatusName(int code);

// Every status of the enumeration in ascending code order, for status tables.
struct ErrorStatusEntry {
  int code;
  const char* name;
};
const ErrorStatusEntry* errorStatusTable(int& count);
}  // namespace Acad

// The enumerator's name of a status, "Unknown Error" for codes outside it.
const char* acadErrorStatusText(Acad::ErrorStatus status);
