// The dense descriptor set: computing, the descriptor file and the photo
// attribute that keeps it.
#include "match/dense/VexaDenseDescriptors.h"

#include "VxDenseTestImages.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxPhoto.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/dense/VxImageCornerDetector.h"
#include "match/maps/VxImageOps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vxdense;
namespace fs = std::filesystem;

namespace {

// Gives each file test a folder of its own and the means to work on descriptor files byte by byte.
// A test saves the set from Example, reads the file with Slurp, alters or cuts the bytes, writes
// them back with Spit and checks what loading or probing makes of them.
class DenseFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    m_Dir = fs::path(::testing::TempDir()) / ("dense-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run with the same process id would bring stale files into the
    // test.
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
  }
  void TearDown() override {
    fs::permissions(m_Dir, fs::perms::owner_all);
    fs::remove_all(m_Dir);
  }

  // A file that can't be opened yields an empty string, not an error.
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces what the file held. The temporary stream closes at the end of the statement, so the
  // bytes can be read back on the next line.
  static void Spit(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  // 2 bright regions, 1 dark region, 3 corners.
  static VexaDenseDescriptors Example() {
    VexaDenseDescriptors set;
    // The values here and in the corners are exact in binary, so the tests can compare them with
    // == after a round trip.
    const double m1[5] = {10.0, 20.0, 30.0, 40.0, 50.0}, m2[5] = {1.5, -2.5, 3.25, 4.0, 5.0}, m3[5] = {7, 8, 9, 10, 11};
    set.GetMSR4().emplace_back(3, 2, m1, 0.125);
    set.GetMSR4().emplace_back(250, 7, m2, 0.5);
    // A flag other than 0 shows that the file keeps flags.
    set.GetMSR4().back().SetFlag(9);
    set.GetMSR8().emplace_back(0, 1000, m3, 0.0);
    set.GetCorners() = {{1.25, 2.5}, {100.0, 3.0}, {-0.5, 7.75}};
    set.GetCorners()[0].SetSortKey(12.0);
    return set;
  }

  fs::path m_Dir;
};

// Compares regions in full and in list order, but corners by position alone, because their sort
// keys don't survive a round trip. The stored counts and the DAISY field are left out.
bool SameRecords(const VexaDenseDescriptors& a, const VexaDenseDescriptors& b) {
  if (a.GetMSR4() != b.GetMSR4() || a.GetMSR8() != b.GetMSR8() || a.GetCorners().size() != b.GetCorners().size())
    return false;
  for (std::size_t i = 0; i < a.GetCorners().size(); ++i)
    if (a.GetCorners()[i].GetPosX() != b.GetCorners()[i].GetPosX() ||
        a.GetCorners()[i].GetPosY() != b.GetCorners()[i].GetPosY())
      return false;
  return true;
}

}  // namespace

