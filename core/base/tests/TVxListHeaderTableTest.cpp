// Every list operation on lists of 0, 1, 2, 3 and 5 elements: result,
// resulting order of both lists and the exact event log.
#include "ListTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using listtest::Cam;
using List = TVxListHeader<Cam>;

// L holds the first n of a(5) b(9) c(7) d(3) B(9); M holds m(1); x(9), y(4)
// are free. Names are the letters; the log tags M's events with "M".
struct World {
  std::unique_ptr<List> L = std::make_unique<List>();
  std::unique_ptr<List> M = std::make_unique<List>();
  Cam *a, *b, *c, *d, *e, *x, *y;
  std::string log;
  // Both recorders write into log through the pointer they get, so log has to outlive them.
  // Members are destroyed in reverse order of declaration, so log must stay declared ahead of the
  // two.
  std::unique_ptr<listtest::Recorder<Cam>> onL, onM;

  // All seven free-standing Cams are created whatever n is, but only the first n of a to e go into
  // L. An operation can therefore be handed a live element that is in no list: with n = 2,
  // Index(c) searches for such an element and yields -1. n must not exceed 5, the size of the
  // local array.
  explicit World(int n) {
    a = new Cam(5, "a");
    b = new Cam(9, "b");
    c = new Cam(7, "c");
    d = new Cam(3, "d");
    e = new Cam(9, "B");
    x = new Cam(9, "x");
    y = new Cam(4, "y");
    Cam* all[] = {a, b, c, d, e};
    for (int i = 0; i < n; ++i) L->Add(all[i]);
    M->Add(new Cam(1, "m"));
    // The recorders are attached only after both lists are filled, so the Add calls above leave no
    // trace and log starts empty for the operation under test.
    onL = std::make_unique<listtest::Recorder<Cam>>("", &log);
    onM = std::make_unique<listtest::Recorder<Cam>>("M", &log);
    onL->SetNotifyParent(L.get());
    onM->SetNotifyParent(M.get());
  }
  // The order matters. The recorders go first, while the lists they are attached to still exist.
  // The lists follow and take their own elements with them. FreeLeftovers comes last, when the
  // remaining Cams are those no list holds, such as c, d and B in a world of 2, or an element that
  // the operation subtracted.
  ~World() {
    onL.reset();
    onM.reset();
    L.reset();
    M.reset();
    listtest::FreeLeftovers<Cam>();
  }
};

// A null element prints as "-", so a missing result differs from the empty string that rows
// without a return value produce.
std::string P(const Cam* e) { return e ? e->GetName().chars() : "-"; }
std::string I(int i) { return std::to_string(i); }
std::string U(unsigned u) { return std::to_string(u); }
std::string B(bool b) { return b ? "t" : "f"; }

// One operation with its five outcomes. In "b|a/m|3b", the Subtract(1) outcome for two elements, b
// was returned, L is left with a, M still holds m, and L sent an event of kind 3 about b. An event
// without an object ends in "-". Operations that return nothing yield an empty result, so their
// strings start with "|".
struct Row {
  const char* op;
  std::function<std::string(World&)> run;
  std::vector<std::string> expected;  // for 0, 1, 2, 3, 5 elements: "result|L/M|events"
};

