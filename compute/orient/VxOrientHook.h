#pragma once
// VxOrientHook: the binding of one question that an orientation computation
// asks its user (DoRelorMsg, DlgAbsorResult, DlgPhotoUpdate, ...).
//
// Every such question is a virtual operation of the computation class whose
// base version asks its hook: it calls the bound Link with its argument (the
// computation object itself, or a VxPhotoUpdateInfo) and returns the Link's
// answer. An unbound hook answers 0, which means refused or cancelled, so a
// computation runs without any user interface. A GUI either overrides the
// virtual operation or binds the hook; callers always call through the
// virtual operation.

#include "core/base/Link.h"

class VxOrientHook {
 public:
  VxOrientHook() = default;
  explicit VxOrientHook(const Link& link) : m_Link(link) {}

  void Bind(const Link& link) { m_Link = link; }
  void Unbind() { m_Link = Link(); }
  bool IsBound() const { return m_Link.IsSet() != 0; }
  // The bound Link's answer; 0 when unbound.
  int Ask(void* argument) const { return m_Link.Call(argument); }

 private:
  Link m_Link;
};
