// The depth map of a flat orthophoto: every face rasterised into the grid,
// in parallel, with the outcome of a run in one thread.

#include "imaging/ortho/VxFlatOrthoScanline.h"

#include "core/base/VxParallelFor.h"
#include "core/model/VxPhoto.h"
#include "imaging/ortho/VxOrthoProgress.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// Faces are handed to the threads in blocks, round robin, so that the work
// spreads over all threads; the outcome does not depend on it.
constexpr std::ptrdiff_t kFaceBlock = 64;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Returns false for a zero, infinite or NaN length and leaves the vector unchanged; Draw uses that
// to drop faces without a usable normal.
bool Normalise(double v[3]) {
  const double length = std::sqrt(Dot(v, v));
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

// Casting a double outside the int range is undefined, so the ends are cut off first; the negated
// tests also send NaN to INT_MIN. Fractions drop toward zero: 7.9 gives 7 and −0.4 gives 0.
int Truncated(double v) {
  if (!(v > -2147483648.0)) return INT_MIN;
  if (!(v < 2147483647.0)) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

VxFlatOrthoScanline::VxFlatOrthoScanline(VxFlatOrthoGrid& grid, const VexaOrthoFace& face, std::int32_t faceIndex)
    : m_grid(grid), m_face(face), m_faceIndex(faceIndex), m_projectionMode(grid.raster->m_projectionMode) {}

// Mode 0 keeps the hit nearest the projection plane, mode 1 the farthest, other values the face
// with the highest index. Equal depths go to the higher index, so the order in which threads
// deliver faces does not matter: faces 5 and 9, both at depth 2.5, leave face 9 in the cell either
// way. An unwritten cell holds face −1, which loses each tie.
bool VxFlatOrthoScanline::Wins(float depth, float stored, std::int32_t storedFace) const {
  const float a = std::fabs(depth), s = std::fabs(stored);
  switch (m_projectionMode) {
    case 0: return a < s || (a == s && m_faceIndex > storedFace);
    case 1: return a > s || (a == s && m_faceIndex > storedFace);
    default: return m_faceIndex > storedFace;
  }
}

// Callback_Line reads m_normal, m_planePoint, m_dn, m_rowMin and m_best, so all of them must be
// set before Process starts the fill.
bool VxFlatOrthoScanline::Draw() {
  const VexaOrthoRaster& raster = *m_grid.raster;
  const VxPlane& plane = m_face.m_plane;
  m_normal[0] = plane.A(), m_normal[1] = plane.B(), m_normal[2] = plane.C();
  if (!Normalise(m_normal)) return false;
  const VxVector q = plane.CalcPlaneVectorForSip();
  for (int k = 0; k < 3; ++k) m_planePoint[k] = q[k + 1];
  m_dn = Dot(m_grid.direction, m_normal);
  // A face along the projection direction covers no area of the plane.
  if (!(std::fabs(m_dn) > 1e-12)) return false;

  // Corner cells.
  std::vector<VxPoint2d> cells;
  cells.reserve(3);
  for (const VxPoint3d& corner : m_face.m_corner) {
    const VxPoint3d e = m_grid.toEcs.Transform(corner);
    // Scales plane coordinates to cells: 4000 pixels over a width of 40 turn x = 12.345 into
    // 1234.5, hence column 1234.
    const int column = Truncated(raster.m_pixelsX * e.x / raster.m_width);
    const int row = Truncated(raster.m_pixelsY * e.y / raster.m_height);
    cells.emplace_back(double(column), double(row));
    m_rowMin = std::min(m_rowMin, row);
    m_rowMax = std::max(m_rowMax, row);
  }

  // Candidates from seven samples: corners, centroid, midpoints.
  const std::vector<VxPoint3d> samples = VxOrthoFaceSamples(m_face.m_corner, 3);
  m_best = VxOrthoBestPhoto(m_grid.photos, samples, m_normal);
  if (m_best.Empty()) return false;
  // Lines lie between the lowest and the highest corner row, so a single row leaves none to fill.
  if (m_rowMax == m_rowMin) return false;

  m_dYMin = m_rowMin;
  m_dYMax = m_rowMax;
  m_iNumLines = m_rowMax - m_rowMin;
  m_dDeltaY = 1.0;
  if (!CreateEdgeTable(cells)) return false;
  Process();
  return true;
}

bool VxFlatOrthoScanline::Callback_Line() {
  VexaOrthoRaster& raster = *m_grid.raster;
  const int nx = raster.m_pixelsX, ny = raster.m_pixelsY;
  // The fill counts its lines from the polygon's lowest row; adding m_rowMin gives the row in the
  // map, which may lie outside it.
  const int j = Truncated(double(m_iCurrentLine) + double(m_rowMin));
  if (j < 0 || j >= ny) return true;
  // The span takes its left cell whole and ends before the first column at or past the right edge:
  // 2.7 to 5.2 covers cells 2 to 5, 2.7 to 5.0 only cells 2 to 4.
  const int first = std::max(Truncated(m_dSpanLeft), 0);
  if (!(double(first) < m_dSpanRight) || first >= nx) return true;
  int last = first;
  while (double(last) < m_dSpanRight && last < nx) ++last;

  const double ps = raster.m_pixelSize;
  const double* m = m_grid.toWcs.asDblArray();
  const double* d = m_grid.direction;
  const double v = (j + 0.5) * ps;
  VexaOrthoDepthMap::Cell* cells = &raster.m_map.At(0, j);
  std::int32_t* writers = m_grid.face.data() + std::size_t(j) * std::size_t(nx);
  std::mutex& rowLock = m_grid.rowLocks[std::size_t(j)];

  // The depth of every cell of the span, and which of them the face could
  // take as the row stands now.
  m_span.clear();
  for (int i = first; i < last; ++i) {
    // The cell's centre on the projection plane, along the projection
    // direction onto the face's plane.
    const double u = (i + 0.5) * ps;
    // The point has z = 0 in the orthophoto's frame, so the third column of the row-major matrix
    // (elements 2, 6, 10) drops out.
    const double P[3] = {m[0] * u + m[1] * v + m[3], m[4] * u + m[5] * v + m[7], m[8] * u + m[9] * v + m[11]};
    const double QP[3] = {m_planePoint[0] - P[0], m_planePoint[1] - P[1], m_planePoint[2] - P[2]};
    // Solves (P + t d − Q) · n = 0 for t. The direction has unit length, so t is the signed
    // distance from the projection plane; Draw has already ruled out a divisor near 0.
    const double t = Dot(QP, m_normal) / m_dn;
    SpanCell c;
    c.i = i;
    c.t = t;
    c.depth = static_cast<float>(t);
    for (int k = 0; k < 3; ++k) c.H[k] = P[k] + t * d[k];
    if (std::isfinite(c.depth)) m_span.push_back(c);
  }
  {
    // This first test only saves photo searches. It cannot drop a later winner: an entry is
    // replaced only by one that wins over it, so a face that loses now would also lose afterwards.
    std::lock_guard lock(rowLock);
    std::size_t kept = 0;
    for (const SpanCell& c : m_span)
      if (Wins(c.depth, cells[c.i].depth, writers[c.i])) m_span[kept++] = c;
    m_span.resize(kept);
  }
  if (m_span.empty()) return true;

  // The best photo of each cell, outside the lock.
  std::size_t chosen = 0;
  for (const SpanCell& cell : m_span) {
    SpanCell c = cell;
    VxOrthoBestPhoto::Choice choice;
    // A cell no candidate sees keeps what it holds.
    if (!m_best.Choose(c.H, choice)) continue;
    c.photo = choice.photo;
    c.x = choice.x;
    c.y = choice.y;
    m_span[chosen++] = c;
  }
  m_span.resize(chosen);

  // Test and write as one step: another face may have taken a cell since.
  std::lock_guard lock(rowLock);
  for (const SpanCell& c : m_span) {
    VexaOrthoDepthMap::Cell& cell = cells[c.i];
    if (!Wins(c.depth, cell.depth, writers[c.i])) continue;
    cell.photoId = std::uint32_t(c.photo->photoId);
    cell.x = c.x;
    cell.y = c.y;
    cell.depth = c.depth;
    // The face index must change with the depth under the same lock, since Wins compares the two
    // as a pair.
    writers[c.i] = m_faceIndex;
  }
  return true;
}

void VexaCalcOrthoPhoto::CreateDepthAndBikoMap(VexaOrthoRaster& raster, std::vector<VxBikoTransform>& transforms) {
  m_stopwatch.Start();
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(2);
  progress->SetText(6084, "Orthophoto: Berechne Tiefenkarte");
  progress->Show();

  const int nx = raster.m_pixelsX, ny = raster.m_pixelsY;
  const std::size_t cells = std::size_t(nx) * std::size_t(ny);
  // The start value has to lose to the first hit. Mode 1 starts at 0, where even a hit of depth 0
  // wins through its face index; the other modes start at a huge depth.
  const float initial = raster.m_projectionMode == 1 ? 0.0f : 1.7014117e38f;
  const int threads = Threads();

  VxFlatOrthoGrid grid;
  grid.raster = &raster;
  grid.face.resize(cells);
  grid.rowLocks = std::make_unique<std::mutex[]>(std::size_t(ny));
  grid.toEcs = m_FlatOrthoToEcs;
  grid.toWcs = m_FlatOrthoToWcs;
  const double* w = m_FlatOrthoToWcs.asDblArray();
  // The third column of the plane-to-world matrix is the z axis of the orthophoto's frame;
  // normalising it makes depths come out in world units.
  grid.direction[0] = w[2], grid.direction[1] = w[6], grid.direction[2] = w[10];
  Normalise(grid.direction);

  VxParallelFor(threads, ny, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t j = begin; j < end; ++j)
      for (int i = 0; i < nx; ++i) {
        VexaOrthoDepthMap::Cell& cell = raster.m_map.At(i, int(j));
        cell = VexaOrthoDepthMap::Cell();
        cell.depth = initial;
        grid.face[std::size_t(i) + std::size_t(j) * std::size_t(nx)] = -1;
      }
  });

  // The prepared photos keep pointers into transforms, so that vector must not be resized while
  // the grid is in use.
  grid.photos = VxPrepareFlatOrthoPhotos(transforms);

  const std::ptrdiff_t faces = std::ptrdiff_t(m_faces.size());
  // Blocks large enough that the threads mostly work in different parts of
  // the mesh (and of the rows).
  const std::ptrdiff_t block = std::max<std::ptrdiff_t>(kFaceBlock, faces / (std::ptrdiff_t(threads) * 16));
  // 320,000 faces on 8 threads give blocks of 2500, 128 in all and 16 for each worker; 1000 faces
  // give blocks of 64, 16 in all, the last holding 40.
  const std::ptrdiff_t blocks = (faces + block - 1) / block;
  std::atomic<long long> finished{0};
  int shown = -1;
  const int workers = int(std::max<std::ptrdiff_t>(1, std::min<std::ptrdiff_t>(threads, blocks)));
  VxParallelFor(workers, workers, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t worker = begin; worker < end; ++worker)
      for (std::ptrdiff_t b = worker; b < blocks; b += workers) {
        const std::ptrdiff_t last = std::min(faces, (b + 1) * block);
        for (std::ptrdiff_t f = b * block; f < last; ++f) {
          VexaOrthoFace& face = m_faces[std::size_t(f)];
          if (face.CalcPlane()) {
            VxFlatOrthoScanline scan(grid, face, std::int32_t(f));
            scan.Draw();
          }
          const long long done = finished.fetch_add(1) + 1;
          // Only worker 0 touches the progress and shown, so neither needs a lock, while the count
          // covers the faces of all workers. The second bar is taken against twice the faces and
          // so ends at 50 at most.
          if (worker == 0) {
            const int percent = VxOrthoPercent(done, faces);
            if (percent != shown) {
              shown = percent;
              progress->SetBars(percent, VxOrthoPercent(done, 2 * faces));
            }
          }
        }
      }
  });

  // The pixel bounds of the cells each photo colours.
  std::unordered_map<std::int32_t, std::size_t> index;
  for (std::size_t k = 0; k < grid.photos.size(); ++k) index.emplace(grid.photos[k].photoId, k);
  using Bounds = std::array<int, 4>;  // smallest and largest column, smallest and largest row
  // These values are neutral for min and max, so a photo that colours no cell keeps them through
  // the merge below.
  const Bounds empty = {INT_MAX, INT_MIN, INT_MAX, INT_MIN};
  std::vector<std::vector<Bounds>> perThread(std::size_t(threads), std::vector<Bounds>(transforms.size(), empty));
  VxParallelFor(threads, threads, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t worker = begin; worker < end; ++worker) {
      std::vector<Bounds>& bounds = perThread[std::size_t(worker)];
      // Remembers the last photo found, to spare a map lookup in runs of cells with the same
      // photo; 0 can mean "none yet" because cells with id 0 are skipped before the comparison.
      std::uint32_t lastId = 0;
      std::size_t lastK = 0;
      // The integer split leaves no gap or overlap: 10 rows on 4 threads become 0–1, 2–4, 5–6 and
      // 7–9.
      const std::ptrdiff_t rowEnd = (worker + 1) * ny / threads;
      for (std::ptrdiff_t j = worker * ny / threads; j < rowEnd; ++j)
        for (int i = 0; i < nx; ++i) {
          const std::uint32_t id = raster.m_map.At(i, int(j)).photoId;
          if (id == 0) continue;
          if (id != lastId) {
            const auto found = index.find(std::int32_t(id));
            if (found == index.end()) continue;
            lastId = id;
            lastK = found->second;
          }
          Bounds& b = bounds[lastK];
          b[0] = std::min(b[0], i);
          b[1] = std::max(b[1], i);
          b[2] = std::min(b[2], int(j));
          b[3] = std::max(b[3], int(j));
        }
    }
  });
  m_pixelBounds.assign(transforms.size(), empty);
  for (const std::vector<Bounds>& bounds : perThread)
    for (std::size_t k = 0; k < bounds.size(); ++k) {
      Bounds& b = m_pixelBounds[k];
      b[0] = std::min(b[0], bounds[k][0]);
      b[1] = std::max(b[1], bounds[k][1]);
      b[2] = std::min(b[2], bounds[k][2]);
      b[3] = std::max(b[3], bounds[k][3]);
    }
}
