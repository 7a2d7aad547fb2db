// The image processing commands: the command list after editing sequences,
// the preview as the base plus one operation, the replay's progress, and a
// cancelled or failing replay that leaves the photo's image alone.

#include "ImageFixtures.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/processing/CImageProcessingHelper.h"
#include "imaging/processing/VxEdgeSteps.h"
#include "imaging/processing/VxHistogramSelftest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Returns a plain pointer that the tests hand straight on to a helper or an attribute and do not
// delete themselves. The gradient comes as the library's base class, so it is assigned to that
// part of the new object.
VexaGmImage* Gradient(int w = 24, int h = 16) {
  VexaGmImage::InitMagick();
  auto* image = new VexaGmImage();
  static_cast<Magick::Image&>(*image) = VxGradientImage(w, h);
  return image;
}

// Gives four bytes a pixel in RGBA order, so comparing two results covers opacity as well as
// colour. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
std::vector<std::uint8_t> Bytes(const VexaGmImage& image) {
  std::vector<std::uint8_t> bytes(std::size_t(image.Width()) * image.Height() * 4);
  EXPECT_TRUE(image.ExportPixels(bytes.data(), "RGBA"));
  return bytes;
}

std::vector<int> Kinds(const CImageProcessingHelper& helper) {
  std::vector<int> kinds;
  for (const CImgProcCommand& c : helper.GetCommands()) kinds.push_back(c.m_nKind);
  return kinds;
}

// A photo with an "image" attribute holding a gradient.
struct PhotoWithImage {
  // The attribute is both added to the list and told its photo. Image() later finds it through the
  // photo and dereferences the result unchecked, relying on this constructor.
  PhotoWithImage() : photo(3, String("p.tif")) {
    auto* attribute = new VxAttributeImage();
    attribute->SetImage(Gradient());
    photo.GetAttributeList()->Add2(attribute);
    attribute->SetParent(&photo);
  }
  VexaGmImage& Image() { return *VxAttributeImage::Find(&photo)->GetImage(); }
  VxPhoto photo;
};

// Records the progress steps; its replay can feed progress, throw or ask to
// stop.
class ProbeHelper : public CImageProcessingHelper {
 public:
  // Keeps each step as text such as "2/3: 50%", so a test can search for one exact report.
  void OnProgressStep(int step, int count, int percent) override {
    steps.push_back(std::to_string(step) + "/" + std::to_string(count) + ": " + std::to_string(percent) + "%");
  }
  void ReplayCommand(VexaGmImage& image, const CImgProcCommand& command) override {
    // The hook runs before the command is recorded, so the size of the list is the zero-based
    // index of the command about to run: 0, 1, 2 for three commands. If the hook throws, that
    // command is neither recorded nor replayed. The call to the base class does the real work on
    // the image.
    if (during) during(static_cast<int>(replayed.size()));
    replayed.push_back(command.m_nKind);
    CImageProcessingHelper::ReplayCommand(image, command);
  }
  std::vector<std::string> steps;
  std::vector<int> replayed;
  std::function<void(int)> during;
};

}  // namespace

// A setter clamps first and then tells whether the stored value changed. Gamma 5.0 becomes 3.0 and
// returns true, and setting 3.0 again returns false. Saturation -5 clamps to the 0.0 that is
// already there, so it returns false too.
TEST(ImageProcessing, ParameterClamping) {
  CImageProcContrastParam p;
  EXPECT_TRUE(p.SetGamma(5.0));
  EXPECT_EQ(p.GetGamma(), 3.0);
  EXPECT_FALSE(p.SetGamma(3.0));
  EXPECT_TRUE(p.SetSaturation(-1));
  EXPECT_EQ(p.GetSaturation(), 0.0);
  EXPECT_FALSE(p.SetSaturation(-5));
  EXPECT_TRUE(p.SetBrightness(2.5));
  EXPECT_EQ(p.GetBrightness(), 2.0);
}

