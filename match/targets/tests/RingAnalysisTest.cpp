// The coded-target ring analysis on rendered rectified targets: every code
// of both designs, the verdicts, the design check, the cell reading and the
// code lists.
#include "match/targets/rings/VxAnalyzeAutoTarget.h"
#include "match/targets/rings/VxRingCells.h"
#include "match/targets/rings/VxRingCodeLists.h"
#include "match/targets/tests/VxRingTargetImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

vxtest::RingTarget Target16(int code) {
  vxtest::RingTarget t;
  const VxRingWord16& word = VxRingCodeList16()[static_cast<std::size_t>(code)];
  t.cells.assign(word.begin(), word.end());
  return t;
}

vxtest::RingTarget Target12(int code) {
  vxtest::RingTarget t;
  t.cellCount = 12;
  const VxRingWord12& word = VxRingCodeList12()[static_cast<std::size_t>(code)];
  t.cells.assign(word.begin(), word.end());
  return t;
}

// The same target drawn the other way round with its cells reversed.
void Mirror(vxtest::RingTarget& t) {
  t.direction = -1;
  std::reverse(t.cells.begin(), t.cells.end());
}

std::string Word(const std::vector<std::uint8_t>& cells) {
  std::string s;
  for (std::uint8_t c : cells) s += c ? '1' : '0';
  return s;
}

template <std::size_t N>
std::array<std::uint8_t, N> ArrayOf(const char* text) {
  const std::vector<std::uint8_t> cells = vxtest::Cells(text);
  std::array<std::uint8_t, N> a{};
  std::copy(cells.begin(), cells.end(), a.begin());
  return a;
}

}  // namespace

TEST(VxRingCodeLists, EntriesAndRules) {
  const auto& list16 = VxRingCodeList16();
  ASSERT_EQ(list16.size(), 801u);
  EXPECT_EQ(Word({list16[0].begin(), list16[0].end()}), "0110000000000000");
  EXPECT_EQ(Word({list16[800].begin(), list16[800].end()}), "0110001110111110");
  for (const VxRingWord16& w : list16) {
    int triggers = 0, dark = 0;
    for (int s = 0; s < 16; ++s) {
      triggers += !w[s] && w[(s + 1) % 16] && w[(s + 2) % 16] && !w[(s + 3) % 16];
      dark += w[s];
    }
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(dark % 2, 0);
  }
  const auto& list12 = VxRingCodeList12();
  ASSERT_EQ(list12.size(), 49u);
  EXPECT_EQ(Word({list12[23].begin(), list12[23].end()}), "111101000000");
  EXPECT_EQ(Word({list12[48].begin(), list12[48].end()}), "111111011100");
  EXPECT_EQ(VxLongestDarkRun12(list12[0]), 0);
  EXPECT_EQ(VxLongestDarkRun12(list12[1]), 24);
  for (int i = 2; i < 49; ++i) {
    const int run = VxLongestDarkRun12(list12[static_cast<std::size_t>(i)]);
    EXPECT_GE(run, 3);
    EXPECT_LE(run, 6);
  }
  // First use on several threads at once gives one list.
  std::vector<const void*> seen(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { seen[i] = &VxRingCodeList16(); });
  for (std::thread& t : threads) t.join();
  for (const void* p : seen) EXPECT_EQ(p, &list16);
}

namespace {

// A rendered target and its analysis.
struct Analysed {
  explicit Analysed(const vxtest::RingTarget& t) : image(vxtest::RenderRingTarget(t)), analysis(image) {}
  const ImageMap<unsigned char> image;
  VxAnalyzeAutoTarget analysis;
};

// The target turned to a start angle of its code's own; odd codes drawn the
// other way round.
vxtest::RingTarget Turned(vxtest::RingTarget t, int code, double turn) {
  t.startAngle = std::fmod(code * turn, kTwoPi);
  if (code % 2) Mirror(t);
  return t;
}

}  // namespace

TEST(VxAnalyzeAutoTarget, EveryCodeDecodesAtAnyStartAngle) {
  for (int code = 1; code <= 800; ++code) {
    const Analysed a(Turned(Target16(code), code, 0.7377));
    ASSERT_EQ(a.analysis.GetCode(), code) << a.analysis.GetMessage();
  }
  for (int code = 2; code <= 48; ++code) {
    const Analysed a(Turned(Target12(code), code, 1.377));
    ASSERT_EQ(a.analysis.GetCode(), code) << a.analysis.GetMessage();
    EXPECT_EQ(a.analysis.GetMessage().rfind("Target Id: " + std::to_string(code) + " - ", 0), 0u);
  }
}

