// Lists of texts.

#include "compute/project/VxStringList.h"

#include <memory>

#include "core/base/VxReader.h"

VxStringList::~VxStringList() = default;

VxListnode* VxStringList::AddStr(const String& text) { return Add(new VxListnode(0u, text)); }

VxListnode* VxStringList::AddString(VxReaderObject* reader) {
  const char* text = reader->GetStreamParser().GetParser()->GetTokenString();
  return AddStr(String(text));
}

// The new node is not passed on. The result is 1 whatever the token was, so a wrong token shows
// only in the parser status.
int VxStringList::LnkHdlAddString(void* reader) {
  AddString(static_cast<VxReaderObject*>(reader));
  return 1;
}
