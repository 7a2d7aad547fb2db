// The sample projects of the repository (examples/small-block with exact
// measurements, examples/small-block-noisy with 2 µm of image noise): they
// read without errors, every image measurement is the projection of its
// object point into its photo (within the noise), and writing them again
// gives the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"

using namespace projfiletest;

namespace {

const char* const kSampleExtensions[] = {".pro", ".coo", ".coo2", ".vxptc"};

struct Sample {
  const char* name;
  double noise;  // of the image measurements, mm
};

TEST(SampleProject, ReadsWithoutErrorsAndIsConsistent) {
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
    for (const VxBundleAOB* a = project.GetAobList()->First(); a; a = a->Next()) active += a->IsActive() ? 1 : 0;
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

namespace {

// The lines of a text, each with its line end.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

// Field `field` (from 0, separated by blanks) of the line becomes value.
std::string SetField(const std::string& line, int field, const std::string& value) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  fields[static_cast<std::size_t>(field)] = value;
  std::string out;
  for (const std::string& f : fields) out += "  " + f;
  return out + "\n";
}

int CountMeasurements(VxProject& project) {
  int n = 0;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) n += photo->CountImo();
  return n;
}

}  // namespace

// A number beyond the double range in a measurement row, and coordinates
// that are not finite in the point file: each bad record is refused with a
// read error naming its line, every other record is read, and a save keeps
// every record that was read.
TEST(SampleProject, BadNumbersCostOnlyTheirRecords) {
  const std::string source = std::string(VEXA_SOURCE_DIR) + "/examples/small-block/small-block";
  TempFolder folder;
  for (const char* ext : kSampleExtensions) Spit(folder.file(std::string("small-block") + ext), Slurp(source + ext));
  const std::string pro = folder.file("small-block.pro");

  std::vector<std::string> lines = TextLines(Slurp(pro));
  int row10 = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("MEASUREMENTS", 0) == 0) row10 = static_cast<int>(i) + 1 + 10;
  ASSERT_GT(row10, 10);
  lines[static_cast<std::size_t>(row10 - 1)] = SetField(lines[static_cast<std::size_t>(row10 - 1)], 2, "1e999");
  std::string text;
  for (const std::string& l : lines) text += l;
  Spit(pro, text);
  std::vector<std::string> coo = TextLines(Slurp(folder.file("small-block.coo")));
  coo[4] = SetField(coo[4], 2, "1e999");
  coo[5] = SetField(coo[5], 3, "inf");
  coo[6] = SetField(coo[6], 4, "nan");
  text.clear();
  for (const std::string& l : coo) text += l;
  Spit(folder.file("small-block.coo"), text);

  int measurements = 0;
  {
    CaptureLog log;
    VxProject project;
    ASSERT_EQ(project.Read(pro.c_str()), 1);
    EXPECT_EQ(project.GetLastReadErrorCount(), 4) << log.all;
    EXPECT_TRUE(log.Has("Project File Read Error: Line #  " + std::to_string(row10))) << log.all;
    for (int line : {5, 6, 7})
      EXPECT_TRUE(log.Has("small-block.coo, line " + std::to_string(line) + ": point")) << log.all;
    measurements = CountMeasurements(project);
    EXPECT_EQ(measurements, 47);
    EXPECT_EQ(project.GetCooList()->Count(), 9);
    ASSERT_TRUE(project.Write(pro.c_str(), true));
  }
  CaptureLog log;
  VxProject again;
  ASSERT_EQ(again.Read(pro.c_str()), 1);
  EXPECT_EQ(again.GetLastReadErrorCount(), 0) << log.all;
  EXPECT_EQ(CountMeasurements(again), measurements);
  EXPECT_EQ(again.GetCooList()->Count(), 9);
}
