/*
 * Turns a closed outline into horizontal spans by keeping, for the line being scanned, a list of
 * crossing edges sorted by x. CreateEdgeTable converts the vertices into entries measured in line
 * numbers and files them by start line. Process moves them bucket by bucket into the active list,
 * pairs neighbours into spans for Callback_Line, drops finished edges and steps the rest. An entry
 * belongs either to a bucket or to the active list, and FreeEdgeTable releases both. The
 * parameters must be set before the table is built, and a scan uses the table up, so another scan
 * needs a new build.
 */
#include "core/geometry/VxScanLine.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"

#include <locale.h>
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------- entries

EdgeTableEntry* EdgeTableEntry::Insert(EdgeTableEntry* entry) {
  EdgeTableEntry* head = this;
  // The head is tested apart because only there does the first pointer of the list change. The
  // comparison is strict, so an equal dXmin goes behind those present: 5 put into 2, 5, 9 lands
  // between the 5 and the 9.
  if (head->ShouldInsert(entry)) {
    entry->next = head;
    return entry;
  }
  EdgeTableEntry* p = head;
  while (p->next && !p->next->ShouldInsert(entry)) p = p->next;
  entry->next = p->next;
  p->next = entry;
  return head;
}

// The added list may be in any order, as Sort follows. The caller has to give up its own pointer
// to it, as Process does by clearing the bucket.
EdgeTableEntry* EdgeTableEntry::InsertList(EdgeTableEntry* list) {
  EdgeTableEntry* p = this;
  while (p->next) p = p->next;
  p->next = list;
  return Sort();
}

EdgeTableEntry* EdgeTableEntry::Sort() {
  EdgeTableEntry* head = this;
  EdgeTableEntry* prev = head;
  while (prev->next) {
    EdgeTableEntry* cur = prev->next;
    // With 3, 7, 5 the walk stops at 7, takes out the 5, and Insert puts it before the 7. Equal
    // values must not count as out of order: Insert would put them back behind prev and the loop
    // would never end.
    if (cur->dXmin < prev->dXmin) {
      // Out of order: take it out and put it back in place. It lands before
      // prev, so the walk stays at prev.
      prev->next = cur->next;
      cur->next = nullptr;
      head = head->Insert(cur);
    } else {
      prev = cur;
    }
  }
  return head;
}

// Edges can swap places between two lines, and the pairing in Process relies on the order being
// restored here.
EdgeTableEntry* EdgeTableEntry::AddToAll_1m() {
  for (EdgeTableEntry* p = this; p; p = p->next) p->dXmin += p->d1m;
  return Sort();
}

EdgeTableEntry* EdgeTableEntry::DeleteAll(EdgeTableEntry* list, int iY) {
  // link holds the address of the pointer leading to p, so removing the head needs no special
  // case. The match is exact: an entry leaves only when its own last line is passed in, so no line
  // may be skipped while edges are active.
  EdgeTableEntry** link = &list;
  while (*link) {
    EdgeTableEntry* p = *link;
    if (p->iYmax == iY) {
      *link = p->next;
      delete p;
    } else {
      link = &p->next;
    }
  }
  return list;
}

// ---------------------------------------------------------------- scan line

static void FreeList(EdgeTableEntry* list) {
  while (list) {
    EdgeTableEntry* next = list->next;
    delete list;
    list = next;
  }
}

VxScanLine::VxScanLine()
    : m_pPolygon(nullptr),
      m_iNumLines(0),
      m_dDeltaY(0.0),
      m_dYMin(0.0),
      m_dYMax(0.0),
      m_pActiveEdges(nullptr),
      m_bNormalClippingMode(true),
      m_dPolyXMin(0.0),
      m_dPolyXMax(0.0),
      m_iCurrentLine(0),
      m_dCurrentY(0.0),
      m_dSpanLeft(0.0),
      m_dSpanRight(0.0) {}

VxScanLine::VxScanLine(VxPolygon* polygon, int n, double yMin, double yMax) : VxScanLine() {
  m_pPolygon = polygon;
  m_dYMin = yMin;
  m_dYMax = yMax;
  m_iNumLines = n == 0 ? 1 : n;
  m_dDeltaY = (yMax - yMin) / m_iNumLines;
  CreateEdgeTable();
}

VxScanLine::~VxScanLine() { FreeEdgeTable(); }

void VxScanLine::init() {
  FreeEdgeTable();
  m_bNormalClippingMode = true;
}

// Process clears a bucket when it hands the entries on, so none is reachable from both places and
// deleted twice.
void VxScanLine::FreeEdgeTable() {
  for (EdgeTableEntry* bucket : m_EdgeTable) FreeList(bucket);
  m_EdgeTable.clear();
  FreeList(m_pActiveEdges);
  m_pActiveEdges = nullptr;
}

