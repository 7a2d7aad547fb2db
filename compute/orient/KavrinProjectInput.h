#pragma once
// The bundle engine's input files from a project: the project's cameras,
// photos, object points, active distances and image measurements go to the
// input writer of VexaKsetup (VexaKavrinSetup), which writes the five engine
// files into an engine directory.
//
// The project is taken as it is: every photo of its photo list (selection,
// orientation and measurement counts are the caller's business), every
// object point, every active distance with two point numbers, and every
// image measurement held by the photos (the project's own measurement list
// is not read; a loaded project has handed its measurements to the photos).
// The image measurements are reduced to the principal point and freed of
// distortion with the camera of their photo before they are handed over.

#include <cstdint>
#include <string>

class VexaKavrinSetup;
class VxPointList;
class VxProject;

// What the caller decides beyond the project settings.
struct KavrinJobOptions {
  // The camera to calibrate (the project setting BUNDLE_KAMERA is what the
  // bundle driver passes); 0: no calibration. With a camera the iterations
  // BUNDLE_CAMITERAT are added to BUNDLE_ITERAT.
  int calibrationCamera = 0;
  // Standard errors of the calibrated principal distance, principal point
  // and radial distortion; a negative value leaves that group fixed. The
  // affine deformation is never calibrated.
  double sigmaPrincipalDistance = 0.5;
  double sigmaPrincipalPoint = 0.5;
  double sigmaRadialDistortion = 0.5;
  // A point seen in one photo is written when it is a full control point
  // (and points with more rays lose their control code).
  bool allowSinglePointObservation = false;
  // The Y of every written point is negated.
  bool changeYSign = false;
};

// What was handed over and what the writer refused.
struct KavrinInputCounts {
  int cameras = 0;                // cameras handed over
  int photos = 0;                 // photos the writer took
  int photosRefused = 0;          // photos whose camera is unknown (number 0)
  int points = 0;                 // object points handed over
  int distances = 0;              // active distances the writer will write
  int distancesRefused = 0;       // active distances naming a missing point, or
                                  // ending at a point the writer drops
  bool distanceRepaired = false;  // a substitute distance was added
  int observations = 0;           // image measurements the writer took
  int observationsRefused = 0;    // of a refused photo or a missing point
  bool written = false;           // the five files were written
  int32_t status = 0;             // the writer's status after the last step
};

// Hands the project over to the writer (calibration and job control values,
// cameras, photos sorted by number, object points, distances, image
// measurements) without writing: the caller may add to the job and then
// calls WriteKavrinFiles. counts may be null. With observations, those are
// handed over as they are (reduced to the principal point and freed of
// distortion already, photo and point numbers in PhotoId and Id) instead of
// the photos' own measurements.
void FeedKavrinSetupFromProject(const VxProject& project, VexaKavrinSetup& setup, const KavrinJobOptions& options,
                                KavrinInputCounts* counts, const VxPointList* observations = nullptr);

// The substitute distance of a job whose distances were all refused: when no
// distance will be written but at least one was refused, a spatial distance
// (type 123, standard deviation 0.01) from the first object point to the
// first later one at least a fifth of the largest extent of the points away,
// with their present distance as its value. The steps go to the debug
// channel. True when one was added.
bool KavrinRepairDistances(const VxProject& project, VexaKavrinSetup& setup, KavrinInputCounts& counts);

// The bundle driver's job: the project's camera list into "KAVRIN.CCP" (the
// run's camera list, which nothing reads), the project with the given
// observations (FeedKavrinSetupFromProject), with repairDistances the
// substitute distance (KavrinRepairDistances), then the five files, all in
// engineDir. True when the five files were written; counts may be null.
bool WriteKavrinInputForBundle(const VxProject& project, const VxPointList& observations, const std::string& engineDir,
                               const KavrinJobOptions& options, bool repairDistances,
                               KavrinInputCounts* counts = nullptr);

// FeedKavrinSetupFromProject on a fresh writer, then WriteKavrinFiles into
// engineDir (empty: the current directory). True when the five files were
// written; counts (may be null) tell what was handed over, refused and the
// writer's status.
bool WriteKavrinInputFromProject(const VxProject& project, const std::string& engineDir,
                                 const KavrinJobOptions& options, KavrinInputCounts* counts = nullptr);

// The engine's control code of a point's control flags (bit 0 X, bit 1 Y,
// bit 2 Z): the digits of the known axes in ascending order, 0 for none.
int KavrinControlCode(int controlFlags);
