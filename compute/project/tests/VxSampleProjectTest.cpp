// The sample projects of the repository (examples/small-block with exact
// measurements, examples/small-block-noisy with 2 µm of image noise): they
// read without errors, every image measurement is the projection of its
// object point into its photo (within the noise), and writing them again
// gives the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"

using namespace projfiletest;

namespace {

const char* const kSampleExtensions[] = {".pro", ".coo", ".coo2", ".vxptc"};

struct Sample
{
    const char* name;
    double noise;  // of the image measurements, mm
};

TEST(SampleProject, ReadsWithoutErrorsAndIsConsistent)
{
    for (const Sample& sample : {Sample{"small-block", 0.0}, Sample{"small-block-noisy", 0.002}}) {
        SCOPED_TRACE(sample.name);
        const std::string folder = std::string(VEXA_SOURCE_DIR) + "/examples/" + sample.name;
        const std::string stem = folder + "/" + sample.name;
        CaptureLog log;
        VxProject project;
        ASSERT_EQ(project.Read((stem + ".pro").c_str()), 1) << log.all;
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
        double sum = 0;
        const double tolerance = sample.noise > 0 ? 5 * sample.noise : 1e-6;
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
                EXPECT_NEAR(projected.X, m->X, tolerance) << "photo " << photo->GetId() << " point " << m->GetId();
                EXPECT_NEAR(projected.Y, m->Y, tolerance) << "photo " << photo->GetId() << " point " << m->GetId();
                sum += (projected.X - m->X) * (projected.X - m->X) + (projected.Y - m->Y) * (projected.Y - m->Y);
                EXPECT_TRUE(photo->GetBikoRegion().Overlap(m));
                ++checked;
            }
        }
        EXPECT_EQ(checked, 48);
        // The noise has its standard deviation.
        const double rms = std::sqrt(sum / (2 * checked));
        if (sample.noise > 0) {
            EXPECT_GT(rms, 0.7 * sample.noise);
            EXPECT_LT(rms, 1.3 * sample.noise);
        }

        // Written again, every file of the set is the same.
        TempFolder dir;
        ASSERT_NE(project.Write(dir.file(std::string(sample.name) + ".pro").c_str(), false), 0);
        for (const char* ext : kSampleExtensions)
            EXPECT_EQ(Slurp(dir.file(std::string(sample.name) + ext)), Slurp(stem + ext)) << ext;
    }
}

}  // namespace
