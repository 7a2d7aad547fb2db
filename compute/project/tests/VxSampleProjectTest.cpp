// The sample project of the repository (examples/small-block): it reads
// without errors, every image measurement is the projection of its object
// point into its photo, and writing it again gives the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"

using namespace projfiletest;

namespace {

const std::string kSampleFolder = std::string(VEXA_SOURCE_DIR) + "/examples/small-block";
const char* const kSampleFiles[] = {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"};

TEST(SampleProject, ReadsWithoutErrorsAndIsConsistent)
{
    CaptureLog log;
    VxProject project;
    ASSERT_EQ(project.Read((kSampleFolder + "/small-block.pro").c_str()), 1) << log.all;
    EXPECT_FALSE(log.Has("Read Error")) << log.all;

    EXPECT_EQ(project.GetUnit(), VxUnitMeter);
    ASSERT_EQ(project.GetPhotoList()->Count(), 4);
    ASSERT_EQ(project.GetCooList()->Count(), 12);
    int control = 0;
    for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
        control += p->GetControlFlags() == 7 ? 1 : 0;
    EXPECT_EQ(control, 4);
    int active = 0;
    for (const VxBundleAOB* a = project.GetAobList()->First(); a; a = a->Next())
        active += a->IsActive() ? 1 : 0;
    EXPECT_EQ(active, 1);
    EXPECT_GE(project.GetPointCloudContainer().Size(), 200u);

    int checked = 0;
    for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
        EXPECT_TRUE(photo->IsDigital());
        EXPECT_TRUE(photo->HasAOR());
        EXPECT_EQ(photo->GetCamera().GetId(), 1u);
        ASSERT_EQ(photo->CountImo(), 12) << "photo " << photo->GetId();
        for (const VxPoint* m = photo->FirstImo(); m; m = m->Next()) {
            const VxPoint* o = project.GetCooList()->Find(m->GetId());
            ASSERT_NE(o, nullptr);
            VxPoint projected(*o);
            ASSERT_TRUE(photo->ConvertBiko(&projected, ObjectToBiko));
            EXPECT_NEAR(projected.X, m->X, 1e-6) << "photo " << photo->GetId() << " point " << m->GetId();
            EXPECT_NEAR(projected.Y, m->Y, 1e-6) << "photo " << photo->GetId() << " point " << m->GetId();
            EXPECT_TRUE(photo->GetBikoRegion().Overlap(m));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 48);

    // Written again, every file of the set is the same.
    TempFolder dir;
    ASSERT_NE(project.Write(dir.file("small-block.pro").c_str(), false), 0);
    for (const char* name : kSampleFiles)
        EXPECT_EQ(Slurp(dir.file(name)), Slurp(kSampleFolder + "/" + name)) << name;
}

}  // namespace
