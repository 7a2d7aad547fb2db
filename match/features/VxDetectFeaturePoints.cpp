/*
 * Turns a photo into keypoint records: the source is halved to the size limit, optionally
 * enhanced, made grey and searched for extrema, and each candidate then gives one record per
 * orientation. Detect and then SampleColors run in that order, either inside the constructor or on
 * the object's own thread. The first octave is raised until the scale space fits in memory, which
 * gives up the finest detail first. PrepareImage sets the image height and scale factor that map
 * positions back to the source, while Detect on a grey map takes both as they stand. Running out
 * of memory while detecting ends in a status and no new records.
 */
#include "match/features/VxDetectFeaturePoints.h"

#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "match/features/VxScaleSpaceFilters.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "match/maps/VxImageOps.h"
#include "match/maps/VxLargeBuffer.h"
#include "platform/registry/CRegistry.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>

namespace {

constexpr const char* kSettingsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";

// Candidates whose orientations and descriptors are computed in one
// parallel loop before their records are appended.
constexpr std::size_t kRecordBatch = 1024;
// Gradient samples one keypoint's orientations and descriptor look at,
// roughly: the measure of its work.
constexpr std::size_t kSamplesPerKeypoint = 4000;

// The shorter side of octave o of a width x height image (0 when it
// vanishes).
long long OctaveSide(int side, int o) {
  // Negative octaves enlarge: a side of 100 is 200 at octave -1 and 25 at octave 2. The side is
  // widened first so that doubling a large one does not overflow an int.
  if (o < 0) return static_cast<long long>(side) << -o;
  // A shift by the full width of an int or more is undefined, so high octaves are answered without
  // shifting.
  return o >= 31 ? 0 : side >> o;
}

// floor(log2(n)) for n >= 1.
int FloorLog2(int n) { return static_cast<int>(std::bit_width(static_cast<unsigned>(n))) - 1; }

// Decimal number at the start of the text (blanks and a sign allowed), 0
// without digits; clamped to the int range.
int LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // The cap on each digit keeps long digit strings from overflowing the accumulator. It lies one
  // above INT_MAX because that is the magnitude of INT_MIN, so "-2147483648" still comes out
  // exactly.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  value = negative ? -value : std::min<long long>(value, INT_MAX);
  return static_cast<int>(std::max<long long>(value, INT_MIN));
}

// Orientations and descriptors of one candidate.
struct CandidateRecords {
  // Only the first count entries of both arrays belong to the candidate. Batch elements are reused
  // from run to run, so the entries behind them may hold values of an earlier candidate.
  int count = 0;
  double angles[4] = {};
  float descriptors[4][VxScaleSpace::kDescriptorSize];
};

}  // namespace

// About 1.26 * 1.6 = 2.016: 1.6 raised by one level step at three levels per octave.
float VxDetectFeaturePoints::Sigma0() { return std::pow(2.0f, 1.0f / 3.0f) * 1.6f; }

// About 0.0067, on the scale of grey values from 0 to 1.
float VxDetectFeaturePoints::ContrastThreshold() { return 0.04f / 3.0f / 2.0f; }

const char* VxDetectStatusText(VxDetectStatus status) {
  switch (status) {
    case VxDetectStatus::Ok: return "detected";
    case VxDetectStatus::NoInput: return "no image or no output list";
    case VxDetectStatus::EmptyImage: return "the image has no pixels";
    case VxDetectStatus::DoesNotFit: return "the image does not fit in memory";
    case VxDetectStatus::ThreadFailed: return "the detection thread could not be started";
    case VxDetectStatus::CannotRead: return "the file cannot be read";
    case VxDetectStatus::NotAnImage: return "not an exchange image";
    case VxDetectStatus::BadImageSize: return "the image size does not fit the file";
    case VxDetectStatus::TooLarge: return "the image is too large for this machine";
  }
  return "";
}

