// Random operation sequences on two observed lists, checked step by step
// against a model (vectors of element serial numbers) and the event log the
// model predicts. Observers that destroy themselves during delivery come and
// go throughout.
#include "core/base/TVxListHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// List element with a serial number that identifies the object itself, since ids and names repeat.
// Constructors enter it in the registry and the destructor removes it, so the registry holds
// exactly the living nodes.
class Node : public VxListnode {
 public:
  static bool s_ascending;  // own ascending comparison instead of the default
  static int s_nextSerial;
  static std::map<int, Node*>& Registry() {
    static std::map<int, Node*> registry;
    return registry;
  }

  Node(unsigned id, const String& name) : VxListnode(id, name), serial(s_nextSerial++) { Registry()[serial] = this; }
  // A copy takes the next serial instead of the source's. Model::Copies relies on this to know the
  // numbers of copies before the list makes them.
  Node(const Node& other) : VxListnode(other), serial(s_nextSerial++) { Registry()[serial] = this; }
  Node& operator=(const Node&) = delete;
  ~Node() override { Registry().erase(serial); }

  using VxListnode::Compare;
  int Compare(const VxListnode* other) const override {
    // The unsigned difference wraps, but read as int it has the right sign for the small ids used
    // here: 3 - 5 gives -2.
    if (s_ascending) return static_cast<int>(GetId() - other->GetId());
    return VxListnode::Compare(other);
  }

  const int serial;
};
bool Node::s_ascending = false;
int Node::s_nextSerial = 0;

using List = TVxListHeader<Node>;

// Writes one event as text, such as "L2:7 " for kind 2 and serial 7 from list L, with "-" when the
// event has no element.
std::string Token(const char* tag, int kind, int serial) {
  return std::string(tag) + std::to_string(kind) + ":" + (serial < 0 ? std::string("-") : std::to_string(serial)) + " ";
}

class Logger : public VxObserver {
 public:
  Logger(const char* tag, std::string* log) : m_tag(tag), m_log(log) {}

 protected:
  void Notify(VxNotifyEvent* event) override {
    // Reads the serial during delivery, so an element named in an event must still exist at that
    // moment.
    auto* e = static_cast<Node*>(event->GetObject());
    *m_log += Token(m_tag, event->GetKind(), e ? e->serial : -1);
  }

 private:
  const char* m_tag;
  std::string* m_log;
};

// Counts what it receives and destroys itself after its budget of events.
class Transient : public VxObserver {
 public:
  // Keeps track of the observers still alive, so that RunModel can delete those that didn't use up
  // their budget.
  static std::set<Transient*>& Live() {
    static std::set<Transient*> live;
    return live;
  }
  Transient(int* counter, int budget) : m_counter(counter), m_budget(budget) { Live().insert(this); }
  ~Transient() override { Live().erase(this); }

 protected:
  void Notify(VxNotifyEvent*) override {
    // The counter lives outside the object and outlasts it. After the delete no member may be
    // touched.
    if (++*m_counter == m_budget) delete this;
  }

 private:
  int* m_counter;
  int m_budget;
};

struct Info {
  unsigned id;
  std::string name;
};

// Plain copy of the expected state: serials stand for elements, and info holds their ids and
// names. The operations in RunModel change it alongside the real lists, and Emit predicts both the
// log and what the transient observers receive.
class Model {
 public:
  std::vector<int> L, M;  // serials in list order
  std::map<int, Info> info;
  // Elements taken out of L but not destroyed. The test owns them and may add them again.
  std::set<int> free;  // elements held by the test
  // Depth of suspension on L: notifications are on only at 0.
  int lockL = 0;
  std::string expectedLog;
  struct TransientState {
    int budget;
    int received = 0;
    bool alive = true;
  };
  std::vector<TransientState> transients;

  void Emit(bool onL, int kind, int serial) {
    // While suspended, L delivers nothing except kind 4. The early return also keeps the
    // transients from counting the event.
    if (onL && kind != 4 && lockL > 0) return;
    expectedLog += Token(onL ? "L" : "M", kind, serial);
    if (!onL) return;
    for (auto& t : transients) {
      // The event that reaches the budget is still received; later ones are not counted.
      if (t.alive && ++t.received == t.budget) t.alive = false;
    }
  }