// Blur, noise and gamma as a rectified photo has them.
TEST(VxAnalyzeAutoTarget, CodesDecodeThroughBlurNoiseAndGamma) {
  struct Degradation {
    double blur, noise, gamma;
  };
  const Degradation degradations[] = {{1.0, 0.0, 1.0}, {0.7, 3.0, 0.8}, {1.0, 3.0, 1.25}};
  for (const Degradation& d : degradations) {
    auto degrade = [&d](vxtest::RingTarget t, int code) {
      t = Turned(t, code, 2.31);
      t.blurSigma = d.blur;
      t.noiseSigma = d.noise;
      t.gamma = d.gamma;
      t.seed = static_cast<unsigned>(code);
      return t;
    };
    for (int code = 3; code <= 800; code += 37)
      EXPECT_EQ(Analysed(degrade(Target16(code), code)).analysis.GetCode(), code) << d.blur << " " << d.noise;
    for (int code = 2; code <= 48; code += 5)
      EXPECT_EQ(Analysed(degrade(Target12(code), code)).analysis.GetCode(), code) << d.blur << " " << d.noise;
  }
}

namespace {

// An angular sector of a ring whose grey runs from one value to another,
// so that no grey level is frequent enough to survive the histogram's cut.
vxtest::RingBand RampSector(double inner, double outer, double from, double to, double fraction) {
  vxtest::RingBand b;
  b.inner = inner;
  b.outer = outer;
  b.begin = 0.3;
  b.end = 0.3 + fraction * kTwoPi;
  b.ramp = true;
  b.value = from;
  b.rampTo = to;
  return b;
}

vxtest::RingBand Band(double inner, double outer, double value) {
  vxtest::RingBand b;
  b.inner = inner;
  b.outer = outer;
  b.value = value;
  return b;
}

struct Verdict {
  int code = 0;
  std::string message;
  std::string message16;  // the 16-cell decoder's own verdict, run again
};

Verdict Analyse(const vxtest::RingTarget& t) {
  Analysed a(t);
  Verdict v{a.analysis.GetCode(), a.analysis.GetMessage(), ""};
  a.analysis.SampleRing(250.0, -12.5, 20.0);
  a.analysis.DecodeRing16();
  v.message16 = a.analysis.GetMessage();
  return v;
}

}  // namespace

