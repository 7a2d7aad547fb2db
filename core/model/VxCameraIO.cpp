// The two record forms of a camera in the keyword text and the line of the
// bundle engine's camera list.

#include <cmath>
#include <ostream>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxCamera.h"

// The getters look at the current token and Advance moves past it, so the pairs must stay in the
// order in which Write puts the values out.
int VxCamera::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  SetId(parser.GetTokenUnsigned());
  sp.Advance();
  // The sign is dropped: -153.2 and 153.2 both give c = 153.2.
  c = std::fabs(parser.GetTokenNumber());
  sp.Advance();
  xh = parser.GetTokenNumber();
  sp.Advance();
  yh = parser.GetTokenNumber();
  sp.Advance();
  a1 = parser.GetTokenNumber();
  sp.Advance();
  a2 = parser.GetTokenNumber();
  sp.Advance();
  r0 = parser.GetTokenNumber();
  sp.Advance();
  // The text lives in the parser's line buffer: copy it before moving on.
  SetName(String(parser.GetTokenString()));
  sp.Advance();
  // The positional record has no field for rmax, so any earlier value is replaced: r0 = 10 gives
  // 21. With r0 = 0 it becomes 0, and GetInvAdjustExtent then falls back to its default for the
  // mode.
  rmax = r0 * 2.1;
  ClearLastInverse();
  return 1;
}

int VxCamera::ReadFullData(VxReaderObject* reader) {
  // Id and name go through locals that start with the current values, so a block without ID or
  // NAME keeps them.
  unsigned int id = GetId();
  String name = GetName();
  // X0 and Y0 fill the same fields as XH and YH; WriteFullData writes only the latter pair.
  VxReaderObject keywords[] = {
      VxReaderObject("ID", &id),      VxReaderObject("NAME", &name),  VxReaderObject("MD", &mode),
      VxReaderObject("C", &c),        VxReaderObject("CV", &cZori),   VxReaderObject("XH", &xh),
      VxReaderObject("YH", &yh),      VxReaderObject("X0", &xh),      VxReaderObject("Y0", &yh),
      VxReaderObject("XHV", &xhZori), VxReaderObject("YHV", &yhZori), VxReaderObject("A1", &a1),
      VxReaderObject("A2", &a2),      VxReaderObject("A3", &a3),      VxReaderObject("R0", &r0),
      VxReaderObject("RM", &rmax),    VxReaderObject("B1", &b1),      VxReaderObject("B2", &b2),
      VxReaderObject("C1", &c1),      VxReaderObject("C2", &c2),
  };
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();
  SetId(id);
  SetName(name);
  // An explicit RM of 0 counts as not given. Unlike in Read, a nonzero value stays.
  if (rmax == 0.0) rmax = r0 * 2.1;
  return 1;
}

// Neither mode nor rmax is part of this record, so only cameras of mode 0 survive a round trip
// through it.
std::ostream& VxCamera::Write(std::ostream& os) const {
  os << p8 << w4 << GetId();
  for (double v : {c, xh, yh, a1, a2, r0}) os << w12 << v;
  return os << ' ' << VxQuoted(GetName().chars());
}

std::ostream& VxCamera::WriteFullData(std::ostream& os) const {
  os << p8;
  os << Vxendl << s12 << "ID" << w4 << GetId();
  os << Vxendl << s12 << "NAME" << ' ' << VxQuoted(GetName().chars());
  os << Vxendl << s12 << "MD" << w4 << mode;
  // Each keyword here must also be registered in ReadFullData, or its value is lost on reading.
  const struct {
    const char* keyword;
    double value;
  } numbers[] = {
      {"C", c},   {"CV", cZori}, {"XH", xh},   {"YH", yh}, {"XHV", xhZori}, {"YHV", yhZori}, {"A1", a1}, {"A2", a2},
      {"A3", a3}, {"R0", r0},    {"RM", rmax}, {"B1", b1}, {"B2", b2},      {"C1", c1},      {"C2", c2},
  };
  for (const auto& n : numbers) os << Vxendl << s12 << n.keyword << w12 << n.value;
  return os;
}

std::ostream& VxCamera::WriteKavrinFormat(std::ostream& os) const {
  // The engine knows only the own radial model: a CAP camera goes in with
  // its constant and no distortion.
  os << p8 << w4 << GetId() << w12 << std::fabs(c);
  if (mode == VxCameraModeCAP) {
    // Five zeros stand in for xh, yh, a1, a2 and r0, so every line has the same number of columns.
    for (int k = 0; k < 5; ++k) os << w12 << 0;
  } else {
    for (double v : {xh, yh, a1, a2, r0}) os << w12 << v;
  }
  return os;
}
