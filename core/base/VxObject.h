#pragma once
// The small classes every domain object in a collection is built from: an id
// and a name (VxObject), the links of an intrusive list (VxBaseListnode),
// both together with the callback marker (VxListnode), and a word of flag
// bits (VxFlag).

#include "core/base/Link.h"
#include "core/base/String.h"

#include <iosfwd>

class VxReaderObject;

// Numeric id and name. Nothing forces ids within one list to be distinct.
class VxObject {
 public:
  VxObject() = default;
  explicit VxObject(unsigned int id) : m_nId(id) {}
  explicit VxObject(const String& name) : m_sName(name) {}
  VxObject(unsigned int id, const String& name) : m_nId(id), m_sName(name) {}
  VxObject(const VxObject&) = default;
  VxObject& operator=(const VxObject&) = default;
  virtual ~VxObject();

  unsigned int GetId() const { return m_nId; }
  void SetId(unsigned int id) { m_nId = id; }
  // Adds delta to the id, modulo 2^32.
  void OffsetId(unsigned int delta) { m_nId += delta; }
  const String& GetName() const { return m_sName; }
  void SetName(const String& name) { m_sName = name; }

  // Sign of (other's id - this id), compared unsigned: negative when the
  // argument sorts before this object. A null argument compares as 0.
  virtual int Compare(const VxObject* other) const;
  // -1 when id < Id, +1 when id > Id, 0 when equal (unsigned).
  virtual int Compare(unsigned int id) const;
  // Diagnostic hook; does nothing here.
  virtual void Dump();

  // Id and name in the keyword text (VxObjectIO.cpp), the head of every
  // element block of a domain object. Read takes the id (an int token, read
  // as unsigned) and the name (a quoted string) at the reader's current
  // token, advancing after each, and returns 1; a wrong token throws the
  // parser status, and the object keeps what was read before it. Write writes
  // w4, the id, a blank and the name in double quotes (a '"' in the name
  // becomes an apostrophe, a line end a blank), without a line end.
  int Read(VxReaderObject* readerObject);
  std::ostream& Write(std::ostream& os) const;

 private:
  unsigned int m_nId = 0;
  String m_sName;
};

// One word of independent flag bits; the meaning belongs to the deriving class.
class VxFlag {
 public:
  VxFlag() = default;
  VxFlag(const VxFlag&) = default;
  VxFlag& operator=(const VxFlag&) = default;
  ~VxFlag() = default;

  int SetFlag(int mask) { return m_nFlags |= mask; }
  int ClearFlag(int mask) { return m_nFlags &= ~mask; }
  int ToggleFlag(int mask) { return m_nFlags ^= mask; }
  // The masked bits themselves (callers test for nonzero), not 0 or 1.
  int IsFlagSet(int mask) const { return m_nFlags & mask; }
  int GetFlag() const { return m_nFlags; }

 private:
  int m_nFlags = 0;
};

// The two links by which an observable list chains its elements. Only list
// operations set them. Copies start unlinked and assignment leaves the links
// alone: a copied link into someone else's list would corrupt that list.
class VxBaseListnode {
 public:
  VxBaseListnode() = default;
  VxBaseListnode(const VxBaseListnode&) {}
  VxBaseListnode& operator=(const VxBaseListnode&) { return *this; }
  virtual ~VxBaseListnode();

  VxBaseListnode* Next() const { return m_pNext; }
  VxBaseListnode* Previous() const { return m_pPrevious; }

  // Always 1, whatever the argument (null included).
  virtual int Compare(const VxBaseListnode* other) const;

 private:
  friend class VxListChain;
  VxBaseListnode* m_pPrevious = nullptr;
  VxBaseListnode* m_pNext = nullptr;
};

// Common base of list elements: links, id and name, callback target. The
// destructor does not unlink: an element is taken out of its list first.
class VxListnode : public VxBaseListnode, public VxObject, public LinkHdl {
 public:
  VxListnode() = default;
  explicit VxListnode(unsigned int id) : VxObject(id) {}
  explicit VxListnode(const String& name) : VxObject(name) {}
  VxListnode(unsigned int id, const String& name) : VxObject(id, name) {}
  // Copies id and name; the copy is in no list.
  VxListnode(const VxListnode& other) : VxBaseListnode(), VxObject(other), LinkHdl() {}
  // Copies id and name only; an element keeps its place in its list.
  VxListnode& operator=(const VxListnode& other) {
    VxObject::operator=(other);
    return *this;
  }
  ~VxListnode() override;

  VxListnode* Next() const { return static_cast<VxListnode*>(VxBaseListnode::Next()); }
  VxListnode* Previous() const { return static_cast<VxListnode*>(VxBaseListnode::Previous()); }

  using VxBaseListnode::Compare;
  using VxObject::Compare;
  // Positive when the argument has the larger id (unsigned), negative when
  // the smaller, 0 when equal or null. Element types with an ordering key of
  // their own override it; the lists order and match with it.
  virtual int Compare(const VxListnode* other) const;
};