VxDetectFeaturePoints::VxDetectFeaturePoints(const VxBgraView* image, int maxSize, std::vector<KeypointN>* output,
                                             bool threaded, bool enhance, bool largeMemory)
    : m_Output(output), m_MaxSize(maxSize), m_Enhance(enhance), m_LargeMemory(largeMemory) {
  if (image) {
    m_Image = *image;
    m_HasImage = true;
  }
  // Checked before a thread is started, so the thread always finds an image and an output list.
  if (!m_HasImage || !m_Output) {
    SetStatus(VxDetectStatus::NoInput, VxDetectStatusText(VxDetectStatus::NoInput));
    return;
  }
  if (threaded) {
    try {
      // The thread works on this very object, so the object must stay where it is until the join;
      // copying is deleted and the destructor waits.
      m_Worker.Start([this] { DetectFeatureThreadProc(this); });
    } catch (const std::system_error& e) {
      SetStatus(VxDetectStatus::ThreadFailed,
                std::string(VxDetectStatusText(VxDetectStatus::ThreadFailed)) + ": " + e.what());
    }
    return;
  }
  VxSetParallelCount(GetNbrCPU());
  Detect();
  SampleColors();
}

// The join has to happen here: m_Worker is declared first and so destroyed last, when the image
// view and status text the thread uses would already be gone.
VxDetectFeaturePoints::~VxDetectFeaturePoints() { WaitForThread(); }

bool VxDetectFeaturePoints::WaitForThread() {
  m_Worker.Join();
  return true;
}

int VxDetectFeaturePoints::DetectFeatureThreadProc(VxDetectFeaturePoints* detector) {
  VxProfiler profiler("TheVxDetectFeatureThread");
  profiler.SetProfilerEntry("TheVxDetectFeatureThread");
  VxSetParallelCount(GetNbrCPU());
  detector->Detect();
  detector->SampleColors();
  return 1;
}

// Only a lack of memory is also logged; other outcomes are left for the caller to read. The log
// call uses the member because text has been moved from by then.
void VxDetectFeaturePoints::SetStatus(VxDetectStatus status, std::string text) {
  m_Status = status;
  m_StatusText = std::move(text);
  if (status == VxDetectStatus::DoesNotFit) VxApplicationLogger::Log(2, "Feature detection: %s", m_StatusText.c_str());
}

namespace {

// The count of the innermost ScopedNbrCPU; 0 without one.
std::atomic<int> g_NbrCPUOverride{0};

}  // namespace

// The exchange installs the new count and fetches the old one in a single step. Nested scopes must
// end in reverse order, or a stale count is put back. The lower bound of 1 matters because 0
// stands for no override.
VxDetectFeaturePoints::ScopedNbrCPU::ScopedNbrCPU(int count)
    : m_nPrevious(g_NbrCPUOverride.exchange(std::max(count, 1))) {}

VxDetectFeaturePoints::ScopedNbrCPU::~ScopedNbrCPU() { g_NbrCPUOverride.store(m_nPrevious); }

int VxDetectFeaturePoints::GetNbrCPU() {
  if (const int count = g_NbrCPUOverride.load(); count > 0) return count;
  std::string text;
  if (!CRegistry(HKEY_CURRENT_USER).LoadKey(kSettingsKey, "NbrCPU", text)) return 1;
  return LeadingNumber(text);
}