// Shows how an edit merges with the last command. Repeated factors of one kind replace each other,
// two inverts cancel, a second grey adds nothing, and each stretch counts as a step of its own.
// Every case starts from a fresh helper, since the outcome depends on what is already in the list.
TEST(ImageProcessing, CommandListAfterEditing) {
  using K = CImgProcCommand;
  struct Case {
    const char* name;
    std::function<void(CImageProcessingHelper&)> actions;
    std::vector<int> kinds;
  } cases[] = {
      {"brightness thrice",
       [](auto& h) {
         h.SetBrightnessFactor(1.1);
         h.SetBrightnessFactor(1.2);
         h.SetBrightnessFactor(1.3);
       },
       {K::Brightness}},
      {"saturation then brightness",
       [](auto& h) {
         h.SetSaturationFactor(1.5);
         h.SetBrightnessFactor(1.2);
       },
       {K::Saturation, K::Brightness}},
      {"invert twice",
       [](auto& h) {
         h.ToggleInvert();
         h.ToggleInvert();
       },
       {}},
      {"grey twice",
       [](auto& h) {
         h.ConvertToGrey();
         h.ConvertToGrey();
       },
       {K::Grey}},
      {"hue, lightness",
       [](auto& h) {
         // Hue and lightness are values of one shared Hls command, so the second call changes the
         // first command instead of adding another.
         h.SetHue(0.1);
         h.SetLightness(-0.1);
       },
       {K::Hls}},
      {"depth 4 then 1",
       [](auto& h) {
         h.SetColorDepth(4);
         h.SetColorDepth(1);
       },
       {K::ColorDepth}},
      {"stretch twice",
       [](auto& h) {
         h.StretchContrast();
         h.StretchContrast();
       },
       {K::Stretch, K::Stretch}},
      {"gamma, equalize, gamma",
       [](auto& h) {
         // The equalize step lies between the two gamma calls. Merging them across it would change
         // the order of the operations, so both stay in the list.
         h.SetGammaValue(2);
         h.EqualizeContrast();
         h.SetGammaValue(2);
       },
       {K::Gamma, K::Equalize, K::Gamma}},
      {"enhance, invert",
       [](auto& h) {
         h.EnhanceImage();
         h.ToggleInvert();
       },
       {K::Enhance, K::Invert}},
  };
  for (const Case& c : cases) {
    CImageProcessingHelper helper;
    helper.SetSourceImage(Gradient());
    c.actions(helper);
    EXPECT_EQ(Kinds(helper), c.kinds) << c.name;
  }
  // The brightness command carries the saturation factor on.
  CImageProcessingHelper helper;
  // This helper has no source image, which shows that the command list and its values do not
  // depend on one.
  helper.SetSaturationFactor(1.5);
  helper.SetBrightnessFactor(1.2);
  double s = 0, b = 0, g = 0;
  helper.GetContrastValues(s, b, g);
  EXPECT_EQ(s, 1.5);
  EXPECT_EQ(b, 1.2);
  EXPECT_EQ(g, 1.0);
  // The last command is now an Hls one, so the contrast values read back as neutral: saturation is
  // 1.0 again, not 1.5.
  helper.SetHue(0.25);
  helper.GetContrastValues(s, b, g);
  EXPECT_EQ(s, 1.0);
  double hue = 0, light = 0, sat = 0;
  helper.GetHlsValues(hue, light, sat);
  EXPECT_EQ(hue, 0.25);
  helper.ClearCommands();
  // An empty list answers with type 0.
  EXPECT_EQ(helper.LastCommandType(), 0);
}

// A change of the current slider must start again from the base. The second brightness therefore
// gives 1.5 times the base, not 1.2 * 1.5 = 1.8 times.
TEST(ImageProcessing, PreviewIsTheBasePlusOneOperation) {
  CImageProcessingHelper helper;
  helper.SetSourceImage(Gradient());
  helper.SetSaturationFactor(0.5);
  helper.SetBrightnessFactor(1.2);
  helper.SetBrightnessFactor(1.5);
  // The adjustment is made on a copy, so the helper's own base stays as it is for the comparison
  // further down.
  VexaGmImage expected(*helper.GetBaseImage());
  expected.BrightnessAdjust(1.5);
  EXPECT_EQ(Bytes(*helper.GetPreviewImage()), Bytes(expected));
  // The base holds the saturation step only.
  VexaGmImage base(*helper.GetSourceImage());
  // Worked out from the source image, so a brightness step that slipped into the base would show
  // as a difference.
  base.SaturationAdjust(0.5);
  EXPECT_EQ(Bytes(*helper.GetBaseImage()), Bytes(base));

  // Two inverts cancel in the list and in the preview.
  const std::vector<std::uint8_t> beforeInverts = Bytes(*helper.GetPreviewImage());
  helper.ToggleInvert();
  EXPECT_NE(Bytes(*helper.GetPreviewImage()), beforeInverts);
  helper.ToggleInvert();
  EXPECT_EQ(Bytes(*helper.GetPreviewImage()), beforeInverts);
  // The saturation and the final brightness remain; the inverts left no trace.
  EXPECT_EQ(helper.GetCommands().size(), 2u);
}

