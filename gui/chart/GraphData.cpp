/*
 * Keeps a graph's points together with their smallest and largest x and y, holds the display
 * properties of graph and axis, and turns axis values into text. Adding a point first widens the
 * bounds and then stores the point, at its place by x if the series is sorted. Widening is cheap,
 * but shrinking the bounds takes a pass over the points, which callers request with exact.
 */
#include "gui/chart/GraphData.h"

#include <algorithm>
#include <cstdio>

// Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits above the
// lowest 24 are dropped.
QColor VxColorFromRef(unsigned long colorRef) {
  return QColor(static_cast<int>(colorRef & 0xff), static_cast<int>((colorRef >> 8) & 0xff),
                static_cast<int>((colorRef >> 16) & 0xff));
}

// Point series.

void GraphPointSeries::Widen(double x, double y) {
  // Has to run before the point is stored: only an empty series shows that the zeros in the bounds
  // are no real values and must be replaced.
  if (m_Points.empty()) {
    m_MinX = m_MaxX = x;
    m_MinY = m_MaxY = y;
    return;
  }
  m_MinX = std::min(m_MinX, x);
  m_MaxX = std::max(m_MaxX, x);
  m_MinY = std::min(m_MinY, y);
  m_MaxY = std::max(m_MaxY, y);
}

int GraphPointSeries::Add(double x, double y, bool exact) {
  Widen(x, y);
  const QPointF point(x, y);
  if (!m_Sorted || m_Points.empty()) {
    m_Points.push_back(point);
    return GetCount() - 1;
  }
  if (x < m_Points.front().x()) {
    m_Points.insert(m_Points.begin(), point);
    return 0;
  }
  if (x > m_Points.back().x()) {
    m_Points.push_back(point);
    return GetCount() - 1;
  }
  // Here x lies between the first and the last point, so the search stops at a stored point and
  // the iterator can be read.
  auto it = std::lower_bound(m_Points.begin(), m_Points.end(), x,
                             [](const QPointF& p, double value) { return p.x() < value; });
  const int index = static_cast<int>(it - m_Points.begin());
  // With 1, 2, 3 a new 2 replaces the old one at index 1; if equal x are kept, it goes in front of
  // the old one, also at index 1.
  if (it->x() == x && !m_KeepEqual) {
    *it = point;
    if (exact) RecalcBounds();
    return index;
  }
  m_Points.insert(it, point);
  return index;
}

int GraphPointSeries::InsertAt(int index, double x, double y, bool exact) {
  if (index < 0 || index > GetCount()) return -1;
  if (index == GetCount() || m_Sorted) return Add(x, y, exact);
  m_Points.insert(m_Points.begin() + index, QPointF(x, y));
  if (exact) RecalcBounds();
  return index;
}

int GraphPointSeries::SetAt(int index, double x, double y, bool exact) {
  if (index < 0 || index >= GetCount()) return -1;
  // Removing first lets a sorted series find the new place. If equal x are not kept, a point
  // already at the new x is overwritten: moving the first of 1, 2, 3 to 3 leaves two points and
  // returns 1.
  m_Points.erase(m_Points.begin() + index);
  int result;
  if (m_Sorted) {
    result = Add(x, y, exact);
  } else if (index == GetCount()) {
    m_Points.push_back(QPointF(x, y));
    result = index;
  } else {
    m_Points.insert(m_Points.begin() + index, QPointF(x, y));
    result = index;
  }
  // The replaced point may have held a bound.
  if (exact) RecalcBounds();
  return result;
}

void GraphPointSeries::RemoveAt(int index, bool exact) {
  if (index < 0 || index >= GetCount()) return;
  m_Points.erase(m_Points.begin() + index);
  if (exact) RecalcBounds();
}

void GraphPointSeries::Clear() {
  m_Points.clear();
  m_MaxX = m_MaxY = m_MinX = m_MinY = 0.0;
}

void GraphPointSeries::RecalcBounds() {
  if (m_Points.empty()) {
    m_MaxX = m_MaxY = m_MinX = m_MinY = 0.0;
    return;
  }
  m_MinX = m_MaxX = m_Points.front().x();
  m_MinY = m_MaxY = m_Points.front().y();
  for (size_t i = 1; i < m_Points.size(); ++i) {
    const QPointF& p = m_Points[i];
    if (p.x() < m_MinX)
      m_MinX = p.x();
    else if (p.x() > m_MaxX)
      m_MaxX = p.x();
    if (p.y() < m_MinY)
      m_MinY = p.y();
    else if (p.y() > m_MaxY)
      m_MaxY = p.y();
  }
}

// Graph.

CGraphProps::CGraphProps(const QColor& colour, const QString& title, bool sorted, bool keepEqual)
    : m_Series(sorted, keepEqual), m_Colour(colour), m_Title(title) {}

// The sorting and equal-x rules are not taken over: the copy's series is unsorted.
CGraphProps::CGraphProps(const CGraphProps& other) : m_Series(false, false) { CopyFrom(other); }

void CGraphProps::CopyFrom(const CGraphProps& other) {
  m_OwnTools = other.m_OwnTools;
  SetColor(other.m_Colour);
  m_Title = other.m_Title;
  m_Visible = other.m_Visible;
  m_Index = other.m_Index;
}

void CGraphProps::SetColor(const QColor& colour) { m_Colour = colour; }

// Axis.

void CAxisProps::Set(const QString& title, const QString& unit, int precision) {
  m_Title = title;
  m_Unit = unit;
  m_Precision = precision;
}

QString CAxisProps::Format(double value, int kind) const {
  // The number is formatted alone: a "%" in title or unit stays text.
  char buffer[512];
  // The largest double has 309 digits before the point; with 99 decimals, point and sign that
  // makes 410 characters, which fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(m_Precision, 0, 99), value);
  const QString number = QString::fromLatin1(buffer);
  switch (kind) {
    case 0: return number;
    case 1: return number + QLatin1Char(' ') + m_Unit;
    case 2: return m_Title + QStringLiteral(": ") + number + QLatin1Char(' ') + m_Unit;
    default: return QString();
  }
}