TEST(TVxListHeader, OperationTable) {
  // Cam's own order is descending by id, which explains the sorted rows. Sort turns abcdB, with
  // ids 5 9 7 3 9, into bBcad; b stays ahead of B because equal elements keep their order.
  // SortedInsert does not sort the list first: y(4) goes in front of d(3), the first element with
  // a smaller id, giving abcydB. Find with a pattern of id 5 passes over a, which has that id, and
  // gives b. Subtract by index, name or id still sends an event when nothing matches, logged as
  // "3-".
  const std::vector<Row> rows = {
      {"First", [](World& w) { return P(w.L->First()); }, {"-|/m|", "a|a/m|", "a|ab/m|", "a|abc/m|", "a|abcdB/m|"}},
      {"Last", [](World& w) { return P(w.L->Last()); }, {"-|/m|", "a|a/m|", "b|ab/m|", "c|abc/m|", "B|abcdB/m|"}},
      {"Get(2)", [](World& w) { return P(w.L->Get(2)); }, {"-|/m|", "-|a/m|", "-|ab/m|", "c|abc/m|", "c|abcdB/m|"}},
      {"Get(-1)", [](World& w) { return P(w.L->Get(-1)); }, {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "-|abcdB/m|"}},
      {"Add(x)",
       [](World& w) { return P(w.L->Add(w.x)); },
       {"x|x/m|2x", "x|ax/m|2x", "x|abx/m|2x", "x|abcx/m|2x", "x|abcdBx/m|2x"}},
      {"Add(null)",
       [](World& w) { return P(w.L->Add(static_cast<Cam*>(nullptr))); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "-|abcdB/m|"}},
      {"Add(value)",
       [](World& w) { return P(w.L->Add(*w.x)); },
       {"x|x/m|2x", "x|ax/m|2x", "x|abx/m|2x", "x|abcx/m|2x", "x|abcdBx/m|2x"}},
      {"Push(x)",
       [](World& w) { return P(w.L->Push(w.x)); },
       {"x|x/m|2x", "x|ax/m|2x", "x|abx/m|2x", "x|abcx/m|2x", "x|abcdBx/m|2x"}},
      {"Insert(First,x)",
       [](World& w) { return P(w.L->Insert(w.L->First(), w.x)); },
       {"x|x/m|2x", "x|xa/m|2x", "x|xab/m|2x", "x|xabc/m|2x", "x|xabcdB/m|2x"}},
      {"Insert(Last,x)",
       [](World& w) { return P(w.L->Insert(w.L->Last(), w.x)); },
       {"x|x/m|2x", "x|xa/m|2x", "x|axb/m|2x", "x|abxc/m|2x", "x|abcdxB/m|2x"}},
      {"Insert(First,null)",
       [](World& w) { return P(w.L->Insert(w.L->First(), nullptr)); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "-|abcdB/m|"}},
      {"InsertFirst(x)",
       [](World& w) { return P(w.L->InsertFirst(w.x)); },
       {"x|x/m|2x", "x|xa/m|2x", "x|xab/m|2x", "x|xabc/m|2x", "x|xabcdB/m|2x"}},
      {"SortedInsert(y)",
       [](World& w) { return P(w.L->SortedInsert(w.y)); },
       {"y|y/m|2y", "y|ay/m|2y", "y|aby/m|2y", "y|abcy/m|2y", "y|abcydB/m|2y"}},
      {"SortedInsert(null)",
       [](World& w) { return P(w.L->SortedInsert(nullptr)); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "-|abcdB/m|"}},
      {"Subtract(1)",
       [](World& w) { return P(w.L->Subtract(1)); },
       {"-|/m|3-", "-|a/m|3-", "b|a/m|3b", "b|ac/m|3b", "b|acdB/m|3b"}},
      {"Subtract(a)",
       [](World& w) { return P(w.L->Subtract(w.a)); },
       {"a|/m|3a", "a|/m|3a", "a|b/m|3a", "a|bc/m|3a", "a|bcdB/m|3a"}},
      {"Subtract(c)",
       [](World& w) { return P(w.L->Subtract(w.c)); },
       {"c|/m|3c", "c|a/m|3c", "c|ab/m|3c", "c|ab/m|3c", "c|abdB/m|3c"}},
      {"Subtract(null)",
       [](World& w) { return P(w.L->Subtract(static_cast<Cam*>(nullptr))); },
       {"-|/m|3-", "-|a/m|3-", "-|ab/m|3-", "-|abc/m|3-", "-|abcdB/m|3-"}},
      {"SubtractFirst",
       [](World& w) { return P(w.L->SubtractFirst()); },
       {"-|/m|3-", "a|/m|3a", "a|b/m|3a", "a|bc/m|3a", "a|bcdB/m|3a"}},
      {"SubtractLast",
       [](World& w) { return P(w.L->SubtractLast()); },
       {"-|/m|3-", "a|/m|3a", "b|a/m|3b", "c|ab/m|3c", "B|abcd/m|3B"}},
      {"Pop", [](World& w) { return P(w.L->Pop()); }, {"-|/m|3-", "a|/m|3a", "b|a/m|3b", "c|ab/m|3c", "B|abcd/m|3B"}},
      {"Sort",
       [](World& w) { return I(w.L->Sort()); },
       {"0|/m|1-", "1|a/m|1-", "2|ba/m|1-", "3|bca/m|1-", "5|bBcad/m|1-"}},
      {"SortById",
       [](World& w) { return B(w.L->SortById()); },
       {"t|/m|1-", "t|a/m|1-", "t|ab/m|1-", "t|acb/m|1-", "t|dacbB/m|1-"}},
      {"MoveTo(M)",
       [](World& w) {
         // The elements are appended behind what M already holds, so ab arrives as mab. M's event
         // is logged before L's, and an empty L causes no event at all.
         w.L->MoveTo(w.M.get());
         return std::string();
       },
       {"|/m|", "|/ma|M1- 1-", "|/mab|M1- 1-", "|/mabc|M1- 1-", "|/mabcdB|M1- 1-"}},
      {"MoveTo(null)",
       [](World& w) {
         // A null target leaves the elements where they are and sends nothing.
         w.L->MoveTo(nullptr);
         return std::string();
       },
       {"|/m|", "|a/m|", "|ab/m|", "|abc/m|", "|abcdB/m|"}},
      {"MoveTo(self)",
       [](World& w) {
         // Moving a list onto itself changes nothing and stays silent, unlike CopyTo(self), which
         // doubles ab to abab.
         w.L->MoveTo(w.L.get());
         return std::string();
       },
       {"|/m|", "|a/m|", "|ab/m|", "|abc/m|", "|abcdB/m|"}},
      {"Swap(M)",
       [](World& w) {
         // M always holds m here, so an empty L is the case with only one filled side: each list
         // then sends one event. With both sides filled, each list sends two, and L's come before
         // M's.
         w.L->Swap(w.M.get());
         return std::string();
       },
       {"|m/|1- M1-", "|m/a|1- 1- M1- M1-", "|m/ab|1- 1- M1- M1-", "|m/abc|1- 1- M1- M1-", "|m/abcdB|1- 1- M1- M1-"}},
      {"CopyTo(M)",
       [](World& w) { return I(w.L->CopyTo(w.M.get())); },
       {"0|/m|", "1|a/ma|M1-", "2|ab/mab|M1-", "3|abc/mabc|M1-", "5|abcdB/mabcdB|M1-"}},
      {"CopyTo(self)",
       [](World& w) { return I(w.L->CopyTo(w.L.get())); },
       {"0|/m|", "1|aa/m|1-", "2|abab/m|1-", "3|abcabc/m|1-", "5|abcdBabcdB/m|1-"}},
      {"operator+=(M)",
       [](World& w) {
         *w.L += *w.M;
         // M keeps its m, since L receives a copy at its end. Only L sends an event.
         return std::string();
       },
       {"|m/m|1-", "|am/m|1-", "|abm/m|1-", "|abcm/m|1-", "|abcdBm/m|1-"}},
      {"operator=(M)",
       [](World& w) {
         *w.L = *w.M;
         // The old elements of L are replaced by copies of M's. L reports this with a single event
         // of kind 1, not with one event per element removed or added.
         return std::string();
       },
       {"|m/m|1-", "|m/m|1-", "|m/m|1-", "|m/m|1-", "|m/m|1-"}},
      {"operator=(self)",
       [](World& w) {
         // The reference avoids the warning some compilers give for a plain self-assignment. The
         // list must notice that source and target are the same object: clearing the target first
         // would lose the elements to be copied.
         List& self = *w.L;
         *w.L = self;
         return std::string();
       },
       {"|/m|", "|a/m|", "|ab/m|", "|abc/m|", "|abcdB/m|"}},
      {"Destroy",
       [](World& w) {
         // The event is sent even if L was already empty, as the first outcome shows.
         w.L->Destroy();
         return std::string();
       },
       {"|/m|1-", "|/m|1-", "|/m|1-", "|/m|1-", "|/m|1-"}},
      {"SubtractAll",
       [](World& w) {
         // The strings equal those of Destroy, because they show only list contents and events.
         // Elements still alive after the call are left to ~World.
         w.L->SubtractAll();
         return std::string();
       },
       {"|/m|1-", "|/m|1-", "|/m|1-", "|/m|1-", "|/m|1-"}},
      {"Count", [](World& w) { return I(w.L->Count()); }, {"0|/m|", "1|a/m|", "2|ab/m|", "3|abc/m|", "5|abcdB/m|"}},
      {"CountMoreThan(1)",
       [](World& w) { return B(w.L->CountMoreThan(1)); },
       {"f|/m|", "f|a/m|", "t|ab/m|", "t|abc/m|", "t|abcdB/m|"}},
      {"CountMoreThan(0)",
       [](World& w) { return B(w.L->CountMoreThan(0)); },
       {"f|/m|", "t|a/m|", "t|ab/m|", "t|abc/m|", "t|abcdB/m|"}},
      {"CountMoreThan(-1)",
       [](World& w) { return B(w.L->CountMoreThan(-1)); },
       {"t|/m|", "t|a/m|", "t|ab/m|", "t|abc/m|", "t|abcdB/m|"}},
      {"Exist(c)",
       [](World& w) { return B(w.L->Exist(w.c)); },
       {"f|/m|", "f|a/m|", "f|ab/m|", "t|abc/m|", "t|abcdB/m|"}},
      {"Exist(null)",
       [](World& w) { return B(w.L->Exist(nullptr)); },
       {"f|/m|", "f|a/m|", "f|ab/m|", "f|abc/m|", "f|abcdB/m|"}},
      {"Index(c)",
       [](World& w) { return I(w.L->Index(w.c)); },
       {"-1|/m|", "-1|a/m|", "-1|ab/m|", "2|abc/m|", "2|abcdB/m|"}},
      {"Index(B)",
       [](World& w) { return I(w.L->Index(w.e)); },
       {"-1|/m|", "-1|a/m|", "-1|ab/m|", "-1|abc/m|", "4|abcdB/m|"}},
      {"IsEmpty", [](World& w) { return B(w.L->IsEmpty()); }, {"t|/m|", "f|a/m|", "f|ab/m|", "f|abc/m|", "f|abcdB/m|"}},
      {"IsPtrInList(c)",
       [](World& w) { return B(w.L->IsPtrInList(w.c)); },
       {"f|/m|", "f|a/m|", "f|ab/m|", "t|abc/m|", "t|abcdB/m|"}},
      {"Find(pattern id 5)",
       [](World& w) { return P(w.L->Find(Cam(5, "p"))); },
       {"-|/m|", "-|a/m|", "b|ab/m|", "b|abc/m|", "b|abcdB/m|"}},
      {"Move(b,M)",
       [](World& w) { return P(w.L->Move(w.b, *w.M)); },
       {"-|/mb|3b M2b", "-|a/mb|3b M2b", "-|a/mb|3b M2b", "c|ac/mb|3b M2b", "c|acdB/mb|3b M2b"}},
      {"Replace(x)",
       [](World& w) { return P(w.L->Replace(w.x)); },
       {"x|x/m|2x", "x|ax/m|2x", "x|ax/m|3- 2x", "x|axc/m|3- 2x", "x|axcdB/m|3- 2x"}},
      {"Replace(value x)",
       [](World& w) { return P(w.L->Replace(*w.x)); },
       {"x|x/m|2x", "x|ax/m|2x", "x|ax/m|3- 2x", "x|axc/m|3- 2x", "x|axcdB/m|3- 2x"}},
      {"Replace(value y, new id)",
       [](World& w) { return P(w.L->Replace(*w.y)); },
       {"y|y/m|2y", "y|ay/m|2y", "y|aby/m|2y", "y|abcy/m|2y", "y|abcdBy/m|2y"}},
      {"SortedReplace(x)",
       [](World& w) { return P(w.L->SortedReplace(w.x)); },
       {"x|x/m|2x", "x|xa/m|2x", "x|ax/m|2x 3b", "x|axc/m|2x 3b", "x|axcdB/m|2x 3b"}},
      {"SortedReplace(value y, new id)",
       [](World& w) { return P(w.L->SortedReplace(*w.y)); },
       {"y|y/m|2y", "y|ay/m|2y", "y|aby/m|2y", "y|abcy/m|2y", "y|abcydB/m|2y"}},
      {"Subtract(name B)",
       [](World& w) { return P(w.L->Subtract(String("B"))); },
       {"-|/m|3-", "-|a/m|3-", "b|a/m|3b", "b|ac/m|3b", "b|acdB/m|3b"}},
      {"Subtract(id 9)",
       [](World& w) { return P(w.L->Subtract(9u)); },
       {"-|/m|3-", "-|a/m|3-", "b|a/m|3b", "b|ac/m|3b", "b|acdB/m|3b"}},
      {"Subtract(id 4)",
       [](World& w) { return P(w.L->Subtract(4u)); },
       {"-|/m|3-", "-|a/m|3-", "-|ab/m|3-", "-|abc/m|3-", "-|abcdB/m|3-"}},
      {"Find(B, exact)",
       [](World& w) { return P(w.L->Find(String("B"), true)); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "B|abcdB/m|"}},
      {"Find(B, folded)",
       [](World& w) { return P(w.L->Find(String("B"), false)); },
       {"-|/m|", "-|a/m|", "b|ab/m|", "b|abc/m|", "b|abcdB/m|"}},
      {"Find(C, exact)",
       [](World& w) { return P(w.L->Find(String("C"), true)); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "-|abcdB/m|"}},
      {"Find(id 9)",
       [](World& w) { return P(w.L->Find(9u)); },
       {"-|/m|", "-|a/m|", "b|ab/m|", "b|abc/m|", "b|abcdB/m|"}},
      {"Find(id 3)",
       [](World& w) { return P(w.L->Find(3u)); },
       {"-|/m|", "-|a/m|", "-|ab/m|", "-|abc/m|", "d|abcdB/m|"}},
      {"GetFreeId(0)",
       [](World& w) { return U(w.L->GetFreeId(0)); },
       {"1|/m|", "6|a/m|", "10|ab/m|", "10|abc/m|", "10|abcdB/m|"}},
      {"GetFreeId(7)",
       [](World& w) { return U(w.L->GetFreeId(7)); },
       {"7|/m|", "7|a/m|", "7|ab/m|", "8|abc/m|", "8|abcdB/m|"}},
      {"Renumber(10,null,10)",
       [](World& w) { return I(w.L->Renumber(10, nullptr, 10)); },
       {"0|/m|", "1|a/m|", "2|ab/m|", "3|abc/m|", "5|abcdB/m|"}},
      {"NotifyChanged(c)",
       [](World& w) {
         // The object is passed on without a membership check: lists of 0 to 2 elements do not
         // hold c and still log "1c".
         w.L->NotifyChanged(w.c, nullptr);
         return std::string();
       },
       {"|/m|1c", "|a/m|1c", "|ab/m|1c", "|abc/m|1c", "|abcdB/m|1c"}},
      {"NotifyChanged(null, skip own)",
       [](World& w) {
         // The second argument names an observer to leave out. onL is the only one attached to L,
         // so the log stays empty.
         w.L->NotifyChanged(nullptr, w.onL.get());
         return std::string();
       },
       {"|/m|", "|a/m|", "|ab/m|", "|abc/m|", "|abcdB/m|"}},
      {"Add(x) suspended",
       [](World& w) {
         // The element is added as usual, but its "2x" is dropped, and switching notification on
         // again does not send it later.
         w.L->SetNotify(false);
         Cam* r = w.L->Add(w.x);
         w.L->SetNotify(true);
         return P(r);
       },
       {"x|x/m|", "x|ax/m|", "x|abx/m|", "x|abcx/m|", "x|abcdBx/m|"}},
      {"Dump",
       [](World& w) {
         // Only the lack of side effects on lists and log is checked here, not what Dump puts out.
         w.L->Dump();
         return std::string();
       },
       {"|/m|", "|a/m|", "|ab/m|", "|abc/m|", "|abcdB/m|"}},
  };
  // The order must match the columns of Row::expected, as both are indexed by s.
  const int sizes[] = {0, 1, 2, 3, 5};
  for (const Row& row : rows) {
    // This has to be an ASSERT: with fewer than five strings, the loop below would index past the
    // end of the vector.
    ASSERT_EQ(row.expected.size(), 5u) << row.op;
    for (int s = 0; s < 5; ++s) {
      // A new World for each outcome keeps operations that move, delete or renumber elements from
      // affecting the next one.
      World w(sizes[s]);
      // The operation runs in a statement of its own. Inside the concatenation below, C++ would
      // not guarantee that it runs before the names and the log are read.
      std::string result = row.run(w);
      w.L->AssertInvalid();
      std::string got = result + "|" + listtest::Names(*w.L) + "/" + listtest::Names(*w.M) + "|" + w.log;
      EXPECT_EQ(got, row.expected[s]) << row.op << " on " << sizes[s] << " elements";
    }
  }
}

