#pragma once
// VxItemDisplay: how the coordinate painter shows one kind of object
// (points, second points, vectors, camera stations, planes, panorama
// stations). A plain value, copied as a whole.

struct VxItemDisplay {
  // The kind is drawn.
  int m_Show = 1;
  // Camera stations: only the selected photos.
  int m_OnlySelected = 0;
  // Not read by the painter.
  int m_Spare = 0;
  // Every object gets its label, not only the selected ones.
  int m_Number = 0;
  // Edge or size of the marker shapes, in object units.
  double m_Size = 1.0;
  // Size in pixels of points drawn as GL points (1 to 4).
  double m_Width = 1.0;
  // Points: 0 normal colours, 1 their own (true) colours, 2 false colours.
  int m_ColorMode = 0;
};
