/*
 * Checks how an attribute list treats its attributes: the order of hooks and observer events, the
 * parent link, and what moving and copying keep. Probe writes its hook calls and EventLog its
 * received events to the same g_log, so both appear in one sequence that a test can compare as a
 * whole. The tests clear the log just before the step they measure, because setup steps write to
 * it too.
 */
#include "core/base/VxAttribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

// Records its hooks with the state it sees at that moment.
class Probe : public VxAttribute {
 public:
  // home is the list whose membership the log reports. It stays the same when the probe moves to
  // another list, so a moved probe logs "out".
  Probe(const char* name, VxAttributeList* home) : VxAttribute(String(name)), m_home(home) {}
  int OnAdd() override { return Record("OnAdd"); }
  int OnSubtract() override { return Record("OnSubtract"); }
  int OnPreMove() override { return Record("OnPreMove"); }
  // Logs before calling the base class, so the entry shows the state before the new parent is
  // handled.
  int OnMove(VxObject* parent) override {
    Record("OnMove");
    return VxAttribute::OnMove(parent);
  }
  // State that exists only in Probe, which a copy made as a plain VxAttribute has no place for.
  double data = 0;

 private:
  // Builds entries such as "OnAdd a parent in": hook, name, whether a parent is set, and whether
  // m_home contains the probe at that moment.
  int Record(const char* hook) {
    g_log.push_back(std::string(hook) + " " + GetName().chars() + (GetParent() ? " parent" : " orphan") +
                    (m_home && m_home->Exist(this) ? " in" : " out"));
    return 1;
  }
  VxAttributeList* m_home;
};

class EventLog : public VxObserver {
 public:
  // The tag tells two observers apart in the shared log: "S3 a" comes from the source list, "T2 a"
  // from the target.
  explicit EventLog(const char* tag) : m_tag(tag) {}

 protected:
  // Writes tag, event kind and name; in these tests kind 2 comes with adding and kind 3 with
  // removing. The cast requires that the observer is attached only to attribute lists. The object
  // may be null, which is logged as "-".
  void Notify(VxNotifyEvent* event) override {
    auto* a = static_cast<VxAttribute*>(event->GetObject());
    g_log.push_back(m_tag + std::to_string(event->GetKind()) + " " + (a ? a->GetName().chars() : "-") +
                    (a && a->GetParent() ? " parent" : ""));
  }

 private:
  std::string m_tag;
};

std::string Names(const VxAttributeList& list) {
  std::string s;
  for (VxAttribute* a = list.First(); a; a = a->Next()) s += a->GetName().chars();
  return s;
}

TEST(VxAttribute, AddNotifiesThenCallsOnAdd) {
  VxObject photo(1, "photo");
  VxAttributeList list;
  EventLog events("");
  events.SetNotifyParent(&list);
  g_log.clear();
  auto* a = new Probe("a", &list);
  EXPECT_EQ(list.Add(a, &photo), a);
  EXPECT_EQ(a->GetParent(), &photo);
  // The event already shows the parent, so Add sets it before notifying, and the attribute is in
  // the list by the time OnAdd runs.
  EXPECT_EQ(g_log, (std::vector<std::string>{"2 a parent", "OnAdd a parent in"}));

  // Add2 leaves parent and OnAdd alone; null changes nothing.
  g_log.clear();
  auto* b = new Probe("b", &list);
  EXPECT_EQ(list.Add2(b), b);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(list.Add2(nullptr), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"2 b"}));
  EXPECT_EQ(Names(list), "ab");
}

TEST(VxAttribute, SubtractCallsOnSubtractClearsParentThenUnlinks) {
  VxObject photo(1, "photo");
  VxAttributeList list;
  auto* a = new Probe("a", &list);
  list.Add(a, &photo);
  list.Add(new Probe("b", &list), &photo);
  EventLog events("");
  events.SetNotifyParent(&list);
  g_log.clear();
  EXPECT_EQ(list.Subtract(a), a);
  // OnSubtract still sees the parent and the membership, while the event that follows no longer
  // shows a parent. Cleanup that needs the parent therefore belongs in the hook.
  EXPECT_EQ(g_log, (std::vector<std::string>{"OnSubtract a parent in", "3 a"}));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(Names(list), "b");
  delete a;  // not deleted by the list: the caller owns it

  g_log.clear();
  // Removing null still sends an event, one without an object, so observers must check for null.
  EXPECT_EQ(list.Subtract(static_cast<VxAttribute*>(nullptr)), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"3 -"}));

  // Removal by name goes through the same override.
  g_log.clear();
  // The attribute is named "b", so this lookup by name ignores case.
  VxAttribute* b = list.Subtract(String("B"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"OnSubtract b parent in", "3 b"}));
  delete b;
}

