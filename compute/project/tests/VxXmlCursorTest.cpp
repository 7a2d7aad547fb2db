#include "compute/project/VxXmlCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// a(1) > [b(2) > c(3), x(4)], x(5) > c(6), landxml:x(7), b(8); then d(9) > x(10)
const char* kDoc = R"(<?xml version="1.0"?>
<root>
  <a n="1">
    <b n="2"><c n="3"/></b>
    <x n="4"/>
  </a>
  <x n="5"><c n="6" k="v"/></x>
  <landxml:x n="7"/>
  <b n="8">text</b>
  <d n="9"><x n="10"/></d>
</root>)";

struct CursorTest : testing::Test {
  void SetUp() override { ASSERT_TRUE(xml.LoadText(kDoc)) << xml.ErrorText(); }
  std::string N() const { return xml.GetAttrib("n"); }
  VxXmlCursor xml;
};

TEST_F(CursorTest, AnywhereVisitsDescendantsFirstThenFollowing) {
  const std::string path = VxXmlCursor::AnywherePath("x");
  EXPECT_EQ(path, "//x");
  std::string seen;
  while (xml.FindElem(path)) seen += N() + " ";
  // The prefixed landxml:x (7) is another tag.
  EXPECT_EQ(seen, "4 5 10 ");
  // The failed search left the position on the last hit.
  EXPECT_EQ(N(), "10");
  EXPECT_EQ(xml.GetParentTagName(), "d");

  // From x(5) the search looks into its descendants first.
  xml.Reset();
  ASSERT_TRUE(xml.FindElem("//x"));
  ASSERT_TRUE(xml.FindElem("//x"));
  ASSERT_EQ(N(), "5");
  ASSERT_TRUE(xml.FindElem("//c"));
  EXPECT_EQ(N(), "6");
  EXPECT_EQ(xml.GetParentTagName(), "x");
  EXPECT_TRUE(xml.FindElem("//landxml:x"));
  EXPECT_EQ(N(), "7");
  EXPECT_FALSE(xml.FindElem("//c"));
  EXPECT_EQ(N(), "7");
}