// Takes ownership of entry, which may already be deleted on return, so the caller must not touch
// it afterwards.
void VxScanLine::ToEdgeTable(EdgeTableEntry* entry, int index) {
  if (entry->iYmax >= index && index >= 0 && index <= m_iNumLines &&
      static_cast<std::size_t>(index) < m_EdgeTable.size()) {
    entry->next = nullptr;
    EdgeTableEntry*& bucket = m_EdgeTable[static_cast<std::size_t>(index)];
    bucket = bucket ? bucket->Insert(entry) : entry;
  } else {
    delete entry;
  }
}

bool VxScanLine::CreateEdgeTable() {
  std::vector<VxPoint2d> vertices;
  if (m_pPolygon) {
    vertices.reserve(static_cast<std::size_t>(m_pPolygon->Count()));
    for (const VxPoint* p = m_pPolygon->First(); p; p = p->Next()) vertices.emplace_back(p->X, p->Y);
  }
  return CreateEdgeTable(vertices);
}

bool VxScanLine::CreateEdgeTable(const std::vector<VxPoint2d>& v) {
  FreeEdgeTable();
  const int n = m_iNumLines;
  const double dY = m_dDeltaY;
  // The form !(dY > 0.0) also rejects NaN. The old table is already freed here, so after a failure
  // the size check in Process ends the scan at once.
  if (n < 0 || !(dY > 0.0) || !std::isfinite(dY) || !std::isfinite(m_dYMin)) return false;
  m_EdgeTable.assign(static_cast<std::size_t>(n) + 2, nullptr);
  if (v.empty()) return false;

  const std::size_t count = v.size();
  m_dPolyXMin = m_dPolyXMax = v[0].x;

  // Y of the nearest vertex before (step −1) or after (step +1) vertex k
  // whose Y differs from that of k; the vertex's own Y when all are level.
  auto differingY = [&](std::size_t k, int step) {
    const double y = v[k].y;
    std::size_t j = k;
    for (std::size_t walked = 1; walked < count; ++walked) {
      j = step < 0 ? (j + count - 1) % count : (j + 1) % count;
      if (v[j].y != y) return v[j].y;
    }
    return y;
  };

  // Lines are clamped far beyond 0 … n + 1 before converting, so that huge or
  // non-finite coordinates never overflow an int.
  const double lineLimit = static_cast<double>(n) + 2.0;

  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t kq = (k + 1) % count;
    const VxPoint2d& P = v[k];
    const VxPoint2d& Q = v[kq];
    if (P.x < m_dPolyXMin) m_dPolyXMin = P.x;
    if (P.x > m_dPolyXMax) m_dPolyXMax = P.x;

    // The skip comes after the x extent is updated, so the ends of horizontal edges still count
    // for the full-width spans.
    if (P.y == Q.y) continue;  // horizontal edges take no part

    const bool lowerIsP = P.y <= Q.y;
    const VxPoint2d& L = lowerIsP ? P : Q;
    const VxPoint2d& U = lowerIsP ? Q : P;

    double d1m = 0.0;
    // An edge no taller than one line step keeps d1m = 0 and its lower x. With dY = 1, an edge
    // from (0, 0) to (50, 0.5) would otherwise step by 100 per line, far past its own end.
    if (std::fabs(dY) < std::fabs(U.y - L.y)) d1m = (U.x - L.x) / (U.y - L.y) * dY;

    const double top = std::trunc((U.y - m_dYMin) / dY);
    const double c = (L.y - m_dYMin) / dY;
    if (std::isnan(top) || std::isnan(c)) continue;
    double i = std::trunc(c);
    double x = L.x + d1m * (i - c);

    // A vertex the boundary passes through without turning is counted by
    // the edge below it only: the edge above starts one line later.
    const bool passThrough = lowerIsP ? differingY(k, -1) < P.y : Q.y > differingY(kq, +1);
    if (passThrough) {
      x += d1m;
      i += 1.0;
    }

    // Besides edges wholly outside the lines, this drops short ones that the shift has moved past
    // their end: from 2.2 to 2.8, i becomes 3 while top is 2.
    if (top < 0.0 || i > static_cast<double>(n) || top < i) continue;
    if (i < 0.0) {  // begins below line 0: start there, x advanced to it
      x += d1m * (0.0 - i);
      i = 0.0;
    }

    EdgeTableEntry* e = new EdgeTableEntry;
    e->iYmax = static_cast<int>(top < lineLimit ? top : lineLimit);
    e->dXmin = x;
    e->d1m = d1m;
    ToEdgeTable(e, static_cast<int>(i));
  }
  if (DebugListings()) PrintEdgeTable();
  return true;
}

