// Definition lines and their constraints for a plane rectification.

#include "core/model/VxVxspParallelDef.h"

#include <memory>
#include <ostream>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxLine3d.h"
#include "core/model/VxPointList.h"

// ---------------------------------------------------------------- lines

VxVxspDefLine::VxVxspDefLine(unsigned int p1, unsigned int p2) : pointId1(p1), pointId2(p2) {}

// The flags and the list node start fresh; the assignment then brings over the VxObject part and
// the line's own fields.
VxVxspDefLine::VxVxspDefLine(const VxVxspDefLine& other) : VxFlag(), VxListnode() { *this = other; }

VxVxspDefLine::VxVxspDefLine(VxReaderObject* reader) { Read(reader); }

// Calls the operator of VxObject and not that of VxListnode, so the target takes over no list
// links from the other line. The flags are not assigned either.
VxVxspDefLine& VxVxspDefLine::operator=(const VxVxspDefLine& other) {
  if (this == &other) return *this;
  VxObject::operator=(other);
  pointId1 = other.pointId1;
  pointId2 = other.pointId2;
  length = other.length;
  xAxis = other.xAxis;
  residual = other.residual;
  reserved2 = other.reserved2;
  return *this;
}

// Takes the id, both point ids, xAxis and the length, in the order in which Write puts them. Each
// value must be fetched before Advance, which moves the parser to the next token. residual and
// reserved2 are not part of the text and keep their values.
int VxVxspDefLine::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  SetId(parser.GetTokenUnsigned());
  sp.Advance();
  pointId1 = parser.GetTokenUnsigned();
  sp.Advance();
  pointId2 = parser.GetTokenUnsigned();
  sp.Advance();
  xAxis = parser.GetTokenInt();
  sp.Advance();
  length = parser.GetTokenNumber();
  sp.Advance();
  return 1;
}

// The order of the fields must stay the same as in Read. The explicit blanks keep neighbouring
// numbers apart even when one fills its column.
std::ostream& VxVxspDefLine::Write(std::ostream& os) const {
  return os << w8 << GetId() << " " << w8 << pointId1 << " " << w8 << pointId2 << " " << w8 << xAxis << " " << w8
            << length;
}

// ---------------------------------------------------------------- constraints

VxVxspDefLineConstraint::VxVxspDefLineConstraint(unsigned int l1, unsigned int l2, ConstraintType t, double v)
    : lineId1(l1), lineId2(l2), constraint(t), value(v) {}

// Only the two line ids, the type and the value are taken; the constraint's own id and the flags
// start at their defaults. The assignment below likewise leaves the target's id alone.
VxVxspDefLineConstraint::VxVxspDefLineConstraint(const VxVxspDefLineConstraint& other)
    : VxFlag(),
      VxListnode(),
      lineId1(other.lineId1),
      lineId2(other.lineId2),
      constraint(other.constraint),
      value(other.value) {}

VxVxspDefLineConstraint::VxVxspDefLineConstraint(VxReaderObject* reader) { Read(reader); }

VxVxspDefLineConstraint& VxVxspDefLineConstraint::operator=(const VxVxspDefLineConstraint& other) {
  lineId1 = other.lineId1;
  lineId2 = other.lineId2;
  constraint = other.constraint;
  value = other.value;
  return *this;
}

// Unlike a line, a constraint has no id of its own in the text, so the first token is already the
// first line's id.
int VxVxspDefLineConstraint::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  lineId1 = parser.GetTokenUnsigned();
  sp.Advance();
  lineId2 = parser.GetTokenUnsigned();
  sp.Advance();
  constraint = static_cast<ConstraintType>(parser.GetTokenInt());
  sp.Advance();
  value = parser.GetTokenNumber();
  sp.Advance();
  return 1;
}

// The type is stored as its enum number, so renumbering ConstraintType would change the meaning of
// existing files.
std::ostream& VxVxspDefLineConstraint::Write(std::ostream& os) const {
  return os << w8 << lineId1 << " " << w8 << lineId2 << " " << w8 << static_cast<int>(constraint) << " " << w8 << value;
}

