/*
 * Copies, reads and writes a plane transformation by leaving the type and coefficients to
 * VxTrafo2d and handling the Id and the name on top of it.
 */
#include "core/model/VxReseauTrafo.h"

#include "core/base/VxReader.h"

VxReseauTrafo& VxReseauTrafo::operator=(const VxReseauTrafo& other) {
  if (this != &other) {
    SetId(other.GetId());
    VxTrafo2d::Set(other);
  }
  return *this;
}

VxReseauTrafo::~VxReseauTrafo() = default;

int VxReseauTrafo::Read(VxReaderObject* reader) {
  VxTrafo2d::Read(reader);
  return 1;
}

int VxReseauTrafo::ReadV50(VxReaderObject* reader) {
  VxTrafo2d::ReadV50(reader);
  const VxStreamParser sp = reader->GetStreamParser();
  // The text lives in the parser's line buffer: copy it before moving on.
  SetName(String(sp.GetParser()->GetTokenString()));
  // Step past the name so that reading goes on at the token after it.
  sp.Advance();
  return 1;
}

std::ostream& VxReseauTrafo::Write(std::ostream& os) const { return VxTrafo2d::Write(os); }
