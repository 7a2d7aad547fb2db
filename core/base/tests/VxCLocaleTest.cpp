#include "core/base/String.h"
#include "core/base/VxCLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace {

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Switches the calling thread to German number formatting for the test's
// duration; unavailable when de_DE.UTF-8 is not installed.
class GermanThread {
 public:
  GermanThread() {
    loc = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (loc) previous = uselocale(loc);
  }
  ~GermanThread() {
    if (loc) {
      uselocale(previous);
      freelocale(loc);
    }
  }
  bool ok() const { return loc != nullptr; }

 private:
  locale_t loc = nullptr;
  locale_t previous = nullptr;
};

#define REQUIRE_GERMAN(g) \
  GermanThread g;         \
  if (!g.ok()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup makes it)"

TEST(VxCLocale, GuardFormatsWithDecimalPointAndRestores) {
  REQUIRE_GERMAN(german);
  EXPECT_EQ(fmt(1.5), "1,5");
  {
    VxCLocale guard;
    EXPECT_EQ(fmt(1.5), "1.5");
  }
  EXPECT_EQ(fmt(1.5), "1,5");
  // The string class prints doubles with a point inside or outside a guard.
  EXPECT_STREQ(String(2.5).chars(), " 2.500");
}

TEST(VxCLocale, NestedGuardsRestoreInTurn) {
  REQUIRE_GERMAN(german);
  {
    VxCLocale outer;
    EXPECT_EQ(fmt(1.5), "1.5");
    {
      VxCLocale inner(LC_NUMERIC, "de_DE.UTF-8");
      EXPECT_EQ(fmt(1.5), "1,5");
      {
        VxCLocale innermost(LC_NUMERIC);
        EXPECT_EQ(fmt(1.5), "1.5");
      }
      EXPECT_EQ(fmt(1.5), "1,5");
    }
    EXPECT_EQ(fmt(1.5), "1.5");
  }
  EXPECT_EQ(fmt(1.5), "1,5");
}

TEST(VxCLocale, CopiesAndUnknownNames) {
  REQUIRE_GERMAN(german);
  {
    VxCLocale unknown(LC_ALL, "xx_NOWHERE.UTF-8");
    EXPECT_EQ(fmt(1.5), "1,5");
  }
  EXPECT_EQ(fmt(1.5), "1,5");
  {
    VxCLocale guard;
    VxCLocale copy(guard);
    EXPECT_EQ(fmt(1.5), "1.5");
    {
      VxCLocale second(copy);
      VxCLocale assigned(LC_NUMERIC, "C");
      assigned = second;
    }
    // A copy restores the state saved by the original.
    EXPECT_EQ(fmt(1.5), "1,5");
  }
  EXPECT_EQ(fmt(1.5), "1,5");
}

TEST(VxCLocale, OtherThreadsKeepTheirLocale) {
  REQUIRE_GERMAN(german);
  std::promise<void> guardMade, otherDone;
  std::string inOther;
  std::thread other([&] {
    GermanThread otherGerman;
    guardMade.get_future().wait();
    inOther = fmt(1.5);
    otherDone.set_value();
  });
  {
    VxCLocale guard;
    guardMade.set_value();
    otherDone.get_future().wait();
    EXPECT_EQ(fmt(1.5), "1.5");
  }
  other.join();
  EXPECT_EQ(inOther, "1,5");
}

TEST(VxCLocale, MixesWithPlainUselocaleAndOutOfOrderEnds) {
  REQUIRE_GERMAN(german);
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  ASSERT_NE(de, nullptr);
  for (int round = 0; round < 3; ++round) {
    VxCLocale outer;
    locale_t old = uselocale(de);  // other code switching the thread by hand
    {
      VxCLocale inner;
      EXPECT_EQ(fmt(1.5), "1.5");
    }
    EXPECT_EQ(fmt(1.5), "1,5");
    uselocale(old);
    EXPECT_EQ(fmt(1.5), "1.5");
  }
  EXPECT_EQ(fmt(1.5), "1,5");
  freelocale(de);
  // Guards ended in the wrong order on a thread of their own: no locale
  // object is used after being freed, and none is left at the thread's end.
  std::string afterBoth;
  std::thread([&] {
    auto* a = new VxCLocale(LC_ALL, "C");
    auto* b = new VxCLocale(LC_NUMERIC, "de_DE.UTF-8");
    delete a;
    delete b;
    afterBoth = fmt(1.5);
  }).join();
  EXPECT_EQ(afterBoth, "1.5");
}

TEST(VxCLocale, GuardOnTheGlobalLocale) {
  // A thread on the process locale (never changed by the library) gets it back.
  std::string before = fmt(1.5), inside, after;
  std::thread t([&] {
    {
      VxCLocale guard(LC_ALL, "de_DE.UTF-8");
      inside = fmt(1.5);
    }
    after = fmt(1.5);
  });
  t.join();
  EXPECT_EQ(after, before);
  if (inside != before) {
    EXPECT_EQ(inside, "1,5");
  }
}

}  // namespace