TEST(VxAttribute, MoveAttributesKeepsOrderAndSetsTheNewParent) {
  VxObject oldParent(1, "old"), newParent(2, "new");
  VxAttributeList source, target;
  for (const char* n : {"a", "b", "c"}) source.Add(new Probe(n, &source), &oldParent);
  for (const char* n : {"x", "y"}) target.Add(new VxAttribute(String(n)), &newParent);
  EventLog onSource("S"), onTarget("T");
  onSource.SetNotifyParent(&source);
  onTarget.SetNotifyParent(&target);
  g_log.clear();

  // Each attribute is unlinked, gets OnPreMove, is linked to the target and gets OnMove before the
  // next one starts. The entries say "out" because the probes look at the source list. Unlike
  // Subtract, the removal event here still shows a parent, and neither OnSubtract nor OnAdd is
  // called.
  source.MoveAttributes(&target, &newParent);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(Names(target), "xyabc");
  for (VxAttribute* a = target.First(); a; a = a->Next()) EXPECT_EQ(a->GetParent(), &newParent);
  const std::vector<std::string> expected = {
      "S3 a parent", "OnPreMove a parent out", "T2 a parent", "OnMove a parent out",
      "S3 b parent", "OnPreMove b parent out", "T2 b parent", "OnMove b parent out",
      "S3 c parent", "OnPreMove c parent out", "T2 c parent", "OnMove c parent out",
      "S3 -",  // the empty source ends the move
  };
  EXPECT_EQ(g_log, expected);

  // A null target leaves both lists unchanged.
  g_log.clear();
  target.MoveAttributes(nullptr, &oldParent);
  EXPECT_EQ(Names(target), "xyabc");
  EXPECT_TRUE(g_log.empty());

  // Into itself: same order, each attribute once, new parent.
  target.MoveAttributes(&target, &oldParent);
  EXPECT_EQ(Names(target), "xyabc");
  for (VxAttribute* a = target.First(); a; a = a->Next()) EXPECT_EQ(a->GetParent(), &oldParent);
}

TEST(VxAttribute, CopiesCarryIdAndNameOnly) {
  VxObject photo(1, "photo");
  VxAttributeList list;
  auto* a = new Probe("a", nullptr);
  a->SetId(7);
  a->data = 2.5;
  list.Add(a, &photo);

  VxAttributeList copy(list);
  VxAttribute* c = copy.Find(String("a"), true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetId(), 7u);
  // The original has photo as its parent; the copy starts without one.
  EXPECT_EQ(c->GetParent(), nullptr);
  EXPECT_EQ(dynamic_cast<Probe*>(c), nullptr);  // a plain attribute, not a Probe
  VxAttributeList assigned;
  assigned.Add2(new VxAttribute(String("old")));
  assigned = list;
  EXPECT_EQ(Names(assigned), "a");
  EXPECT_EQ(dynamic_cast<Probe*>(assigned.First()), nullptr);

  // Attribute assignment: id and name, neither links nor parent.
  VxAttribute target(String("t"));
  VxAttributeList other;
  other.Add(&target, nullptr);
  other.Add(new VxAttribute(String("u")), nullptr);
  target = *a;
  EXPECT_EQ(target.GetName(), "a");
  EXPECT_EQ(target.GetId(), 7u);
  EXPECT_EQ(target.GetParent(), nullptr);
  // The renamed attribute keeps its place in front of "u", so assignment did not touch the links.
  EXPECT_EQ(Names(other), "au");
  other.Subtract(&target);  // the stack attribute must leave the list before it dies
}

}  // namespace
