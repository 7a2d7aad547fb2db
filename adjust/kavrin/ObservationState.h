#pragma once
// What the observation readers and the observation equations keep for a
// run: the observation slots of the current point, the photo cache, the
// state of the current point, the list of border points, the calibration
// state and the counters of a pass. Owned by the run's RunContext.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adjust/common/KavrinOrRecord.h"
#include "adjust/kavrin/ScratchDescriptors.h"

namespace kavrin {

struct RunContext;

// "No point": end of the point section, start of a pass.
inline constexpr char kKavrinNoPoint[] = "[00000000001";
// The marker line between the point and the geodetic section of "KAVRIN.IMS".
inline constexpr char kKavrinGeodeticMarker[] = "[GeodeticObs";
inline constexpr std::int32_t kKavrinMarkerKind = 10000;
inline constexpr std::int32_t kKavrinMaxBorderPoints = 50;
// Flag of a point code: the point belongs to the border.
inline constexpr std::int32_t kKavrinBorderFlag = 512;
// Bytes of a point record in the point working file.
inline constexpr std::int32_t kKavrinPointRecordLength = 48;
// Columns of the error equations of one point.
inline constexpr std::int32_t kKavrinErrorColumns = 25;
// Names kept of the control points without observations.
inline constexpr std::size_t kKavrinUnobservedNames = 5;

// One line of "KAVRIN.IMS" as the engine keeps it.
struct ObservationSlot {
  double x = 0.0;
  double y = 0.0;
  float weight = 1.0f;
  std::int32_t record = 0;  // photo or distance record
  std::string name;         // name of that record (12 characters), set by KVROG
};

// A point as "KAVRIN.GPS" and the point working file carry it.
struct PointRecord {
  std::string name;       // 12 characters
  std::int32_t code = 0;  // weight-group index, plus 512 for a border point
  std::int32_t zero = 0;
  std::int32_t extra = 0;  // set by the later phases
  double xyz[3] = {};      // reduced by the block mass centre
};

// An entry of the list of border points.
struct BorderPoint {
  std::string name;
  std::int32_t code = 0;
  std::int32_t zero = 0;
  std::int32_t position = 0;  // the point's border columns are position + 1 … + 3
  double xyz[3] = {};
};

// The photo cache: records in slots 1 … capacity and the key list that maps
// record numbers to slots with least-recently-used eviction. The index
// beside the list finds a record's slot at once; the list keeps the order
// of use and of the keys.
struct PhotoCache {
  std::int32_t capacity = 0;
  std::vector<KavrinOrRecord> records;  // slot s at records[s - 1]
  std::vector<std::int32_t> queue;      // key list of capacity + 1 nodes
  std::vector<std::int32_t> slotOf;     // record number → slot, 0 = not cached
};

// Calibration unknowns of the one calibrated camera (r0 is the job's).
struct CalibrationState {
  double c = 0.0;
  double xh = 0.0;
  double yh = 0.0;
  double k1 = 0.0;
  double k2 = 0.0;
};

struct ObservationState {
  std::int32_t orRecords = 0;  // records in "KAVRIN.OR", counted by DIALOG
  std::uint64_t imsBytes = 0;  // size of "KAVRIN.IMS", taken by DIALOG
  // Lines of the largest group of "KAVRIN.IMS" (a point's observations, a
  // distance's two ends), measured before anything is sized; -1 when not
  // measured.
  std::int32_t largestGroup = -1;
  std::int32_t pass = 0;  // current pass, from 0 (kept by the run driver)
  // Photo corrections are waiting to be applied when a photo is loaded;
  // the update phase sets both.
  bool photoCorrectionsPending = false;
  std::function<void(RunContext&, KavrinOrRecord&)> photoUpdate;

  std::vector<ObservationSlot> slots;  // slot n at slots[n - 1]
  PhotoCache cache;
  SeqDescriptor pointFile;  // the point working file (units 18 and 19)

  // Current point.
  std::string currentName = kKavrinNoPoint;
  std::string previousName = kKavrinNoPoint;
  std::int32_t currentKind = 1;
  std::int32_t previousKind = 1;
  ObservationSlot lookahead;
  std::string lookaheadName;
  std::int32_t lookaheadKind = 0;
  bool lookaheadHeld = false;
  std::int32_t observationCount = 0;
  std::int32_t photoCount = 0;
  std::int32_t borderPosition = 0;
  std::int32_t plainPoint = 1;
  std::int32_t pointCode = 0;
  PointRecord point;

  // List of border points; names holds the names and one end mark.
  std::int32_t borderCount = 0;
  std::array<BorderPoint, kKavrinMaxBorderPoints> border;
  std::vector<std::string> borderNames = {kKavrinNoPoint};

  CalibrationState calib;

  // Error equations of the current point: 2 · (NOPP + 1) rows × 25 columns,
  // column by column; camera index per observation slot.
  std::vector<double> errorEquations;
  std::vector<std::int32_t> cameraIndex;

  // Geodetic observations of one group (KVRGOB).
  std::vector<ObservationSlot> group;

  // The line last read from "KAVRIN.IMS" or "KAVRIN.GPS".
  std::string lineBuffer;
  // Control points of "KAVRIN.GPS" that no line of "KAVRIN.IMS" observes:
  // their count and the first few names.
  std::int32_t unobservedControl = 0;
  std::vector<std::string> unobservedControlNames;

  // Counters of a pass.
  double ll = 0.0;  // squared misclosures of the image coordinates
  std::int32_t imageCount = 0;
  std::int32_t controlCount = 0;
  std::int32_t calibCount = 0;
  std::int32_t pointUnknownCount = 0;
};

}  // namespace kavrin