// Replays three commands on a photo and checks the order, the reported percentages and the
// resulting pixels against the same operations called directly.
TEST(ImageProcessing, ReplayProgressAndResult) {
  PhotoWithImage p;
  ProbeHelper helper;
  helper.SetPhoto(&p.photo);
  helper.AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  helper.AddCommand(CImgProcCommand(CImgProcCommand::Grey));
  helper.AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  // Progress is fed in by hand while the second command is current, so the reports do not depend
  // on how often the library calls its monitor for such a small image.
  helper.during = [&](int index) {
    if (index == 1) {
      EXPECT_TRUE(helper.MonitorProgress(50, 100));
      EXPECT_TRUE(helper.MonitorProgress(51, 100));  // not a multiple of 5
      EXPECT_TRUE(helper.MonitorProgress(100, 100));
    }
  };
  // Copied before ApplyToPhoto, which changes the photo's image.
  VexaGmImage expected(p.Image());
  expected.ContrastInvert();
  expected.ConvertToGray();
  expected.ContrastInvert();
  ASSERT_TRUE(helper.ApplyToPhoto());
  // Invert is 7 and Grey is 10. The numbers are written out, so renumbering the kinds fails here.
  EXPECT_EQ(helper.replayed, (std::vector<int>{7, 10, 7}));
  ASSERT_GE(helper.steps.size(), 2u);
  // Percentages cover the whole replay: half of the second of three commands is (1 + 0.5) / 3 = 50
  // %, and its end is 2 / 3, cut to 66 %. The steps are searched instead of compared as a whole,
  // so further reports do no harm.
  EXPECT_NE(std::find(helper.steps.begin(), helper.steps.end(), "2/3: 50%"), helper.steps.end());
  EXPECT_NE(std::find(helper.steps.begin(), helper.steps.end(), "2/3: 66%"), helper.steps.end());
  EXPECT_EQ(Bytes(p.Image()), Bytes(expected));
  // Success empties the list, and applying an empty list counts as success.
  EXPECT_TRUE(helper.GetCommands().empty());
  EXPECT_TRUE(helper.ApplyToPhoto());  // nothing to do
}

// Each case strikes at index 1, when the first invert has already been replayed. The photo can
// only keep its pixels if the replay works on something other than the photo's image until it has
// finished.
TEST(ImageProcessing, CancelAndLibraryFailureLeaveTheImage) {
  struct Case {
    const char* name;
    std::function<void(ProbeHelper&, std::atomic<bool>&, int)> during;
  } cases[] = {
      {"cancel between commands",
       [](ProbeHelper&, std::atomic<bool>& cancel, int i) {
         if (i == 1) cancel = true;
       }},
      {"cancel at a progress report",
       [](ProbeHelper& h, std::atomic<bool>& cancel, int i) {
         if (i == 1) {
           cancel = true;
           // Once the flag is set, a progress report returns false, which tells the running
           // operation to stop.
           EXPECT_FALSE(h.MonitorProgress(10, 100));
         }
       }},
      {"library exception",
       [](ProbeHelper&, std::atomic<bool>&, int i) {
         // Thrown out of ReplayCommand; ApplyToPhoto has to turn it into a false result and an
         // error text.
         if (i == 1) throw Magick::ErrorCorruptImage("injected failure");
       }},
  };
  for (const Case& c : cases) {
    PhotoWithImage p;
    const std::vector<std::uint8_t> before = Bytes(p.Image());
    ProbeHelper helper;
    std::atomic<bool> cancel{false};
    helper.SetPhoto(&p.photo);
    // The hook is stored in the helper and refers to it and to the flag, so both must live until
    // the replay has returned.
    helper.during = [&](int i) { c.during(helper, cancel, i); };
    helper.AddCommand(CImgProcCommand(CImgProcCommand::Invert));
    helper.AddCommand(CImgProcCommand(CImgProcCommand::Grey));
    helper.AddCommand(CImgProcCommand(CImgProcCommand::Invert));
    EXPECT_FALSE(helper.ApplyToPhoto(&cancel)) << c.name;
    EXPECT_FALSE(helper.GetLastError().empty()) << c.name;
    EXPECT_EQ(Bytes(p.Image()), before) << c.name;
    EXPECT_EQ(helper.GetCommands().size(), 3u) << c.name;  // kept for another try
  }
  CImageProcessingHelper withoutPhoto;
  withoutPhoto.AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  // A waiting command without a photo is a failure, unlike an empty list.
  EXPECT_FALSE(withoutPhoto.ApplyToPhoto());
}

