// 2D transformations: the models, inverse Helmert, matrix form, keyword text
// and debug lines; the estimator's fits, residuals and suggestions; the fits
// against Eigen's QR solution of the same linear models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <locale>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxRegion.h"
#include "core/geometry/tests/EigenOracle.h"

namespace {

// A transformation with chosen coefficients.
class Coeffs : public VxTrafo2d {
 public:
  // The values fill m_c from index 0, and the slots after the last value keep what the base
  // constructor gave them. The list may hold at most MaxCoefficients values, because the loop does
  // not check its index.
  Coeffs(eVxTrafo2DType type, std::initializer_list<double> c) {
    m_Type = type;
    int i = 0;
    for (double v : c) m_c[i++] = v;
  }
};

// Compares bit-exact values, not within a tolerance, and goes through the slots the type does not
// use as well. Two transformations of the same type therefore differ if one still carries old
// values behind its own coefficients, which is why the round-trip tests start from fresh objects.
bool SameCoefficients(const VxTrafo2d& a, const VxTrafo2d& b) {
  for (int i = 0; i < VxTrafo2d::MaxCoefficients; ++i) {
    if (a.GetCoefficient(i) != b.GetCoefficient(i)) return false;
  }
  return a.GetType() == b.GetType();
}

class DebugCapture {
 public:
  DebugCapture() {
    // The sink captures this, so the object has to stay alive and in place while it is installed.
    // The destructor takes the sink out again before the vector it writes to goes away.
    VxSetDebugSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  std::vector<std::string> lines;
};

// Reads "TRAFO { ... }" and "TRAFOV50 { ... }" blocks into one transformation.
struct TrafoBlock : LinkHdl {
  VxTrafo2d trafo;
  int OnTrafo(void* o) { return trafo.Read(static_cast<VxReaderObject*>(o)); }
  int OnTrafoV50(void* o) { return trafo.ReadV50(static_cast<VxReaderObject*>(o)); }
  // Both block names end in the same trafo, which is not reset between calls. A second Read on one
  // object therefore shows what a block leaves untouched. The result is the reader's error count,
  // 0 for a block that was read without complaint.
  int Read(const std::string& text) {
    TextReader reader(text, "trafo.txt");
    VxReaderObject current("TRAFO", Link(this, &TrafoBlock::OnTrafo));
    VxReaderObject older("TRAFOV50", Link(this, &TrafoBlock::OnTrafoV50));
    reader.RegisterObject(current);
    reader.RegisterObject(older);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

std::string Written(const VxTrafo2d& t) {
  std::ostringstream os;
  // The classic locale keeps the decimal point a point and the digits ungrouped, whatever global
  // locale the process runs with; the layout tests compare the text character by character.
  os.imbue(std::locale::classic());
  t.Write(os);
  return os.str();
}

void Add(VxPointList& list, unsigned id, double x, double y) { list.Add(new VxPoint(id, x, y, 0)); }

// Coefficient order of the Helmert: X = c0 + c1 * x - c3 * y and Y = c2 + c3 * x + c1 * y. Here c1
// and c3 are 0.8 and 0.6, a pure rotation, since 0.64 + 0.36 = 1.
const Coeffs kHelmert(VxTrafo2DHelmert, {10, 0.8, -5, 0.6});
// The first three values belong to X = c0 + c1 * x + c2 * y, the last three to Y = c3 + c4 * x +
// c5 * y.
const Coeffs kAffin(VxTrafo2DAffin, {1, 2, 3, 4, 5, 6});
// Here the constant comes last in each numerator: X = (c0 * x + c1 * y + c2) / d and Y = (c3 * x +
// c4 * y + c5) / d, with d = c6 * x + c7 * y + 1.
const Coeffs kProjektiv(VxTrafo2DProjektiv, {1.1, 0.2, 3, -0.1, 0.9, -2, 0.001, -0.002});
// Ten values for X, then ten for Y, each in the order 1, x, y, x^2, xy, y^2, x^3, x^2 y, x y^2,
// y^3. Distinct values make any swapped pair of terms change the result.
const Coeffs kPolynom(VxTrafo2DPolynom, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});

}  // namespace

TEST(VxTrafo2d, ModelsAndNames) {
  VxTrafo2d none;
  EXPECT_EQ(none.GetType(), VxTrafo2DNone);
  double x = 3, y = 4;
  EXPECT_FALSE(none.Transform(&x, &y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);

  VxTrafo2d ident;
  ident.SetIdent();
  VxPoint p(1, 12.5, -7.25, 3);
  EXPECT_TRUE(ident.Transform(&p));
  EXPECT_EQ(p.X, 12.5);
  EXPECT_EQ(p.Y, -7.25);

  // The expected values are written out term by term from the coefficients. For the polynomial at
  // (2, 1) the ten terms are 1, 2, 1, 4, 2, 1, 8, 4, 2, 1, so X = 156 and Y = 416; for the
  // projective model at (10, 20) X = 18 / 0.97.
  struct Case {
    const VxTrafo2d* t;
    double x, y, X, Y;
  } cases[] = {
      {&kHelmert, 2, 1, 10 + 1.6 - 0.6, -5 + 1.2 + 0.8},
      {&kAffin, 2, 1, 1 + 4 + 3, 4 + 10 + 6},
      {&kProjektiv, 10, 20, (11 + 4 + 3) / (1 + 0.01 - 0.04), (-1 + 18 - 2) / (1 + 0.01 - 0.04)},
      {&kPolynom, 2, 1, 1 + 4 + 3 + 16 + 10 + 6 + 56 + 32 + 18 + 10, 11 + 24 + 13 + 56 + 30 + 16 + 136 + 72 + 38 + 20},
  };
  for (const Case& c : cases) {
    double tx = c.x, ty = c.y;
    EXPECT_TRUE(c.t->Transform(&tx, &ty)) << c.t->GetTrafoName();
    EXPECT_NEAR(tx, c.X, 1e-12) << c.t->GetTrafoName();
    EXPECT_NEAR(ty, c.Y, 1e-12) << c.t->GetTrafoName();
  }

  // The projective model refuses points on its vanishing line.
  const Coeffs vanishing(VxTrafo2DProjektiv, {1, 0, 0, 0, 1, 0, 0.5, 0});
  // The denominator is 0.5 * -2 + 1 = 0 whatever y is. A refused point has to keep its
  // coordinates.
  x = -2, y = 9;
  EXPECT_FALSE(vanishing.Transform(&x, &y));
  EXPECT_EQ(x, -2);
  // A step of 1e-9 off the line makes the denominator about 5e-10, which must still be accepted. A
  // threshold for zero inside Transform therefore has to stay below that.
  x = -2 + 1e-9;
  EXPECT_TRUE(vanishing.Transform(&x, &y));

  // Inv. Helmert and unknown values have no model.
  const Coeffs inv(VxTrafo2DInvHelmert, {10, 0.8, -5, 0.6});
  const Coeffs odd(static_cast<eVxTrafo2DType>(9), {10, 0.8, -5, 0.6});
  EXPECT_FALSE(inv.Transform(&x, &y));
  EXPECT_FALSE(odd.Transform(&x, &y));

  const std::pair<int, const char*> names[] = {{0, "None"},       {1, "Helmert"},      {2, "Affin"}, {3, "Projektiv"},
                                               {4, "Polynomial"}, {5, "Inv. Helmert"}, {6, ""},      {-1, ""}};
  // A number without a name gives an empty string and not a null pointer; EXPECT_STREQ would tell
  // the two apart. Callers can stream the name without testing it.
  for (const auto& [type, name] : names) EXPECT_STREQ(VxTrafo2d::GetTrafoName(static_cast<eVxTrafo2DType>(type)), name);
  EXPECT_STREQ(kAffin.GetTrafoName(), "Affin");
}

TEST(VxTrafo2d, InverseHelmert) {
  for (const VxTrafo2d* t : {static_cast<const VxTrafo2d*>(&kHelmert),
                             static_cast<const VxTrafo2d*>(new Coeffs(VxTrafo2DInvHelmert, {-3, 0, 7, -2}))}) {
    VxPoint p(1, 123.25, -45.5);
    // Transform refuses the type Inv. Helmert, so the forward step runs on a copy of the four
    // coefficients typed as Helmert. For {-3, 0, 7, -2} the point goes to (-94, -239.5), and
    // TransInvHelmert has to bring it back.
    Coeffs helmert(VxTrafo2DHelmert,
                   {t->GetCoefficient(0), t->GetCoefficient(1), t->GetCoefficient(2), t->GetCoefficient(3)});
    ASSERT_TRUE(helmert.Transform(&p));
    ASSERT_TRUE(t->TransInvHelmert(&p));  // whatever the type says
    EXPECT_NEAR(p.X, 123.25, 1e-12);
    EXPECT_NEAR(p.Y, -45.5, 1e-12);
    // The second entry was allocated in the loop header and is released here; kHelmert is a static
    // object and must not be deleted.
    if (t != &kHelmert) delete t;
  }
  // With c1 and c3 both 0 every point maps to (1, 2), so there is no inverse. The call has to
  // report that and leave x and y as they were, hence the sum 5 + 6.
  const Coeffs zero(VxTrafo2DHelmert, {1, 0, 2, 0});
  double x = 5, y = 6;
  EXPECT_FALSE(zero.TransInvHelmert(&x, &y));
  EXPECT_EQ(x + y, 11);
}

TEST(VxTrafo2d, MatrixRoundTrip) {
  for (const VxTrafo2d* t : {static_cast<const VxTrafo2d*>(&kHelmert), static_cast<const VxTrafo2d*>(&kAffin),
                             static_cast<const VxTrafo2d*>(&kProjektiv)}) {
    VxMatrix m(3, 3);
    t->BuildMatrix(&m);
    // The matrix maps like the transformation.
    double x = 7, y = -3, mx = 7, my = -3;
    ASSERT_TRUE(t->Transform(&x, &y));
    ASSERT_TRUE(m.PTrans2D(&mx, &my));
    EXPECT_NEAR(mx, x, 1e-12);
    EXPECT_NEAR(my, y, 1e-12);
    VxTrafo2d back;
    back.SetFromMatrix(m, t->GetType());
    // The comparison is exact, so building the matrix and reading it back must carry the
    // coefficients over without any rounding.
    EXPECT_TRUE(SameCoefficients(back, *t)) << t->GetTrafoName();
  }
  VxMatrix m(3, 3);
  kHelmert.BuildMatrix(&m);
  // Matrix indices start at 1. The Helmert's c3 appears with a minus sign in the first row, so
  // SetFromMatrix has to undo that sign or take the value from the second row.
  EXPECT_EQ(m[1][2], -0.6);
  EXPECT_EQ(m[3][3], 1);

  // Other types give the identity; a matrix of another size is made 3 x 3.
  VxMatrix other(2, 5);
  kPolynom.BuildMatrix(&other);
  ASSERT_EQ(other.GetZeilen(), 3);
  ASSERT_EQ(other.GetSpalten(), 3);
  EXPECT_TRUE(other.IsIdent());
  EXPECT_EQ(other[2][2], 1);

  // For other types only the type changes; a small matrix changes nothing.
  VxTrafo2d t(kAffin);
  // m still holds the Helmert matrix, yet the Affin's last coefficient, 6, stays: for a polynomial
  // the matrix has no entries to give.
  t.SetFromMatrix(m, VxTrafo2DPolynom);
  EXPECT_EQ(t.GetType(), VxTrafo2DPolynom);
  EXPECT_EQ(t.GetCoefficient(5), 6);
  t.SetFromMatrix(VxMatrix(2, 2), VxTrafo2DHelmert);
  EXPECT_EQ(t.GetType(), VxTrafo2DPolynom);

  // Rescaling through the matrix, as callers do.
  VxMatrix scale(3, 3);
  scale.SetIdent();
  scale[1][1] = scale[2][2] = 2;
  VxTrafo2d h(kHelmert);
  h.BuildMatrix(&m);
  // The scale stands on the left, so it acts after the transformation and also doubles the shift:
  // 10 becomes 20 and 0.6 becomes 1.2. In the order m * scale the shift would stay 10. Doubling is
  // exact in binary, so the checks need no tolerance.
  h.SetFromMatrix(scale * m, VxTrafo2DHelmert);
  EXPECT_EQ(h.GetCoefficient(0), 20);
  EXPECT_EQ(h.GetCoefficient(3), 1.2);
}

TEST(VxTrafo2d, WriteLayout) {
  // The type takes a field of five characters and its own line. Without a model no coefficient
  // follows.
  EXPECT_EQ(Written(VxTrafo2d()), "    0\n");
  EXPECT_EQ(Written(kHelmert),
            "    1\n"
            "                       10                      0.8                       -5                      0.6\n");
  // An Affin breaks after the fourth value only; the caller ends the line.
  EXPECT_EQ(Written(kAffin),
            "    2\n"
            "                        1                        2                        3                        4\n"
            "                        5                        6");
  const std::string projektiv = Written(kProjektiv);
  EXPECT_EQ(projektiv,
            "    3\n"
            "                      1.1                      0.2                        3                     -0.1\n"
            "                      0.9                       -2                    0.001                   -0.002\n");
  const std::string polynom = Written(kPolynom);
  // One line for the type and five lines of four coefficients make six line ends. Twenty is a
  // multiple of four, so here the last value does end its line, unlike the Affin.
  EXPECT_EQ(std::count(polynom.begin(), polynom.end(), '\n'), 6);
  EXPECT_EQ(polynom.substr(polynom.size() - 25), "                      20\n");
  // The shortest text that reads back exactly: 16 digits where they
  // suffice, 17 where the last bit needs them.
  EXPECT_EQ(Written(Coeffs(VxTrafo2DHelmert, {1.0 / 3, 0, 0, 0})).substr(6, 25), "       0.3333333333333333");
  EXPECT_EQ(Written(Coeffs(VxTrafo2DHelmert, {0.1 + 0.2, 0, 0, 0})).substr(6, 25), "      0.30000000000000004");
}

TEST(VxTrafo2d, ReadWhatWasWritten) {
  // A pixel-to-image scale that needs all 17 digits to come back.
  const Coeffs scale(VxTrafo2DHelmert, {-11.98827172257006, 0.023437481373548518, -8.988274106755853, 0});
  // Values from 3e7 down to 2e-300 are included so that the text must carry very large and very
  // small magnitudes without loss.
  const Coeffs exact(VxTrafo2DPolynom,
                     {0.5, -1e-12, 3e7, -4.25, 5, 6, 7, 8, 9, 10, 11.75, 12, -13.5, 14, 15, 16, 17, 18, 19, 2e-300});
  for (const VxTrafo2d* t : {static_cast<const VxTrafo2d*>(&kHelmert), static_cast<const VxTrafo2d*>(&kAffin),
                             static_cast<const VxTrafo2d*>(&kProjektiv), static_cast<const VxTrafo2d*>(&exact),
                             static_cast<const VxTrafo2d*>(&scale)}) {
    // A fresh block for each transformation: SameCoefficients also compares the unused slots, and
    // leftovers of the one before would make them differ.
    TrafoBlock block;
    // The blank before the closing brace is needed because an Affin ends without a line end;
    // otherwise the brace would stick to its last number.
    EXPECT_EQ(block.Read("TRAFO {" + Written(*t) + " }\n"), 0) << t->GetTrafoName();
    EXPECT_TRUE(SameCoefficients(block.trafo, *t)) << t->GetTrafoName();
  }

  // Integers are numbers; coefficients beyond the type's count stay.
  TrafoBlock block;
  // Starting from the polynomial puts known values behind the four that the Helmert reads:
  // coefficients 0 to 3 become 7 to 10, and coefficient 4 keeps its 5. The blocks that follow
  // build on this same object.
  block.trafo = kPolynom;
  EXPECT_EQ(block.Read("TRAFO { 1 7 8 9 10 }"), 0);
  EXPECT_EQ(block.trafo.GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(block.trafo.GetCoefficient(0), 7);
  EXPECT_EQ(block.trafo.GetCoefficient(4), 5);
  // An unknown type is stored as it is and reads no coefficient.
  EXPECT_EQ(block.Read("TRAFO { 7 }"), 0);
  EXPECT_EQ(static_cast<int>(block.trafo.GetType()), 7);
  EXPECT_EQ(block.trafo.GetCoefficient(0), 7);
  // A word where a number belongs is an error; what was read stays.
  EXPECT_EQ(block.Read("TRAFO { 2 1 2 x 4 5 6 }"), 1);
  EXPECT_EQ(block.trafo.GetType(), VxTrafo2DAffin);
  EXPECT_EQ(block.trafo.GetCoefficient(1), 2);

  // The older numbering.
  struct Case {
    // The older blocks number the types 0 Projektiv, 1 Affin, 2 Helmert and 3 Polynom. The unknown
    // number 7 ends as Projektiv and reads no coefficient, while Read stores an unknown number as
    // the type.
    const char* text;
    eVxTrafo2DType type;
    double c0, c7;
  } cases[] = {
      {"TRAFOV50 { 0 1 2 3 4 5 6 7 8 }", VxTrafo2DProjektiv, 1, 8},
      {"TRAFOV50 { 1 1 2 3 4 5 6 }", VxTrafo2DAffin, 1, -1},
      {"TRAFOV50 { 2 1 2 3 4 }", VxTrafo2DHelmert, 1, -1},
      {"TRAFOV50 { 3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 }", VxTrafo2DPolynom, 1, 8},
      {"TRAFOV50 { 7 }", VxTrafo2DProjektiv, 9, -1},
  };
  for (const Case& c : cases) {
    TrafoBlock v50;
    // The preset 9s and the final -1 mark slots that were not read. Coefficient 7 turns into 8 for
    // the models with at least eight coefficients and stays -1 for Affin and Helmert, which stop
    // at six and four.
    v50.trafo = Coeffs(VxTrafo2DProjektiv, {9, 9, 9, 9, 9, 9, 9, -1});
    EXPECT_EQ(v50.Read(c.text), 0) << c.text;
    EXPECT_EQ(v50.trafo.GetType(), c.type) << c.text;
    EXPECT_EQ(v50.trafo.GetCoefficient(0), c.c0) << c.text;
    EXPECT_EQ(v50.trafo.GetCoefficient(7), c.c7) << c.text;
  }
}

TEST(VxTrafo2d, DebugLines) {
  DebugCapture debug;
  kHelmert.DbgPrintf("H: ");
  kAffin.DbgPrintf(nullptr);
  kProjektiv.DbgPrintf("");
  kPolynom.DbgPrintf("P ");
  VxTrafo2d().DbgPrintf("none");
  // Five calls give four lines, because a transformation without a model prints nothing, not even
  // its prefix.
  ASSERT_EQ(debug.lines.size(), 4u);
  EXPECT_EQ(debug.lines[0], "H: Helmert 10.000000 0.800000 -5.000000 0.600000");
  // A null prefix is accepted and, like the empty one in the next line, adds nothing. The spaces
  // after the model's name are part of the expected text.
  EXPECT_EQ(debug.lines[1], "Affin   1.000000 2.000000 3.000000 4.000000 5.000000 6.000000");
  EXPECT_EQ(debug.lines[2], "Projektiv  1.100000 0.200000 3.000000 -0.100000 0.900000 -2.000000 0.001000 -0.002000");
  // The polynomial prints its name without coefficients, and the word here is Polynom while
  // GetTrafoName gives Polynomial.
  EXPECT_EQ(debug.lines[3], "P Polynom");
}

TEST(VxCalcTrafo2D, ListsAndCopies) {
  VxPointList pp, act;
  VxCalcTrafo2D calc;
  // Without a PP list from outside, both pointers designate the object's own list. Passing one to
  // the constructor redirects the PP pointer and leaves the active one on the own list.
  EXPECT_EQ(calc.GetPPList(), calc.GetActList());
  EXPECT_EQ(calc.GetScale(), 1);
  EXPECT_EQ(calc.GetType(), VxTrafo2DNone);
  VxCalcTrafo2D withPP(&pp);
  EXPECT_EQ(withPP.GetPPList(), &pp);
  EXPECT_NE(withPP.GetActList(), &pp);

  // Copies re-point the pointers that designated the source's own list.
  withPP.GetActList()->Add(new VxPoint(5, 1, 2));
  const VxCalcTrafo2D copy(withPP);
  // A list from outside is shared by the copy, not duplicated, so it has to outlive both objects.
  // The own list is duplicated with its points, and the copy's active pointer moves to the
  // duplicate; otherwise it would point into withPP.
  EXPECT_EQ(copy.GetPPList(), &pp);
  ASSERT_NE(copy.GetActList(), withPP.GetActList());
  EXPECT_EQ(copy.GetActList()->Count(), 1);
  EXPECT_EQ(copy.GetActList()->First()->GetId(), 5u);
  VxCalcTrafo2D assigned(&act);
  assigned.SetActList(&act);
  // Before the assignment both pointers of the target designate act. Afterwards they follow the
  // source: the PP pointer goes to pp, and the active one to the target's own list, filled from
  // the source's.
  assigned = copy;
  EXPECT_EQ(assigned.GetPPList(), &pp);
  EXPECT_EQ(assigned.GetActList()->Count(), 1);
  EXPECT_NE(assigned.GetActList(), copy.GetActList());
  assigned.SetActList(&act);
  EXPECT_EQ(assigned.GetActList(), &act);
  // Null undoes an earlier choice. Once both are reset the two getters agree again, as on an
  // object built without a list.
  assigned.SetActList(nullptr);
  assigned.SetPPList(nullptr);
  EXPECT_EQ(assigned.GetPPList(), assigned.GetActList());
}

TEST(VxCalcTrafo2D, AffinThroughThreePointsAndResiduals) {
  VxPointList pp, measured;
  Add(pp, 1, 100, 200);
  Add(pp, 2, 300, 210);
  Add(pp, 3, 120, 400);
  Add(measured, 1, 0, 0);
  Add(measured, 2, 10, 1);
  VxCalcTrafo2D calc(&pp);
  // Two pairs give four equations for six unknowns, so the fit refuses and the type stays as it
  // was.
  EXPECT_FALSE(calc.CalcTrafoAffin(&measured));
  EXPECT_EQ(calc.GetType(), VxTrafo2DNone);
  Add(measured, 3, 1, 10);
  Add(measured, 9, 5, 5);  // no partner
  // A stale residual on the point without a partner, to show that CalcResiduals clears it instead
  // of skipping the point.
  measured.Last()->Dx = 7;
  ASSERT_TRUE(calc.CalcTrafoAffin(&measured));
  EXPECT_EQ(calc.GetType(), VxTrafo2DAffin);
  ASSERT_TRUE(calc.CalcResiduals(&measured));
  // Three pairs give exactly six equations for six coefficients, so the affine map passes through
  // the points and nothing but rounding remains.
  EXPECT_NEAR(calc.GetResidualX(), 0, 1e-12);
  EXPECT_NEAR(calc.GetResidualY(), 0, 1e-12);
  for (const VxPoint* p = measured.First(); p; p = p->Next()) {
    double x = p->X, y = p->Y;
    ASSERT_TRUE(calc.Transform(&x, &y));
    if (const VxPoint* target = pp.Find(p->GetId())) {
      EXPECT_NEAR(x, target->X, 1e-11);
      EXPECT_NEAR(y, target->Y, 1e-11);
      // Bit 0x20 tells the points that had a partner from those whose residual is 0 because they
      // had none.
      EXPECT_NE(p->IsFlagSet(0x20), 0);
    } else {
      EXPECT_EQ(p->Dx, 0);
      EXPECT_EQ(p->IsFlagSet(0x20), 0);
    }
  }
  EXPECT_EQ(calc.GetScale(), 1);  // only the Helmert sets it
}

TEST(VxCalcTrafo2D, ResidualRules) {
  VxPointList pp, measured;
  // Identity transformation; residuals (dx, dy) chosen per point.
  const struct {
    unsigned id;
    double dx, dy;
    bool partner;
  } points[] = {
      {4, 0.5, 0, true}, {7, 3, 4, true}, {2, 0, -5, true}, {8, 9, 9, false}, {3, -1, 0, true},
  };
  for (const auto& p : points) {
    Add(measured, p.id, 10.0 * p.id, 1.0 * p.id);
    // Under the identity the residual is the measured point minus its PP point, so subtracting the
    // chosen values yields them again. Point 7 is measured at (70, 7) and has its target at (67,
    // 3), which gives (3, 4) with length 5.
    if (p.partner) Add(pp, p.id, 10.0 * p.id - p.dx, 1.0 * p.id - p.dy);
  }
  VxCalcTrafo2D calc(&pp);
  calc.SetIdent();
  ASSERT_TRUE(calc.CalcResiduals(&measured));
  // 7 and 2 share the largest residual 5: the first one wins.
  EXPECT_EQ(calc.GetMaxError(), 7u);
  // The sum of squares is divided by the number of pairs, 4, not by a redundancy, and point 8
  // without a partner does not count: sqrt(10.25 / 4) in x and sqrt(41 / 4) in y.
  EXPECT_NEAR(calc.GetResidualX(), std::sqrt((0.25 + 9 + 0 + 1) / 4), 1e-12);
  EXPECT_NEAR(calc.GetResidualY(), std::sqrt((0.0 + 16 + 25 + 0) / 4), 1e-12);
  int i = 0;
  for (const VxPoint* p = measured.First(); p; p = p->Next(), ++i) {
    EXPECT_EQ(p->IsFlagSet(VxCalcTrafo2D::FlagResidual) != 0, points[i].partner) << p->GetId();
    EXPECT_NEAR(p->Dx, points[i].partner ? points[i].dx : 0, 1e-12);
    EXPECT_NEAR(p->Dy, points[i].partner ? points[i].dy : 0, 1e-12);
  }

  // Statistics only.
  double maxDx = -1, maxDy = -1;
  int within = -1;
  // This overload reports through its reference arguments and leaves no residuals in the points.
  // The maxima 3 and 4 are the components of point 7; the dy of -5 at point 2 does not appear, so
  // maxDy is not the largest absolute dy. Within the limit 1.5 lie points 4 and 3, with lengths
  // 0.5 and 1.
  calc.CalcResiduals(maxDx, maxDy, within, 1.5, &measured);
  EXPECT_EQ(maxDx, 3);
  EXPECT_EQ(maxDy, 4);
  EXPECT_EQ(within, 2);
  EXPECT_EQ(measured.First()->Dx, 0);  // cleared, not filled in
  calc.CalcResiduals(maxDx, maxDy, within, 0, &measured);
  EXPECT_EQ(within, 0);
  EXPECT_EQ(calc.GetMaxError(), 7u);

  // No pairs: everything 0; the active list stands in for null.
  VxCalcTrafo2D lonely(&pp);
  lonely.SetIdent();
  lonely.GetActList()->Add(new VxPoint(99, 1, 1));
  // Id 99 has no partner in pp. That is not a failure: the call returns true, and id 0 stands for
  // no largest error.
  ASSERT_TRUE(lonely.CalcResiduals(nullptr));
  EXPECT_EQ(lonely.GetResidualX(), 0);
  EXPECT_EQ(lonely.GetMaxError(), 0u);
}

TEST(VxCalcTrafo2D, Suggestions) {
  VxCalcTrafo2D calc;
  // By number alone the steps are 2 for Helmert, 3 for Affin, 4 for Projektiv and 10 for the
  // polynomial. The points used here lie on one line, which this method does not mind.
  const std::pair<int, eVxTrafo2DType> byNumber[] = {
      {0, VxTrafo2DNone},      {1, VxTrafo2DNone},      {2, VxTrafo2DHelmert},  {3, VxTrafo2DAffin},
      {4, VxTrafo2DProjektiv}, {9, VxTrafo2DProjektiv}, {10, VxTrafo2DPolynom}, {25, VxTrafo2DPolynom},
  };
  for (const auto& [n, type] : byNumber) {
    VxPointList list;
    for (int i = 0; i < n; ++i) Add(list, static_cast<unsigned>(i + 1), i, i);
    EXPECT_EQ(calc.SuggestTrafoByPointsNbr(&list), type) << n;
  }

  // Area 0 ... 90 x 0 ... 30: centre [30, 60] x [10, 20], quarters split
  // at x = 45, y = 15.
  const VxRegion area(90, 30, 0, 0);
  auto suggest = [&](std::vector<std::pair<double, double>> xy) {
    VxPointList list;
    unsigned id = 1;
    for (const auto& [x, y] : xy) Add(list, id++, x, y);
    return calc.SuggestTrafoByDistrib(area, &list);
  };
  // One point for each zone: centre, low right, high left, high right, low left.
  const std::vector<std::pair<double, double>> five = {{45, 15}, {80, 2}, {2, 28}, {80, 28}, {2, 2}};
  EXPECT_EQ(suggest(five), VxTrafo2DProjektiv);
  auto twelve = five;
  while (twelve.size() < 12) twelve.push_back({1, 1});
  EXPECT_EQ(suggest(twelve), VxTrafo2DProjektiv);
  auto thirteen = twelve;
  // With every zone occupied the polynomial starts at 13 points, later than the 10 that suffice
  // for the suggestion by number.
  thirteen.push_back({89, 29});
  EXPECT_EQ(suggest(thirteen), VxTrafo2DPolynom);
  std::vector<std::pair<double, double>> oneQuarter;
  // The first nine points, up to (58, 20), lie in the centre box and the other eleven in the high
  // right quarter. Three zones stay empty, so even 20 points earn no more than an Affin.
  for (int i = 0; i < 20; ++i) oneQuarter.push_back({50 + i, 16 + i * 0.5});
  EXPECT_EQ(suggest(oneQuarter), VxTrafo2DAffin);
  EXPECT_EQ(suggest({{1, 1}, {2, 2}, {3, 3}}), VxTrafo2DAffin);  // by number alone
  EXPECT_EQ(suggest({{1, 1}, {2, 2}}), VxTrafo2DHelmert);
  // Points outside the area mark nothing.
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {2, 28}, {80, 28}, {-1, 2}}), VxTrafo2DAffin);