// German text for display. A type without a text gives an empty string and not null, so callers
// can print the result directly.
const char* VxVxspConstraintText(VxVxspDefLineConstraint::ConstraintType t) {
  switch (t) {
    case VxVxspDefLineConstraint::Parallel: return "Die Linien sind parallel";
    case VxVxspDefLineConstraint::Perpendicular: return "Die Linien stehen senkrecht aufeinander";
    case VxVxspDefLineConstraint::EqualLength: return "Die Linien sind gleich lang";
    default: return "";
  }
}

// ---------------------------------------------------------------- lists

// The element is added only when it was read whole: a wrong token leaves
// through the parser status and the half-read element is released.
VxVxspDefLine* VxVxspDefLineList::AddObject(VxReaderObject* reader) {
  auto line = std::make_unique<VxVxspDefLine>(reader);
  return Add(line.release());
}

// The argument arrives untyped, so whoever calls the link must pass a VxReaderObject pointer.
int VxVxspDefLineList::LnkAddObject(void* reader) {
  AddObject(static_cast<VxReaderObject*>(reader));
  return 1;
}

// As for the lines, the list takes over the element only after its constructor has read it.
VxVxspDefLineConstraint* VxVxspDefLineConstraintList::AddObject(VxReaderObject* reader) {
  auto c = std::make_unique<VxVxspDefLineConstraint>(reader);
  return Add(c.release());
}

int VxVxspDefLineConstraintList::LnkAddObject(void* reader) {
  AddObject(static_cast<VxReaderObject*>(reader));
  return 1;
}

// ---------------------------------------------------------------- definition

VxVxspParallelDef::VxVxspParallelDef(VxPointList* list) : pointList(list) {}

VxVxspParallelDef::VxVxspParallelDef(const VxVxspParallelDef& other) : LinkHdl() { *this = other; }

// The point list is shared by pointer and not copied: both definitions then refer to the same
// points, and the list has to outlive them. The self-assignment test is essential, because Clear
// would destroy the very elements that are to be copied.
VxVxspParallelDef& VxVxspParallelDef::operator=(const VxVxspParallelDef& other) {
  if (this == &other) return *this;
  Clear();
  pointList = other.pointList;
  other.defLines.CopyTo(&defLines);
  other.constraints.CopyTo(&constraints);
  return *this;
}

VxVxspParallelDef::~VxVxspParallelDef() = default;

// The point list pointer stays, so the definition can be filled again for the same points.
void VxVxspParallelDef::Clear() {
  defLines.Destroy();
  constraints.Destroy();
}

// Both points are looked up before anything is written, so a and b keep their old values when the
// result is false.
bool VxVxspParallelDef::GetLine(VxPoint& a, VxPoint& b, const VxVxspDefLine* line) const {
  if (!line || !pointList) return false;
  const VxPoint* p1 = pointList->Find(line->pointId1, 0);
  const VxPoint* p2 = pointList->Find(line->pointId2, 0);
  if (!p1 || !p2) return false;
  a = *p1;
  b = *p2;
  return true;
}

// Fails for the same reasons as the point version: a null line, no point list or a point that is
// gone. The output line is then left as it was.
bool VxVxspParallelDef::GetLine(VxLine3d& out, const VxVxspDefLine* line) const {
  VxPoint a, b;
  if (!GetLine(a, b, line)) return false;
  out.setStart(VxPoint3d(a.X, a.Y, a.Z));
  out.setEnd(VxPoint3d(b.X, b.Y, b.Z), true);
  return true;
}

// Each line is reduced to one point by the % operator of its two end points; a stands for the
// first line and b for the second. A line id that is not found needs no test of its own, because
// GetLine refuses a null line. a and b are written only when both lines were resolved.
bool VxVxspParallelDef::GetConstraintLine(VxPoint& a, VxPoint& b, const VxVxspDefLineConstraint* c) const {
  if (!c) return false;
  VxPoint a1, a2, b1, b2;
  if (!GetLine(a1, a2, defLines.Find(c->lineId1))) return false;
  if (!GetLine(b1, b2, defLines.Find(c->lineId2))) return false;
  a = a1 % a2;
  b = b1 % b2;
  return true;
}

