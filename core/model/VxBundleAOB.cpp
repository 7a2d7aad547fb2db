// Additional bundle observations: records, the AOB block and the side file.

#include "core/model/VxBundleAOB.h"

#include <memory>
#include <ostream>

#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPointList.h"

// The node base is default-constructed, so only the flags and observation fields come from the
// other record; the assignment operator is the one that also goes through the node base's
// assignment.
VxBundleAOB::VxBundleAOB(const VxBundleAOB& other)
    : VxListnode(),
      VxFlag(other),
      Kind(other.Kind),
      Point1(other.Point1),
      Point2(other.Point2),
      Value(other.Value),
      Sigma(other.Sigma),
      Result(other.Result) {}

VxBundleAOB& VxBundleAOB::operator=(const VxBundleAOB& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxFlag::operator=(other);
  Kind = other.Kind;
  Point1 = other.Point1;
  Point2 = other.Point2;
  Value = other.Value;
  Sigma = other.Sigma;
  Result = other.Result;
  return *this;
}

VxBundleAOB::~VxBundleAOB() = default;

void VxBundleAOB::Init() {
  // Goes through SetActive, so kActive is the only flag addressed here.
  SetActive(false);
  Kind = 123;
  Point1 = Point2 = 0;
  Value = 0;
  Sigma = 0.01;
  Result = 0;
}

int VxBundleAOB::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  return Read(*sp.GetParser(), *sp.GetStream());
}

// Parses all six tokens into locals before touching a member, so a parser error halfway leaves the
// record as it was. The Advance after sigma puts the next record's first token, or the closing
// brace, in front of the list's loop. Result is not part of the record and keeps its value.
int VxBundleAOB::Read(VxParser& parser, std::istream& is) {
  const int active = parser.GetTokenInt();
  parser.Advance(is);
  const int kind = parser.GetTokenInt();
  parser.Advance(is);
  const unsigned int p1 = parser.GetTokenUnsigned();
  parser.Advance(is);
  const unsigned int p2 = parser.GetTokenUnsigned();
  parser.Advance(is);
  const double value = parser.GetTokenNumber();
  parser.Advance(is);
  const double sigma = parser.GetTokenNumber();
  parser.Advance(is);
  // Any nonzero number counts as active; a 2 in the input is written back as 1.
  SetActive(active != 0);
  Kind = kind;
  Point1 = p1;
  Point2 = p2;
  Value = value;
  Sigma = sigma;
  return 1;
}

std::ostream& VxBundleAOB::Write(std::ostream& os) const {
  // The flag is written as plain 0 or 1, not as the flag word. With the fields that follow, a line
  // is at least 4 + 4 + 8 + 8 + 14 + 14 = 52 characters wide.
  os << w4 << (IsActive() ? 1 : 0);
  return WriteKavrin(os);
}

std::ostream& VxBundleAOB::WriteKavrin(std::ostream& os) const {
  return os << w4 << Kind << w8 << Point1 << w8 << Point2 << p8 << w14 << Value << w14 << Sigma;
}

// ---------------------------------------------------------------- list

VxBundleAOBList::VxBundleAOBList() {
  // Notification is off while the default rows go in and is switched on again afterwards.
  SetNotify(false);
  for (int i = 0; i < kDefaultRows; ++i) Add(new VxBundleAOB);
  SetNotify(true);
}

// The link handler base starts fresh instead of being copied; assignment likewise leaves it alone.
VxBundleAOBList::VxBundleAOBList(const VxBundleAOBList& other) : TVxListHeader<VxBundleAOB>(other), LinkHdl() {}

VxBundleAOBList& VxBundleAOBList::operator=(const VxBundleAOBList& other) {
  TVxListHeader<VxBundleAOB>::operator=(other);
  return *this;
}

VxBundleAOBList::~VxBundleAOBList() = default;

