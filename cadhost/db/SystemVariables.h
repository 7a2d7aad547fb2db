#pragma once
// The system variables behind acedGetVar and acedSetVar.
//
// Drawing variables live in the working drawing: CLAYER (text, the current
// layer's name; setting it needs a layer that exists and is not frozen) and
// TEXTSIZE (real, > 0). Host variables live in the host: CVPORT (short, the
// current viewport, 2 for model space; >= 1) and ERRNO (short, the error
// number of the last failed call, 0 at start). Names compare without case.

#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/adsdef.h"

class AcDbDatabase;

namespace cadhost {

class SystemVariables {
 public:
  // RTNORM with the value in out (a string is malloc'ed for the caller),
  // or RTERROR for an unknown name or without a drawing.
  int get(std::string_view name, resbuf& out, const AcDbDatabase* drawing) const;
  // RTNORM, or RTERROR for an unknown name, a value of another type or
  // one the variable refuses.
  int set(std::string_view name, const resbuf& value, AcDbDatabase* drawing);
  // The names of the drawing variables in alphabetical order.
  static std::vector<std::string> drawingVariableNames();

  void setErrno(short value) noexcept { mErrno = value; }

 private:
  short mErrno = 0;
  short mCvport = 2;
};

}  // namespace cadhost