// The flag chooses between the HasBothId and HasEitherId tests. The code that creates lines passes
// true to detect duplicates, and the search stops at the first hit.
bool VxVxspParallelDef::HasDefLineFromBikos(unsigned int p1, unsigned int p2, bool both) const {
  for (const VxVxspDefLine* l = defLines.First(); l; l = l->Next())
    if (both ? l->HasBothId(p1, p2) : l->HasEitherId(p1, p2)) return true;
  return false;
}

// Uses the HasEitherId test, while MakeDefLineFromLastTwoBikos uses HasBothId, so this answer does
// not tell whether that call would make a line. With fewer than two points the result is false.
bool VxVxspParallelDef::HasDefLineWithLastBikos() const {
  if (!pointList || !pointList->Last() || !pointList->Last()->Previous()) return false;
  const VxPoint* last = pointList->Last();
  return HasDefLineFromBikos(last->Previous()->GetId(), last->GetId(), false);
}

// The list pointer is tested first because the lookups go through it. Equal ids are refused, so 5
// and 5 never make a line.
bool VxVxspParallelDef::IsDefLineValid(unsigned int p1, unsigned int p2) const {
  return pointList && p1 != p2 && pointList->Find(p1, 0) && pointList->Find(p2, 0) &&
         !HasDefLineFromBikos(p1, p2, true);
}

// Null means that the pair was refused. The free id is taken before Add, while the new line is not
// yet in the list. The list owns the line, so the caller must not delete the result.
VxVxspDefLine* VxVxspParallelDef::MakeDefLine(unsigned int p1, unsigned int p2) {
  if (!IsDefLineValid(p1, p2)) return nullptr;
  const unsigned int id = defLines.GetFreeId(0);
  VxVxspDefLine* line = defLines.Add(new VxVxspDefLine(p1, p2));
  line->SetId(id);
  return line;
}

// The ids come from two neighbouring elements of the point list, so their existence needs no check
// and only the duplicate test remains. The older point becomes the first end of the line.
VxVxspDefLine* VxVxspParallelDef::MakeDefLineFromLastTwoBikos() {
  if (!pointList || !pointList->Last() || !pointList->Last()->Previous()) return nullptr;
  const unsigned int last = pointList->Last()->GetId();
  const unsigned int pred = pointList->Last()->Previous()->GetId();
  if (HasDefLineFromBikos(pred, last, true)) return nullptr;
  const unsigned int id = defLines.GetFreeId(0);
  VxVxspDefLine* line = defLines.Add(new VxVxspDefLine(pred, last));
  line->SetId(id);
  return line;
}

// One and the same constraint must match both the lines and the type. Two lines can therefore
// carry several constraints of different types: Parallel between 1 and 2 does not block
// EqualLength between them.
bool VxVxspParallelDef::HasConstraintDef(unsigned int l1, unsigned int l2, bool both, ConstraintType t) const {
  for (const VxVxspDefLineConstraint* c = constraints.First(); c; c = c->Next())
    if ((both ? c->HasBothId(l1, l2) : c->HasEitherId(l1, l2)) && c->IsConstraint(t)) return true;
  return false;
}

// Asks with the HasEitherId test, whereas making a constraint from the same two lines asks with
// HasBothId.
bool VxVxspParallelDef::HasConstraintDefFromLastTwoLines(ConstraintType t) const {
  const VxVxspDefLine* last = defLines.Last();
  if (!last || !last->Previous()) return false;
  return HasConstraintDef(last->Previous()->GetId(), last->GetId(), false, t);
}

bool VxVxspParallelDef::IsConstraintDefValid(unsigned int l1, unsigned int l2, ConstraintType t) const {
  return l1 != l2 && defLines.Find(l1) && defLines.Find(l2) && !HasConstraintDef(l1, l2, true, t);
}

// Adds without any check, so callers must rule out duplicates and missing lines first. The value
// of a constraint made here is 0.
VxVxspDefLineConstraint* VxVxspParallelDef::AppendConstraint(unsigned int l1, unsigned int l2, ConstraintType t) {
  const unsigned int id = constraints.GetFreeId(0);
  VxVxspDefLineConstraint* c = constraints.Add(new VxVxspDefLineConstraint(l1, l2, t, 0.0));
  c->SetId(id);
  return c;
}

VxVxspDefLineConstraint* VxVxspParallelDef::MakeConstraintDef(unsigned int l1, unsigned int l2, ConstraintType t) {
  if (!IsConstraintDefValid(l1, l2, t)) return nullptr;
  return AppendConstraint(l1, l2, t);
}