TEST_F(DenseFile, ExampleFileRoundTripAndVersion) {
  VexaDenseDescriptors set = Example();
  const fs::path path = m_Dir / "photo.hdimo";
  ASSERT_TRUE(set.SaveToFile(path));
  EXPECT_EQ(set.GetMSR4Count(), 2);
  EXPECT_EQ(set.GetCornerCount(), 3);
  const std::string bytes = Slurp(path);
  // 24 header bytes and three region records of 57 bytes make 195; the other 60 belong to the
  // three corners.
  ASSERT_EQ(bytes.size(), 255u);
  // Eight magic bytes, then little-endian 32-bit numbers: the version at offset 8 and the counts
  // of MSR4, MSR8 and corners at 12, 16 and 20. The tests below patch the file at these offsets.
  const unsigned char header[24] = {0xFA, 0xCE, 0xFE, 0xDE, 0xBE, 0xEF, 0xCA, 0xCE, 3, 0, 0, 0,
                                    2,    0,    0,    0,    1,    0,    0,    0,    3, 0, 0, 0};
  EXPECT_EQ(bytes.substr(0, 24), std::string(reinterpret_cast<const char*>(header), 24));

  VexaDenseDescriptors loaded;
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_TRUE(SameRecords(loaded, set));
  EXPECT_EQ(loaded.GetMSR4()[1].GetFlag(), 9);
  EXPECT_EQ(loaded.GetCorners()[0].GetSortKey(), 0.0);  // keys are not stored
  EXPECT_EQ(loaded.GetMSR8Count(), 1);
  // Loading again appends.
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.GetCorners().size(), 6u);

  // Only the counts from a probe.
  VexaDenseDescriptors probed;
  ASSERT_TRUE(probed.TestValidFileExist(path));
  EXPECT_EQ(probed.GetMSR4Count(), 2);
  EXPECT_EQ(probed.GetMSR8Count(), 1);
  EXPECT_EQ(probed.GetCornerCount(), 3);
  EXPECT_TRUE(probed.GetMSR4().empty() && probed.GetMSR8().empty() && probed.GetCorners().empty());

  const std::string dump = VexaDenseDescriptors::DbgFileInfo(path);
  // The dump prints the magic as two little-endian words, so the bytes FA CE FE DE read defecefa.
  EXPECT_NE(dump.find("HdImo File: Header: defecefa cecaefbe, Version 00000003"), std::string::npos) << dump;
  EXPECT_NE(dump.find("nMSR4: 2, nMSR8: 1, nCorners: 3"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n\nCorners\n\n   1.250    2.500\n 100.000    3.000\n  -0.500    7.750\n"), std::string::npos)
      << dump;

  // Version 2 is refused; the dump shows the header and the error.
  std::string old = bytes;
  // Offset 8 is the low byte of the version, so 3 becomes 2 and the rest of the file stays valid.
  old[8] = 2;
  Spit(path, old);
  EXPECT_FALSE(loaded.LoadFromFile(path));
  EXPECT_FALSE(probed.TestValidFileExist(path));
  // The earlier probe had left 2 here, so a failed probe resets the counts.
  EXPECT_EQ(probed.GetMSR4Count(), 0);
  EXPECT_EQ(VexaDenseDescriptors::DbgFileInfo(path),
            "\nHdImo File: Header: defecefa cecaefbe, Version 00000002\n\nError in Magic or Version");
  EXPECT_EQ(VexaDenseDescriptors::DbgFileInfo(m_Dir / "none.hdimo"),
            "Unable to open File " + (m_Dir / "none.hdimo").string());
}

TEST_F(DenseFile, BrokenFilesChangeNothing) {
  const fs::path good = m_Dir / "good.hdimo", cut = m_Dir / "cut.hdimo";
  VexaDenseDescriptors example = Example();
  ASSERT_TRUE(example.SaveToFile(good));
  const std::string bytes = Slurp(good);
  VexaDenseDescriptors set = Example();
  // The probe fills in the counts 2, 1 and 3, which the failed loads below must leave as they are.
  ASSERT_TRUE(set.TestValidFileExist(good));
  // Comparing records alone would miss a loader that reserves room first and then fails. The
  // capacity gives it away.
  const auto capacity4 = set.GetMSR4().capacity();
  auto unchanged = [&] {
    return SameRecords(set, example) && set.GetMSR4Count() == 2 && set.GetCornerCount() == 3 &&
           set.GetMSR4().capacity() == capacity4;
  };
  // Cuts the file at every length from 0 to one byte short, so the end falls within the header,
  // within records and between them.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Spit(cut, bytes.substr(0, n));
    ASSERT_FALSE(set.LoadFromFile(cut)) << n;
    ASSERT_TRUE(unchanged()) << n;
    VexaDenseDescriptors probe;
    EXPECT_FALSE(probe.TestValidFileExist(cut)) << n;
    EXPECT_FALSE(VexaDenseDescriptors::DbgFileInfo(cut).empty());
  }
  // Counts beyond the file, and negative ones: refused before any room is made.
  for (std::int32_t count : {INT32_MAX, 1 << 24, 3, -1}) {
    std::string broken = bytes;
    // Overwrites the MSR4 count at offsets 12 to 15, low byte first: 1 << 24 becomes 0, 0, 0, 1
    // and -1 becomes four FF bytes. Even 3 is too many, as the file has no bytes for one more
    // region.
    for (int i = 0; i < 4; ++i)
      broken[12 + i] = static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF);
    Spit(cut, broken);
    EXPECT_FALSE(set.LoadFromFile(cut)) << count;
    EXPECT_TRUE(unchanged()) << count;
    VexaDenseDescriptors probe;
    EXPECT_FALSE(probe.TestValidFileExist(cut)) << count;
    EXPECT_EQ(probe.GetMSR4Count(), 0);
  }
}

