#pragma once
// VxInvAdjustTable: the correction table from which VxCamera::InvAdjust
// starts. It holds Adjust of the measured points of a 781 x 781 grid over the
// square |x|, |y| ≤ extent: node (i, j) is Adjust((i - 390) s, (j - 390) s)
// with s = 2 extent / 780, i running with x and j with y.
//
// A table belongs to a key: every value Adjust reads (mode and the
// distortion parameters), c and the extent, compared exactly. Cameras with
// the same key share one table; a camera whose distortion was edited gets
// its own. The process keeps at most MaxTables tables (one is about 9.8 MB);
// when another is needed the least recently used one is dropped. Tables are
// held by shared pointers, so a dropped table lives until the last
// conversion reading it is done.
//
// A strong distortion can fold the grid back on itself (the own radial
// model with a1 > 0 turns back at r = 1/sqrt(3 a1)); there a corrected point
// has several measured ones. The fill therefore finds the largest square
// about the centre over which the nodes still rise along both axes, and the
// lookup searches only inside it.
//
// Threads: the list lock only finds or inserts an entry. The table is filled
// outside it, once per key: threads asking for the same key wait for the
// fill, other keys do not. The fill itself is a parallel loop over the rows.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/geometry/VxMatrix.h"

class VxCamera;

// Everything a table's content depends on.
struct VxInvAdjustKey {
  int mode = 0;
  double c = 0, xh = 0, yh = 0, a1 = 0, a2 = 0, a3 = 0, r0 = 0;
  double xhZori = 0, yhZori = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;
  double extent = 0;

  static VxInvAdjustKey Of(const VxCamera& camera);
  // Bitwise equality of every value (a NaN key matches itself).
  bool operator==(const VxInvAdjustKey& other) const;
};

class VxInvAdjustTable {
 public:
  static constexpr int GridSize = 781;  // nodes per axis
  static constexpr int Centre = 390;    // index of the node at 0
  static constexpr int MaxTables = 16;

  explicit VxInvAdjustTable(const VxInvAdjustKey& key);
  VxInvAdjustTable(const VxInvAdjustTable&) = delete;
  VxInvAdjustTable& operator=(const VxInvAdjustTable&) = delete;

  const VxInvAdjustKey& GetKey() const { return m_Key; }
  double GetExtent() const { return m_Key.extent; }
  // Grid step s in measured mm.
  double GetStep() const { return m_dStep; }
  // Maps the homogeneous grid index (i, j, 1) to the measured point.
  const VxMatrix& GetIndexMatrix() const { return m_IndexMatrix; }

  // Fills the grid with Adjust of a camera made from the key, in a loop
  // over the rows split statically among threads (0: the thread's
  // parallel count).
  // Throws std::bad_alloc when the grid cannot be allocated.
  void Fill(int threads = 0);
  bool IsFilled() const { return m_pGrid != nullptr; }

  // Half the side of the central square, in nodes, over which x' rises with
  // i and y' with j at every node (Centre when the whole grid does).
  int GetMonotonicHalfWidth() const { return m_nMonotonic; }
  bool IsFolded() const { return m_nMonotonic < Centre; }
  // The same square in measured mm.
  double GetMonotonicExtent() const { return m_nMonotonic * m_dStep; }

  // Node (i, j): x' and y'.
  double NodeX(int i, int j) const { return m_pGrid[(static_cast<size_t>(i) * GridSize + j) * 2]; }
  double NodeY(int i, int j) const { return m_pGrid[(static_cast<size_t>(i) * GridSize + j) * 2 + 1]; }

  // The table answer for the corrected point (x, y): false when |x| or |y|
  // is at least the extent. Otherwise the measured point, and in (i, j) the
  // cell the answer was interpolated in (1 ... 780 each, within the
  // monotonic square; a point whose answer lies beyond it is extrapolated
  // from the square's border cell).
  bool Lookup(double x, double y, double* mx, double* my, int* ci = nullptr, int* cj = nullptr) const;

  // The shared table of the key, filled (found or made; made tables enter
  // the process-wide list). Null when the grid cannot be allocated.
  static std::shared_ptr<const VxInvAdjustTable> Get(const VxInvAdjustKey& key);
  // Empties the process-wide list.
  static void DeleteAll();
  // Number of tables in the process-wide list.
  static int Count();
  // Whether the list holds a table of the key (without touching its use).
  static bool Contains(const VxInvAdjustKey& key);

 private:
  friend class VxInvAdjustTableList;

  void FillRows(const VxCamera& camera, int firstRow, int endRow);
  int FindMonotonicHalfWidth() const;
  bool RisesAt(int i, int j) const;

  VxInvAdjustKey m_Key;
  double m_dStep = 0;
  VxMatrix m_IndexMatrix;
  std::unique_ptr<double[]> m_pGrid;    // x, y per node, row by row
  int m_nMonotonic = Centre;            // see GetMonotonicHalfWidth
  std::once_flag m_Filled;              // one fill per table
  std::atomic<uint64_t> m_nLastUse{0};  // stamp of the last Get
};