  // Zone order: centre first, then low right, high left, high right, low
  // left. A point in the centre box marks only the centre, and a point on
  // the split line x = 45 below y = 15 marks low right, not low left.
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {2, 28}, {80, 28}, {31, 11}}), VxTrafo2DAffin);
  // (45, 5) marks low right, which (80, 2) has marked already, so low left stays empty. In the
  // next check the same point replaces (80, 2), and every zone is marked again.
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {2, 28}, {80, 28}, {45, 5}}), VxTrafo2DAffin);
  EXPECT_EQ(suggest({{45, 15}, {45, 5}, {2, 28}, {80, 28}, {2, 2}}), VxTrafo2DProjektiv);
  // (45, 25) on the split line above y = 15 marks high left, not high right.
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {45, 25}, {80, 28}, {2, 2}}), VxTrafo2DProjektiv);
  // (45, 25) and (2, 28) both mark high left, and nothing marks high right. Moving to x = 44 and x
  // = 46 in the check below puts one point on each side of the split.
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {45, 25}, {2, 28}, {2, 2}}), VxTrafo2DAffin);
  EXPECT_EQ(suggest({{45, 15}, {80, 2}, {44, 25}, {46, 28}, {2, 2}}), VxTrafo2DProjektiv);
}

TEST(VxCalcTrafo2D, HelmertScale) {
  VxPointList pp, measured;
  // Target = 4 x source rotated by 90 degrees, shifted.
  const double src[][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 3}};
  unsigned id = 1;
  for (const auto& s : src) {
    Add(measured, id, s[0], s[1]);
    Add(pp, id++, 100 - 4 * s[1], 50 + 4 * s[0]);
  }
  VxCalcTrafo2D calc(&pp);
  ASSERT_TRUE(calc.CalcTrafoHelmert(&measured));
  EXPECT_EQ(calc.GetType(), VxTrafo2DHelmert);
  // The scale is the reciprocal of the map's enlargement, source units per target unit: 1 /
  // sqrt(0^2 + 4^2) = 0.25.
  EXPECT_NEAR(calc.GetScale(), 0.25, 1e-15);
  EXPECT_NEAR(calc.GetCoefficient(0), 100, 1e-12);
  EXPECT_NEAR(calc.GetCoefficient(1), 0, 1e-12);
  EXPECT_NEAR(calc.GetCoefficient(2), 50, 1e-12);
  EXPECT_NEAR(calc.GetCoefficient(3), 4, 1e-12);
}