TEST(VxAnalyzeAutoTarget, VerdictsOfTargetsThatGiveNoCode) {
  vxtest::RingTarget light = Target16(5);
  light.dot = false;
  light.cells.assign(16, 0);
  vxtest::RingTarget noDot = Target16(5);
  noDot.dot = false;
  vxtest::RingTarget paleDot = Target16(5);  // a sector of the dot's middle fades to light
  paleDot.bands.push_back(RampSector(28.0, 72.0, 170.0, 250.0, 0.35));
  vxtest::RingTarget twoToneDot = Target16(5);  // half the dot lighter
  twoToneDot.bands.push_back({0.0, 100.0, 100.0, 0.0, kTwoPi / 2});
  vxtest::RingTarget noLightRing = Target16(5);
  noLightRing.bands.push_back(Band(100.0, 200.0, 30.0));
  vxtest::RingTarget shadedRing = Target16(5);  // a fifth of the light ring darkens
  shadedRing.bands.push_back(RampSector(100.0, 200.0, 130.0, 0.0, 0.2));
  vxtest::RingTarget blank16 = Target16(5);
  blank16.cells.assign(16, 0);
  vxtest::RingTarget black16 = Target16(5);
  black16.cells.assign(16, 1);
  vxtest::RingTarget black12 = Target12(5);
  black12.cells.assign(12, 1);
  vxtest::RingTarget noTrigger = Target16(5);
  noTrigger.cells = vxtest::Cells("0101010101010101");
  vxtest::RingTarget twoTriggers = Target16(5);
  twoTriggers.cells = vxtest::Cells("0110011000000000");
  vxtest::RingTarget entry0 = Target16(0);

  struct Case {
    const char* what;
    const vxtest::RingTarget& target;
    std::string message, message16;
  };
  const Case cases[] = {
      {"light image", light, "No Target (Color Diff) > black 220.000000 white 220.000000 diff 0.000000", ""},
      {"no dot", noDot, "No Target (Color Diff) > black 220.000000 white 220.000000 diff 0.000000", ""},
      {"pale dot", paleDot, " No Target :  Black ", ""},
      {"two-tone dot", twoToneDot, "Color Bandwidht > black 70 white 0", ""},
      {"no light ring", noLightRing, "No Target (Color Diff) > black 30.000000 white 30.000000 diff 0.000000", ""},
      {"shaded light ring", shadedRing, " No Target :  White ", ""},
      {"light code ring", blank16, "Target Id: 0  Alles weiss", "2 Target Id: 0  Alles weiss"},
      {"dark 16-cell ring", black16, "", "2 Target Id: 0  Alles schwarz"},
      {"dark 12-cell ring", black12, "Target Id: 0  Alles schwarz", ""},
      {"no trigger", noTrigger, "", "2 Target Id: 0  No Trigger found"},
      {"two triggers", twoTriggers, "", "2 Target Id: 0  No Code found"},
      {"code 0", entry0, "", "2 Target Id: 0  No Code found"},
  };
  for (const Case& c : cases) {
    const Verdict v = Analyse(c.target);
    EXPECT_EQ(v.code, 0) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(v.message.rfind(c.message, 0), 0u) << c.what << ": " << v.message;
    }
    if (!c.message16.empty()) {
      EXPECT_EQ(v.message16, c.message16) << c.what;
    }
  }
  // The counts of the dot check: dark samples, samples, threshold.
  const Verdict pale = Analyse(paleDot);
  int dark = 0, samples = 0, threshold = 0;
  ASSERT_EQ(std::sscanf(pale.message.c_str(), " No Target :  Black %d / %d TH %d", &dark, &samples, &threshold), 3);
  EXPECT_LT(dark, 0.8 * samples);
  EXPECT_GT(dark, 0.6 * samples);
  EXPECT_EQ(threshold, 125);
}

TEST(VxAnalyzeAutoTarget, ADecoded16CellCodeKeepsTheVerdictOfThe12CellRing) {
  // The 12-cell ring's reading comes last and replaces the 16-cell verdict.
  const Verdict v = Analyse(Target16(17));
  EXPECT_EQ(v.code, 17);
  EXPECT_EQ(v.message, "Target Id: 0  Alles weiss");
  EXPECT_EQ(v.message16, "2 Target Id: 17 ");
}

TEST(VxRingCells, TwelveCellWords) {
  struct Case {
    const char* cells;
    int code;
    bool hasMessage;
    const char* message;
  };
  const Case cases[] = {
      {"011110100000", 23, true, "Target Id: 23 - 111 1 0100000 0"},
      {"101000000111", 23, true, "Target Id: 23 - 111 1 0100000 0"},  // the run wraps around cell 0
      {"000101111000", 0, false, ""},                                 // turns to 111100000010: not a code
      {"110000000000", 0, true, "Unknown Id: 1100 0 000000 0"},       // longest run 2
      {"111111100000", 0, true, "Unknown Id: 1111 1 110000 0"},       // 7
      {"111111111111", 0, true, "Unknown Id: 1111 1 111111 1"},       // 24 as counted
  };
  for (const Case& c : cases) {
    const VxRingVerdict v = VxDecodeCells12(ArrayOf<12>(c.cells));
    EXPECT_EQ(v.code, c.code) << c.cells;
    EXPECT_EQ(v.hasMessage, c.hasMessage) << c.cells;
    EXPECT_EQ(v.message, c.message) << c.cells;
  }
}

TEST(VxRingCells, SixteenCellWordsFromAnyStart) {
  const VxRingWord16& code300 = VxRingCodeList16()[300];
  for (int turn = 0; turn < 16; ++turn) {
    VxRingWord16 cells = code300;
    std::rotate(cells.begin(), cells.begin() + turn, cells.end());
    const VxRingVerdict v = VxDecodeCells16(cells);
    EXPECT_EQ(v.code, 300);
    EXPECT_EQ(v.message, "2 Target Id: 300 ");
  }
  EXPECT_EQ(VxDecodeCells16(ArrayOf<16>("0000000000000000")).message, "2 Target Id: 0  No Trigger found");
}

