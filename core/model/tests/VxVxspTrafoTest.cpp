// Plane rectification transformation: geometry and its keyword block.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/model/VxPointList.h"
#include "core/model/VxVxspTrafo.h"

namespace {

class TextReader : public VxReader
{
public:
    explicit TextReader(const std::string& text) : VxReader(std::make_unique<std::istringstream>(text), "trafo.txt") {}
};

// Reads every VXSPPLANE block of the text into a list; the number of reader
// errors.
int ReadPlanes(VxVxspTrafoList& list, const std::string& text)
{
    TextReader reader(text);
    VxReaderObject plane("VXSPPLANE", Link(&list, &VxVxspTrafoList::LnkAddTrafo));
    reader.RegisterObject(plane);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
}

std::string WritePlane(const VxVxspTrafo& t)
{
    std::ostringstream os;
    os << "VXSPPLANE {\n";
    t.Write(os);
    os << "}\n";
    return os.str();
}

const char* kFixture = R"(VXSPPLANE {
  VXSPID      {    3 "Fassade"}
  KAMERA      1
  ACTIV       1
  DISTORTION  { 5 24.5 0.1 -0.2 0 0 10 "Nikon" }
  REGIONACTIV 1
  VXSPTRAFO   { 3 3 2 0 1  0 2 3  0 0 1 }
  TRAFO3D     { 4 4 1 0 0 100  0 1 0 200  0 0 1 5  0 0 0 1 }
  DEFPOINTS   { 1 0 0 0  2 10 0 0  3 10 10 0  4 0 10 0 }
  MEASPOINTS  { 1 -1 -1  2 1 -1  3 1 1  4 -1 1 }
  VALIDREGION { -2 -2  2 -2  2 2  -2 2 }
  PARALLELDEF { DEFLINE { 1 1 2 1 20 } DEFLINE { 2 3 4 0 0 } CONSTRAINT { 1 2 1 0 } }
}
)";

TEST(VxspTrafo, FlagsAndCompensationRule)
{
    VxVxspTrafo t;
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.SetActive(true));
    EXPECT_EQ(t.GetFlag(), 0x2);
    t.SetRegionActive(true);
    t.SetDistortCameraFlag(true);
    EXPECT_EQ(t.GetFlag(), 0x6002);
    EXPECT_FALSE(t.CompensateDistortion());  // camera Id 0
    VxCamera cam(7, 24.0, 0, 0, 1e-4, 0, 10, "c");
    t.SetDistortCameraParam(cam);
    EXPECT_TRUE(t.CompensateDistortion());
    t.SetDistortCameraFlag(false);
    EXPECT_FALSE(t.CompensateDistortion());
    EXPECT_EQ(IsVxspActive(&t), 1u);
    EXPECT_EQ(HasVxspRegion(&t), 0u);
    EXPECT_EQ(t.Transform(static_cast<VxPointList*>(nullptr)), 0);
    EXPECT_EQ(t.Overlap(nullptr), 0);
}

TEST(VxspTrafo, InverseFollowsTransform)
{
    for (bool compensate : {false, true}) {
        SCOPED_TRACE(compensate);
        VxVxspTrafo t;
        const double v[] = {2, 0.1, 1, 0.05, 1.5, -3, 0.001, 0.002, 1};
        VxMatrix m(v, 3, 3);
        t.SetVxspMat(m);
        t.GetTransMat()[1][4] = 100;
        t.GetTransMat()[3][4] = 7;
        if (compensate) {
            t.SetDistortCameraParam(VxCamera(7, 24.0, 0.1, -0.1, 1e-4, 0, 10, "c"));
            t.SetDistortCameraFlag(true);
        }
        VxPoint image(1, 3.0, -2.0, 0.0), object, back;
        t.Transform(&image, &object);
        t.InvTransform(&object, &back);
        EXPECT_NEAR(back.X, 3.0, 1e-9);
        EXPECT_NEAR(back.Y, -2.0, 1e-9);

        t.GetVxspMat()[1][3] = 4.0;  // an edit through the reference
        t.Transform(&image, &object);
        t.InvTransform(&object, &back);
        EXPECT_NEAR(back.X, 3.0, 1e-9);
        EXPECT_NEAR(back.Y, -2.0, 1e-9);
    }
}

TEST(VxspTrafo, AreaAndLengthRules)
{
    VxVxspTrafo t;
    EXPECT_EQ(t.Area(), -1.0);
    EXPECT_EQ(t.Length(), -1.0);
    t.GetRegion().AddPoint(VxPoint(0, 0, 0));
    t.GetRegion().AddPoint(VxPoint(0, 1, 0));
    EXPECT_EQ(t.Area(), -1.0);
    EXPECT_DOUBLE_EQ(t.Length(), 2.0);
    t.GetRegion().AddPoint(VxPoint(0, 1, 1));
    t.GetRegion().AddPoint(VxPoint(0, 0, 1));
    t.GetVxspMat()[1][1] = 2.0;  // plane units: x doubled
    EXPECT_DOUBLE_EQ(t.Area(), 2.0);
    EXPECT_DOUBLE_EQ(t.Length(), 6.0);
}