// Suspension holds back the event of kind 1 but not the one of kind 4, so observers learn of the
// destruction in either case. A list of two elements sends no event per element while it is being
// destroyed.
TEST(TVxListHeader, DestructionSendsChangedThenDestroyedAndDetaches) {
  const struct {
    int count;
    bool suspended;
    const char* expected;
  } cases[] = {{0, false, "1- 4-"}, {2, false, "1- 4-"}, {2, true, "4-"}};
  for (const auto& c : cases) {
    std::string log;
    auto list = std::make_unique<List>();
    for (int i = 0; i < c.count; ++i) list->Add(new Cam(i + 1, "e"));
    listtest::Recorder<Cam> first("", &log), second("", &log);
    first.SetNotifyParent(list.get());
    if (c.suspended) list->SetNotify(false);
    // The list dies while first is still attached, the reverse of the order in ~World.
    list.reset();
    EXPECT_EQ(log, c.expected);
    // The dying list has to clear this pointer, or first would go on pointing at freed memory.
    EXPECT_EQ(first.GetNotifyParent(), nullptr);
    // The list deletes the elements it holds. Live is shared by all tests, so this also relies on
    // earlier ones having freed their Cams, as ~World does.
    EXPECT_TRUE(Cam::Live().empty());
  }
}

}  // namespace