TEST_F(CursorTest, AnywhereWithoutCurrentElementSearchesInsideTheParent) {
  ASSERT_TRUE(xml.FindElem("//root"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("x"));  // x(5), a sibling search among root's children
  EXPECT_EQ(N(), "5");
  ASSERT_TRUE(xml.IntoElem());  // no current child: inside x(5), nothing current
  EXPECT_EQ(xml.GetTagName(), "");
  ASSERT_TRUE(xml.FindElem("//c"));
  EXPECT_EQ(N(), "6");
}

TEST_F(CursorTest, SiblingSearchAndFailureKeepPosition) {
  ASSERT_TRUE(xml.FindElem("//a"));
  EXPECT_TRUE(xml.FindElem("b"));  // b(8): the next sibling b after a
  EXPECT_EQ(N(), "8");
  EXPECT_FALSE(xml.FindElem("a"));  // no a after b(8)
  EXPECT_EQ(N(), "8");
  EXPECT_EQ(xml.GetData(), "text");
  EXPECT_FALSE(xml.FindElem("landxml"));
  EXPECT_EQ(N(), "8");

  // Without a current element the search starts at the parent's first child.
  xml.ResetMainPos();
  EXPECT_TRUE(xml.FindElem("x"));
  EXPECT_EQ(N(), "5");
  EXPECT_TRUE(xml.FindElem("landxml:x"));
  EXPECT_EQ(N(), "7");
}

TEST_F(CursorTest, PreviousSibling) {
  ASSERT_TRUE(xml.FindElem("//d"));
  EXPECT_TRUE(xml.FindPrevElem("x"));
  EXPECT_EQ(N(), "5");
  EXPECT_FALSE(xml.FindPrevElem("x"));
  EXPECT_EQ(N(), "5");
  EXPECT_TRUE(xml.FindPrevElem("a"));
  EXPECT_EQ(N(), "1");

  // Without a current element: from the parent's last child.
  xml.ResetMainPos();
  EXPECT_TRUE(xml.FindPrevElem("b"));
  EXPECT_EQ(N(), "8");
}

TEST_F(CursorTest, ChildSearchStepInAndOut) {
  ASSERT_TRUE(xml.FindElem("//a"));
  EXPECT_FALSE(xml.FindChildElem("c"));  // c(3) is a grandchild
  EXPECT_EQ(xml.GetChildTagName(), "");
  EXPECT_TRUE(xml.FindChildElem("x"));
  EXPECT_EQ(xml.GetChildAttrib("n"), "4");
  EXPECT_FALSE(xml.FindChildElem("b"));  // b(2) is before the current child
  EXPECT_EQ(xml.GetChildAttrib("n"), "4");
  xml.ResetChildPos();
  EXPECT_TRUE(xml.FindChildElem("b"));
  EXPECT_EQ(xml.GetChildAttrib("n"), "2");

  // Step in: b(2) becomes current, a the parent.
  ASSERT_TRUE(xml.IntoElem());
  EXPECT_EQ(N(), "2");
  EXPECT_EQ(xml.GetParentTagName(), "a");
  EXPECT_EQ(xml.GetChildTagName(), "");
  EXPECT_TRUE(xml.FindElem("x"));
  EXPECT_EQ(N(), "4");
  // Step out: a is current again, x(4) its current child.
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(N(), "1");
  EXPECT_EQ(xml.GetChildAttrib("n"), "4");
  EXPECT_EQ(xml.GetParentTagName(), "root");
  // The child search goes on after x(4).
  EXPECT_FALSE(xml.FindChildElem("x"));

  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(xml.GetTagName(), "root");
  EXPECT_EQ(xml.GetChildAttrib("n"), "1");
  EXPECT_FALSE(xml.OutOfElem());  // the document has no parent element
  EXPECT_EQ(xml.GetTagName(), "root");
}

TEST_F(CursorTest, ChildAttributeAndMissingValues) {
  EXPECT_EQ(xml.GetAttrib("n"), "");  // nothing current after loading
  EXPECT_FALSE(xml.FindChildElem("a"));
  EXPECT_FALSE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("//x"));
  ASSERT_TRUE(xml.FindElem("//x"));
  EXPECT_EQ(xml.GetChildAttrib("k"), "");
  ASSERT_TRUE(xml.FindChildElem("c"));
  EXPECT_EQ(xml.GetChildAttrib("k"), "v");
  EXPECT_EQ(xml.GetChildAttrib("missing"), "");
  EXPECT_EQ(xml.GetAttrib("missing"), "");
}

TEST(XmlCursor, ElementTextJoinsTextAndCData) {
  VxXmlCursor xml;
  ASSERT_TRUE(xml.LoadText("<p>5000.1\t 1000.2<!-- c --><![CDATA[ 4&00]]><q/>.5</p>"));
  ASSERT_TRUE(xml.FindElem("//p"));
  EXPECT_EQ(xml.GetData(), "5000.1\t 1000.2 4&00.5");
}

TEST(XmlCursor, LoadFailuresDescribeTheError) {
  VxXmlCursor xml;
  EXPECT_FALSE(xml.LoadText("<a><b></a>"));
  EXPECT_FALSE(xml.ErrorText().empty());
  EXPECT_FALSE(xml.FindElem("//a"));
  EXPECT_FALSE(xml.Load("/nonexistent/folder/job.xml"));
  EXPECT_FALSE(xml.ErrorText().empty());
  EXPECT_FALSE(xml.Load(nullptr));
  // Folders and devices are refused before the parser sizes them.
  for (const char* special : {"/tmp", "/dev/null", "/dev/zero"}) {
    EXPECT_FALSE(xml.Load(special)) << special;
    EXPECT_EQ(xml.ErrorText(), "Not a regular file");
  }
  ASSERT_TRUE(xml.LoadText("<a/>"));
  EXPECT_TRUE(xml.ErrorText().empty());
  EXPECT_TRUE(xml.FindElem("a"));
}

}  // namespace
