// Matrices and vectors read from keyword text through the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxMatrix.h"

namespace {

// Reads the blocks MATRIX and VECTOR of a text into its members.
struct Target : LinkHdl {
  VxMatrix m{3, 3};
  VxVector v{1, 2, 3};
  std::unique_ptr<VxVector> made;
  int OnMatrix(void* object) { return m.Read(static_cast<VxReaderObject*>(object)); }
  int OnVector(void* object) { return v.Read(static_cast<VxReaderObject*>(object)); }
  int OnMake(void* object) {
    made = std::make_unique<VxVector>(static_cast<VxReaderObject*>(object));
    return 1;
  }

  // Returns the status codes of the errors, blank-separated.
  std::string Read(const std::string& text) {
    TextReader reader(text, "matrix.txt");
    VxReaderObject mo("MATRIX", Link(this, &Target::OnMatrix));
    VxReaderObject vo("VECTOR", Link(this, &Target::OnVector));
    VxReaderObject no("NEWVECTOR", Link(this, &Target::OnMake));
    reader.RegisterObject(mo);
    reader.RegisterObject(vo);
    reader.RegisterObject(no);
    reader.DoProcess(true);
    std::string errors;
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
      errors += (errors.empty() ? "" : " ") + std::to_string(e->GetStatus());
    return errors;
  }
};

}  // namespace

TEST(VxMatrixRead, DimensionsFromTheText) {
  Target t;
  std::string text = "MATRIX {\n 5 4\n";
  for (int i = 1; i <= 20; ++i) text += std::to_string(i) + (i % 2 ? ".5 " : " ");
  text += "}\nVECTOR { 2 -1 2.25e1 }\nNEWVECTOR { 6 1 2 3 4 5 6 }\n";
  EXPECT_EQ(t.Read(text), "");
  // A 5 x 4 matrix read into a 3 x 3 one switches to heap storage.
  ASSERT_EQ(t.m.GetZeilen(), 5);
  ASSERT_EQ(t.m.GetSpalten(), 4);
  EXPECT_FALSE(t.m.Data() >= reinterpret_cast<const double*>(&t.m) &&
               t.m.Data() < reinterpret_cast<const double*>(&t.m + 1));
  EXPECT_EQ(t.m.GetElem(1, 1), 1.5);
  EXPECT_EQ(t.m.GetElem(1, 2), 2);
  EXPECT_EQ(t.m.GetElem(5, 4), 20);
  ASSERT_EQ(t.v.GetSize(), 2);
  EXPECT_EQ(t.v[1], -1);
  EXPECT_EQ(t.v[2], 22.5);
  ASSERT_TRUE(t.made);
  EXPECT_EQ(t.made->GetSize(), 6);
  EXPECT_EQ((*t.made)[6], 6);
}

TEST(VxMatrixRead, WrittenValuesReadBackExactly) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  for (int rows : {1, 3, 4, 7}) {
    VxMatrix m(rows, rows + 1);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= rows + 1; ++c)
        m.SetElem(r, c, d(rng) * std::pow(10.0, static_cast<double>(rng() % 40) - 20));
    VxVector v(rows + 2);
    for (int i = 1; i <= rows + 2; ++i) v[i] = d(rng) / 3.0;
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << s12 << "MATRIX" << VxBeginBlockNL;
    m.Write(os);
    os << VxEndBlockNL << Vxendl << s12 << "VECTOR" << w4 << VxBeginBlock;
    v.Write(os);
    os << VxEndBlock << Vxendl;
    Target t;
    ASSERT_EQ(t.Read(os.str()), "") << os.str();
    ASSERT_EQ(t.m.GetZeilen(), rows);
    ASSERT_EQ(t.m.GetSpalten(), rows + 1);
    for (int i = 0; i < rows * (rows + 1); ++i) EXPECT_EQ(t.m.Data()[i], m.Data()[i]);
    EXPECT_EQ(t.v, v);
  }
}

TEST(VxMatrixRead, BadInputRaisesTheParserStatus) {
  struct Case {
    const char* text;
    const char* errors;
  };
  const Case cases[] = {
      {"MATRIX { -1 3 }", "4"},
      {"MATRIX { 3 -1 }", "4"},
      {"MATRIX { 100000 100000 1 2 }", "2"},  // larger than the file: a stream error
      {"MATRIX { 2147483647 2147483647 }", "2"},
      {"MATRIX { 2 2 1 x 3 4 }", "5"},  // a non-number is an error, not 0
      {"MATRIX { 2 2 1 \"1\" 3 4 }", "5"},
      {"VECTOR { -5 }", "4"},
      {"VECTOR { 1000000 1 }", "2"},
      {"VECTOR { 2.5 1 2 }", "5"},  // the count must be an integer
      {"NEWVECTOR { 3 1 x 3 }", "5"},
  };
  for (const Case& c : cases) {
    Target t;
    t.m.SetElem(1, 1, 42);
    EXPECT_EQ(t.Read(c.text), c.errors) << c.text;
  }
  // The values read before a wrong token stay in place.
  Target t;
  t.Read("MATRIX { 3 3 7 8 x 1 1 1 1 1 1 }");
  EXPECT_EQ(t.m.GetElem(1, 1), 7);
  EXPECT_EQ(t.m.GetElem(1, 2), 8);
  Target u;
  u.Read("MATRIX { 2 2 7 x 1 1 }");  // new dimensions: the rest is zero
  EXPECT_EQ(u.m.GetZeilen(), 2);
  EXPECT_EQ(u.m.GetElem(2, 2), 0);
}
