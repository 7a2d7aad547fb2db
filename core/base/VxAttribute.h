#pragma once
// Named data attached to one object (most of all to a photo). Attribute
// classes of the GUI modules derive from VxAttribute; the object keeps them
// in a VxAttributeList and finds them by name.

#include "core/base/TVxListHeader.h"

class VxAttribute : public VxListnode {
 public:
  explicit VxAttribute(const String& name) : VxListnode(name) {}
  // The copy has the source's id and name, no parent, and is in no list;
  // derived attributes copy their own data after it.
  VxAttribute(const VxAttribute& other) : VxListnode(other) {}
  ~VxAttribute() override;

  // Assigns id and name; links and parent stay as they are.
  virtual VxAttribute& operator=(const VxAttribute& other);

  // Called after VxAttributeList::Add has added the attribute.
  virtual int OnAdd();
  // Called before VxAttributeList::Subtract takes the attribute off.
  virtual int OnSubtract();
  // Called by MoveAttributes between leaving the old and joining the new list.
  virtual int OnPreMove();
  // Called by MoveAttributes after the move; sets the parent.
  virtual int OnMove(VxObject* parent);

  VxObject* GetParent() const { return m_pParent; }
  void SetParent(VxObject* parent) { m_pParent = parent; }

  VxAttribute* Next() const { return static_cast<VxAttribute*>(VxBaseListnode::Next()); }
  VxAttribute* Previous() const { return static_cast<VxAttribute*>(VxBaseListnode::Previous()); }

 private:
  VxObject* m_pParent = nullptr;
};

extern template class TVxBaseListHeader<VxAttribute>;
extern template class TVxListHeader<VxAttribute>;

// The attributes of one object, in the order they were added. Owns them.
//
// Copies of the list (copy construction, assignment, +=, CopyTo) hold plain
// VxAttribute copies with id and name only: the data of derived attribute
// classes is not copied. Code that finds an attribute of such a list by name
// must check its kind with dynamic_cast and never static_cast it to a
// derived class.
class VxAttributeList : public TVxListHeader<VxAttribute> {
 public:
  VxAttributeList() = default;
  VxAttributeList(const VxAttributeList& other) = default;
  VxAttributeList& operator=(const VxAttributeList& other) {
    TVxListHeader<VxAttribute>::operator=(other);
    return *this;
  }
  ~VxAttributeList() override;

  using TVxListHeader<VxAttribute>::Add;
  using TVxListHeader<VxAttribute>::Subtract;

  // Sets the parent, appends, sends the add event, then calls OnAdd.
  VxAttribute* Add(VxAttribute* attribute, VxObject* parent);
  // Appends and sends the add event; parent and OnAdd are left alone.
  // Null returns null and changes nothing.
  VxAttribute* Add2(VxAttribute* attribute);
  // Calls OnSubtract and clears the parent, then unlinks the attribute and
  // sends the subtract event; the caller owns it from then on.
  VxAttribute* Subtract(VxAttribute* attribute) override;
  // Moves every attribute, in order, behind target's own ones; each gets
  // OnPreMove before and OnMove(parent) after joining target; OnAdd and
  // OnSubtract are not called. A null target does nothing; moving a list
  // into itself keeps the order and sets the new parent.
  void MoveAttributes(VxAttributeList* target, VxObject* parent);
};
