#pragma once
// VxAutoOrientOptions: everything an unattended automatic orientation is
// told from outside: the batch run's values (processors, density, first
// tie-point id, fast pair check, GPS, pixel error, photo grid file,
// repetition), the feature and target switches, the run's seed and bundle
// engine, and the camera data used for photos whose EXIF data do not give
// them. Apply clamps the values the way an unattended run takes them.
//
//   VxAutoOrientOptions options;
//   options.m_NbrCPU = 2;
//   options.m_EngineRunner = runner;
//   options.Apply(orient, VxAutoOrientOptions::AvailableProcessors());

#include <cstdint>
#include <string>

#include "adjust/runner/VxKavrinEngineRunner.h"

class VxOrientAuto;

struct VxAutoOrientOptions {
  // --- the batch run's values (defaults as on its command line)
  int m_bOrientTarget = 0;
  int m_NbrCPU = 1000;     // processors: at most the available ones
  int m_CloudDensity = 1;  // 0 .. 2
  int m_StartImo = 10000;  // first tie-point id: at least 1
  bool m_bFastCheck = true;
  bool m_bNoGPS = false;
  double m_PixelError = 1.0;  // pixels: at least 0.5
  std::string m_GridFile;     // photo grid file of the candidate pairs (VxRunAutoOrient reads it)
  int m_RepeatUntil = 0;      // percent of the photos; 0 = one pass

  // --- switches of the headless run
  bool m_bUseExistingImos = false;  // read when the working project is built
  bool m_bDetectTargets = false;
  bool m_bLowContrast = false;
  bool m_bDeepSearch = false;
  bool m_bForestMatcher = false;  // pairs matched in k-d forests instead of exhaustively

  // --- the block growth (VxAutoModelOrientation.h)
  int m_ExactGrowth = 50;      // oriented photos up to which every pair gets a whole-block orientation: at least 0
  double m_GlobalRatio = 1.1;  // growth between whole-block orientations beyond: at least 1

  // --- the run's seed and bundle engine
  std::uint32_t m_Seed = 1;
  VxKavrinEngineRunner m_EngineRunner;
  double m_EngineTimeLimit = 0.0;  // seconds per engine run; 0 = none

  // --- camera data for photos whose EXIF data lack them
  std::string m_CameraFile;  // camera list tried before a camera is made from EXIF
  double m_FocalMm = 0.0;    // focal length when EXIF has none; 0 = none
  double m_PixelUm = 0.0;    // pixel size when no other source has it; 0 = none

  // The values as the run takes them.
  int ThreadCount(int availableProcessors) const;
  int Density() const;
  unsigned int StartId() const;
  double MaxPixelError() const;

  // Sets the run's options, the thread count from the available
  // processors, the seed, the engine runner and its time limit. The
  // existing-measurements switch is copied too but only counts when set
  // before the run's working project is built (VxOrientAuto::SetMeasure).
  void Apply(VxOrientAuto& orient, int availableProcessors) const;

  // The processors of this machine (at least 1).
  static int AvailableProcessors();
};
