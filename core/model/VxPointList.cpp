#include "core/model/VxPointList.h"

#include <cassert>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPointIdIndex.h"

VxPointList::VxPointList(const Mask& mask)
    : TVxListHeader<VxPoint>(), TVxFormatTable<eVxPointRWMask>(mask), LinkHdl() {}

VxPointList::VxPointList(const String& fileName, const Mask& mask) : VxPointList(mask) {
  ReadFile(fileName.chars(), mask);
}

VxPointList::VxPointList(const VxPointList& other)
    : TVxListHeader<VxPoint>(other), TVxFormatTable<eVxPointRWMask>(other), LinkHdl() {}

VxPointList& VxPointList::operator=(const VxPointList& other) {
  if (this != &other) {
    TVxListHeader<VxPoint>::operator=(other);
    SetTable(other);
  }
  return *this;
}

VxPointList::~VxPointList() = default;

VxPointList::Mask& VxPointList::SetMask(const Mask& mask) {
  SetTable(mask);
  return *this;
}

int VxPointList::Read(VxReaderObject* reader, BadRow badRow) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  return ReadRows(*sp.GetParser(), *sp.GetStream(), reader->GetReader(), badRow);
}

int VxPointList::Read(VxParser& parser, std::istream& is) { return ReadRows(parser, is, nullptr, BadRow::Raised); }

namespace {

// A row that cannot be read is refused: the rest of its line is passed over
// and the token after it is made current. The pass stops early at the "}"
// that closes the list's block (blockDepth open blocks, the list's own
// included), which is then current, so that a block written on one line
// still ends there. The tokens passed over are cut as usual, so quoted text
// is taken whole, a block opened in the passed-over part is passed over up
// to its own "}" (also across lines), and their errors are not recorded. A
// later line whose first token cannot be read is refused in turn. False when
// the row cannot be refused: without a reader to record it, at the end of
// the input or after a failed stream.
bool RefuseRow(VxParser& parser, std::istream& is, const VxParserStatus& status, VxReader* reader, int blockDepth) {
  if (!reader || !reader->RefuseRecord(status)) return false;
  parser.SkipNextParse(false);
  int line = parser.GetStatus().GetLine();
  for (;;) {
    try {
      parser.Advance(is);
    } catch (const VxParserStatus& next) {
      if (next.IsInputFailure()) throw;
      if (next.GetLine() != line && parser.GetOpenBlockCount() <= blockDepth) {
        if (!reader->RefuseRecord(next)) throw;
        line = next.GetLine();
      }
      continue;
    }
    const eVxTokentype type = parser.GetToken().GetType();
    const int depth = parser.GetOpenBlockCount();
    if (type == VxTokenEOF) return true;
    if (type == VxTokenBlockEnd) {
      if (depth < blockDepth) return true;  // the list's own "}"
      continue;
    }
    const bool listLevel = depth - (type == VxTokenBlockBegin ? 1 : 0) <= blockDepth;
    if (listLevel && parser.GetStatus().GetLine() != line) return true;
  }
}

}  // namespace

int VxPointList::ReadRows(VxParser& parser, std::istream& is, VxReader* reader, BadRow badRow) {
  const Mask mask(GetMask());
  bool takesTokens = false;
  for (int i = 0; i < mask.Size(); ++i) takesTokens = takesTokens || VxPoint::ColumnTakesToken(mask[i]);
  if (!takesTokens) {
    // Nothing can be read, and appending empty points would never end.
    if (parser.GetToken().GetType() == VxTokenBlockEnd) return 1;
    VxParserStatus status = parser.GetStatus();
    status.SetStatus(ParserErrorNotSpecifiedToken);
    throw status;
  }
  // The current token is the first one of the first row, also when it
  // has been kept for the next advance. The list's block is open while
  // blockDepth blocks are (a "{" that is current already counts).
  const int blockDepth = parser.GetOpenBlockCount() - (parser.GetToken().GetType() == VxTokenBlockBegin ? 1 : 0);
  parser.SkipNextParse(false);
  for (;;) {
    auto point = std::make_unique<VxPoint>();
    const int tokensBefore = parser.GetStatus().GetTokenCount();
    try {
      // The row's last token stays current: an error in the advance
      // after it belongs to the next row.
      point->Read(parser, is, mask, false);
    } catch (const VxParserStatus& status) {
      if (parser.GetToken().GetType() == VxTokenBlockEnd) {
        // The block ends. A row that took tokens before it is cut
        // short: the half point is dropped and reported.
        if (parser.GetStatus().GetTokenCount() != tokensBefore && reader) reader->AddReaderError(status);
        return 1;
      }
      if (badRow == BadRow::Raised || !RefuseRow(parser, is, status, reader, blockDepth)) throw;
      continue;
    }
    Add(point.release());
    try {
      parser.Advance(is);
    } catch (const VxParserStatus& status) {
      if (badRow == BadRow::Raised || !RefuseRow(parser, is, status, reader, blockDepth)) throw;
    }
  }
}

std::ostream& VxPointList::Write(std::ostream& os) const { return Write(os, GetMask()); }

