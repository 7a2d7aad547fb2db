// Id and name of an object in the keyword text: the head of every element
// block that describes a domain object.

#include "core/base/VxObject.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

#include <ostream>

int VxObject::Read(VxReaderObject* readerObject) {
  const VxStreamParser sp = readerObject->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  SetId(parser.GetTokenUnsigned());
  sp.Advance();
  // The text lives in the parser's line buffer: copy it before moving on.
  SetName(String(parser.GetTokenString()));
  sp.Advance();
  return 1;
}

std::ostream& VxObject::Write(std::ostream& os) const {
  return os << w4 << GetId() << ' ' << VxQuoted(GetName().chars());
}