TEST(VxCalcTrafo2D, DegenerateFitsLeaveTheTransformationUnchanged) {
  using Fit = std::function<bool(VxCalcTrafo2D&, VxPointList*)>;
  // Each case fails either for too few pairs or for the position of the points. Where the source
  // has enough points but few matches, as with three of twelve, the fit has to count pairs and not
  // measured points.
  struct Case {
    const char* what;
    Fit fit;
    std::vector<std::pair<double, double>> source;  // ids 1, 2, ...
    std::vector<unsigned> matched;                  // ids that have a PP point
  } cases[] = {
      {"Helmert, one point twice", &VxCalcTrafo2D::CalcTrafoHelmert, {{3, 4}, {3, 4}, {3, 4}}, {1, 2, 3}},
      {"Helmert, one pair", &VxCalcTrafo2D::CalcTrafoHelmert, {{3, 4}, {5, 6}, {7, 1}}, {2}},
      {"Affin, collinear",
       &VxCalcTrafo2D::CalcTrafoAffin,
       {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {-5, -10}},
       {1, 2, 3, 4, 5}},
      {"Affin, two pairs", &VxCalcTrafo2D::CalcTrafoAffin, {{0, 0}, {1, 2}, {2, 7}}, {1, 3}},
      {"Projektiv, three of four collinear",
       &VxCalcTrafo2D::CalcTrafoProjectiv,
       {{0, 0}, {100, 0}, {200, 0}, {50, 80}},
       {1, 2, 3, 4}},
      {"Projektiv, three pairs of twelve",
       &VxCalcTrafo2D::CalcTrafoProjectiv,
       {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 50}, {20, 70}, {1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 1}, {2, 3}},
       {1, 5, 12}},
      {"Polynomial, on a circle", &VxCalcTrafo2D::CalcTrafoPolynom, {}, {}},
      {"Polynomial, nine pairs", &VxCalcTrafo2D::CalcTrafoPolynom, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  // 24 points on a circle; a cubic in x and y cannot tell x^2 + y^2 from 1.
  for (int k = 0; k < 24; ++k) {
    const double a = k * 2 * std::numbers::pi / 24;
    // The indices 6 and 7 are the two polynomial rows of the table above, so new cases must go
    // behind them or the indices must move. All 24 circle points are matched: the number suffices
    // and the geometry alone is at fault. Case 7 also has 24 points but only nine matches, one
    // short of the ten needed.
    cases[6].source.push_back({1000 + 800 * std::cos(a), 900 + 800 * std::sin(a)});
    cases[6].matched.push_back(k + 1);
    cases[7].source.push_back({100.0 * (k % 5), 37.0 * k});
  }
  for (const Case& c : cases) {
    VxPointList pp, measured;
    unsigned id = 1;
    for (const auto& [x, y] : c.source) {
      Add(measured, id, x, y);
      if (std::find(c.matched.begin(), c.matched.end(), id) != c.matched.end())
        Add(pp, id, 5 + 2 * x - 0.5 * y + 0.01 * x * y / 100, -3 + 0.3 * x + 1.5 * y);
      ++id;
    }
    VxCalcTrafo2D calc(&pp);
    const Coeffs before(VxTrafo2DProjektiv, {1, 2, 3, 4, 5, 6, 7, 8});
    // The qualified call assigns the base part alone, so the coefficients get recognisable values
    // while calc keeps its list pointers.
    calc.VxTrafo2d::operator=(before);
    EXPECT_FALSE(c.fit(calc, &measured)) << c.what;
    EXPECT_TRUE(SameCoefficients(calc, before)) << c.what;
    // The scale must survive a failed fit too, so a Helmert may set it only after the solution has
    // succeeded.
    EXPECT_EQ(calc.GetScale(), 1) << c.what;
  }
}

namespace {

// Source pixel coordinates and target coordinates of a synthetic réseau: a
// grid over 0 ... 20000 pixels mapped to millimetres by a smooth
// distortion, with noise on the targets.
struct Scene {
  std::vector<double> x, y, X, Y;
  VxPointList measured, pp;

  // The fixed seed makes every run use the same points. The four vectors hold just the matched
  // pairs for the reference solution, while the two lists hold the same pairs for the estimator.
  Scene(int n, double noise, std::function<void(double, double, double&, double&)> map, unsigned seed,
        double range = 20000) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, range), e(-noise, noise);
    for (int i = 0; i < n; ++i) {
      const double sx = u(rng), sy = u(rng);
      double tx, ty;
      map(sx, sy, tx, ty);
      tx += e(rng);
      ty += e(rng);
      x.push_back(sx);
      y.push_back(sy);
      X.push_back(tx);
      Y.push_back(ty);
      // Measured in a shuffled order, with unmatched points between.
      Add(measured, static_cast<unsigned>(1000 - i), sx, sy);
      Add(pp, static_cast<unsigned>(1000 - i), tx, ty);
      // Ids from 5000 on do not occur in pp. These extra points lie one pixel beside real ones, so
      // a fit that paired by position in the list instead of by id would go wrong.
      if (i % 4 == 0) Add(measured, static_cast<unsigned>(5000 + i), sx + 1, sy - 1);
    }
  }
};

