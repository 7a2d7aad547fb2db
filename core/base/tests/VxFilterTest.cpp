/*
 * Tests filters that are combined into trees and answer with a number, where 0 means no. Counting
 * filters write their name to a shared log when they are asked and again when they are destroyed.
 * The tests compare that log with the expected order, which shows which operands were evaluated
 * and that deleting a root deletes its operands too.
 */
#include "core/base/VxFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all counting filters, and destructors write to it as well, so it must be cleared right
// before the step whose entries are compared.
std::vector<std::string> g_log;

// A filter that answers a fixed value and records its calls and destruction.
class CountingFilter : public VxFilter {
 public:
  CountingFilter(std::string name, unsigned int answer) : m_name(std::move(name)), m_answer(answer) {}
  ~CountingFilter() override { g_log.push_back("~" + m_name); }
  unsigned int Test(const VxObject*) const override {
    g_log.push_back(m_name);
    return m_answer;
  }

 private:
  std::string m_name;
  unsigned int m_answer;
};

// Answers 5 and not 1, so the table below can tell an answer passed through unchanged from one
// reduced to 0 or 1, as "not", "and" and "or" do.
unsigned int ReturnsFive(const VxObject*) { return 5; }

TEST(VxFilter, ConstantsNegationAndFunctionValues) {
  const struct {
    const char* what;
    VxFilter* filter;
    unsigned int expected;
  } cases[] = {
      {"true", new VxTrueFilter, 1},
      {"false", new VxFalseFilter, 0},
      {"not true", new VxNotFilter(new VxTrueFilter), 0},
      {"not false", new VxNotFilter(new VxFalseFilter), 1},
      {"function", new VxTestFilter(ReturnsFive), 5},
      {"not function", new VxNotFilter(new VxTestFilter(ReturnsFive)), 0},
      {"function and true", new VxAndFilter(new VxTestFilter(ReturnsFive), new VxTrueFilter), 1},
      {"false or function", new VxOrFilter(new VxFalseFilter, new VxTestFilter(ReturnsFive)), 1},
      {"binary as or", new VxBinaryFilter(new VxFalseFilter, new VxFalseFilter), 0},
      {"true and false", new VxAndFilter(new VxTrueFilter, new VxFalseFilter), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.filter->Test(nullptr), c.expected) << c.what;
    delete c.filter;
  }
}

TEST(VxFilter, ShortCircuitLeftToRight) {
  const struct {
    const char* what;
    int op;  // 0 and, 1 or, 2 binary
    unsigned int first, second, expected;
    // Names in the order asked; a missing "second" means that the first answer already decided the
    // result.
    std::vector<std::string> calls;
  } cases[] = {
      {"and, first fails", 0, 0, 1, 0, {"first"}},
      {"and, both pass", 0, 3, 4, 1, {"first", "second"}},
      {"and, second fails", 0, 3, 0, 0, {"first", "second"}},
      {"or, first passes", 1, 2, 1, 1, {"first"}},
      {"or, second passes", 1, 0, 7, 1, {"first", "second"}},
      {"or, none passes", 1, 0, 0, 0, {"first", "second"}},
      {"binary, first passes", 2, 1, 0, 1, {"first"}},
  };
  for (const auto& c : cases) {
    auto* first = new CountingFilter("first", c.first);
    auto* second = new CountingFilter("second", c.second);
    // The casts give the branches a common type; pointers to two sibling classes would not compile
    // in one conditional expression.
    VxFilter* f = c.op == 0   ? static_cast<VxFilter*>(new VxAndFilter(first, second))
                  : c.op == 1 ? static_cast<VxFilter*>(new VxOrFilter(first, second))
                              : new VxBinaryFilter(first, second);
    // Drops the "~first" and "~second" left by deleting the previous case's tree.
    g_log.clear();
    EXPECT_EQ(f->Test(nullptr), c.expected) << c.what;
    EXPECT_EQ(g_log, c.calls) << c.what;
    delete f;
  }
}

TEST(VxFilter, DeletingTheRootDeletesTheTree) {
  g_log.clear();
  VxFilter* root = new VxOrFilter(new VxNotFilter(new CountingFilter("a", 1)),
                                  new VxAndFilter(new CountingFilter("b", 1), new CountingFilter("c", 1)));
  EXPECT_EQ(root->Test(nullptr), 1);  // not a = 0, then b and c
  g_log.clear();
  delete root;
  EXPECT_EQ(g_log, (std::vector<std::string>{"~a", "~b", "~c"}));

  // Null operands are skipped when deleting.
  delete new VxAndFilter(nullptr, nullptr);
  delete new VxNotFilter(nullptr);
  // A copy would hold the same operand pointers, and both owners would delete them.
  static_assert(!std::is_copy_constructible_v<VxAndFilter>);
  static_assert(!std::is_copy_assignable_v<VxNotFilter>);
}

}  // namespace
