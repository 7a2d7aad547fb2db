// Spheron stations and their SPHERON block.

#include "core/model/VxSpheron.h"

#include <memory>
#include <ostream>

#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

// The identity is also the "not oriented" state, so a block without AOR leaves a new station
// unoriented.
VxSpheron::VxSpheron() : m_AOR(4, 4) { m_AOR.SetIdent(); }

// The delegated constructor runs first, so keywords that the block lacks keep their defaults.
VxSpheron::VxSpheron(VxReaderObject* reader) : VxSpheron() { Read(reader); }

VxSpheron::VxSpheron(const VxSpheron& other)
    : VxListnode(other), VxFlag(), m_AOR(other.m_AOR), m_File1(other.m_File1), m_File2(other.m_File2) {}

VxSpheron& VxSpheron::operator=(const VxSpheron& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  m_AOR = other.m_AOR;
  m_File1 = other.m_File1;
  m_File2 = other.m_File2;
  return *this;
}

VxSpheron::~VxSpheron() = default;

// Null compares as equal. Otherwise a larger id in the other station gives a positive result: own
// id 5 against 7 gives 2.
int VxSpheron::Compare(const VxListnode* other) const {
  if (!other) return 0;
  return static_cast<int>(other->GetId() - GetId());
}

// IsIdent also takes an all-zero matrix as the identity: a station read
// without a usable orientation is not oriented.
bool VxSpheron::IsOriented() const { return !m_AOR.IsIdent(); }

bool VxSpheron::ValidFiles() const { return VxExistFile(m_File1) && VxExistFile(m_File2); }

int VxSpheron::LnkReadId(void* reader) { return VxObject::Read(static_cast<VxReaderObject*>(reader)); }

int VxSpheron::LnkReadAOR(void* reader) { return m_AOR.Read(static_cast<VxReaderObject*>(reader)); }

// IMG1 and IMG2 are read straight into the members, while the other two keywords call back into
// this object. The keyword array stays alive until DoProcess has returned.
int VxSpheron::Read(VxReaderObject* reader) {
  VxReaderObject keywords[] = {
      VxReaderObject("SPHERONID", Link(this, &VxSpheron::LnkReadId)),
      VxReaderObject("IMG1", &m_File1),
      VxReaderObject("IMG2", &m_File2),
      VxReaderObject("AOR", Link(this, &VxSpheron::LnkReadAOR)),
  };
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();
  return 1;
}

// Writes the four keywords that Read registers, so a keyword changed here must change there too.
std::ostream& VxSpheron::Write(std::ostream& os) const {
  os << s12 << "SPHERONID" << w4 << VxBeginBlock;
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "IMG1" << w4 << VxQuoted(m_File1.chars()) << Vxendl;
  os << s12 << "IMG2" << w4 << VxQuoted(m_File2.chars()) << Vxendl;
  os << s12 << "AOR" << w4 << VxBeginBlock;
  m_AOR.Write(os);
  os << VxEndBlock << Vxendl;
  return os;
}

VxSpheron* VxSpheronList::AddSpheron(VxReaderObject* reader) {
  // The unique_ptr frees the station if reading leaves by an exception; the list takes it over
  // only after the block was read.
  auto station = std::make_unique<VxSpheron>(reader);
  return Add(station.release());
}

int VxSpheronList::LnkAddSpheron(void* reader) {
  AddSpheron(static_cast<VxReaderObject*>(reader));
  return 1;
}

namespace {

// The order of the files does not matter: a station with files a and b is also found when asked
// for b and a.
bool Matches(const String& a, const String& b, const String& f1, const String& f2) {
  auto either = [&](const String& x) { return fcompare(x, f1) == 0 || fcompare(x, f2) == 0; };
  return either(a) && either(b);
}

}  // namespace

// The whole list is searched by full name before folders are ignored, so a full match far down
// wins over a name-only match near the front. For example, "old/st1_a.tif" can match
// "sph/st1_a.tif" only in the second pass.
VxSpheron* VxSpheronList::FindbyFilename(const String& f1, const String& f2, bool exact) const {
  for (VxSpheron* s = First(); s; s = s->Next()) {
    if (Matches(s->GetFilePhoto1(), s->GetFilePhoto2(), f1, f2)) return s;
  }
  if (exact) return nullptr;
  const String n1 = VxGetFilename(f1), n2 = VxGetFilename(f2);
  for (VxSpheron* s = First(); s; s = s->Next()) {
    if (Matches(VxGetFilename(s->GetFilePhoto1()), VxGetFilename(s->GetFilePhoto2()), n1, n2)) return s;
  }
  return nullptr;
}

VxSpheron* VxSpheronList::FindbyFilename(const VxSpheron& station, bool exact) const {
  return FindbyFilename(station.GetFilePhoto1(), station.GetFilePhoto2(), exact);
}