TEST_F(DenseFile, SaveOverAFolderFails) {
  VexaDenseDescriptors set = Example();
  // A folder where the file should be: the save fails, the folder stays.
  const fs::path folder = m_Dir / "taken.hdimo";
  fs::create_directory(folder);
  EXPECT_FALSE(set.SaveToFile(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  // The set still holds two MSR4 regions. The count speaks for the file, and a failed save leaves
  // it at 0.
  EXPECT_EQ(set.GetMSR4Count(), 0);
}

TEST_F(DenseFile, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  VexaDenseDescriptors set = Example();
  const fs::path ro = m_Dir / "ro";
  fs::create_directory(ro);
  const fs::path old = ro / "photo.hdimo";
  Spit(old, "old bytes");
  // The old file itself stays writable, so a save that opened it in place would succeed and
  // destroy its contents. Failure is expected because saving needs to create or rename an entry in
  // the folder.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_FALSE(set.SaveToFile(old));
  EXPECT_EQ(Slurp(old), "old bytes");
}

TEST(VexaDenseDescriptors, CalcDescriptorsFlagsAndSharpening) {
  const ImageMap<unsigned char> grey = Texture(96, 80, 61, 120);
  ImageMap<VxBgra> image(96, 80, false);
  // With equal blue, green and red the conversion must return the very grey value that went in.
  for (std::size_t i = 0; i < grey.CellCount(); ++i) image[i] = VxBgra{grey[i], grey[i], grey[i], 255};
  const VxBgraView view(image);

  ImageMap<unsigned char> converted;
  ASSERT_TRUE(VexaDenseDescriptors::CalcGrayscaleImage(view, converted));
  EXPECT_EQ(converted.GetWidth(), 96);
  EXPECT_EQ(converted.At(40, 30), grey.At(40, 30));
  EXPECT_FALSE(VexaDenseDescriptors::CalcGrayscaleImage(VxBgraView(), converted));

  VexaDenseDescriptors daisyOnly;
  // The three flags choose regions, corners and DAISY, in this order.
  daisyOnly.CalcDescriptors(view, false, false, true);
  EXPECT_TRUE(daisyOnly.GetDaisy().IsValid());
  EXPECT_EQ(daisyOnly.GetDaisy().GetMode(), VexaDaisyDescriptor::eOnDemand);
  EXPECT_TRUE(daisyOnly.GetMSR4().empty() && daisyOnly.GetMSR8().empty() && daisyOnly.GetCorners().empty());

  VexaDenseDescriptors plain, sharp;
  sharp.SetSharpen(true);
  plain.CalcDescriptors(view, true, true, true);
  sharp.CalcDescriptors(view, true, true, true);
  // Regions from the image as it is, corners and DAISY from the sharpened one.
  EXPECT_FALSE(plain.GetMSR8().empty());
  EXPECT_EQ(sharp.GetMSR4(), plain.GetMSR4());
  EXPECT_EQ(sharp.GetMSR8(), plain.GetMSR8());
  // Repeats the sharpening by hand, with the same corner threshold of 25, to get the corners and
  // descriptors the sharpened set must match.
  ImageMap<VxBgra> sharpened;
  VxCopyImage(view, sharpened);
  VxSharpenImage(sharpened, 0.0, 1.0);
  ImageMap<unsigned char> sharpGrey;
  VxGreyByteMap(VxBgraView(sharpened), sharpGrey);
  std::vector<VexaImageCornerDescriptor> corners;
  VxImageCornerDetector(sharpGrey, corners, 25);
  ASSERT_EQ(sharp.GetCorners().size(), corners.size());
  // Without this difference the comparison with the sharpened corners would also pass if
  // SetSharpen had no effect.
  EXPECT_NE(sharp.GetCorners().size(), plain.GetCorners().size());
  for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(sharp.GetCorners()[i].GetPosX(), corners[i].GetPosX());
  const VexaDaisyDescriptor sharpField(sharpGrey, VexaDaisyDescriptor::eOnDemand);
  std::vector<float> a(200), b(200), c(200);
  sharp.GetDaisy().getDescriptorInto(a.data(), 40.5, 33.0, 20);
  sharpField.getDescriptorInto(b.data(), 40.5, 33.0, 20);
  plain.GetDaisy().getDescriptorInto(c.data(), 40.5, 33.0, 20);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  // The DAISY field is computed once; regions and corners only add.
  const VexaDaisyDescriptor before = plain.GetDaisy();
  plain.CalcDescriptors(view, true, false, true);
  // The sharp set stands in for the count before the second pass, since both sets had equal MSR8
  // lists.
  EXPECT_EQ(plain.GetMSR8().size(), 2 * sharp.GetMSR8().size());
  std::vector<float> again(200);
  plain.GetDaisy().getDescriptorInto(again.data(), 40.5, 33.0, 20);
  EXPECT_EQ(again, c);
  // An empty image adds nothing.
  VexaDenseDescriptors none;
  none.CalcDescriptors(VxBgraView(), true, true, true);
  EXPECT_TRUE(none.GetMSR8().empty() && !none.GetDaisy().IsValid());
}

TEST_F(DenseFile, AttributeKeepsTheSetBesideThePhoto) {
  VxPhoto photo(1, String((m_Dir / "IMG 0001.JPG").string().c_str()));
  EXPECT_EQ(VxHdMeasureFilePath(&photo), (m_Dir / "IMG 0001.hdimo").string());
  EXPECT_EQ(VxHdMeasureFilePath(nullptr), "");
  // Find neither creates nor loads an attribute.
  EXPECT_EQ(VxAttributeHdMeasure::Find(&photo), nullptr);
  EXPECT_EQ(VxAttributeHdMeasure::Create(nullptr), nullptr);

  // A file next to the image is loaded; without one the attribute is empty.
  VexaDenseDescriptors example = Example();
  // The file has to exist before FindOrLoad, which reads it when it makes the attribute.
  ASSERT_TRUE(example.SaveToFile(VxHdMeasureFilePath(&photo)));
  VxAttributeHdMeasure* attribute = VxAttributeHdMeasure::FindOrLoad(&photo);
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->GetFilePath(), (m_Dir / "IMG 0001.hdimo").string());
  EXPECT_EQ(attribute->GetDescriptors().GetMSR4().size(), 2u);
  EXPECT_EQ(VxAttributeHdMeasure::FindOrLoad(&photo), attribute);
  EXPECT_TRUE(attribute->TestValidFileExist());

  const ImageMap<unsigned char> grey = Texture(64, 48, 5, 80);
  const ImageMap<VxBgra> image = Colour(64, 48, [&](int x, int y) { return grey.At(x, y); });
  attribute->Compute(VxBgraView(image), false, true, true);
  // The file brought 3 corners and Compute adds to them, so more than 3 means that new ones were
  // found.
  EXPECT_GT(attribute->GetDescriptors().GetCorners().size(), 3u);
  EXPECT_TRUE(attribute->GetDescriptors().GetDaisy().IsValid());
  ASSERT_TRUE(attribute->SaveToFile());

  // A copy shares the DAISY field and outlives the original.
  auto* copy = new VxAttributeHdMeasure(*attribute);
  // Create puts an empty attribute in place of the old one and doesn't read the file. The pointer
  // in attribute must not be used from here on.
  VxAttributeHdMeasure* fresh = VxAttributeHdMeasure::Create(&photo);
  EXPECT_TRUE(fresh->GetDescriptors().GetCorners().empty());
  EXPECT_TRUE(copy->GetDescriptors().GetDaisy().IsValid());
  std::vector<float> d(200);
  EXPECT_TRUE(copy->GetDescriptors().GetDaisy().getDescriptorInto(d.data(), 30.0, 20.0, 0));
  VxAttributeHdMeasure assigned;
  assigned = *copy;
  delete copy;
  EXPECT_TRUE(assigned.GetDescriptors().GetDaisy().IsValid());
  EXPECT_TRUE(fresh->LoadFromFile());
  // The file was saved after Compute and the copy was taken from the same state, so both have the
  // same number of corners.
  EXPECT_EQ(fresh->GetDescriptors().GetCorners().size(), assigned.GetDescriptors().GetCorners().size());
  VxAttributeHdMeasure::Delete(&photo);
  EXPECT_EQ(VxAttributeHdMeasure::Find(&photo), nullptr);
  VxAttributeHdMeasure* created = VxAttributeHdMeasure::FindOrCreate(&photo);
  EXPECT_NE(created, nullptr);
  EXPECT_EQ(VxAttributeHdMeasure::Find(&photo), created);
}

TEST(VexaDenseDescriptors, ResultsDoNotDependOnTheThreadCount) {
  const ImageMap<unsigned char> grey = Texture(300, 260, 71, 400);
  const ImageMap<VxBgra> image = Colour(300, 260, [&](int x, int y) { return grey.At(x, y); });
  // The thread count is global to the process. It is put back before the first assertion, so that
  // a failing one can't leave later tests with 8 threads.
  const int parallelCount = VxGetParallelCount();
  VexaDenseDescriptors sets[2];
  const int threads[2] = {1, 8};
  for (int i = 0; i < 2; ++i) {
    VxSetParallelCount(threads[i]);
    sets[i].CalcDescriptors(VxBgraView(image), true, true, true);
  }
  VxSetParallelCount(parallelCount);
  EXPECT_FALSE(sets[0].GetCorners().empty());
  // The comparison goes index by index, so the order of the lists must not depend on the threads
  // either.
  EXPECT_TRUE(SameRecords(sets[0], sets[1]));
  std::vector<float> a(200), b(200);
  // The positions run from (0, 0) to (328.7, 229.9). The last two lie beyond the right edge of the
  // 300 pixel wide image, and the sets must agree there too.
  for (int k = 0; k < 20; ++k) {
    sets[0].GetDaisy().getDescriptorInto(a.data(), 17.3 * k, 12.1 * k, 19 * k);
    sets[1].GetDaisy().getDescriptorInto(b.data(), 17.3 * k, 12.1 * k, 19 * k);
    ASSERT_EQ(a, b) << k;
  }
}
