#pragma once
// The result file "KAVRIN.ADJ": an 84-byte header followed directly by
// records, each a type byte and its payload, little-endian, without framing
// or padding:
//
//   type 1  point                       90 bytes
//   type 2  image observation of the last point   62 bytes
//   type 3  photo                       192 bytes
//   type 4  geodetic observation        52 bytes
//   type 5  summary (one, last)         76 bytes
//   type 6  camera under calibration    320 bytes
//
// The engine writes it during the final pass only: the header when the run
// driver decides that the next pass is the final one, then the distance
// records, the photo records, per point its record and its image
// observations, the camera record and the summary. Every write is checked: a
// failure ends the run with 114, and the closing routine deletes the file.
//
// ReadAdjFile is a small reader of the same format for the loader program,
// the tests and the benchmark.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

struct RunContext;

inline constexpr std::int32_t kAdjMagic = 0x1A46000B;
inline constexpr int kAdjHeaderSize = 84;
inline constexpr int kAdjBannerLength = 76;
// The banner at the start of the header.
extern const char* const kAdjBanner;

enum AdjRecordType : std::uint8_t {
  kAdjPoint = 1,
  kAdjImageObs = 2,
  kAdjPhoto = 3,
  kAdjDistance = 4,
  kAdjSummary = 5,
  kAdjCamera = 6,
};
// Payload bytes of a record type (1 … 6), 0 for any other byte.
int AdjPayloadSize(int type);

// Creates "KAVRIN.ADJ" (an existing file is replaced) and writes its header.
// Called once per run. Code 114 when the file cannot be created or written.
void KavrinAdjOpen(RunContext& ctx);

// The record writers. Names are taken as 12 characters (blank-padded or cut).
// Each returns the record's number in the file (from 1), or 0 after a write
// failure (code 114).
std::int32_t KavrinAdjWritePoint(RunContext& ctx, std::string_view name, std::int16_t pointClass,
                                 std::int16_t photoCount, const double xyz[3], const double corrections[3],
                                 const double sigma[3]);
std::int32_t KavrinAdjWriteImageObs(RunContext& ctx, std::string_view photoName, const double measured[2],
                                    const double residuals[2], const double redundancy[2]);
std::int32_t KavrinAdjWritePhoto(RunContext& ctx, std::string_view name, std::int16_t number, double c,
                                 const double x0[3], const double angles[3], const double m[9]);
std::int32_t KavrinAdjWriteDistance(RunContext& ctx, std::int16_t kind, std::string_view first, std::string_view second,
                                    double observed, double residual);
std::int32_t KavrinAdjWriteSummary(RunContext& ctx, std::int32_t passes, std::int32_t unknowns, std::int32_t redundancy,
                                   double sigma0, double ml, const double rms[6]);
// The camera record: CALK, CALH, CALR decide which slots the values take
// (c in slot 1 when estimated, then xh, yh, then K1, K2); CALA is accepted
// and not used. state holds c, xh, yh, K1, K2; sigma the packed standard
// deviations; correlation the packed 5 × 5 matrix, column by column. Rows
// beyond the occupied slots are written as 0.
std::int32_t KavrinAdjWriteCamera(RunContext& ctx, double calk, double calh, double calr, double cala, double c,
                                  const double state[5], const double sigma[5], double r0,
                                  const double correlation[25]);

// What a result file holds.
struct AdjImageObs {
  std::string photo;  // 12 characters
  double measured[2] = {};
  double residuals[2] = {};
  double redundancy[2] = {};
};

struct AdjPoint {
  std::string name;  // 12 characters
  std::int16_t pointClass = 0;
  std::int16_t photoCount = 0;
  double xyz[3] = {};
  double corrections[3] = {};
  double sigma[3] = {};
  std::vector<AdjImageObs> observations;
};

struct AdjPhoto {
  std::string name;
  std::int16_t number = 0;
  double c = 0.0;
  double x0[3] = {};
  double angles[3] = {};
  double m[9] = {};
  double placeholders[6] = {};
};

struct AdjDistance {
  std::int16_t kind = 0;
  std::string first, second;
  double observed = 0.0;
  double residual = 0.0;
  double placeholder = 0.0;
};

struct AdjSummary {
  std::int32_t passes = 0;
  std::int32_t unknowns = 0;
  std::int32_t redundancy = 0;
  double sigma0 = 0.0;
  double ml = 0.0;
  double rms[6] = {};
};

struct AdjCamera {
  double r0 = 0.0;
  double calk = 0.0;
  double c = 0.0;
  double calh = 0.0;
  double calr = 0.0;
  double values[5] = {};
  double sigma[5] = {};
  double correlation[25] = {};  // column by column
};

struct AdjResult {
  std::vector<AdjDistance> distances;
  std::vector<AdjPhoto> photos;
  std::vector<AdjPoint> points;
  bool hasCamera = false;
  AdjCamera camera;
  AdjSummary summary;
  std::vector<std::uint8_t> recordTypes;  // the type byte of every record, in file order
};

// Reads a result file. False, with a reason, for a file that cannot be
// read, a wrong magic, an unknown record type, a truncated record, an image
// observation before any point, or a file without exactly one summary as
// its last record.
bool ReadAdjFile(const std::string& path, AdjResult& result, std::string* error = nullptr);

}  // namespace kavrin
