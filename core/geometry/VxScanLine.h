#pragma once
// Scan-line polygon fill: walks a closed polygon line by line along y and
// reports, for every scan line, the x spans inside the polygon through the
// virtual Callback_Line. Derived classes do the actual filling.
//
// Line i lies at yMin + i·dY, for i = 0 … n. The edge table holds every edge
// in the bucket of the line where it begins; the active list holds the edges
// that cross the current line, sorted by x, and steps their x by a fixed
// amount per line. Spans are widened by half a unit on both sides
// (left − 0.5, right + 0.5), so that one scan line per pixel row covers the
// pixels the outline touches.
//
// Horizontal edges take no part: every edge whose ends have the same y is
// left out of the table. A vertex the outline passes through without turning
// is counted once; to decide that, a vertex is compared with the nearest
// vertices before and after it whose y differs (horizontal runs are looked
// past). An edge that begins below line 0 starts at line 0 with its x
// advanced to that line.
//
// A scan line owns its edge table and cannot be copied. The polygon stays the
// caller's.

#include "core/geometry/VxPolygon.h"
#include "core/geometry/VxVector2d.h"

#include <vector>

// One edge of the table. Lists of entries are singly linked and kept sorted
// ascending by dXmin; the list operations are called on the head and return
// the new head.
class EdgeTableEntry {
 public:
  int iYmax;     // index of the last scan line the edge reaches
  double dXmin;  // x on the current line (the start x while in its bucket)
  double d1m;    // change of x from one line to the next
  EdgeTableEntry* next;

  EdgeTableEntry() { init(); }
  void init() {
    iYmax = 0;
    dXmin = 0.0;
    d1m = 0.0;
    next = nullptr;
  }
  EdgeTableEntry(const EdgeTableEntry&) = default;
  // Copies all four members, next included.
  EdgeTableEntry& operator=(const EdgeTableEntry&) = default;

 protected:
  friend class VxScanLine;

  // Inserts entry before the first entry whose dXmin is greater than its own,
  // else at the end. Called on a non-empty list.
  EdgeTableEntry* Insert(EdgeTableEntry* entry);
  // Appends the other list at the end, then sorts.
  EdgeTableEntry* InsertList(EdgeTableEntry* list);
  // Insertion pass: an entry followed by a smaller one has that one taken out
  // and put back with Insert. A single walk when the order is unchanged.
  EdgeTableEntry* Sort();
  // Adds d1m to dXmin of every entry, then sorts.
  EdgeTableEntry* AddToAll_1m();
  // Removes and frees every entry whose iYmax equals iY.
  static EdgeTableEntry* DeleteAll(EdgeTableEntry* list, int iY);
  // True when this dXmin is greater than the other's.
  bool ShouldInsert(const EdgeTableEntry* other) const { return dXmin > other->dXmin; }
};

class VxScanLine {
 public:
  // Parameters (polygon, n, dY, yMin, yMax) are set by a derived class before
  // it calls CreateEdgeTable.
  VxScanLine();
  // Stores polygon, yMin and yMax; n = the given value, or 1 for 0;
  // dY = (yMax − yMin) / n; then builds the edge table.
  VxScanLine(VxPolygon* polygon, int n, double yMin, double yMax);
  VxScanLine(const VxScanLine&) = delete;
  VxScanLine& operator=(const VxScanLine&) = delete;
  // Frees the table and every entry still in a bucket or in the active list.
  virtual ~VxScanLine();

  // Normal clipping (the default): spans are the polygon's inside. Off: one
  // span per line over the polygon's whole x extent.
  void SetNormalClippingMode(bool normal) { m_bNormalClippingMode = normal; }

  // Clipping mode on, no edge table, empty active list (frees what exists).
  void init();

  // Runs the scan, calling Callback_Line once per span; consumes the table.
  // False when the table holds no edge at all.
  virtual bool Process();

  // Called once per span. During the call m_iCurrentLine holds the line
  // index − 1 (so the first call reports −1 when it is on line 0), while
  // m_dCurrentY holds the y of the line itself; the span is
  // m_dSpanLeft … m_dSpanRight. The return value is ignored.
  virtual bool Callback_Line() { return true; }

  // Debug listings into the diagnostics folder: "EdgeTableEntriesLog_<k>.txt"
  // (k counts the calls in this process) with "aetprnt.log", and
  // "ActiveEdgeTableLog.txt" (appended per line). They write only while
  // switched on; Process and CreateEdgeTable then call them on their own.
  void PrintEdgeTable() const;
  void PrintActiveEdgeTable() const;
  static void SetDebugListings(bool on);
  static bool DebugListings();

 protected:
  // Builds the edge table from X and Y of the polygon's points (see below).
  // False when there is no polygon or it has no points.
  bool CreateEdgeTable();

  // Builds the edge table from the vertices in order (the last connects to
  // the first). False when there is no vertex, or when n or dY cannot
  // describe a scan (n < 0, dY not positive and finite); the table stays
  // empty then.
  bool CreateEdgeTable(const std::vector<VxPoint2d>& vertices);

  // Sorted insert of the entry into bucket index when iYmax ≥ index and
  // 0 ≤ index ≤ n; otherwise the entry is freed.
  void ToEdgeTable(EdgeTableEntry* entry, int index);

  // Repairs an active list of exactly three entries: the first goes when its
  // iYmax is 0; else the second goes when its iYmax is 0 or the third's is not
  // 0 (the third takes the larger iYmax of the two); else the third goes.
  void FixActitveEdgeTable();

  void FreeEdgeTable();

  VxPolygon* m_pPolygon;                     // not owned
  int m_iNumLines;                           // n: lines 0 … n
  double m_dDeltaY;                          // dY
  double m_dYMin;                            // y of line 0
  double m_dYMax;                            // y of line n
  std::vector<EdgeTableEntry*> m_EdgeTable;  // n + 2 buckets once built
  EdgeTableEntry* m_pActiveEdges;
  bool m_bNormalClippingMode;
  double m_dPolyXMin;  // smallest polygon x
  double m_dPolyXMax;  // largest polygon x
  int m_iCurrentLine;
  double m_dCurrentY;
  double m_dSpanLeft;
  double m_dSpanRight;
};

// Self test: fills its own polygon (mode 0) with the points of the list and
// scans it with one line per unit of y, from the smallest to the largest Y
// (both truncated to integers, the largest starting from 0). Every span goes
// to the debug channel and is counted.
class VxSelftestScanline : public VxScanLine {
 public:
  explicit VxSelftestScanline(const VxPointList& points);
  bool Callback_Line() override;
  int GetCallCount() const { return m_iCalls; }

 private:
  VxPolygon m_Polygon;
  int m_iCalls = 0;
};

// Runs the self test on a quadrilateral in both orientations and reports on
// the debug channel.
void SelftestVxScanLine();