// Eigen's column-pivot QR solution of the model's observation equations
// (two rows per pair).
oracle::Vec Reference(const Scene& s, int u,
                      std::function<void(double, double, double, double, double*, double*)> rows) {
  const int n = static_cast<int>(s.x.size());
  oracle::Mat A(2 * n, u);
  oracle::Vec l(2 * n);
  // One slot more than unknowns: each callback writes u factors and then the observed value, which
  // becomes the right-hand side l.
  std::vector<double> rx(u + 1), ry(u + 1);
  for (int i = 0; i < n; ++i) {
    rows(s.x[i], s.y[i], s.X[i], s.Y[i], rx.data(), ry.data());
    for (int j = 0; j < u; ++j) {
      A(2 * i, j) = rx[j];
      A(2 * i + 1, j) = ry[j];
    }
    l(2 * i) = rx[u];
    l(2 * i + 1) = ry[u];
  }
  return oracle::LeastSquares(A, l);
}

void Terms(double x, double y, double* t) {
  const double v[10] = {1, x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y};
  std::copy(v, v + 10, t);
}

// Predictions are compared rather than coefficients, because the cubic terms are very sensitive:
// at x = 20000, x^3 is 8e12, so a difference of 1e-20 in one coefficient already moves the point
// by 8e-8. The ASSERT lines leave this helper only; the calling test goes on.
void ExpectSamePredictions(const VxTrafo2d& fitted, const VxTrafo2d& reference, const Scene& s, double tol) {
  for (std::size_t i = 0; i < s.x.size(); i += 3) {
    double ax = s.x[i], ay = s.y[i], bx = s.x[i], by = s.y[i];
    ASSERT_TRUE(fitted.Transform(&ax, &ay));
    ASSERT_TRUE(reference.Transform(&bx, &by));
    EXPECT_NEAR(ax, bx, tol) << fitted.GetTrafoName() << " " << i;
    EXPECT_NEAR(ay, by, tol) << fitted.GetTrafoName() << " " << i;
  }
}

