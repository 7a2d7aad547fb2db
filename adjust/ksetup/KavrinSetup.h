#pragma once
// The input writer of the bundle engine: one adjustment job, handed over
// item by item, becomes the engine's five input files "KAVRIN.IMS",
// "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR" and "KAVRIN.JCP" in an engine
// directory. Object points and photos are known by their 12-character
// names; VexaKavrinSetup (VexaKavrinSetup.h) makes the names from numbers.
//
// One writer per adjustment pass: fill it, call WriteKavrinFiles, destroy
// it. Items may be added in any order; everything that depends on the whole
// job (the point index, the mass centre, the photo order, the record
// numbers) is settled when the files are written. The writer does not
// enforce the engine's size limits; the engine reports them with its own
// codes.
//
// Nothing throws and nothing is printed: a failure is recorded as the
// writer's status (the last one wins) and shows in the result of the call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Status values of the writer (GetStatus).
enum eKavrinSetupStatus : int32_t {
  kKsetupOk = 0,
  kKsetupPhotoMissing = 1,        // AddImo: the photo was not added
  kKsetupPointMissing = 2,        // AddImo: the point was not added
  kKsetupTooFewPhotos = 3,        // WriteKavrinFiles: fewer than 2 photos
  kKsetupDistanceEndMissing = 4,  // AddAob: an end point was not added
  kKsetupImsFailed = 5,           // "KAVRIN.IMS" cannot be created or written
  kKsetupGpsFailed = 6,           // "KAVRIN.GPS"
  kKsetupOrFailed = 7,            // "KAVRIN.OR"
  kKsetupParFailed = 8,           // "KAVRIN.PAR"
  kKsetupJcpFailed = 9,           // "KAVRIN.JCP"
  kKsetupFieldOverflow = 10,      // a value does not fit its column
  kKsetupCalName = 11,            // a calibrated photo's name has no room for "Cal"
  kKsetupDistanceDropped = 12,    // a distance names an end point that is not written
};

// A camera: its number and the six values c, xh, yh, a1, a2, r0.
struct KavrinCamera {
  int32_t number = 0;
  double values[6] = {};
  bool used = false;  // a photo refers to it
};

// The camera to calibrate and the standard errors of its parameters
// (−1.0: the parameter is not calibrated).
struct KavrinCameraCalibInfo {
  int32_t camera = 0;
  double principalDistance = -1.0;
  double principalPoint = -1.0;
  double radialDistort = -1.0;
  double affineDistort = -1.0;
};

// An object point.
struct Tcoord3 {
  double x = 0.0, y = 0.0, z = 0.0;
  char name[13] = {};
  int8_t code = 0;            // control code (low 8 bits of the given value)
  int32_t distanceCount = 0;  // accepted distance observations ending here
};

// An accepted image observation.
struct Tcoord2 {
  int32_t point = -1;  // index into the point table
  int32_t photo = -1;  // index into the photo table
  double x = 0.0, y = 0.0;
  bool active = true;  // false once its photo was added again
};

// A photo.
struct Tphoto {
  char name[13] = {};
  bool used = false;         // has an accepted image observation
  int32_t camera = -1;       // index into the camera list
  int32_t observations = 0;  // accepted image observations
  double xyz[3] = {};        // projection centre
  double angles[3] = {};     // gon, in the order of the photo's orientation
};

// A distance observation between two object points.
struct TDist {
  int8_t type = 0;  // low 8 bits of the given type
  char end1[13] = {}, end2[13] = {};
  int32_t point1 = -1, point2 = -1;  // indices into the point table
  double value = 0.0, sigma = 0.0;
};

class KavrinSetup {
 public:
  KavrinSetup() = default;
  virtual ~KavrinSetup() = default;

  void SetKalibCameraId(int id) { calib_.camera = id; }
  void SetKalibPrincipalDistance(double sigma) { calib_.principalDistance = sigma; }
  void SetKalibPrincipalPoint(double sigma) { calib_.principalPoint = sigma; }
  void SetKalibRadialDistort(double sigma) { calib_.radialDistort = sigma; }
  void SetKalibAffineDistort(double sigma) { calib_.affineDistort = sigma; }

  // The job control values of "KAVRIN.JCP". The texts keep at most 49
  // characters; null is the empty text.
  void SetKavrinParam(int maxi, double sebi, double seox, double seoy, double seoz, const char* unitScale,
                      const char* unitName);

  // Single-point option: a point with one image observation is written when
  // it is a full control point (code 123), and every point with more than
  // one is written with code 0. Y-sign option: the Y of every written point
  // is negated, in the table and in the files.
  void SetAllowSinglePointObervation(bool on) { singlePoint_ = on; }
  void SetChangeYSign(bool on) { changeYSign_ = on; }

  // Capacity hints for the point and observation tables.
  void ReservePointTable(std::size_t n);
  void ReserveImoTable(std::size_t n);