  // Comparison of an element in the list with another, as the list does it.
  int Cmp(int inList, int other) const {
    // The default comparison gives 1 when the other id is larger, which puts larger ids first,
    // while the ascending one puts smaller ids first.
    unsigned a = info.at(inList).id, b = info.at(other).id;
    if (Node::s_ascending) return static_cast<int>(a - b);
    return b < a ? -1 : (b > a ? 1 : 0);
  }
  size_t SortedPosition(const std::vector<int>& v, int serial) const {
    for (size_t i = 0; i < v.size(); ++i) {
      // Strictly greater, so a new element goes behind those with an equal id. In ascending order,
      // inserting 3 into 1, 3, 3, 5 gives position 3.
      if (Cmp(v[i], serial) > 0) return i;
    }
    return v.size();
  }
  int FindId(const std::vector<int>& v, unsigned id) const {
    for (int s : v) {
      if (info.at(s).id == id) return s;
    }
    return -1;
  }
  int FindName(const std::vector<int>& v, const std::string& name, bool exact) const {
    for (int s : v) {
      const std::string& own = info.at(s).name;
      bool equal = own.size() == name.size();
      for (size_t i = 0; equal && i < own.size(); ++i) {
        equal = exact ? own[i] == name[i] : std::tolower(own[i]) == std::tolower(name[i]);
      }
      if (equal) return s;
    }
    return -1;
  }
  // With hint 0 the answer is one above the largest id, or 1 for an empty list. Otherwise it is
  // the first unused id from the hint upward: with ids 2, 3 and 5, hint 2 gives 4 and hint 0 gives
  // 6.
  unsigned FreeId(const std::vector<int>& v, unsigned hint) const {
    if (hint == 0) {
      unsigned largest = 0;
      for (int s : v) largest = std::max(largest, info.at(s).id);
      return v.empty() ? 1 : largest + 1;  // ids stay small in this test
    }
    for (unsigned id = hint;; ++id) {
      if (FindId(v, id) < 0) return id;
    }
  }
  // Copies made now get the next serials in copying order.
  std::vector<int> Copies(const std::vector<int>& source) {
    std::vector<int> result;
    for (int s : source) {
      // Reads the counter as it stands, so this must run before the list makes its copies, and no
      // other node may be created in between.
      int copy = Node::s_nextSerial + static_cast<int>(result.size());
      info[copy] = info.at(s);
      result.push_back(copy);
    }
    return result;
  }
  // The serial must be in v: erasing at end() is undefined.
  void Erase(std::vector<int>& v, int serial) { v.erase(std::find(v.begin(), v.end(), serial)); }
};

std::vector<int> Serials(const List& list) {
  std::vector<int> v;
  for (Node* e = list.First(); e; e = static_cast<Node*>(e->Next())) v.push_back(e->serial);
  return v;
}

// A serial whose node is already destroyed makes at() throw, so a wrong lookup can't pass as null.
Node* ById(int serial) { return serial < 0 ? nullptr : Node::Registry().at(serial); }
int SerialOf(const Node* e) { return e ? e->serial : -1; }