TEST(VxRingCells, IsolatedSamplesAreRemovedInOrder) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"0001000111011100", "0000000111111100"},
      {"1000000000000000", "0000000000000000"},  // sample 0 between the last and sample 1
      {"0111111111111111", "1111111111111111"},
      {"1000000000000001", "1000000000000001"},  // a pair across the end stays
      {"0010100000", "0000000000"},              // sample 3 sees sample 2 already cleared
      {"0101010101", "1111111111"},              // sample 0 turns dark, then every second one
      {"0011001100", "0011001100"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> samples = vxtest::Cells(c.before);
    VxCleanIsolatedSamples(samples);
    EXPECT_EQ(Word(samples), c.after) << c.before;
  }
}

TEST(VxRingCells, CellsStartPastTheFirstDarkEdge) {
  // 8 cells of 6 samples, the pattern 01101000 starting at sample 3: the
  // first dark sample after a light one is 9, the cells start at 10.
  const std::string word = "01101000";
  std::vector<std::uint8_t> samples(48);
  for (int i = 0; i < 48; ++i)
    samples[static_cast<std::size_t>((i + 3) % 48)] = word[static_cast<std::size_t>(i / 6)] == '1';
  EXPECT_EQ(Word(VxReadRingCells(samples, 8)), "11010000");
  // Beginning in a dark run: past it, past the light, to the next dark.
  std::rotate(samples.begin(), samples.begin() + 10, samples.end());
  EXPECT_EQ(Word(VxReadRingCells(samples, 8)), "10000110");
  // Cells past the end read samples from the beginning: dark 10 ... 15 and
  // 46 ... 2; the cells start at 11, cell 6 is centred on sample 50 = 2.
  std::vector<std::uint8_t> wrap(48, 0);
  for (int i : {10, 11, 12, 13, 14, 15, 46, 47, 0, 1, 2}) wrap[static_cast<std::size_t>(i)] = 1;
  EXPECT_EQ(Word(VxReadRingCells(wrap, 8)), "10000010");
}

