#pragma once
// VxReseauTrafo: one of the three plane transformations that a photo keeps
// from its réseau measurement (the pre transformation, the main
// transformation and the polynomial inverse): a VxTrafo2d with an Id and a
// Name.
//
// The photo block stores them in two forms: the current one (the
// transformation's own text form) and an older one that numbers the types
// differently and ends with a quoted name. Only the current form is written.
//
// Copies: copy construction (also from a plain VxTrafo2d) takes the type and
// the coefficients only (Id 0, empty name); assignment takes the Id, the type
// and the coefficients and keeps the target's name.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxTrafo2d.h"

class VxReaderObject;

class VxReseauTrafo : public VxTrafo2d, public VxObject, public LinkHdl {
 public:
  // Type none, all coefficients 0, Id 0, empty name.
  VxReseauTrafo() = default;
  VxReseauTrafo(const VxTrafo2d& trafo) : VxTrafo2d(trafo) {}
  VxReseauTrafo(const VxReseauTrafo& other) : VxTrafo2d(other), VxObject(), LinkHdl() {}
  VxReseauTrafo& operator=(const VxReseauTrafo& other);
  ~VxReseauTrafo() override;

  // Does nothing: a réseau transformation keeps its values (use
  // VxTrafo2d::Init to clear them).
  void Init() {}

  // The current form: the type, then its coefficients. Returns 1.
  int Read(VxReaderObject* reader);
  // The older form: the old type code, its coefficients, then the quoted
  // name. Returns 1. A wrong token raises the parser status.
  int ReadV50(VxReaderObject* reader);
  // The current form.
  std::ostream& Write(std::ostream& os) const;
};