// Runs random operations on lists L and M and on the model in parallel, then compares order,
// contents and the event log after each step. A fatal failure returns from this function only, so
// the caller has to check for it.
void RunModel(unsigned seed, bool ascending, int steps) {
  Node::s_ascending = ascending;
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* names[] = {"a", "A", "b", "B", "ab"};
  auto newNode = [&](Model& m) {
    Node* n = new Node(static_cast<unsigned>(pick(12)), String(names[pick(5)]));
    m.info[n->serial] = {n->GetId(), n->GetName().chars()};
    return n;
  };

  Model m;
  std::string log;
  std::vector<int> transientCounters;
  // Transients keep pointers into this vector, so it must not reallocate. At most one counter is
  // added per step, which the reserved size covers.
  transientCounters.reserve(static_cast<size_t>(steps) + 1);
  {
    List L, M;
    Logger onL("L", &log), onM("M", &log);
    onL.SetNotifyParent(&L);
    onM.SetNotifyParent(&M);

    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Operations that copy whole lists are skipped above 40 elements; otherwise repeated
      // self-copies would double the list again and again.
      const bool big = L.Count() > 40 || M.Count() > 40;
      // Values 0 to 25 have their own case; 26 to 31 fall to the queries in the default case.
      const int op = pick(32);
      auto randomInL = [&]() {
        return m.L.empty() ? -1 : m.L[static_cast<size_t>(pick(static_cast<int>(m.L.size())))];
      };
      switch (op) {
        case 0: {  // Add a new or a free element
          Node* n = nullptr;
          if (!m.free.empty() && pick(2)) {
            n = ById(*m.free.begin());
            m.free.erase(m.free.begin());
          } else {
            n = newNode(m);
          }
          ASSERT_EQ(L.Add(n), n);
          m.L.push_back(n->serial);
          m.Emit(true, 2, n->serial);
          break;
        }
        // Adding null returns null and must fire no event, which the log comparison at the end of
        // the step confirms.
        case 1: ASSERT_EQ(L.Add(static_cast<Node*>(nullptr)), nullptr); break;
        case 2: {  // Insert before a random element or null
          // One time in four, or when L is empty, there is no reference element, and Insert then
          // appends.
          int before = pick(4) ? randomInL() : -1;
          Node* n = newNode(m);
          ASSERT_EQ(L.Insert(ById(before), n), n);
          if (before < 0)
            m.L.push_back(n->serial);
          else
            m.L.insert(std::find(m.L.begin(), m.L.end(), before), n->serial);
          m.Emit(true, 2, n->serial);
          break;
        }
        case 3: {
          Node* n = newNode(m);
          L.InsertFirst(n);
          m.L.insert(m.L.begin(), n->serial);
          m.Emit(true, 2, n->serial);
          break;
        }
        case 4:
        case 5: {
          Node* n = newNode(m);
          ASSERT_EQ(L.SortedInsert(n), n);
          m.L.insert(m.L.begin() + static_cast<long>(m.SortedPosition(m.L, n->serial)), n->serial);
          m.Emit(true, 2, n->serial);
          break;
        }
        case 6: {  // Subtract by index, in range or not
          int index = pick(static_cast<int>(m.L.size()) + 2) - 1;
          int expected = index >= 0 && index < static_cast<int>(m.L.size()) ? m.L[static_cast<size_t>(index)] : -1;
          ASSERT_EQ(SerialOf(L.Subtract(index)), expected);
          if (expected >= 0) {
            m.Erase(m.L, expected);
            m.free.insert(expected);
          }
          // A miss is reported as well, as kind 3 without an element.
          m.Emit(true, 3, expected);
          break;
        }
        case 7: {  // Subtract an element of the list, a free one or null
          int which = pick(3);
          int s = which == 0 ? randomInL() : which == 1 && !m.free.empty() ? *m.free.begin() : -1;
          // Returns its argument even when the element isn't in L, and the event then still names
          // it. Only a real member moves to the free set.
          ASSERT_EQ(SerialOf(L.Subtract(ById(s))), s);
          if (s >= 0 && std::find(m.L.begin(), m.L.end(), s) != m.L.end()) {
            m.Erase(m.L, s);
            m.free.insert(s);
          }
          m.Emit(true, 3, s);
          break;
        }
        case 8: {  // SubtractFirst, SubtractLast, Pop
          int which = pick(3);
          int expected = m.L.empty() ? -1 : which == 0 ? m.L.front() : m.L.back();
          Node* got = which == 0 ? L.SubtractFirst() : which == 1 ? L.SubtractLast() : L.Pop();
          ASSERT_EQ(SerialOf(got), expected);
          if (expected >= 0) {
            m.Erase(m.L, expected);
            m.free.insert(expected);
          }
          m.Emit(true, 3, expected);
          break;
        }
        case 9: {  // Sort: repeated sorted insertion in the model
          std::vector<int> sorted;
          // Inserting one by one in list order keeps elements with equal ids in their old order.
          for (int s : m.L) sorted.insert(sorted.begin() + static_cast<long>(m.SortedPosition(sorted, s)), s);
          ASSERT_EQ(L.Sort(), static_cast<int>(m.L.size()));
          m.L = sorted;
          m.Emit(true, 1, -1);
          break;
        }
        case 10: {
          // Ascending by id whichever comparison is active, unlike Sort, and stable.
          std::stable_sort(m.L.begin(), m.L.end(), [&](int a, int b) { return m.info[a].id < m.info[b].id; });
          ASSERT_TRUE(L.SortById());
          m.Emit(true, 1, -1);
          break;
        }
        case 11:
          if (pick(3)) break;  // keep lists from emptying too often
          L.Destroy();
          // Destroy deletes the elements, so their data goes. SubtractAll below only releases
          // them, and they move to the free set. Both fire one event without an element, even on
          // an empty list.
          for (int s : m.L) m.info.erase(s);
          m.L.clear();
          m.Emit(true, 1, -1);
          break;
        case 12:
          if (pick(3)) break;
          L.SubtractAll();
          for (int s : m.L) m.free.insert(s);
          m.L.clear();
          m.Emit(true, 1, -1);
          break;
        case 13: {  // Replace by pointer or by value
          const bool byValue = pick(2);
          Node value(static_cast<unsigned>(pick(12)), String(names[pick(5)]));
          m.info[value.serial] = {value.GetId(), value.GetName().chars()};
          Node* n = byValue ? nullptr : new Node(value);
          if (n) m.info[n->serial] = m.info[value.serial];
          // By value, the list makes its own copy, whose serial has to be predicted before Replace
          // is called.
          int serial = n ? n->serial : m.Copies({value.serial})[0];
          int old = m.FindId(m.L, value.GetId());
          Node* got = byValue ? L.Replace(value) : L.Replace(n);
          ASSERT_EQ(SerialOf(got), serial);
          if (old >= 0) {
            *std::find(m.L.begin(), m.L.end(), old) = serial;
            m.info.erase(old);
            // The new element takes the old one's place. The removal is reported first and without
            // an element, followed by the insertion.
            m.Emit(true, 3, -1);
          } else {
            m.L.push_back(serial);
          }
          m.Emit(true, 2, serial);
          break;
        }
        case 14: {  // SortedReplace
          Node* n = newNode(m);
          int old = m.FindId(m.L, n->GetId());
          ASSERT_EQ(L.SortedReplace(n), n);
          if (old >= 0) {
            *std::find(m.L.begin(), m.L.end(), old) = n->serial;
            // Here the insertion is reported before the removal, and the removal names the old
            // element, so both the order and the content differ from Replace. The new element
            // keeps the old position, without sorting.
            m.Emit(true, 2, n->serial);
            m.Emit(true, 3, old);
            m.info.erase(old);
          } else {
            m.L.insert(m.L.begin() + static_cast<long>(m.SortedPosition(m.L, n->serial)), n->serial);
            m.Emit(true, 2, n->serial);
          }
          break;
        }
        case 15: {  // Subtract by id or by name
          int expected;
          Node* got;
          if (pick(2)) {
            // Ids in the lists stay below 12, so 12 and 13 are certain misses. The unsigned type
            // picks the overload for ids; an int would mean an index.
            unsigned id = static_cast<unsigned>(pick(14));
            expected = m.FindId(m.L, id);
            got = L.Subtract(id);
          } else {
            const char* name = names[pick(5)];
            // Names match without regard to case, so "a" may find an element named "A".
            expected = m.FindName(m.L, name, false);
            got = L.Subtract(String(name));
          }
          ASSERT_EQ(SerialOf(got), expected);
          if (expected >= 0) {
            m.Erase(m.L, expected);
            m.free.insert(expected);
          }
          m.Emit(true, 3, expected);
          break;
        }
        case 16: {  // Move an element to M
          int s = randomInL();
          if (s < 0) break;
          auto it = std::find(m.L.begin(), m.L.end(), s);
          // Move returns the element that followed in L, so it is noted before the model erases
          // anything.
          int successor = it + 1 == m.L.end() ? -1 : *(it + 1);
          ASSERT_EQ(SerialOf(L.Move(ById(s), M)), successor);
          m.L.erase(it);
          m.M.push_back(s);
          m.Emit(true, 3, s);
          m.Emit(false, 2, s);
          break;
        }
        case 17: {  // MoveTo in either direction
          if (pick(2)) {
            L.MoveTo(&M);
            if (!m.L.empty()) {
              m.M.insert(m.M.end(), m.L.begin(), m.L.end());
              m.L.clear();
              // The receiving list reports first, then the emptied one. Moving from an empty list
              // fires nothing.
              m.Emit(false, 1, -1);
              m.Emit(true, 1, -1);
            }
          } else {
            M.MoveTo(&L);
            if (!m.M.empty()) {
              m.L.insert(m.L.end(), m.M.begin(), m.M.end());
              m.M.clear();
              m.Emit(true, 1, -1);
              m.Emit(false, 1, -1);
            }
          }
          break;
        }
        case 18: {  // CopyTo the other list or itself
          if (big) break;
          const bool self = pick(2);
          // Taken from L as it is before the call, so copying L to itself appends one copy of the
          // old contents and doesn't go on into the new ones.
          std::vector<int> copies = m.Copies(m.L);
          ASSERT_EQ(L.CopyTo(self ? &L : &M), static_cast<int>(m.L.size()));
          if (!copies.empty()) {
            auto& target = self ? m.L : m.M;
            target.insert(target.end(), copies.begin(), copies.end());
            m.Emit(self, 1, -1);
          }
          break;
        }
        case 19: {  // Swap
          const bool hadL = !m.L.empty(), hadM = !m.M.empty();
          L.Swap(&M);
          std::swap(m.L, m.M);
          // The flags hold the state before the swap. With both lists filled the log shows two
          // events from L, then two from M; with only L filled it shows one from each.
          if (hadL) m.Emit(true, 1, -1);
          if (hadM) {
            m.Emit(true, 1, -1);
            m.Emit(false, 1, -1);
          }
          if (hadL) m.Emit(false, 1, -1);
          break;
        }
        case 20: {  // assignment in either direction
          if (big) break;
          if (pick(2)) {
            // Assignment destroys what the target held and fills it with copies. Its single event
            // comes even when the source is empty, unlike with += and CopyTo.
            for (int s : m.L) m.info.erase(s);
            m.L = m.Copies(m.M);
            L = M;
            m.Emit(true, 1, -1);
          } else {
            for (int s : m.M) m.info.erase(s);
            m.M = m.Copies(m.L);
            M = L;
            m.Emit(false, 1, -1);
          }
          break;
        }
        case 21: {
          if (big) break;
          std::vector<int> copies = m.Copies(m.M);
          L += M;
          if (!copies.empty()) {
            m.L.insert(m.L.end(), copies.begin(), copies.end());
            m.Emit(true, 1, -1);
          }
          break;
        }
        case 22: {  // suspension
          int which = pick(5);
          // Suspensions nest up to three deep and SetNotify(true) undoes one of them, having no
          // effect at depth 0. At depth 3 the first two choices fall through to enabling.
          // ForceNotify lifts all at once.
          if (which < 2 && m.lockL < 3) {
            L.SetNotify(false);
            ++m.lockL;
          } else if (which < 4) {
            L.SetNotify(true);
            if (m.lockL > 0) --m.lockL;
          } else {
            L.ForceNotify();
            m.lockL = 0;
          }
          ASSERT_EQ(L.IsNotifyEnabled() != 0, m.lockL == 0);
          break;
        }
        case 23: {
          int s = pick(2) ? randomInL() : -1;
          L.NotifyChanged(ById(s), nullptr);
          m.Emit(true, 1, s);
          break;
        }
        case 24: {  // Renumber
          int from = pick(2) ? randomInL() : -1;
          unsigned start = static_cast<unsigned>(pick(6)), stepBy = static_cast<unsigned>(pick(3));
          // Without a start element numbering begins at the front. The call returns how many
          // elements were numbered and fires no event.
          size_t first = from < 0 ? 0 : static_cast<size_t>(std::find(m.L.begin(), m.L.end(), from) - m.L.begin());
          ASSERT_EQ(L.Renumber(start, ById(from), stepBy), static_cast<int>(m.L.size() - first));
          unsigned id = start;
          // Start 5 and step 3 give 5, 8, 11 and then 14 % 12 = 2. Step 0 gives equal ids, which
          // the list has to accept.
          for (size_t i = first; i < m.L.size(); ++i, id += stepBy) m.info[m.L[i]].id = id % 12;
          // keep ids small for the model's free-id search
          for (size_t i = first; i < m.L.size(); ++i) ById(m.L[i])->SetId(m.info[m.L[i]].id);
          break;
        }
        case 25: {  // a new observer that destroys itself after a few events
          const int budget = 1 + pick(3);
          transientCounters.push_back(0);
          (new Transient(&transientCounters.back(), budget))->SetNotifyParent(&L);
          m.transients.push_back({budget});
          break;
        }
        default: {  // queries
          unsigned id = static_cast<unsigned>(pick(14));
          ASSERT_EQ(SerialOf(L.Find(id)), m.FindId(m.L, id));
          const char* name = names[pick(5)];
          const bool exact = pick(2);
          ASSERT_EQ(SerialOf(L.Find(String(name), exact)), m.FindName(m.L, name, exact));
          unsigned hint = static_cast<unsigned>(pick(14));
          ASSERT_EQ(L.GetFreeId(hint), m.FreeId(m.L, hint));
          // May equal the size, one past the last element, for which Get returns null.
          int index = pick(static_cast<int>(m.L.size()) + 1);
          int atIndex = index < static_cast<int>(m.L.size()) ? m.L[static_cast<size_t>(index)] : -1;
          ASSERT_EQ(SerialOf(L.Get(index)), atIndex);
          if (atIndex >= 0) {
            ASSERT_EQ(L.Index(ById(atIndex)), index);
          }
          ASSERT_EQ(L.Count(), static_cast<int>(m.L.size()));
          ASSERT_EQ(L.CountMoreThan(index), static_cast<int>(m.L.size()) > index);
          break;
        }
      }
      ASSERT_EQ(Serials(L), m.L);
      ASSERT_EQ(Serials(M), m.M);
      ASSERT_EQ(log, m.expectedLog);
      L.AssertInvalid();
      M.AssertInvalid();
    }
    ASSERT_EQ(transientCounters.size(), m.transients.size());
    for (size_t i = 0; i < transientCounters.size(); ++i) {
      // Compares how many events reached an observer, so one that stays registered but is skipped,
      // or is called too often, also shows.
      ASSERT_EQ(transientCounters[i], m.transients[i].received) << "transient " << i;
    }
    // Detached while both lists still exist. At the end of the block the loggers are destroyed
    // first, then the lists, since they were declared earlier.
    onL.RemoveFromNotifyParent();
    onM.RemoveFromNotifyParent();
  }
  // Works on a copy, because the destructor removes the observer from Live() and would invalidate
  // the iteration. The registry below is copied for the same reason.
  std::set<Transient*> leftTransients = Transient::Live();
  for (Transient* t : leftTransients) delete t;
  // What remains are elements the lists no longer own, such as those in the free set.
  std::map<int, Node*> left = Node::Registry();
  for (auto& [serial, node] : left) delete node;
}

TEST(TVxListHeaderModel, RandomSequencesMatchTheModel) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Even seeds use the ascending comparison, odd seeds the default one.
    RunModel(seed, seed % 2 == 0, 1500);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
