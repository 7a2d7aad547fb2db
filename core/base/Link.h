#pragma once
// Bound callbacks: an object plus one of its member functions, stored by
// value and called with one untyped pointer.

#include <cstring>
#include <type_traits>

// Empty base that marks a class whose member functions may be bound into a
// Link. Handlers are named LnkHdl... by convention, take one untyped pointer
// and return int.
class LinkHdl {};

// A copyable callback value. Binding allocates nothing: the member-function
// pointer is kept in a small buffer and restored by a trampoline made for the
// target's class, so classes that reach LinkHdl on more than one path (and
// therefore cannot convert to a LinkHdl member pointer) bind as well.
class Link {
 public:
  Link() = default;

  // Binds handler on target. The handler may belong to the target's class or
  // to one of its bases. A null target or a null handler gives a link that is
  // not set.
  template <class Target, class Owner>
  Link(Target* target, int (Owner::*handler)(void*)) {
    static_assert(std::is_base_of_v<LinkHdl, Owner>, "a Link handler must belong to a class derived from LinkHdl");
    static_assert(std::is_base_of_v<Owner, Target>,
                  "the handler must be a member of the target's class or of one of its bases");
    using Handler = int (Owner::*)(void*);
    static_assert(sizeof(Handler) <= sizeof(m_handler), "member pointer too large");
    static_assert(std::is_trivially_copyable_v<Handler>);
    m_pTarget = target ? static_cast<void*>(static_cast<Owner*>(target)) : nullptr;
    m_bHandler = handler != nullptr;
    std::memcpy(m_handler, &handler, sizeof(Handler));
    m_pTrampoline = &Trampoline<Owner>;
  }

  Link(const Link&) = default;
  Link& operator=(const Link&) = default;
  ~Link() = default;

  // Calls the handler with arg; 0 when the link is not set, otherwise the
  // handler's result unchanged.
  int Call(void* arg) const {
    if (!IsSet()) return 0;
    return m_pTrampoline(m_pTarget, m_handler, arg);
  }

  // 1 when both target and handler are set, else 0.
  int IsSet() const { return m_pTarget != nullptr && m_bHandler ? 1 : 0; }
  int operator!() const { return IsSet() ? 0 : 1; }

 private:
  using TrampolineFn = int (*)(void* target, const unsigned char* handler, void* arg);

  template <class Owner>
  static int Trampoline(void* target, const unsigned char* stored, void* arg) {
    int (Owner::*handler)(void*);
    std::memcpy(&handler, stored, sizeof(handler));
    return (static_cast<Owner*>(target)->*handler)(arg);
  }

  void* m_pTarget = nullptr;
  TrampolineFn m_pTrampoline = nullptr;
  bool m_bHandler = false;
  alignas(void*) unsigned char m_handler[2 * sizeof(void*)] = {};
};