bool VxDetectFeaturePoints::FitsInMemory(int width, int height, int O, int oMin, int sMin, int sMax, bool largeMemory) {
  const std::uint64_t estimate = EstimateScaleSpaceBytes(width, height, O, oMin, sMin, sMax);
  // The arithmetic check comes first so that a size over the budget never reaches the trial
  // allocation. An estimate equal to the budget is already refused.
  if (estimate >= (largeMemory ? kLargeBudget : kNormalBudget)) return false;
  // The trial: every buffer at once, then all given back.
  const std::uint64_t w0 = static_cast<std::uint64_t>(OctaveSide(width, oMin));
  const std::uint64_t h0 = static_cast<std::uint64_t>(OctaveSide(height, oMin));
  // With the fixed levels -1 to 4 this is 5, while an octave stores 6 levels, hence the levels + 1
  // below.
  const std::uint64_t levels = static_cast<std::uint64_t>(sMax - sMin);
  std::vector<float*> blocks;
  bool all = true;
  // Working space per pixel of the first octave: for 5 levels the larger of 5 and 2 * 5 + 8, so 18
  // floats.
  const std::uint64_t workFloats = w0 * h0 * std::max<std::uint64_t>(levels, 2 * levels + 8);
  if (float* work = AllocLargeFloatBuffer(workFloats * 4))
    blocks.push_back(work);
  else
    all = false;
  // Both sides halve with each octave, so a first octave of 2000 x 1000 asks for 6 * 2,000,000 + 1
  // floats and the next for 6 * 500,000 + 1. The extra float keeps the request above zero when a
  // side has been shifted away. The first refusal stops the loop.
  for (int i = 0; all && i < O; ++i) {
    float* octave = AllocLargeFloatBuffer(((levels + 1) * (w0 >> i) * (h0 >> i) + 1) * 4);
    if (octave)
      blocks.push_back(octave);
    else
      all = false;
  }
  // Only blocks that were really obtained are in the list, so a trial that stopped halfway is
  // given back in full too.
  for (float* block : blocks) FreeLargeFloatBuffer(block);
  return all;
}

bool VxDetectFeaturePoints::ChooseOctaves(int width, int height, bool largeMemory, int& oMin, int& O) {
  if (width <= 0 || height <= 0) return false;
  const int shorter = std::min(width, height);
  // Begins at the caller's oMin and leaves the accepted value there, so a caller can resume the
  // search by raising it by one.
  for (;; ++oMin) {
    // This bounds the search: a shorter side of 960 is still 1 pixel at octave 9 and vanishes at
    // octave 10.
    if (OctaveSide(shorter, oMin) < 1) return false;
    // For a shorter side of 960 the logarithm is 9, giving 9 + 1 - 3 = 7 octaves from octave -1
    // and 6 from octave 0. Small images still get one octave.
    O = std::max(FloorLog2(shorter) - oMin - 3, 1);
    if (FitsInMemory(width, height, O, oMin, kSMin, kSMax, largeMemory)) return true;
  }
}

bool VxDetectFeaturePoints::PrepareImage(ImageMap<float>& grey) {
  int w = m_Image.GetWidth(), h = m_Image.GetHeight();
  // Taken before h is halved below, because MakeRecord flips y in pixels of the source image.
  m_ImageHeight = h;
  m_ScaleFactor = 1.0;
  if (m_Image.IsEmpty()) {
    SetStatus(VxDetectStatus::EmptyImage, VxDetectStatusText(VxDetectStatus::EmptyImage));
    return false;
  }
  long long factor = 1;
  if (m_MaxSize != 0) {
    // A 4000 x 3000 image with a limit of 1280 goes through 2000 x 1500 to 1000 x 750, so factor
    // ends at 4. A longer side equal to the limit is kept.
    while (std::max(w, h) > m_MaxSize && std::max(w, h) > 0) {
      factor *= 2;
      w /= 2;
      h /= 2;
    }
  }
  if (w <= 0 || h <= 0) {  // a limit below 1 halves the image away
    SetStatus(VxDetectStatus::EmptyImage, VxDetectStatusText(VxDetectStatus::EmptyImage));
    return false;
  }
  m_ScaleFactor = static_cast<double>(factor);  // at most 2^30: the image still has a pixel
  if (!m_Enhance) {
    VxGreyFloatMap(m_Image, static_cast<int>(factor), grey);
    return true;
  }
  // Enhancement works on a private copy; the source stays untouched.
  ImageMap<VxBgra> copy;
  VxCopyImage(m_Image, copy);
  // Both filters work at full size; the reduction by factor comes only with the grey map.
  VxEqualizeChannels(copy);
  VxSharpenImage(copy, 1.0, 1.0);
  VxGreyFloatMap(VxBgraView(copy), static_cast<int>(factor), grey);
  return true;
}