// Process pairs neighbours, so three entries would leave one without a partner; removing one
// leaves a single span.
void VxScanLine::FixActitveEdgeTable() {
  EdgeTableEntry* first = m_pActiveEdges;
  if (!first || !first->next || !first->next->next || first->next->next->next) return;
  EdgeTableEntry* second = first->next;
  EdgeTableEntry* third = second->next;
  if (first->iYmax == 0) {
    m_pActiveEdges = second;
    delete first;
  } else if (second->iYmax == 0 || third->iYmax != 0) {
    // With iYmax 7, 8, 6 the second entry goes and the third gets 8, so the right border lasts as
    // long as the edge it replaces.
    if (second->iYmax > third->iYmax) third->iYmax = second->iYmax;
    first->next = third;
    delete second;
  } else {
    second->next = nullptr;
    delete third;
  }
}

bool VxScanLine::Process() {
  const int n = m_iNumLines;
  // Refuses a table that was never built or was built for another number of lines; the indexing
  // below relies on this size.
  if (m_EdgeTable.size() != static_cast<std::size_t>(n) + 2 || n < 0) return false;

  int index = 0;
  while (index <= n && !m_EdgeTable[static_cast<std::size_t>(index)]) ++index;
  if (index <= n) {
    EdgeTableEntry*& bucket = m_EdgeTable[static_cast<std::size_t>(index)];
    if (m_pActiveEdges) {
      m_pActiveEdges = m_pActiveEdges->InsertList(bucket);
    } else {
      m_pActiveEdges = bucket;
    }
    bucket = nullptr;
  }
  m_iCurrentLine = index;
  m_dCurrentY = index * m_dDeltaY + m_dYMin;
  if (!m_pActiveEdges) return false;

  for (; index <= n; ++index, m_dCurrentY += m_dDeltaY) {
    m_iCurrentLine = index;
    EdgeTableEntry*& bucket = m_EdgeTable[static_cast<std::size_t>(index)];
    if (bucket) {
      m_pActiveEdges = m_pActiveEdges ? m_pActiveEdges->InsertList(bucket) : bucket;
      bucket = nullptr;
    }
    // Lines in a gap between two parts of the outline give no call, but the loop header still
    // advances index and y together.
    if (!m_pActiveEdges) continue;

    FixActitveEdgeTable();
    if (DebugListings()) PrintActiveEdgeTable();

    // Callers use the lowered index as their output row.
    m_iCurrentLine = index - 1;
    if (m_bNormalClippingMode) {
      // Neighbours are paired first with second, third with fourth, and an odd last entry is left
      // out. With x at 2, 6, 10, 14 the spans are 1.5 to 6.5 and 9.5 to 14.5.
      for (EdgeTableEntry* a = m_pActiveEdges; a && a->next; a = a->next->next) {
        m_dSpanLeft = a->dXmin - 0.5;
        m_dSpanRight = a->next->dXmin + 0.5;
        Callback_Line();
      }
    } else {
      m_dSpanLeft = m_dPolyXMin;
      m_dSpanRight = m_dPolyXMax;
      Callback_Line();
    }
    m_iCurrentLine = index;

    // Finished edges go before the step, so none is moved beyond its last line. The step must
    // precede the next bucket's merge, because those entries already hold the x of their own start
    // line.
    m_pActiveEdges = EdgeTableEntry::DeleteAll(m_pActiveEdges, index);
    if (m_pActiveEdges) m_pActiveEdges = m_pActiveEdges->AddToAll_1m();
  }
  return true;
}

// ---------------------------------------------------------------- self test

VxSelftestScanline::VxSelftestScanline(const VxPointList& points) : m_Polygon(VXPolygonMode2d) {
  m_Polygon.AddPoint(&points);
  double lowest = 0.0, highest = 0.0;
  bool any = false;
  for (const VxPoint* p = points.First(); p; p = p->Next()) {
    lowest = any ? std::min(lowest, p->Y) : p->Y;
    highest = std::max(highest, p->Y);
    any = true;
  }
  // Truncated to integers; clamped so that no conversion can overflow.
  auto toInt = [](double y) { return std::isnan(y) ? 0 : static_cast<int>(std::clamp(std::trunc(y), -5e8, 5e8)); };
  // With both bounds within 5e8 of zero, the difference is at most 1e9 and fits a 32-bit int.
  const int yMin = toInt(lowest);
  const int yMax = toInt(highest);
  m_pPolygon = &m_Polygon;
  m_dYMin = yMin;
  m_dYMax = yMax;
  m_iNumLines = yMax - yMin;
  // (yMax − yMin) / (yMax − yMin), that is 1; a flat outline has no lines to scan.
  m_dDeltaY = m_iNumLines != 0 ? static_cast<double>(m_iNumLines) / m_iNumLines : 0.0;
  CreateEdgeTable();
  // Called from the constructor, so the calls reach this class's Callback_Line and not an override
  // in a class derived from it. For a flat outline dY is 0, no table is built and the count stays
  // 0.
  Process();
}

