#pragma once
// The column layout of a table of points (or of another record): a list of
// column codes in column order, and per column a pair of units, the one in
// which the column's values are stored and the one in which they are shown.
//
// A layout is given as a zero-terminated array of codes; the table keeps the
// codes without the terminating 0. Copies and assignments take the other
// table's columns only: every column of the copy gets the unit pair (0, 0).

#include "core/base/TVxArray.h"
#include "core/base/VxUnits.h"

// Stored and displayed unit of one column.
struct VxUnitPair {
  eVxUnit stored = VxUnitNone;
  eVxUnit display = VxUnitNone;

  bool operator==(const VxUnitPair& b) const { return stored == b.stored && display == b.display; }
  bool operator<(const VxUnitPair& b) const { return stored < b.stored || (stored == b.stored && display < b.display); }
};

template <class T>
class TVxFormatTable {
 public:
  TVxFormatTable() : m_Columns(16), m_Units(16) {}
  // The codes up to the first 0; null or a leading 0 gives no columns.
  explicit TVxFormatTable(const T* codes) : TVxFormatTable() { SetTable(codes); }
  TVxFormatTable(const TVxFormatTable& other) : TVxFormatTable() { SetTable(other); }
  TVxFormatTable& operator=(const TVxFormatTable& other) {
    SetTable(other);
    return *this;
  }
  TVxFormatTable& operator=(const T* codes) {
    SetTable(codes);
    return *this;
  }
  virtual ~TVxFormatTable() = default;

  // Replaces the columns by the codes up to the first 0, each with the unit
  // pair (0, 0).
  void SetTable(const T* codes) {
    DelTable();
    if (!codes) return;
    for (const T* c = codes; static_cast<int>(*c) != 0; ++c) {
      m_Columns.Add(*c);
      m_Units.Add(VxUnitPair());
    }
  }
  // Takes over the other table's columns, each with the unit pair (0, 0).
  void SetTable(const TVxFormatTable& other) {
    if (this == &other) {
      for (int i = 0; i < m_Units.Size(); ++i) m_Units[i] = VxUnitPair();
      return;
    }
    DelTable();
    for (int i = 0; i < other.Size(); ++i) {
      m_Columns.Add(other.m_Columns[i]);
      m_Units.Add(VxUnitPair());
    }
  }
  // Removes all columns and unit pairs.
  void DelTable() {
    while (m_Columns.Size() > 0) m_Columns.Remove(m_Columns.Size() - 1);
    while (m_Units.Size() > 0) m_Units.Remove(m_Units.Size() - 1);
  }

  // The code of column i; 0 outside 0 ... Size() - 1.
  T operator[](int i) const { return i >= 0 && i < m_Columns.Size() ? m_Columns[i] : T(0); }
  int Size() const { return m_Columns.Size(); }
  // Index of the first column with that code; -1 when there is none.
  int HasEntry(T code) const { return m_Columns.Search(code, 0); }

  // Sets the display unit of column i; nothing when i is out of range.
  void SetUnit(int i, eVxUnit display) {
    if (i >= 0 && i < m_Units.Size()) m_Units[i].display = display;
  }
  // Sets both units of the first column with that code; its index, or -1
  // (nothing changed) when the code is absent.
  int SetUnit(T code, eVxUnit stored, eVxUnit display) {
    const int i = HasEntry(code);
    if (i >= 0 && i < m_Units.Size()) {
      m_Units[i].stored = stored;
      m_Units[i].display = display;
    }
    return i;
  }
  // The display unit of column i, or of the first column with the code;
  // 0 when out of range or absent.
  eVxUnit GetUnit(int i) const { return i >= 0 && i < m_Units.Size() ? m_Units[i].display : VxUnitNone; }
  eVxUnit GetUnit(T code) const { return GetUnit(HasEntry(code)); }
  // Both units of column i; (0, 0) when out of range.
  VxUnitPair GetUnitPair(int i) const { return i >= 0 && i < m_Units.Size() ? m_Units[i] : VxUnitPair(); }
  // v converted from the column's stored unit to its display unit; v
  // unchanged when the column does not exist.
  double GetDisplayValue(int i, double v) const {
    if (i >= 0 && i < m_Units.Size()) ConvertUnit(&v, m_Units[i].stored, m_Units[i].display);
    return v;
  }
  double GetDisplayValue(T code, double v) const { return GetDisplayValue(HasEntry(code), v); }
  // Appends one unit pair at the end of the pairs.
  void AddUnitEntry(eVxUnit stored, eVxUnit display) { m_Units.Add(VxUnitPair{stored, display}); }

 private:
  TVxArray<T> m_Columns;
  TVxArray<VxUnitPair> m_Units;
};