int VxDetectFeaturePoints::Detect() {
  if (!m_HasImage || !m_Output) {
    SetStatus(VxDetectStatus::NoInput, VxDetectStatusText(VxDetectStatus::NoInput));
    return 0;
  }
  ImageMap<float> grey;
  // This handler covers the preparation alone, so its message can name the prepared image; the
  // overload below handles its own allocations.
  try {
    if (!PrepareImage(grey)) return 0;
  } catch (const std::bad_alloc&) {
    SetStatus(VxDetectStatus::DoesNotFit, "the prepared image of " + std::to_string(m_Image.GetWidth()) + " x " +
                                              std::to_string(m_Image.GetHeight()) + " pixels does not fit in memory");
    return 0;
  }
  return Detect(grey);
}

int VxDetectFeaturePoints::Detect(const ImageMap<float>& grey) {
  if (!m_Output) {
    SetStatus(VxDetectStatus::NoInput, VxDetectStatusText(VxDetectStatus::NoInput));
    return 0;
  }
  const int w = grey.GetWidth(), h = grey.GetHeight();
  if (w <= 0 || h <= 0) {
    SetStatus(VxDetectStatus::EmptyImage, VxDetectStatusText(VxDetectStatus::EmptyImage));
    return 0;
  }
  // The list may already hold records of the caller; this mark separates them from the ones
  // appended here.
  const std::size_t before = m_Output->size();
  try {
    // The first octave that fits; a scale space whose buffers are refused
    // after the trial (memory taken meanwhile) moves on to the next one.
    std::unique_ptr<VxScaleSpace> space;
    int oMin = -1, O = 1;
    // ChooseOctaves moves oMin to the first octave that passes its trial. The increment here
    // applies only after a build has failed, so the same octave is not tried again forever.
    for (;; ++oMin) {
      if (!ChooseOctaves(w, h, m_LargeMemory, oMin, O)) {
        SetStatus(VxDetectStatus::DoesNotFit, "the scale space of " + std::to_string(w) + " x " + std::to_string(h) +
                                                  " pixels does not fit in memory at any first octave");
        return 0;
      }
      space = std::make_unique<VxScaleSpace>(grey.GetData(), w, h, kSigmaN, Sigma0(), O, kLevelsPerOctave, oMin, kSMin,
                                             kSMax);
      if (space->IsBuilt()) break;
    }
    VxAutoMeasureComm& comm = GetMeasureComm();
    comm.SendPercent(VX_MSG_PROGRESS_PERCENT, 0, 25);
    space->DetectExtrema(ContrastThreshold(), kEdgeThreshold);
    comm.SendPercent(VX_MSG_PROGRESS_PERCENT, 0, 25);
    AppendRecords(*space);
    comm.SendPercent(VX_MSG_PROGRESS_PERCENT, 0, 50);
  } catch (const std::bad_alloc&) {
    // Removes a partial result, so a failure leaves the caller's earlier records and nothing else.
    // Erasing at the end needs no new memory, which matters in this handler.
    m_Output->erase(m_Output->begin() + static_cast<std::ptrdiff_t>(before), m_Output->end());
    SetStatus(VxDetectStatus::DoesNotFit,
              "the keypoints of " + std::to_string(w) + " x " + std::to_string(h) + " pixels do not fit in memory");
    return 0;
  }
  SetStatus(VxDetectStatus::Ok, VxDetectStatusText(VxDetectStatus::Ok));
  return static_cast<int>(m_Output->size() - before);
}

KeypointN VxDetectFeaturePoints::MakeRecord(const VxScaleSpaceKeypoint& k, double angle, const float* descriptor,
                                            double scaleFactor, double imageHeight) {
  KeypointN record;
  record.m_Id = -1;
  // Maps the centre of a detection pixel to the centre of the source block it stands for. At
  // factor 4, x = 10 covers 40 to 44 and becomes 42; y = 10 in an image 3000 high becomes 3000 -
  // 40 - 2 = 2958.
  record.m_X = static_cast<double>(k.x) * scaleFactor + scaleFactor / 2.0;
  record.m_Y = imageHeight - static_cast<double>(k.y) * scaleFactor - scaleFactor / 2.0;
  record.m_Scale = k.sigma;
  record.m_Angle = angle;
  record.m_Valid = false;
  record.m_Descriptor.resize(VxScaleSpace::kDescriptorSize);
  for (int i = 0; i < VxScaleSpace::kDescriptorSize; ++i)
    record.m_Descriptor[static_cast<std::size_t>(i)] = VxQuantizeDescriptorElement(descriptor[i]);
  return record;
}

