#include "core/model/VxInvAdjustTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <shared_mutex>
#include <vector>

#include "core/base/VxParallelFor.h"
#include "core/model/VxCamera.h"

// ---------------------------------------------------------------------------
// Key

VxInvAdjustKey VxInvAdjustKey::Of(const VxCamera& camera) {
  VxInvAdjustKey k;
  k.mode = camera.mode;
  k.c = camera.c;
  k.xh = camera.xh;
  k.yh = camera.yh;
  k.a1 = camera.a1;
  k.a2 = camera.a2;
  k.a3 = camera.a3;
  k.r0 = camera.r0;
  k.xhZori = camera.xhZori;
  k.yhZori = camera.yhZori;
  k.b1 = camera.b1;
  k.b2 = camera.b2;
  k.c1 = camera.c1;
  k.c2 = camera.c2;
  k.extent = camera.GetInvAdjustExtent();
  return k;
}

namespace {

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

constexpr int kLast = VxInvAdjustTable::GridSize - 1;  // 780

int Clamp(int i, int lo, int hi) { return i < lo ? lo : (i > hi ? hi : i); }

}  // namespace

bool VxInvAdjustKey::operator==(const VxInvAdjustKey& o) const {
  return mode == o.mode && Same(c, o.c) && Same(xh, o.xh) && Same(yh, o.yh) && Same(a1, o.a1) && Same(a2, o.a2) &&
         Same(a3, o.a3) && Same(r0, o.r0) && Same(xhZori, o.xhZori) && Same(yhZori, o.yhZori) && Same(b1, o.b1) &&
         Same(b2, o.b2) && Same(c1, o.c1) && Same(c2, o.c2) && Same(extent, o.extent);
}

// ---------------------------------------------------------------------------
// Table

VxInvAdjustTable::VxInvAdjustTable(const VxInvAdjustKey& key) : m_Key(key), m_IndexMatrix(3, 3) {
  m_dStep = 2.0 * key.extent / kLast;
  // diag(s, s, 1) x T, T the identity with -390 in the third column.
  double* m = m_IndexMatrix.Data();
  m[0] = m_dStep;
  m[2] = -Centre * m_dStep;
  m[4] = m_dStep;
  m[5] = -Centre * m_dStep;
  m[8] = 1.0;
}

void VxInvAdjustTable::FillRows(const VxCamera& camera, int firstRow, int endRow) {
  for (int i = firstRow; i < endRow; ++i) {
    double* node = &m_pGrid[static_cast<size_t>(i) * GridSize * 2];
    for (int j = 0; j < GridSize; ++j, node += 2) {
      double x = i, y = j;
      m_IndexMatrix.PTrans2D(&x, &y);  // keeps the raw indices for a weight near 0
      camera.Adjust(&x, &y);
      node[0] = x;
      node[1] = y;
    }
  }
}

void VxInvAdjustTable::Fill(int threads) {
  // Not zeroed: every node is written below, each page first by the thread
  // that fills its rows.
  m_pGrid.reset(new double[static_cast<size_t>(GridSize) * GridSize * 2]);

  VxCamera camera(1, m_Key.c, m_Key.xh, m_Key.yh, m_Key.a1, m_Key.a2, m_Key.r0, "");
  camera.mode = m_Key.mode;
  camera.a3 = m_Key.a3;
  camera.xhZori = m_Key.xhZori;
  camera.yhZori = m_Key.yhZori;
  camera.b1 = m_Key.b1;
  camera.b2 = m_Key.b2;
  camera.c1 = m_Key.c1;
  camera.c2 = m_Key.c2;
  camera.rmax = m_Key.extent;

  if (threads <= 0) threads = VxGetParallelCount();
  // Each row is written by the one chunk that owns it.
  VxParallelFor(threads, GridSize, [this, &camera](std::ptrdiff_t first, std::ptrdiff_t end) {
    FillRows(camera, static_cast<int>(first), static_cast<int>(end));
  });
  m_nMonotonic = FindMonotonicHalfWidth();
}

// Whether node (i, j) lies beyond its lower neighbours on both axes (a
// node on the lower border has none on that axis).
bool VxInvAdjustTable::RisesAt(int i, int j) const {
  return (i == 0 || NodeX(i, j) > NodeX(i - 1, j)) && (j == 0 || NodeY(i, j) > NodeY(i, j - 1));
}

// Grows the square ring by ring from the centre until a ring holds a node
// that does not rise (or a value that is not finite: NaN compares false).
int VxInvAdjustTable::FindMonotonicHalfWidth() const {
  for (int k = 1; k <= Centre; ++k) {
    const int lo = Centre - k, hi = Centre + k;
    for (int t = lo; t <= hi; ++t) {
      if (!RisesAt(lo, t) || !RisesAt(hi, t) || !RisesAt(t, lo) || !RisesAt(t, hi)) return k - 1;
    }
  }
  return Centre;
}

