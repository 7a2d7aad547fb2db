#pragma once
// Element types and an event recorder shared by the list tests.

#include "core/base/TVxListHeader.h"

#include <set>
#include <string>
#include <vector>

namespace listtest {

// Tracks its live instances, so tests can free what lists handed out and
// notice double deletes.
template <class Self>
struct LiveSet {
  static std::set<const Self*>& Live() {
    static std::set<const Self*> live;
    return live;
  }
};

// Keeps the default comparison of VxListnode: lists order by descending id.
class Cam : public VxListnode, public VxFlag, public LiveSet<Cam> {
 public:
  Cam(unsigned id, const char* name) : VxListnode(id, String(name)) { Live().insert(this); }
  Cam(const Cam& other) : VxListnode(other), VxFlag(other), LiveSet<Cam>() { Live().insert(this); }
  Cam& operator=(const Cam&) = default;
  ~Cam() override { Live().erase(this); }
};

// Own comparison: key minus the argument's key, so lists order ascending.
class Pic : public VxListnode, public VxFlag, public LiveSet<Pic> {
 public:
  Pic(unsigned id, const char* name) : VxListnode(id, String(name)) { Live().insert(this); }
  Pic(const Pic& other) : VxListnode(other), VxFlag(other), LiveSet<Pic>() { Live().insert(this); }
  Pic& operator=(const Pic&) = default;
  ~Pic() override { Live().erase(this); }
  using VxListnode::Compare;
  int Compare(const VxListnode* other) const override { return static_cast<int>(GetId() - other->GetId()); }
};

// Carries its list node as the second base.
struct Payload {
  virtual ~Payload() = default;
  double value = 0;
};
class Err : public Payload, public VxListnode, public LiveSet<Err> {
 public:
  Err(unsigned id, const char* name) : VxListnode(id, String(name)) { Live().insert(this); }
  Err(const Err& other) : Payload(other), VxListnode(other), LiveSet<Err>() { Live().insert(this); }
  Err& operator=(const Err&) = default;
  ~Err() override { Live().erase(this); }
};

template <class T>
void FreeLeftovers() {
  std::set<const T*> left = T::Live();
  for (const T* e : left) delete e;
}

template <class T>
std::string Names(const TVxBaseListHeader<T>& list) {
  std::string s;
  for (T* e = list.First(); e; e = static_cast<T*>(static_cast<VxBaseListnode*>(e)->Next())) {
    s += e->GetName().chars();
  }
  return s;
}

template <class T>
std::vector<unsigned> Ids(const TVxBaseListHeader<T>& list) {
  std::vector<unsigned> v;
  for (T* e = list.First(); e; e = static_cast<T*>(static_cast<VxBaseListnode*>(e)->Next())) v.push_back(e->GetId());
  return v;
}

// Records events as "<tag><kind><element name or ->", space separated.
template <class T>
class Recorder : public VxObserver {
 public:
  Recorder(std::string tag, std::string* log) : m_tag(std::move(tag)), m_log(log) {}
  int received = 0;

 protected:
  void Notify(VxNotifyEvent* event) override {
    ++received;
    if (!m_log->empty()) *m_log += ' ';
    *m_log += m_tag + std::to_string(event->GetKind());
    *m_log += event->GetObject() ? static_cast<T*>(event->GetObject())->GetName().chars() : "-";
  }

 private:
  std::string m_tag;
  std::string* m_log;
};

}  // namespace listtest
