#pragma once
// A list of texts, each held as the Name of a node with id 0. The project
// keeps its réseau search folders in one.

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"

class VxReaderObject;

class VxStringList : public TVxListHeader<VxListnode>, public LinkHdl {
 public:
  VxStringList() = default;
  // Copies the nodes.
  VxStringList(const VxStringList& other) = default;
  VxStringList& operator=(const VxStringList& other) = default;
  ~VxStringList() override;

  // Appends a node named text (id 0) and returns it.
  VxListnode* AddStr(const String& text);
  // Keyword handler of RESEAUPATH: appends the text of the reader's current
  // string token unchanged (no case change, no duplicate test). A token
  // that is not a string raises the parser status.
  VxListnode* AddString(VxReaderObject* reader);
  // Handler form of AddString for a Link; returns 1.
  int LnkHdlAddString(void* reader);
};