int VxBundleAOBList::Read(VxReaderObject* reader) {
  // The old rows go first, so they are lost even when the new input turns out to be faulty.
  Destroy();
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  std::istream& is = *sp.GetStream();
  try {
    while (parser.GetToken().GetType() == VxTokenInt) {
      // A new record per round starts from the Init defaults, so nothing carries over from the row
      // before.
      VxBundleAOB record;
      record.Read(parser, is);
      Add(record);
    }
  } catch (const VxParserStatus&) {
    // A record cut by the block's end, or by the end of the input, ends the
    // list; anything else is a syntax error for the reader.
    const eVxTokentype t = parser.GetToken().GetType();
    // Add comes after the record's Read, so a cut record is dropped whole: after two full records,
    // "1 123 17 18 }" leaves two rows.
    if (t == VxTokenBlockEnd || t == VxTokenEOF) return 1;
    throw;
  }
  // Reached when a record would start with something other than an integer, such as 1.5 or a word.
  // The loop just stops there without an exception, so the error has to be raised here.
  const eVxTokentype t = parser.GetToken().GetType();
  if (t != VxTokenBlockEnd && t != VxTokenEOF) {
    VxParserStatus status = parser.GetStatus();
    status.SetStatus(ParserErrorNotSpecifiedToken);
    throw status;
  }
  return 1;
}

// Adapter for the untyped link call; the argument must really point to a VxReaderObject, since the
// cast cannot check it.
int VxBundleAOBList::LnkRead(void* reader) { return Read(static_cast<VxReaderObject*>(reader)); }

int VxBundleAOBList::ReadWith(const char* path) {
  Destroy();
  // A null path or a missing file leaves the list empty and still returns 1, so the result does
  // not tell whether anything was read.
  if (!path || !VxExistFile(path)) return 1;
  VxReader reader(path);
  VxReaderObject records{Link(this, &VxBundleAOBList::LnkRead)};
  reader.RegisterObject(records);
  reader.DoProcess(true);
  reader.LogErrorsToApplicationLogger();
  return 1;
}

int VxBundleAOBList::ReadFile(const String& path) {
  ReadWith(path.chars());
  SetNotify(false);
  // Three records in the file get 22 default rows, 30 records get none, and a missing file gives
  // 25.
  for (int n = Count(); n < kDefaultRows; ++n) Add(new VxBundleAOB);
  SetNotify(true);
  // The rows above were added silently, so one notification now announces the filled list.
  NotifyChanged(nullptr, nullptr);
  return 1;
}

int VxBundleAOBList::ReadFile(const wchar_t* path) {
  UniToAnsi narrow(path);
  return ReadFile(String(narrow()));
}

// A missing file leaves this list empty, where ReadFile would supply default rows.
int VxBundleAOBList::ReadV50(const String& path) { return ReadWith(path.chars()); }

std::ostream& VxBundleAOBList::Write(std::ostream& os) const {
  for (const VxBundleAOB* a = First(); a; a = a->Next()) a->Write(os) << Vxendl;
  return os;
}

std::ostream& VxBundleAOBList::WriteKavrin(std::ostream& os) const {
  for (const VxBundleAOB* a = First(); a; a = a->Next()) {
    if (a->IsActive()) a->WriteKavrin(os) << Vxendl;
  }
  return os;
}

int VxBundleAOBList::WriteFile(const String& path, bool kavrin) const {
  // An empty path short-circuits before any save is tried and ends in the same log entry and 0 as
  // a failed save.
  const bool ok = path.length() > 0 && VxSaveFileAtomic(path.chars(), [&](std::ostream& os) {
                    if (kavrin)
                      WriteKavrin(os);
                    else
                      Write(os);
                    return true;
                  });
  if (!ok) {
    VxApplicationLogger::Log(1, "Observation file %s could not be written", path.chars());
    return 0;
  }
  return 1;
}

int VxBundleAOBList::ValidateActiveAOB(VxPointList* points) {
  // Without a point list nothing is checked and no observation is deactivated.
  if (!points) return 0;
  int count = 0;
  for (VxBundleAOB* a = First(); a; a = a->Next()) {
    if (!a->IsActive()) continue;
    if (points->Find(a->Point1) && points->Find(a->Point2))
      ++count;
    else
      a->SetActive(false);
  }
  return count;
}