TEST(VxRingCells, CellsMustFollowTheRunsOfTheSamples) {
  struct Case {
    const char* what;
    const char* samples;
    const char* cells;
    bool follows;
  };
  // Samples as a 10-px target of the benchmark board gives them (68
  // samples for 16 cells, 4.25 a cell): the reader starts one sample past
  // the first dark one, so that the 3-sample run before it falls between
  // two cell centres, and the word it reads (code 1) is out of step with
  // the runs, which give 1000100011010100.
  const char* misread = "00001110000000000000111100000000000001111111100001111100000111100000";
  const Case cases[] = {
      {"out of step", misread, "0000000010110100", false},
      {"one cell off the runs' word", misread, "1000100011010110", false},
      {"the runs' word", misread, "1000100011010100", true},
      {"the runs' word turned", misread, "0100100010001101", true},
      {"clean, 4 a cell", "00001111111100000000111100001111", "01100101", true},
      {"another word", "00001111111100000000111100001111", "01100110", false},
      {"a run 1.5 cells long", "000000111111000011110000", "001101", false},
      {"all light", "00000000", "0000", true},
      {"all light, a dark cell", "00000000", "0100", false},
      {"no samples", "", "0000", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VxCellsFollowSampleRuns(vxtest::Cells(c.samples), vxtest::Cells(c.cells), 0.35), c.follows) << c.what;
}

namespace {

// A target carrying both designs: 16 cells from 200 to 272 units and 12
// cells from 276 to 375, each cell a band of its own; light bands over the
// design checks at 208 and 308 units as asked.
vxtest::RingTarget BothDesigns(int code16, int code12, bool light208, bool light308) {
  vxtest::RingTarget t;
  t.size = 161;
  t.cellCount = 0;
  auto cells = [&](int count, double inner, double outer, auto word, double start) {
    for (int i = 0; i < count; ++i)
      if (word[static_cast<std::size_t>(i)])
        t.bands.push_back({inner, outer, 30.0, start + i * kTwoPi / count, start + (i + 1) * kTwoPi / count});
  };
  cells(16, 200.0, 272.0, VxRingCodeList16()[static_cast<std::size_t>(code16)], 0.4);
  cells(12, 276.0, 375.0, VxRingCodeList12()[static_cast<std::size_t>(code12)], 1.1);
  if (light208) t.bands.push_back(Band(190.0, 224.0, 220.0));
  if (light308) t.bands.push_back(Band(294.0, 322.0, 220.0));
  return t;
}

}  // namespace

TEST(VxAnalyzeAutoTarget, TheDesignCheckDecidesBetweenTwoReadings) {
  struct Case {
    bool light208, light308;
    int design, code;
  };
  const Case cases[] = {
      {false, true, 2, 123},  // light at 308 only: the 16-cell design
      {true, false, 1, 31},   // light at 208 only: the 12-cell design
      {true, true, 0, 0},     // both light: no code
      {false, false, 1, 31},  // neither: taken as the 12-cell design
  };
  for (const Case& c : cases) {
    // These images carry both designs at once, each off its radii, so the
    // ring geometry may turn down the reading the design check chose.
    Analysed a(BothDesigns(123, 31, c.light208, c.light308));
    const int read = a.analysis.GetCode() != 0 ? a.analysis.GetCode() : a.analysis.GetRejectedCode();
    EXPECT_EQ(read, c.code) << c.light208 << c.light308 << ": " << a.analysis.GetMessage();
    EXPECT_EQ(a.analysis.CheckRingDesign(), c.design);
  }
  EXPECT_EQ(VxAnalyzeAutoTarget::CombineCodes(0, 7, 0), 7);
  EXPECT_EQ(VxAnalyzeAutoTarget::CombineCodes(9, 0, 0), 9);
  EXPECT_EQ(VxAnalyzeAutoTarget::CombineCodes(0, 0, 2), 0);
}

namespace {

int IsolatedSamples(const std::vector<std::uint8_t>& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    n += s[(i + s.size() - 1) % s.size()] == s[(i + 1) % s.size()] && s[i] != s[(i + 1) % s.size()];
  return n;
}

}  // namespace

// Thin spokes of the other colour in the middle of every cell give single
// samples of their own; the decoder removes them before it reads the cells.
TEST(VxAnalyzeAutoTarget, SpikesAreRemovedBeforeTheCellsAreRead) {
  for (int code : {1, 250, 777}) {
    vxtest::RingTarget t = Target16(code);
    t.startAngle = 0.9;
    const double cell = kTwoPi / 16, spoke = 0.03;
    for (int i = 0; i < 16; ++i) {
      const double middle = t.startAngle + (i + 0.5) * cell;
      t.bands.push_back({200.0, 300.0, t.cells[static_cast<std::size_t>(i)] ? 220.0 : 30.0, middle, middle + spoke});
    }
    Analysed a(t);
    EXPECT_EQ(a.analysis.GetCode(), code);
    a.analysis.SampleRing(250.0, -12.5, 20.0);
    EXPECT_GE(IsolatedSamples(a.analysis.GetSamples()), 8) << code;
    EXPECT_EQ(a.analysis.DecodeRing16(), code);
    EXPECT_EQ(IsolatedSamples(a.analysis.GetSamples()), 0);
  }
}

TEST(VxAnalyzeAutoTarget, GeometryAndCentre) {
  vxtest::RingTarget t = Target16(9);
  t.size = 100;
  Analysed a(t);
  VxAnalyzeAutoTarget& analysis = a.analysis;
  EXPECT_EQ(analysis.GetCode(), 9);
  // Refined to the dot, whose pixels lie symmetric about 49.5: the mean of
  // the search positions, which are offset from the pixels they read by
  // the fraction of the grid's start (centre - 120 units).
  const double h = 120.0 * 50.5 / 455.0;
  auto fraction = [](double v) { return v - std::floor(v); };
  EXPECT_NEAR(analysis.GetCenterX(), 49.5 + fraction(50.5 - h), 0.01);
  EXPECT_NEAR(analysis.GetCenterY(), 49.5 + fraction(51.0 - h), 0.01);
  analysis.InitGeometry();
  EXPECT_EQ(analysis.GetCenterX(), 50.5);
  EXPECT_EQ(analysis.GetCenterY(), 51.0);
  EXPECT_DOUBLE_EQ(analysis.GetScale(), 50.5 / 455.0);
  // No pixel below the threshold: the refined centre is (0, 0).
  ImageMap<unsigned char> light(60, 60, false);
  light.Fill(200);
  VxAnalyzeAutoTarget none(light);
  none.RefineCenter();
  none.SampleRing(50.0, -20.0, 20.0);
  EXPECT_EQ(none.GetDarkCount(), 0);
  // An empty image gives a verdict and no code.
  const ImageMap<unsigned char> empty;
  const VxAnalyzeAutoTarget nothing(empty);
  EXPECT_EQ(nothing.GetCode(), 0);
  EXPECT_TRUE(nothing.HasMessage());
}

// A code is taken only when its ring lies where its design puts it: the
// cells of a word drawn at other radii are read, and turned down (and
// whether such a thing is a target at all depends on where its cells lie).
TEST(VxAnalyzeAutoTarget, ACodeNeedsTheRingOfItsDesign) {
  struct Case {
    const char* what;
    int cells;
    double inner, outer;  // where the word's dark cells are drawn (units)
    bool accepted;
  } cases[] = {
      {"16 cells as designed", 16, 200.0, 300.0, true},          {"12 cells as designed", 12, 225.0, 375.0, true},
      {"16 cells reaching out to 375", 16, 200.0, 375.0, false}, {"16 cells from 240 to 300", 16, 240.0, 300.0, false},
      {"12 cells ending at 320", 12, 225.0, 320.0, false},       {"12 cells from 170", 12, 170.0, 375.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::RingTarget t;
    t.size = 161;
    t.cellCount = 0;
    const int code = c.cells == 16 ? 333 : 23;
    for (int i = 0; i < c.cells; ++i) {
      const bool dark = c.cells == 16 ? VxRingCodeList16()[333][static_cast<std::size_t>(i)]
                                      : VxRingCodeList12()[23][static_cast<std::size_t>(i)];
      if (dark)
        t.bands.push_back({c.inner, c.outer, 30.0, 0.2 + i * kTwoPi / c.cells, 0.2 + (i + 1) * kTwoPi / c.cells});
    }
    Analysed a(t);
    if (c.accepted) {
      EXPECT_TRUE(a.analysis.IsTarget());
    }
    EXPECT_EQ(a.analysis.GetCode(), c.accepted ? code : 0) << a.analysis.GetMessage();
    if (!c.accepted) {
      EXPECT_EQ(a.analysis.GetRejectedCode(), code) << a.analysis.GetMessage();
    }
  }
}

// A plain dot is a target; a dark blob with other dark blobs around it (a
// cell of a code ring taken for a dot) is not, though its own dot and light
// ring checks pass.
TEST(VxAnalyzeAutoTarget, PlainDotsAreTargetsBlobsAmongCellsAreNot) {
  vxtest::RingTarget plain;
  plain.size = 161;
  plain.cellCount = 0;
  EXPECT_TRUE(Analysed(plain).analysis.IsTarget());
  vxtest::RingTarget blob = plain;
  // Neighbouring cells at 1.7 to 2.6 blob radii, 90 degrees wide.
  blob.bands.push_back({170.0, 260.0, 30.0, 0.3, 0.3 + kTwoPi / 4});
  blob.bands.push_back({170.0, 260.0, 30.0, 3.5, 3.5 + kTwoPi / 6});
  const Analysed a(blob);
  EXPECT_FALSE(a.analysis.IsTarget()) << a.analysis.GetMessage();
  EXPECT_EQ(a.analysis.GetCode(), 0);
}

// Dark cells around the light ring make a coded target, whether its code
// is read or not; a plain dot has none.
TEST(VxAnalyzeAutoTarget, CodeRingsAreSeenReadOrNot) {
  vxtest::RingTarget plain;
  plain.size = 161;
  plain.cellCount = 0;
  const Analysed dot(plain);
  EXPECT_TRUE(dot.analysis.IsTarget());
  EXPECT_FALSE(dot.analysis.HasCodeRing());
  for (vxtest::RingTarget t : {Target16(333), Target12(17)}) {
    SCOPED_TRACE(t.cellCount);
    const Analysed read(t);
    EXPECT_NE(read.analysis.GetCode(), 0);
    EXPECT_TRUE(read.analysis.HasCodeRing());
    // A word that is no code of the list: the ring is there all the same.
    std::fill(t.cells.begin(), t.cells.end(), 0);
    t.cells[0] = t.cells[1] = t.cells[5] = 1;
    const Analysed unread(t);
    EXPECT_EQ(unread.analysis.GetCode(), 0);
    EXPECT_TRUE(unread.analysis.HasCodeRing());
  }
}
