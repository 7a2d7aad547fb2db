// Lists of texts: the RESEAUPATH handler and copies.

#include <gtest/gtest.h>

#include <string>

#include "compute/project/VxStringList.h"
#include "compute/project/tests/ProjectTestSupport.h"

using namespace projecttest;

namespace {

// Joins the entries in list order as text#id with a bar between them, so one comparison checks
// order, texts, repeats and ids; an empty list gives an empty string.
std::string Texts(const VxStringList& list) {
  std::string s;
  for (const VxListnode* n = list.First(); n; n = n->Next())
    s += std::string(s.empty() ? "" : "|") + n->GetName().chars() + "#" + std::to_string(n->GetId());
  return s;
}

}  // namespace

TEST(VxStringList, ReseauPathLinesKeepTheirTextAndRepeats) {
  VxStringList list;
  TextReader reader(
      "RESEAUPATH \"C:\\Vx10w32\\Res\"\nRESEAUPATH \"/data/Res\"\nRESEAUPATH \"/data/Res\"\n"
      "RESEAUPATH 12\n",
      "memory.pro");
  VxReaderObject keyword("RESEAUPATH", Link(&list, &VxStringList::LnkHdlAddString));
  reader.RegisterObject(keyword);
  reader.DoProcess(true);
  EXPECT_EQ(Texts(list), "C:\\Vx10w32\\Res#0|/data/Res#0|/data/Res#0");
  EXPECT_EQ(reader.GetReadErrorCount(), 1);  // a number is not a folder

  list.AddStr("extra");
  VxStringList copy(list);
  VxStringList assigned;
  assigned.AddStr("old");
  assigned = list;
  // The source is emptied before the comparison, so both copies must hold nodes of their own. The
  // text "old" must be gone as well, because assignment replaces the former content and does not
  // append to it.
  list.Destroy();
  EXPECT_EQ(Texts(copy), "C:\\Vx10w32\\Res#0|/data/Res#0|/data/Res#0|extra#0");
  EXPECT_EQ(Texts(assigned), Texts(copy));
}