void VxDetectFeaturePoints::AppendCandidate(std::vector<KeypointN>& output, const VxScaleSpaceKeypoint& k,
                                            int orientations, const double* angles,
                                            const float (*descriptors)[VxScaleSpace::kDescriptorSize],
                                            double scaleFactor, double imageHeight) {
  // A candidate without orientations adds nothing; one with several gives records that differ only
  // in angle and descriptor.
  for (int a = 0; a < orientations; ++a)
    output.push_back(MakeRecord(k, angles[a], descriptors[a], scaleFactor, imageHeight));
}

void VxDetectFeaturePoints::AppendRecords(VxScaleSpace& space) {
  const std::vector<VxScaleSpaceKeypoint>& candidates = space.GetKeypoints();
  if (candidates.empty()) return;
  // Room for 1.4 records per candidate, 1400 for 1000. It is only an estimate: a candidate can
  // give up to four, and the list then grows as usual.
  m_Output->reserve(m_Output->size() + static_cast<std::size_t>(1.4 * static_cast<double>(candidates.size())));
  std::vector<CandidateRecords> batch;
  for (std::size_t start = 0; start < candidates.size();) {
    // A run of candidates of one octave: its gradients are made once, then
    // the loop only reads them.
    const int octave = candidates[start].o;
    std::size_t end = start;
    while (end < candidates.size() && candidates[end].o == octave && end - start < kRecordBatch) ++end;
    space.PrepareGradient(octave);
    batch.resize(end - start);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(end - start);
    // Each task writes only its own batch element, so the loop needs no lock. The second argument
    // states the work: 4,096,000 samples for a full batch.
    VxForEachTask(count, static_cast<std::size_t>(count) * kSamplesPerKeypoint, [&](std::ptrdiff_t i) {
      CandidateRecords& r = batch[static_cast<std::size_t>(i)];
      const VxScaleSpaceKeypoint& k = candidates[start + static_cast<std::size_t>(i)];
      r.count = space.ComputeOrientations(r.angles, k);
      for (int a = 0; a < r.count; ++a) space.ComputeDescriptor(r.descriptors[a], k, r.angles[a]);
    });
    // Appending waits until the parallel loop is done, because push_back on a shared list is not
    // thread-safe. It also keeps the records in candidate order, whichever task finished first.
    for (std::size_t i = 0; i < batch.size(); ++i)
      AppendCandidate(*m_Output, candidates[start + i], batch[i].count, batch[i].angles, batch[i].descriptors,
                      m_ScaleFactor, m_ImageHeight);
    start = end;
  }
}

void VxDetectFeaturePoints::SampleColors() {
  // Covers the whole list, including records that were there before this detection, so their
  // positions must refer to this image too.
  if (!m_HasImage || !m_Output || m_Image.IsEmpty()) return;
  std::vector<KeypointN>& records = *m_Output;
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(records.size());
  constexpr std::ptrdiff_t kChunk = 1024;
  // The task count is rounded up: 2500 records make 3 tasks, the last covering 2048 to 2499, and
  // an empty list makes none. The ranges do not overlap, so each record is written by one task.
  VxForEachTask((count + kChunk - 1) / kChunk, static_cast<std::size_t>(count) * 16, [&](std::ptrdiff_t task) {
    for (std::ptrdiff_t i = task * kChunk; i < std::min(count, (task + 1) * kChunk); ++i) {
      KeypointN& k = records[static_cast<std::size_t>(i)];
      // Positions are already in source pixels, so the scale factor is not applied again and
      // colours come from the unenhanced image.
      VxSampleBilinearRKS(m_Image, k.m_X, k.m_Y, k.m_Color);
    }
  });
}
