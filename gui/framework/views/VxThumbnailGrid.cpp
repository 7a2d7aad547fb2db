/*
 * Computes the layout of a thumbnail grid and collects the photos for it. The geometry follows
 * from the image edge alone: the edge fixes the cell, the cell and client width fix the columns,
 * and these place a cell by its index. The square, label and mark are then offsets from the cell's
 * origin. The photo functions share Candidates, so they agree on which photos belong to a mode and
 * in what order.
 */
#include "gui/framework/views/VxThumbnailGrid.h"

#include "compute/project/VxProject.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/images/CGmImageButton.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <algorithm>

namespace {
// The offsets below must fit into this extra space: 8 on the left leaves 8 on the right, and the
// label starts 2 pixels under the square.
constexpr int kCellExtraWidth = 16;
constexpr int kCellExtraHeight = 24;
constexpr int kSquareLeft = 8;
constexpr int kSquareTop = 4;
constexpr int kLabelGap = 6;  // from the cell's top plus S to the label
constexpr int kMarkLeft = 9;
constexpr int kMarkWidth = 3;
constexpr int kMarkActiveHeight = 6;
}  // namespace

int VxThumbnailGrid::EdgeOfSizeMode(int mode) {
  switch (mode) {
    case 1: return 192;
    case 2: return 256;
    default: return kDefaultEdge;
  }
}

QSize VxThumbnailGrid::CellSize(int edge) { return {edge + kCellExtraWidth, edge + kCellExtraHeight}; }

QPoint VxThumbnailGrid::CellOrigin(int index, int columns, int edge) {
  const QSize cell = CellSize(edge);
  // Guards the division below. With 3 columns and edge 192 a cell is 208 x 216, so index 5 lies in
  // column 2, row 1, at (416, 216).
  columns = std::max(columns, 1);
  return {(index % columns) * cell.width(), (index / columns) * cell.height()};
}

QRect VxThumbnailGrid::CellRect(int index, int columns, int edge) {
  return {CellOrigin(index, columns, edge), CellSize(edge)};
}

QRect VxThumbnailGrid::ImageSquare(QPoint origin, int edge) {
  return {origin + QPoint(kSquareLeft, kSquareTop), QSize(edge, edge)};
}

QRect VxThumbnailGrid::LabelRect(QPoint origin, int edge) {
  return {origin + QPoint(kSquareLeft, edge + kLabelGap), QSize(edge, kLabelHeight)};
}

QRect VxThumbnailGrid::ImageRect(QPoint origin, int edge, QSize thumbnail) {
  const int longer = std::max(thumbnail.width(), thumbnail.height());
  // An empty thumbnail has no scale and would divide by zero, so it gets an empty rectangle.
  if (longer <= 0) return {};
  // The longer side fills the edge, which also enlarges small images. At edge 256 a 512 x 256
  // thumbnail becomes 256 x 128 and is centred at offset (8, 68).
  const double scale = double(edge) / longer;
  const int w = int(thumbnail.width() * scale);
  const int h = int(thumbnail.height() * scale);
  return {origin.x() + edge / 2 - w / 2 + kSquareLeft, origin.y() + edge / 2 - h / 2 + kSquareTop, w, h};
}

QRect VxThumbnailGrid::OrientationMark(QPoint origin, int edge, const VxPhoto& photo) {
  int height = 0;
  // Orientation wins over the active state, so a photo with both gets the tall mark.
  if (photo.HasAOR())
    height = kLabelHeight;
  else if (photo.IsActive())
    height = kMarkActiveHeight;
  if (height == 0) return {};
  return {origin.x() + kMarkLeft, origin.y() + edge + kLabelGap, kMarkWidth, height};
}

int VxThumbnailGrid::ColumnCount(int clientWidth, int edge) {
  return std::max(clientWidth / CellSize(edge).width(), 1);
}

QSize VxThumbnailGrid::TotalSize(int count, QSize client, int edge) {
  if (count <= 0) return client;
  const int columns = ColumnCount(client.width(), edge);
  // Rounds up for a part-filled last row: 10 photos at edge 192 in a width of 700 make 3 columns,
  // 4 rows and a height of 864.
  const int rows = count / columns + (count % columns != 0 ? 1 : 0);
  return {client.width(), rows * CellSize(edge).height()};
}

int VxThumbnailGrid::WheelStep(int edge, bool control) {
  const int step = edge / 4;
  return control ? 2 * step : step;
}

// The rectified mode wins and ignores panorama. Otherwise the photo list is split by IsPanoImage,
// and the project's own panoramas come first when single images are not asked for. The pointers
// refer to the project's elements, not to copies.
std::vector<VxPhoto*> VxThumbnailGrid::Candidates(VxProject* project, bool rectified, bool panorama) {
  std::vector<VxPhoto*> photos;
  if (!project) return photos;
  if (rectified) {
    for (VxOrthoPhoto* ortho = project->FirstOrthoPhoto(); ortho; ortho = static_cast<VxOrthoPhoto*>(ortho->Next()))
      photos.push_back(ortho);
    return photos;
  }
  if (!panorama)
    for (VxZarerUruzPano* pano = project->FirstZoriPano(); pano; pano = pano->Next()) photos.push_back(pano);
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next())
    if (VxZoriPanoInfo(photo).IsPanoImage() == panorama) photos.push_back(photo);
  return photos;
}

std::vector<VxPhoto*> VxThumbnailGrid::DrawnPhotos(VxProject* project, bool rectified, bool panorama) {
  std::vector<VxPhoto*> photos = Candidates(project, rectified, panorama);
  std::erase_if(photos, [](const VxPhoto* photo) { return VxValidThumbnailImage(photo) == nullptr; });
  return photos;
}

// Tests for a thumbnail attribute, not for a valid image as DrawnPhotos does, so the two counts
// can differ.
int VxThumbnailGrid::CountWithThumbnail(VxProject* project, bool rectified, bool panorama) {
  int count = 0;
  for (const VxPhoto* photo : Candidates(project, rectified, panorama))
    count += VxAttributeThumbnail::Find(photo) != nullptr;
  return count;
}