TEST(VxspTrafo, FixtureReadsAndWritesBack)
{
    VxVxspTrafoList list;
    ASSERT_EQ(ReadPlanes(list, kFixture), 0);
    ASSERT_EQ(list.Count(), 1);
    VxVxspTrafo& t = *list.First();
    EXPECT_EQ(t.GetId(), 3u);
    EXPECT_STREQ(t.GetName().chars(), "Fassade");
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsRegionActive());
    EXPECT_TRUE(t.GetDistortCameraFlag());
    EXPECT_TRUE(t.CompensateDistortion());
    EXPECT_EQ(t.GetDistortCameraParam().GetId(), 5u);
    EXPECT_DOUBLE_EQ(t.GetVxspMat()[2][3], 3.0);
    EXPECT_DOUBLE_EQ(t.GetTransMat()[2][4], 200.0);
    EXPECT_EQ(t.GetPPList().Count(), 4);
    EXPECT_DOUBLE_EQ(t.GetPPList().GetPointList().Find(3u, 0)->X, 10.0);
    EXPECT_EQ(t.GetBikoList().Count(), 4);
    ASSERT_EQ(t.GetRegion().Count(), 4);
    EXPECT_EQ(t.GetRegion().GetPointList().Last()->GetId(), 4u);
    EXPECT_TRUE(t.IsByParallelDef());
    EXPECT_EQ(t.GetParallelDef().GetDefLines().Count(), 2);
    EXPECT_EQ(t.GetParallelDef().GetConstraints().Count(), 1);
    VxPoint a, b;
    EXPECT_TRUE(t.GetParallelDef().GetLine(a, b, t.GetParallelDef().GetDefLines().First()));
    EXPECT_DOUBLE_EQ(b.X, 1.0);

    const std::string first = WritePlane(t);
    VxVxspTrafoList again;
    ASSERT_EQ(ReadPlanes(again, first), 0);
    EXPECT_EQ(WritePlane(*again.First()), first);
}

TEST(VxspTrafo, MissingKeywordsAndCopies)
{
    VxVxspTrafoList list;
    ASSERT_EQ(ReadPlanes(list, "VXSPPLANE { VXSPID { 2 \"x\" } }\n"), 0);
    VxVxspTrafo& t = *list.First();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsRegionActive());
    EXPECT_FALSE(t.GetDistortCameraFlag());
    EXPECT_DOUBLE_EQ(t.GetVxspMat()[1][1], 0.0);
    EXPECT_DOUBLE_EQ(t.GetTransMat()[4][4], 0.0);

    VxVxspTrafoList fixture;
    ReadPlanes(fixture, kFixture);
    VxVxspTrafo copy(*fixture.First());
    EXPECT_EQ(copy.GetId(), 3u);
    EXPECT_EQ(copy.GetParallelDef().GetPointList(), &copy.GetBikoList().GetPointList());

    VxVxspTrafo three;
    three.SetId(9);
    auto& pts = three.GetBikoList();
    for (unsigned int i = 1; i <= 4; ++i)
        pts.AddPoint(VxPoint(i, i, i));
    three.GetParallelDef().MakeDefLine(1, 2);
    three.GetParallelDef().MakeDefLine(2, 3);
    three.GetParallelDef().MakeDefLine(3, 4);
    three = *fixture.First();
    EXPECT_EQ(three.GetId(), 9u);
    EXPECT_EQ(three.GetParallelDef().GetDefLines().Count(), 2);
    EXPECT_EQ(three.GetParallelDef().GetPointList(), &three.GetBikoList().GetPointList());
}

TEST(VxspTrafo, BrokenBlockKeepsWhatWasRead)
{
    VxVxspTrafoList list;
    const int errors = ReadPlanes(list, "VXSPPLANE {\n VXSPID { 4 \"a\" }\n ACTIV 1\n VXSPTRAFO { 3 3 1 0 x }\n}\n");
    EXPECT_GE(errors, 1);
    if (list.Count() == 1) {
        EXPECT_EQ(list.First()->GetId(), 4u);
        EXPECT_TRUE(list.First()->IsActive());
    }
    // Absurd sizes are refused before anything is allocated.
    VxVxspTrafoList big;
    EXPECT_GE(ReadPlanes(big, "VXSPPLANE { VXSPTRAFO { 2000000000 2000000000 1 } }\n"), 1);
}

}  // namespace