// Both lines are taken from the list itself, so only the duplicate test is needed before
// appending. Null means fewer than two lines or a constraint of this type that is already there.
VxVxspDefLineConstraint* VxVxspParallelDef::MakeConstraintDefFromLastTwoDefLines(ConstraintType t) {
  const VxVxspDefLine* last = defLines.Last();
  if (!last || !last->Previous()) return nullptr;
  const unsigned int pred = last->Previous()->GetId();
  if (HasConstraintDef(pred, last->GetId(), true, t)) return nullptr;
  return AppendConstraint(pred, last->GetId(), t);
}

// Crosses the lines of two parallel pairs: with 1-2 and 3-4 parallel it asks for 1-3, 1-4, 2-3 and
// 2-4 as perpendicular. MakeConstraintDef skips pairs that already exist or are not valid, and its
// results are not looked at. True therefore means that the last two constraints were parallel, not
// that something was added.
bool VxVxspParallelDef::MakeLastTwoParallelConstraintsPerpendicular() {
  const VxVxspDefLineConstraint* last = constraints.Last();
  if (!last || !last->Previous()) return false;
  const VxVxspDefLineConstraint* pred = last->Previous();
  if (!last->IsParallel() || !pred->IsParallel()) return false;
  // Copy the numbers first: the list grows while the pairs are made.
  const unsigned int p1 = pred->lineId1, p2 = pred->lineId2;
  const unsigned int q1 = last->lineId1, q2 = last->lineId2;
  MakeConstraintDef(p1, q1, VxVxspDefLineConstraint::Perpendicular);
  MakeConstraintDef(p1, q2, VxVxspDefLineConstraint::Perpendicular);
  MakeConstraintDef(p2, q1, VxVxspDefLineConstraint::Perpendicular);
  MakeConstraintDef(p2, q2, VxVxspDefLineConstraint::Perpendicular);
  return true;
}

bool VxVxspParallelDef::HasXAxisDef() const {
  for (const VxVxspDefLine* l = defLines.First(); l; l = l->Next())
    if (l->xAxis != 0) return true;
  return false;
}

void VxVxspParallelDef::CheckAndRepair() {
  if (!pointList) return;
  for (VxVxspDefLine* l = defLines.First(); l;) {
    // Take the successor first, since the element may be deleted before the loop moves on.
    VxVxspDefLine* next = l->Next();
    if (!pointList->Find(l->pointId1, 0) || !pointList->Find(l->pointId2, 0)) delete defLines.Subtract(l);
    l = next;
  }
  for (VxVxspDefLineConstraint* c = constraints.First(); c;) {
    VxVxspDefLineConstraint* next = c->Next();
    if (!defLines.Find(c->lineId1) || !defLines.Find(c->lineId2)) delete constraints.Subtract(c);
    c = next;
  }
}

// Does not clear the lists, so elements read here join those already present; call Clear first to
// replace them. Ids are not checked against the points or lines while reading; CheckAndRepair
// removes what does not resolve.
int VxVxspParallelDef::Read(VxReaderObject* reader) {
  VxReaderObject lines("DEFLINE", Link(&defLines, &VxVxspDefLineList::LnkAddObject));
  VxReaderObject cons("CONSTRAINT", Link(&constraints, &VxVxspDefLineConstraintList::LnkAddObject));
  reader->RegisterObject(lines);
  reader->RegisterObject(cons);
  reader->DoProcess();
  return 1;
}

// Each element gets a keyword block of its own, which Read hands to the matching list. The point
// list is not written, so the point ids have meaning only together with the same points.
std::ostream& VxVxspParallelDef::Write(std::ostream& os) const {
  for (const VxVxspDefLine* l = defLines.First(); l; l = l->Next()) {
    os << s12 << "DEFLINE" << w4 << VxBeginBlock;
    l->Write(os);
    os << VxEndBlock << Vxendl;
  }
  for (const VxVxspDefLineConstraint* c = constraints.First(); c; c = c->Next()) {
    os << s12 << "CONSTRAINT" << w4 << VxBeginBlock;
    c->Write(os);
    os << VxEndBlock << Vxendl;
  }
  return os;
}