bool VxInvAdjustTable::Lookup(double x, double y, double* mx, double* my, int* ci, int* cj) const {
  const double extent = m_Key.extent;
  if (!(std::fabs(x) < extent && std::fabs(y) < extent)) return false;

  // Bisection on both axes at once, over the cells of the monotonic square
  // (on a folded grid a search beyond it can bracket a point of the fold).
  const int first = std::max(1, Centre - m_nMonotonic + 1), last = std::min(kLast, Centre + m_nMonotonic);
  if (first > last) return false;  // not even the centre cells rise
  const auto clamp = [first, last](int n) { return Clamp(n, first, last); };
  int iLo = first, iHi = last, jLo = first, jHi = last;
  int i = Centre, j = Centre;
  bool inX = false, inY = false;
  while (iLo <= iHi && jLo <= jHi && !(inX && inY)) {
    i = clamp((iLo + iHi) / 2);
    j = clamp((jLo + jHi) / 2);
    inX = inY = false;
    if (x < NodeX(i - 1, j))
      iHi = i - 1;
    else if (x > NodeX(i, j))
      iLo = i + 1;
    else
      inX = true;
    if (y < NodeY(i, j - 1))
      jHi = j - 1;
    else if (y > NodeY(i, j))
      jLo = j + 1;
    else
      inY = true;
  }

  // Walk to the bracketing cell (a distorted grid can leave the bisection
  // one cell off).
  i = clamp(i);
  j = clamp(j);
  auto bracketed = [&] { return NodeX(i - 1, j) <= x && x <= NodeX(i, j) && NodeY(i, j - 1) <= y && y <= NodeY(i, j); };
  for (int step = 0; step < 60 && !bracketed(); ++step) {
    if (x < NodeX(i - 1, j))
      i = clamp(i - 1);
    else if (x > NodeX(i, j))
      i = clamp(i + 1);
    if (y < NodeY(i, j - 1))
      j = clamp(j - 1);
    else if (y > NodeY(i, j))
      j = clamp(j + 1);
  }

  // Linear interpolation inside the cell (a degenerate cell edge counts as
  // its lower node).
  const double dx = NodeX(i, j) - NodeX(i - 1, j);
  const double dy = NodeY(i, j) - NodeY(i, j - 1);
  double fi = (i - 1) + (dx != 0.0 ? (x - NodeX(i - 1, j)) / dx : 0.0);
  double fj = (j - 1) + (dy != 0.0 ? (y - NodeY(i, j - 1)) / dy : 0.0);
  m_IndexMatrix.PTrans2D(&fi, &fj);
  *mx = fi;
  *my = fj;
  if (ci) *ci = i;
  if (cj) *cj = j;
  return true;
}

// ---------------------------------------------------------------------------
// The process-wide list

class VxInvAdjustTableList {
 public:
  static VxInvAdjustTableList& Instance() {
    static VxInvAdjustTableList list;
    return list;
  }

  std::shared_ptr<VxInvAdjustTable> FindOrInsert(const VxInvAdjustKey& key) {
    {
      std::shared_lock lock(m_Mutex);
      if (std::shared_ptr<VxInvAdjustTable> t = Find(key)) {
        Touch(*t);
        return t;
      }
    }
    std::unique_lock lock(m_Mutex);
    if (std::shared_ptr<VxInvAdjustTable> t = Find(key)) {  // made meanwhile
      Touch(*t);
      return t;
    }
    if (static_cast<int>(m_Tables.size()) >= VxInvAdjustTable::MaxTables) {
      auto oldest = std::min_element(m_Tables.begin(), m_Tables.end(), [](const auto& a, const auto& b) {
        return a->m_nLastUse.load(std::memory_order_relaxed) < b->m_nLastUse.load(std::memory_order_relaxed);
      });
      m_Tables.erase(oldest);
    }
    auto t = std::make_shared<VxInvAdjustTable>(key);
    t->m_nLastUse.store(m_nClock.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    m_Tables.push_back(t);
    return t;
  }

  void Clear() {
    std::unique_lock lock(m_Mutex);
    m_Tables.clear();
  }

  int Count() {
    std::shared_lock lock(m_Mutex);
    return static_cast<int>(m_Tables.size());
  }

  bool Contains(const VxInvAdjustKey& key) {
    std::shared_lock lock(m_Mutex);
    return Find(key) != nullptr;
  }

 private:
  std::shared_ptr<VxInvAdjustTable> Find(const VxInvAdjustKey& key) const {
    for (const auto& t : m_Tables) {
      if (t->m_Key == key) return t;
    }
    return nullptr;
  }

  // Marks the table as the most recently used one. A table that already is
  // (its stamp is the clock) is left alone, so threads converting with one
  // camera write no shared memory here.
  void Touch(VxInvAdjustTable& t) {
    if (t.m_nLastUse.load(std::memory_order_relaxed) == m_nClock.load(std::memory_order_relaxed)) return;
    t.m_nLastUse.store(m_nClock.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  std::shared_mutex m_Mutex;
  std::vector<std::shared_ptr<VxInvAdjustTable>> m_Tables;  // in the order made
  std::atomic<uint64_t> m_nClock{0};
};

std::shared_ptr<const VxInvAdjustTable> VxInvAdjustTable::Get(const VxInvAdjustKey& key) {
  std::shared_ptr<VxInvAdjustTable> t;
  try {
    t = VxInvAdjustTableList::Instance().FindOrInsert(key);
    std::call_once(t->m_Filled, [&t] { t->Fill(); });
  } catch (const std::bad_alloc&) {
    return nullptr;  // the flag stays unset: a later call tries again
  }
  return t;
}

void VxInvAdjustTable::DeleteAll() { VxInvAdjustTableList::Instance().Clear(); }

int VxInvAdjustTable::Count() { return VxInvAdjustTableList::Instance().Count(); }

bool VxInvAdjustTable::Contains(const VxInvAdjustKey& key) { return VxInvAdjustTableList::Instance().Contains(key); }
