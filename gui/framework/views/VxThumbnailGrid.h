#pragma once
// The geometry and the contents of the thumbnail grid, apart from the view.
//
// A cell is S + 16 pixels wide and S + 24 high (S: the thumbnail edge of
// the size mode); cell k lies at column k mod columns and row k div
// columns. Inside a cell at (x, y): the image square of edge S at
// (x + 8, y + 4), the label of S × 13 pixels at (x + 8, y + S + 6), the
// orientation mark at its left end.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class VxPhoto;
class VxProject;

struct VxThumbnailGrid {
  static constexpr int kDefaultEdge = 128;
  static constexpr int kLabelHeight = 13;

  // 128, 192 or 256 for the size modes 0, 1, 2; 128 for any other mode.
  static int EdgeOfSizeMode(int mode);
  static QSize CellSize(int edge);
  // The top-left corner of cell index.
  static QPoint CellOrigin(int index, int columns, int edge);
  static QRect CellRect(int index, int columns, int edge);
  static QRect ImageSquare(QPoint origin, int edge);
  static QRect LabelRect(QPoint origin, int edge);
  // A thumbnail of that pixel size scaled to fit the square and centred in
  // it (integer halves).
  static QRect ImageRect(QPoint origin, int edge, QSize thumbnail);
  // The green mark: the label's full height for an oriented photo, half of
  // it for an active photo that is not oriented, empty otherwise.
  static QRect OrientationMark(QPoint origin, int edge, const VxPhoto& photo);
  // Cells per row; at least 1.
  static int ColumnCount(int clientWidth, int edge);
  // The scroll extent of count cells: the client width by the rows' height;
  // the client size without cells.
  static QSize TotalSize(int count, QSize client, int edge);
  // The scroll step of one wheel notch: a quarter of the edge, twice that
  // with Ctrl.
  static int WheelStep(int edge, bool control);

  // The photos the grid may show, in drawing order: the rectified photos in
  // rectified mode; else the panoramas (not in panorama mode), then the
  // photos that are panorama single images in panorama mode, the others
  // otherwise.
  static std::vector<VxPhoto*> Candidates(VxProject* project, bool rectified, bool panorama);
  // The candidates that take a cell: those with a valid thumbnail image.
  static std::vector<VxPhoto*> DrawnPhotos(VxProject* project, bool rectified, bool panorama);
  // The candidates that have a thumbnail attribute (loaded or not).
  static int CountWithThumbnail(VxProject* project, bool rectified, bool panorama);
};