// Affine pixel-to-millimetre map with a radial distortion.
void Camera(double x, double y, double& X, double& Y) {
  // The image centre is pixel (10000, 10000), and y changes its direction. At a corner cx and cy
  // are 45 in size, r2 = 4050, and the distortion is 45 * 0.0081 = 0.36 mm. The terms are cubic in
  // x and y, so the polynomial model can represent this map exactly.
  const double cx = (x - 10000) * 0.0045, cy = (y - 10000) * -0.0045;
  const double r2 = cx * cx + cy * cy;
  X = 0.3 + cx * (1 + 2e-6 * r2) + 1e-4 * cy;
  Y = -0.2 + cy * (1 + 2e-6 * r2);
}

}  // namespace

TEST(VxCalcTrafo2DOracle, FitsAgreeWithQR) {
  // Without noise the equations are consistent and any correct solution agrees. With noise the fit
  // must minimise the same sum of squares as the reference to stay within the tolerance.
  for (double noise : {0.0, 0.003}) {
    {
      Scene s(
          40, noise,
          [](double x, double y, double& X, double& Y) {
            X = 12 + 0.004 * x - 0.003 * y;
            Y = -7 + 0.003 * x + 0.004 * y;
          },
          1);
      VxCalcTrafo2D calc(&s.pp);
      ASSERT_TRUE(calc.CalcTrafoHelmert(&s.measured));
      const oracle::Vec r = Reference(s, 4, [](double x, double y, double X, double Y, double* rx, double* ry) {
        // The unknowns here are ordered shift X, shift Y, then the factors c1 and c3. That is why
        // the reference below is put together as r(0), r(2), r(1), r(3).
        const double a[] = {1, 0, x, -y, X}, b[] = {0, 1, y, x, Y};
        std::copy(a, a + 5, rx);
        std::copy(b, b + 5, ry);
      });
      ExpectSamePredictions(calc, Coeffs(VxTrafo2DHelmert, {r(0), r(2), r(1), r(3)}), s, 1e-8);
      EXPECT_NEAR(calc.GetScale(), 1 / std::hypot(r(2), r(3)), 1e-6);
    }
    {
      Scene s(
          40, noise,
          [](double x, double y, double& X, double& Y) {
            X = 12 + 0.0045 * x - 0.0001 * y;
            Y = -7 + 0.00002 * x - 0.0044 * y;
          },
          2);
      VxCalcTrafo2D calc(&s.pp);
      ASSERT_TRUE(calc.CalcTrafoAffin(&s.measured));
      const oracle::Vec r = Reference(s, 6, [](double x, double y, double X, double Y, double* rx, double* ry) {
        const double a[] = {1, x, y, 0, 0, 0, X}, b[] = {0, 0, 0, 1, x, y, Y};
        std::copy(a, a + 7, rx);
        std::copy(b, b + 7, ry);
      });
      ExpectSamePredictions(calc, Coeffs(VxTrafo2DAffin, {r(0), r(1), r(2), r(3), r(4), r(5)}), s, 1e-8);
    }
    {
      // A photo of a plane: pixels to plane metres, range 0 ... 4000.
      Scene s(
          30, noise * 0.01,
          [](double x, double y, double& X, double& Y) {
            // Over 0 ... 4000 the denominator stays between 0.96 and 1.08, far from the vanishing
            // line.
            const double d = 1 + 2e-5 * x - 1e-5 * y;
            X = (0.002 * x + 0.0003 * y + 1.5) / d;
            Y = (-0.0001 * x + 0.0025 * y - 0.7) / d;
          },
          3, 4000);
      VxCalcTrafo2D calc(&s.pp);
      ASSERT_TRUE(calc.CalcTrafoProjectiv(&s.measured));
      const oracle::Vec r = Reference(s, 8, [](double x, double y, double X, double Y, double* rx, double* ry) {
        // The equation X * d = numerator, with the terms in X moved to the left. This minimises
        // the error of the linearised equation and not the distance in the plane, so with noisy
        // targets the estimator agrees only if it uses the same form.
        const double a[] = {x, y, 1, 0, 0, 0, -X * x, -X * y, X};
        const double b[] = {0, 0, 0, x, y, 1, -Y * x, -Y * y, Y};
        std::copy(a, a + 9, rx);
        std::copy(b, b + 9, ry);
      });
      ExpectSamePredictions(calc, Coeffs(VxTrafo2DProjektiv, {r(0), r(1), r(2), r(3), r(4), r(5), r(6), r(7)}), s,
                            1e-8);
    }
    {
      Scene s(60, noise, Camera, 4);
      VxCalcTrafo2D calc(&s.pp);
      calc.SetActList(&s.measured);
      ASSERT_TRUE(calc.CalcTrafoPolynom(nullptr));  // the active list
      const oracle::Vec r = Reference(s, 20, [](double x, double y, double X, double Y, double* rx, double* ry) {
        double t[10];
        Terms(x, y, t);
        for (int k = 0; k < 10; ++k) {
          // The X equation uses unknowns 0 to 9 and the Y equation 10 to 19, the order in which
          // the polynomial stores its coefficients.
          rx[k] = ry[10 + k] = t[k];
          rx[10 + k] = ry[k] = 0;
        }
        rx[20] = X;
        ry[20] = Y;
      });
      const Coeffs ref(VxTrafo2DPolynom, {r(0),  r(1),  r(2),  r(3),  r(4),  r(5),  r(6),  r(7),  r(8),  r(9),
                                          r(10), r(11), r(12), r(13), r(14), r(15), r(16), r(17), r(18), r(19)});
      ExpectSamePredictions(calc, ref, s, 1e-8);
    }
  }
}