TEST(ImageProcessing, EdgeStepsOnAStepEdge) {
  // A vertical edge over one pixel: 0 left of column 5, 100 on it, 200 right.
  ImageMap<unsigned char> grey(12, 12, true), unused;
  // The neighbours of column 5 differ by 200, those of columns 4 and 6 by 100 each, so the
  // gradient peaks on one column and the suppression has a single winner.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) grey.At(x, y) = x < 5 ? 0 : (x == 5 ? 100 : 200);
  ImageMap<int> magnitude(12, 12, true), direction(12, 12, true);
  ComputeEdgeGradients(unused, grey, magnitude, direction);
  ImageMap<unsigned char> edges(12, 12, true);
  SuppressNonMaxima(unused, edges, magnitude, direction);
  // A border of three pixels gets no gradient, which leaves rows 3 to 8 of the twelve. The
  // magnitude 800 is four times the difference of 200.
  for (int y = 3; y <= 8; ++y) {
    EXPECT_EQ(direction.At(5, y), 2) << y;
    EXPECT_EQ(magnitude.At(5, y), 800) << y;
    for (int x = 0; x < 12; ++x) EXPECT_EQ(edges.At(x, y), x == 5 ? 255 : 0) << x << " " << y;
  }
  EXPECT_EQ(magnitude.At(5, 2), 0);  // three pixels from the border

  // Six rows give no gradients at all.
  ImageMap<unsigned char> flat(20, 6, true);
  // The step from 0 to 255 is strong, but three border rows above and three below use up all six
  // rows.
  for (int x = 10; x < 20; ++x)
    for (int y = 0; y < 6; ++y) flat.At(x, y) = 255;
  ImageMap<int> m6(20, 6, true), d6(20, 6, true);
  ComputeEdgeGradients(unused, flat, m6, d6);
  int nonZero = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) nonZero += m6.At(x, y) != 0;
  EXPECT_EQ(nonZero, 0);
}

TEST(ImageProcessing, EdgeMapsAreTheSameForEveryThreadCount) {
  // A fixed seed gives the same noise in every run.
  VxSrand(11);
  ImageMap<unsigned char> grey(97, 61, true), unused;
  // Neither 97 nor 61 divides evenly by 8, so the threads get pieces of unequal size.
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x) grey.At(x, y) = static_cast<unsigned char>(VxRand() & 0xFF);
  const int before = VxGetParallelCount();
  auto run = [&](int threads) {
    VxSetParallelCount(threads);
    ImageMap<int> magnitude(97, 61, true), direction(97, 61, true);
    ImageMap<unsigned char> edges(97, 61, true);
    ComputeEdgeGradients(unused, grey, magnitude, direction);
    SuppressNonMaxima(unused, edges, magnitude, direction);
    // The thread count outlives this test, so the earlier value is put back after each run.
    VxSetParallelCount(before);
    std::vector<int> all;
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 97; ++x) all.insert(all.end(), {magnitude.At(x, y), direction.At(x, y), edges.At(x, y)});
    return all;
  };
  EXPECT_EQ(run(1), run(8));
}

TEST(ImageProcessing, HistogramSelftestCutsBelowOne) {
  const VxImageHistogram h = HistogramSelftest();
  EXPECT_EQ(h.GetCount(5), 5);
  EXPECT_EQ(h.GetCount(20), 8);
  EXPECT_EQ(h.GetCount(0), 0);
  // The counts 5 and 8 make up the whole total, so no other bin may hold anything.
  EXPECT_EQ(h.GetTotal(), 13);
}