std::ostream& VxPointList::Write(std::ostream& os, const Mask& mask) const {
  bool first = true;
  for (const VxPoint* p = First(); p; p = p->Next()) {
    if (!CanWrite(*p, mask)) continue;
    if (!first) os << Vxendl;
    first = false;
    p->Write(os, mask);
  }
  return os;
}

bool VxPointList::CanWrite(const VxPoint& p, const Mask& mask) {
  for (int i = 0; i < mask.Size(); ++i) {
    const eVxPointRWMask code = mask[i];
    if ((code == VxRWX && !std::isfinite(p.X)) || (code == VxRWY && !std::isfinite(p.Y)) ||
        (code == VxRWZ && !std::isfinite(p.Z))) {
      VxApplicationLogger::Log(2, "Point %u (photo %u) not saved: its coordinates are not finite numbers", p.GetId(),
                               p.PhotoId);
      return false;
    }
  }
  return true;
}

VxPoint* VxPointList::Find(unsigned int id, unsigned int photoId, VxPoint* start) const {
  auto matches = [id, photoId](const VxPoint* p) {
    return p->GetId() == id && (photoId == 0 || p->PhotoId == photoId);
  };
  if (!start) {
    for (VxPoint* p = First(); p; p = p->Next())
      if (matches(p)) return p;
    return nullptr;
  }
  assert(Exist(start));
  for (VxPoint* p = start; p; p = p->Next())
    if (matches(p)) return p;
  for (VxPoint* p = start; p; p = p->Previous())
    if (matches(p)) return p;
  return nullptr;
}

void VxPointList::DbgPrintf(const char* caption) const {
  if (!VxIsDebugOutputActive()) return;
  if (caption && *caption) dbgprintf("%s", caption);
  for (const VxPoint* p = First(); p; p = p->Next())
    dbgprintf("%u %s %.4f %.4f %.4f %.4f %.4f %.4f", p->GetId(), p->GetName().chars(), p->X, p->Y, p->Z, p->Dx, p->Dy,
              p->Dz);
}

void VxPointList::DbgPrintfId(const char* /*caption*/) const {}

VxPoint* VxPointList::FindInSortedList(unsigned int id) const {
  for (VxPoint* p = First(); p; p = p->Next()) {
    if (p->GetId() == id) return p;
    if (p->GetId() > id) return nullptr;
  }
  return nullptr;
}

VxPoint* VxPointList::FindNearest(const VxPoint& p, double* distance) const {
  VxPoint* kept = nullptr;
  double best = 0;
  for (VxPoint* q = First(); q; q = q->Next()) {
    const double d = q->DistanceSq(p);
    // Strictly nearer replaces; a NaN distance loses against any number.
    if (!kept || d < best || (std::isnan(best) && !std::isnan(d))) {
      kept = q;
      best = d;
    }
  }
  if (kept && distance) *distance = std::sqrt(best);
  return kept;
}

bool VxPointList::HasControlPoints() const {
  for (const VxPoint* p = First(); p; p = p->Next())
    if (p->ControlFlags != 0) return true;
  return false;
}

bool VxPointList::AssertDoubleId() const {
  std::set<unsigned int> seen;
  bool unique = true;
  for (const VxPoint* p = First(); p; p = p->Next())
    if (!seen.insert(p->GetId()).second) {
      dbgprintf("VxPointList::AssertDoubleId: id %u occurs more than once\n", p->GetId());
      unique = false;
    }
  return unique;
}

void VxPointList::RemoveControlInformation() {
  for (VxPoint* p = First(); p; p = p->Next()) p->ControlFlags = 0;
  NotifyChanged(nullptr, nullptr);
}

int FindCommonVxPointById(const VxPointList& a, const VxPointList& b, VxPointList* out) {
  if (!out) return 0;
  const VxPointIdIndex index(b);
  // Collected first, so that out may be a or b itself.
  std::vector<const VxPoint*> common;
  for (const VxPoint* p = a.First(); p; p = p->Next())
    if (index.Find(p->GetId())) common.push_back(p);
  for (const VxPoint* p : common) out->Add(*p);
  return static_cast<int>(common.size());
}

int MergeCooCoo2(VxPointList& coo, VxPointList& coo2) {
  if (coo2.IsEmpty()) return 0;
  const VxPointIdIndex index(coo);
  int count = 0;
  for (const VxPoint* extra = coo2.First(); extra; extra = extra->Next()) {
    VxPoint* p = index.Find(extra->GetId());
    if (!p) continue;
    if (p != extra) {
      p->SetName(extra->GetName());
      p->ClearFlag(~0);
      p->SetFlag(extra->GetFlag());
      p->Dx = extra->Dx;
      p->Dy = extra->Dy;
      p->Dz = extra->Dz;
      p->Redu1 = extra->Redu1;
      p->Redu2 = extra->Redu2;
      p->Redu3 = extra->Redu3;
      p->DirX = extra->DirX;
      p->DirY = extra->DirY;
      p->DirZ = extra->DirZ;
      p->NImo = extra->NImo;
      p->Color = extra->Color;
    }
    ++count;
  }
  return count;
}
