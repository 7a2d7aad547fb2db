#pragma once
// The scale-space feature detector of one photo at one size level: finds
// scale-invariant keypoints (extrema of the difference of Gaussians) and
// gives each a position, scale, orientation, colour and 128-element
// descriptor. Every parameter is fixed; the caller chooses the size limit,
// the contrast enhancement, the memory budget and whether the detection
// runs on a thread of its own.
//
//   std::vector<KeypointN> level;
//   VxDetectFeaturePoints detector(&view, 1280, &level, true, false, false);
//   ...                                // other work while it runs
//   detector.WaitForThread();          // before the list is read
//
// Keypoint positions are in pixels of the source image, x to the right and
// y upward from the bottom edge with pixel centres at half-integers; the
// scale stays in pixels of the detection image. The source view is only
// read: several detections may share it, and nobody may write it while a
// detection runs. Progress goes to GetMeasureComm() as message 1425 with the
// steps 25, 25 and 50.

#include "core/base/VxWorkerThread.h"
#include "match/features/KeypointN.h"
#include "match/features/VxScaleSpace.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgraView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class VxDetectStatus {
  Ok,            // detected (possibly no keypoints)
  NoInput,       // no image or no output list
  EmptyImage,    // a side of 0 pixels: nothing allocated, no keypoints
  DoesNotFit,    // no first octave fits in memory: no keypoints
  ThreadFailed,  // the detection thread could not be started: no keypoints
  // Reading an exchange image (ReadIpcImage):
  CannotRead,    // the file cannot be opened or read
  NotAnImage,    // the file does not start with the exchange image's magic
  BadImageSize,  // a side of 0, a cut header, or fewer pixels than width x height
  TooLarge,      // its byte and float maps exceed the commit limit
};

// The first word of an exchange image file.
constexpr std::uint32_t VX_IPC_IMAGE_MAGIC = 0xDEEDDEEFu;

// Progress message of the detection and of reading keypoint files.
constexpr unsigned int VX_MSG_PROGRESS_PERCENT = 1425;

class VxDetectFeaturePoints {
 public:
  // Fixed parameters of the scale space.
  static constexpr float kSigmaN = 0.5f;
  static constexpr int kLevelsPerOctave = 3;
  static constexpr int kSMin = -1;
  static constexpr int kSMax = 4;
  static constexpr float kEdgeThreshold = 10.0f;
  // Memory budgets of the scale space in bytes.
  static constexpr std::uint64_t kNormalBudget = 2900000000ull;
  static constexpr std::uint64_t kLargeBudget = 7730941131ull;
  static float Sigma0();
  static float ContrastThreshold();

  // Keeps the arguments. With both an image and an output list it runs the
  // detection: threaded, on a thread of its own (the constructor returns at
  // once); otherwise here, with the parallel count set from GetNbrCPU.
  // maxSize 0 means no size limit. The view is copied; its pixels must stay
  // alive and unchanged until the detection has ended.
  VxDetectFeaturePoints(const VxBgraView* image, int maxSize, std::vector<KeypointN>* output, bool threaded,
                        bool enhance, bool largeMemory);
  // The detection program's form: reads the exchange image at path
  // (ReadIpcImage) and, when that succeeds, detects on it here at full size
  // with the normal budget, the parallel count set from GetNbrCPU (at least
  // 1). No colours are sampled. GetStatus tells a failed read.
  VxDetectFeaturePoints(const std::string& path, std::vector<KeypointN>* output);
  VxDetectFeaturePoints(const VxDetectFeaturePoints&) = delete;
  VxDetectFeaturePoints& operator=(const VxDetectFeaturePoints&) = delete;
  // Waits for a running detection thread.
  virtual ~VxDetectFeaturePoints();

  // Waits until the detection thread (if any) has ended; true.
  bool WaitForThread();

  // Prepares the source image and detects on it; the number of records
  // appended to the output list.
  int Detect();
  // Detects on a grey map (values 0..1) of the detection image; positions
  // use the image height and scale factor as set.
  int Detect(const ImageMap<float>& grey);
  // The colour of every record of the output list, sampled bilinearly from
  // the source image.
  void SampleColors();

  // The exchange image at path: magic VX_IPC_IMAGE_MAGIC, width and height
  // (unsigned 32-bit, little-endian), then width x height grey bytes, the
  // first stored row first; bytes after them are ignored. Each byte b
  // becomes b / 256. Null when it cannot be read; the status and its text
  // say why. The maps are checked against the commit limit before they are
  // allocated.
  std::unique_ptr<ImageMap<float>> ReadIpcImage(const std::string& path);

  // The registry value "NbrCPU" (a decimal number as text) of the settings,
  // or 1 when it cannot be read; while a ScopedNbrCPU lives, its count.
  static int GetNbrCPU();

  // Sets the detector's thread count for the whole process while it lives,
  // without touching the registry (an unattended run); the count before it
  // comes back at its end. Counts below 1 count as 1.
  class ScopedNbrCPU {
   public:
    explicit ScopedNbrCPU(int count);
    ~ScopedNbrCPU();
    ScopedNbrCPU(const ScopedNbrCPU&) = delete;
    ScopedNbrCPU& operator=(const ScopedNbrCPU&) = delete;

   private:
    int m_nPrevious;
  };

  // Whether a scale space of O octaves from oMin (levels sMin .. sMax) of a
  // width x height image stays below the budget, and a trial allocation of
  // all its buffers succeeds.
  static bool FitsInMemory(int width, int height, int O, int oMin, int sMin, int sMax, bool largeMemory);
  // The first octave, from oMin on, and the octave count that fit in
  // memory for a width x height detection image; false when the first
  // octave would have a side below 1 pixel before one fits.
  static bool ChooseOctaves(int width, int height, bool largeMemory, int& oMin, int& O);

  // The record of a candidate at one orientation, with its descriptor.
  static KeypointN MakeRecord(const VxScaleSpaceKeypoint& k, double angle, const float* descriptor, double scaleFactor,
                              double imageHeight);
  // One record per orientation of the candidate, appended in angle order.
  static void AppendCandidate(std::vector<KeypointN>& output, const VxScaleSpaceKeypoint& k, int orientations,
                              const double* angles, const float (*descriptors)[VxScaleSpace::kDescriptorSize],
                              double scaleFactor, double imageHeight);

  // How the detection ended; read it once the detection thread has ended
  // (WaitForThread).
  VxDetectStatus GetStatus() const { return m_Status; }
  const std::string& GetStatusText() const { return m_StatusText; }
  double GetImageHeight() const { return m_ImageHeight; }
  void SetImageHeight(double height) { m_ImageHeight = height; }
  double GetScaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(double factor) { m_ScaleFactor = factor; }
  int GetMaxSize() const { return m_MaxSize; }

  static int DetectFeatureThreadProc(VxDetectFeaturePoints* detector);

 private:
  // The grey map of the detection image: reduced to the size limit,
  // enhanced when asked for. False when there is nothing to detect on.
  bool PrepareImage(ImageMap<float>& grey);
  void AppendRecords(VxScaleSpace& space);
  void SetStatus(VxDetectStatus status, std::string text);

  VxWorkerThread m_Worker;
  VxBgraView m_Image;
  bool m_HasImage = false;
  std::vector<KeypointN>* m_Output;
  double m_ImageHeight = 0.0;
  double m_ScaleFactor = 1.0;
  int m_MaxSize;
  bool m_Enhance;
  bool m_LargeMemory;
  VxDetectStatus m_Status = VxDetectStatus::Ok;
  std::string m_StatusText;
};

// The text of a status.
const char* VxDetectStatusText(VxDetectStatus status);