bool VxSelftestScanline::Callback_Line() {
  // The printed iY is one lower than the line whose y follows it.
  dbgprintf("Scanline iY %d, dy %f, xmin %f, xmax %f", m_iCurrentLine, m_dCurrentY, m_dSpanLeft, m_dSpanRight);
  ++m_iCalls;
  return true;
}

void SelftestVxScanLine() {
  const double corners[4][2] = {{0, 0}, {0, 119}, {112, 120}, {113, 0}};

  dbgprintf("Selftest VxScanline, Test 0 Uhrzeigersinn");
  VxPointList clockwise;
  for (const auto& c : corners) clockwise.Add(VxPoint(0, c[0], c[1]));
  {
    VxSelftestScanline test(clockwise);
    dbgprintf("#Scanlines called %d", test.GetCallCount());
  }
  dbgprintf("***************************");

  dbgprintf("Selftest VxScanline, Test 1 Gegenuhrzeigersinn");
  VxPointList counter;
  counter.Add(VxPoint(0, corners[0][0], corners[0][1]));
  for (int k = 3; k >= 1; --k) counter.Add(VxPoint(0, corners[k][0], corners[k][1]));
  VxSelftestScanline test(counter);
  dbgprintf("#Scanlines called %d", test.GetCallCount());
}

// ---------------------------------------------------------------- listings

namespace {

std::atomic<bool> g_debugListings{false};
// Shared by the whole process; fetch_add gives each listing its own number even when several
// threads write.
std::atomic<int> g_edgeTableFileCounter{0};

// Numbers in the listings are written in the C locale, whatever the thread's
// locale is; only the calling thread is switched.
class CNumericScope {
 public:
  CNumericScope() : m_c(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    if (m_c) m_old = uselocale(m_c);
  }
  ~CNumericScope() {
    if (m_c) {
      // The old locale has to be back in use before m_c is freed, since a locale still in use must
      // not be released.
      uselocale(m_old);
      freelocale(m_c);
    }
  }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t m_c;
  locale_t m_old = static_cast<locale_t>(0);
};

void WriteEntries(std::FILE* f, const EdgeTableEntry* list) {
  for (const EdgeTableEntry* e = list; e; e = e->next)
    std::fprintf(f, " %3d  % 8.3lf % 8.3lf |", e->iYmax, e->dXmin, e->d1m);
}

}  // namespace

void VxScanLine::SetDebugListings(bool on) { g_debugListings = on; }
bool VxScanLine::DebugListings() { return g_debugListings; }

void VxScanLine::PrintEdgeTable() const {
  if (!DebugListings()) return;
  CNumericScope numeric;
  char name[64];
  std::snprintf(name, sizeof name, "EdgeTableEntriesLog_%d.txt", g_edgeTableFileCounter.fetch_add(1));
  std::FILE* f = std::fopen(VxGetDiagFilePath(name).c_str(), "w");
  if (!f) return;
  std::fputs("Edge Table Entrys\n", f);
  std::fputs("Format: iYmax, dXmin, d1m\n", f);
  for (int i = 0; i < m_iNumLines && static_cast<std::size_t>(i) < m_EdgeTable.size(); ++i) {
    std::fprintf(f, "%3ld  - ", static_cast<long>(i));
    WriteEntries(f, m_EdgeTable[static_cast<std::size_t>(i)]);
    std::fputs("\n", f);
  }
  std::fclose(f);

  std::FILE* a = std::fopen(VxGetDiagFilePath("aetprnt.log").c_str(), "w");
  if (!a) return;
  std::fputs("Scan Line Conversation\n", a);
  std::fputs("Format: iYmax, dXmin, d1m\n", a);
  std::fclose(a);
}

// The file is opened for appending and closed again for each line, so the lines written so far
// survive if the scan stops early. Process calls this before it lowers m_iCurrentLine, so the
// number shown is the true line.
void VxScanLine::PrintActiveEdgeTable() const {
  if (!DebugListings()) return;
  CNumericScope numeric;
  std::FILE* f = std::fopen(VxGetDiagFilePath("ActiveEdgeTableLog.txt").c_str(), "a");
  if (!f) return;
  std::fprintf(f, "%3ld  - ", static_cast<long>(m_iCurrentLine));
  WriteEntries(f, m_pActiveEdges);
  std::fputs("\n", f);
  std::fclose(f);
}