TEST(VxCalcTrafo2DOracle, ExactDataReproduceThePPPoints) {
  struct Case {
    const char* what;
    std::function<bool(VxCalcTrafo2D&, VxPointList*)> fit;
    std::function<void(double, double, double&, double&)> map;
    // The tolerance follows the size of the targets and the model: the Helmert reaches about
    // 28000, the Affin stays below 100.
    double range, tol;
  } cases[] = {
      {"Helmert", &VxCalcTrafo2D::CalcTrafoHelmert,
       [](double x, double y, double& X, double& Y) {
         X = 1 + 0.6 * x - 0.8 * y;
         Y = 2 + 0.8 * x + 0.6 * y;
       },
       20000, 1e-8},
      {"Affin", &VxCalcTrafo2D::CalcTrafoAffin,
       [](double x, double y, double& X, double& Y) {
         X = 1 + 0.0045 * x + 0.0001 * y;
         Y = 2 - 0.0001 * x - 0.0046 * y;
       },
       20000, 1e-9},
      {"Projektiv", &VxCalcTrafo2D::CalcTrafoProjectiv,
       [](double x, double y, double& X, double& Y) {
         const double d = 1 + 2e-5 * x - 1e-5 * y;
         X = (0.002 * x + 0.0003 * y + 1.5) / d;
         Y = (-0.0001 * x + 0.0025 * y - 0.7) / d;
       },
       4000, 1e-9},
      {"Polynomial", &VxCalcTrafo2D::CalcTrafoPolynom,
       [](double x, double y, double& X, double& Y) {
         // The higher terms count: at x = y = 20000 the xy term contributes 0.4 and the cubic one
         // 0.16, so a fit that dropped them would miss the tolerance by far.
         X = 0.5 + 0.0045 * x - 1e-9 * x * y + 2e-14 * x * x * x;
         Y = -0.5 - 0.0045 * y + 3e-10 * y * y - 1e-14 * x * y * y;
       },
       20000, 1e-8},
  };
  for (const Case& c : cases) {
    Scene s(25, 0, c.map, 11, c.range);
    VxCalcTrafo2D calc(&s.pp);
    ASSERT_TRUE(c.fit(calc, &s.measured)) << c.what;
    // CalcResiduals pairs the points by id and steps over the unmatched ones. The loop below
    // checks the same fit without the lists, straight from the scene's coordinates.
    ASSERT_TRUE(calc.CalcResiduals(&s.measured));
    EXPECT_LT(calc.GetResidualX(), c.tol) << c.what;
    EXPECT_LT(calc.GetResidualY(), c.tol) << c.what;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      double x = s.x[i], y = s.y[i];
      ASSERT_TRUE(calc.Transform(&x, &y));
      EXPECT_NEAR(x, s.X[i], c.tol) << c.what;
      EXPECT_NEAR(y, s.Y[i], c.tol) << c.what;
    }
  }
}
