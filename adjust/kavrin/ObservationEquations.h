#pragma once
// The observation equations of the bundle: image coordinates (collinearity
// with the calibration of one camera), control-point and calibration
// pseudo-observations, and the geodetic observations between border points.
//
// Error-equation rows (2 per observation, k-th observation in rows 2k − 1
// and 2k): columns 1–6 the photo unknowns (dω, dφ, dκ, dX0, dY0, dZ0), 7 the
// misclosure (observed − computed), 8–10 the point unknowns, 11 … 10 + ncal
// the calibration unknowns (dc, dxh, dyh, dK1, dK2 as switched on).

#include <cstdint>
#include <string>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Calibration corrections of the computed coordinates and their partials by
// the switched-on calibration unknowns, for one observation on a "Cal" photo.
struct KavrinCalibTerms {
  double dx = 0.0, dy = 0.0;
  std::int32_t count = 0;  // ncal
  double px[5] = {}, py[5] = {};
};

// u1, u2, n = M·(P − X0); r0 the reference radius of the photo.
void KavrinCalibPartials(const RunContext& ctx, double xObs, double yObs, double u1, double u2, double n, double r0,
                         KavrinCalibTerms& terms);
// Writes the partials into columns 11 … 10 + ncal of rows rx and ry of the
// error equations (leading dimension ld) and zeros the rest up to 25.
void KavrinCalibColumns(const KavrinCalibTerms& terms, double* eq, std::int32_t ld, std::int32_t rx, std::int32_t ry);

// The two rows (columns 1–10, and the calibration columns for a "Cal" photo)
// of the k-th observation (from 1) of a point at p on a photo.
void KavrinImageEquation(RunContext& ctx, const char* photoName, std::int32_t k, const double p[3], double c,
                         const ObservationSlot& obs, const double x0[3], const double m[9], const double d[9],
                         double* eq, std::int32_t ld);

// The rows of every observation of the current point; [ll] and the count of
// image coordinates grow. Codes 105, 26.
void KVBEQS(RunContext& ctx);

// Adds the control weights of the current point to its 3 × 3 normal block
// (leading dimension ld) and counts its control coordinates.
void KavrinControlWeights(RunContext& ctx, double* block, std::int32_t ld);
// Adds the calibration pseudo-observations to the diagonal of the border
// matrix (NR × NR, column by column) and sets their count.
void KavrinCalibWeights(RunContext& ctx, double* border, std::int32_t nr);

// Reads the next group of the geodetic section of "KAVRIN.IMS" into the
// group slots: its number of entries, 0 at the end. Code 38.
std::int32_t KVRGOB(RunContext& ctx);
// Adds every geodetic observation to the border system: border(1, 1) gains
// the squared weighted misclosures, column 1 (rows 2 … NR, the right-hand
// side after it was copied there from row 1) and the symmetric blocks of
// the two end points the terms of the observation. Codes 21, 36, 37, 38.
void KVGETR(RunContext& ctx, double* border, std::int32_t nr);

}  // namespace kavrin