  // The point index is kept current as points are added; both compute the
  // block mass centre (the mean of every point of the table).
  void CheckPointTable() { AnalyzePointTable(); }
  void AnalyzePointTable();

  // The first point added under that 12-character name, or null. The
  // pointer stays valid until the next point is added.
  Tcoord3* FindPoint(const char* name);

  // Writes the five files into engineDir (empty: the current directory).
  // Each file is written under a temporary name there and renamed; after a
  // failure none of the files of this call remain. False with status 3
  // (fewer than 2 photos; the photos and distances are released), 10 or 11
  // (refused before any file is written), or 5 … 9 (a file cannot be
  // created or written). A dropped distance sets status 12 and the files are
  // written without it. One call per writer: with the Y-sign option the
  // call negates the Y of the written points in the table.
  bool WriteKavrinFiles(const std::string& engineDir);

  // How many of the distances added so far WriteKavrinFiles would write:
  // those whose two end points are written (observed in two photos or more,
  // or once as a full control point under the single-point option). The
  // others are dropped with status 12.
  int32_t CountWrittenDistances() const;

  int32_t GetStatus() const { return status_; }
  const KavrinCameraCalibInfo& GetCalibInfo() const { return calib_; }
  // The block mass centre of the last AnalyzePointTable.
  const Tcoord3& GetMassCenter() const { return massCenter_; }
  // What the last successful WriteKavrinFiles wrote.
  int32_t GetNbld() const { return nbld_; }
  int32_t GetNbpp() const { return nbpp_; }
  int32_t GetNopp() const { return nopp_; }
  int32_t GetBand() const { return band_; }
  int32_t GetNsap() const { return nsap_; }
  int32_t GetNptp() const { return nptp_; }

 protected:
  // The items by name; VexaKavrinSetup makes the names from numbers.
  // Camera: found by number or appended; its six values are set.
  void AddCameraRecord(int32_t number, const double values[6]);
  // False (status unchanged) when no camera of that number was added.
  bool AddPhotoRecord(const char* name, int32_t cameraNumber, const double xyz[3], const double gon[3]);
  void AddPointRecord(const char* name, int code, double x, double y, double z);
  // False with status 1 (photo) or 2 (point) when one was not added.
  bool AddImoRecord(const char* photoName, const char* pointName, double x, double y);
  // False with status 4 when an end point was not added; a sigma that is
  // not above 0 adds nothing and gives true.
  bool AddAobRecord(int type, const char* name1, const char* name2, double value, double sigma);

 private:
  struct Files;
  struct Plan;
  // The steps of composing the files: the observations of each point, the
  // photo order and record numbers, the points written, the distances
  // written, the calibration, then the texts of each file.
  bool ComposeFiles(Files& files);
  // Whether a point observed in that many distinct photos is written.
  bool WritesPoint(int32_t rays, const Tcoord3& point) const;
  void GroupObservations(Plan& plan) const;
  void OrderPhotos(Plan& plan) const;
  void SelectPoints(Plan& plan) const;
  void SelectDistances(Plan& plan);
  int32_t CalibratedCameras() const;
  bool ComposeImsAndGps(const Plan& plan, Files& files) const;
  bool ComposeOr(const Plan& plan, Files& files);
  bool ComposePar(const Plan& plan, Files& files) const;
  bool ComposeJcp(Files& files) const;
  bool CommitFiles(const std::string& engineDir, const Files& files);
  void ReleaseGroups();

  std::vector<int32_t> startList_;                       // photo indices in the order added
  std::vector<Tcoord3> points_;                          // the point table
  std::unordered_map<std::string, int32_t> pointIndex_;  // name → first point of that name
  // The point of the last observation: observations come point by point,
  // and an entry of pointIndex_ never changes once made.
  std::string lastImoPoint_;
  int32_t lastImoPointIndex_ = -1;
  Tcoord3 massCenter_;
  std::vector<Tcoord2> observations_;                    // accepted image observations
  std::vector<Tphoto> photos_;                           // in the order first added
  std::unordered_map<std::string, int32_t> photoIndex_;  // name → photo
  std::vector<KavrinCamera> cameras_;
  std::vector<TDist> distances_;                            // in the order first added
  std::unordered_map<std::string, int32_t> distanceIndex_;  // type and both names → distance
  KavrinCameraCalibInfo calib_;
  bool singlePoint_ = false;
  bool changeYSign_ = false;
  int32_t status_ = kKsetupOk;
  int32_t maxi_ = 0;
  double sebi_ = 0.0, seo_[3] = {0.0, 0.0, 0.0};
  std::string unitScale_, unitName_;
  int32_t nbld_ = 0, nbpp_ = 0, nopp_ = 0, band_ = 0, nsap_ = 0, nptp_ = 0;
};
