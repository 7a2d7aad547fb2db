#pragma once
// Named data records in the working drawing: under the manager's name the
// named-objects dictionary holds a plain dictionary, which maps record names
// to Xrecords, each with a result-buffer chain the caller composes. Nothing
// is held open between calls. Failing host statuses are printed with the
// place as context text (AcadPrintErrorStatus).

#include <string>

#include "cadhost/arx/dbmain.h"

class AcDbXRecordManager {
 public:
  explicit AcDbXRecordManager(const char* dictionaryName);
  virtual ~AcDbXRecordManager() = default;

  // Creates (or replaces) the record with a copy of the chain, creating
  // the manager's dictionary when it is missing; the null id when the
  // dictionaries cannot be opened.
  AcDbObjectId Create(const char* name, const resbuf* chain);
  // Removes the entry; false when the manager's dictionary does not exist.
  bool Delete(const char* name);
  bool Delete(AcDbObjectId id);
  // A copy of the record's chain, owned by the caller (acutRelRb); null
  // for a missing record or one that is not an Xrecord.
  resbuf* Get(const char* name) const;
  resbuf* Get(AcDbObjectId id) const;
  // The ids of every entry of the manager's dictionary, in dictionary
  // order (the array is emptied first); false when it does not exist.
  bool Get(AcDbObjectIdArray& ids) const;
  // Prints the title, then each Xrecord as a chain dump headed by its name.
  void DgbPrintf(const char* title) const;

  const std::string& GetDictionaryName() const noexcept { return mName; }

 private:
  std::string mName;
};
