/*
 * Draws an image at zoom levels that are powers of two. Negative levels use a reduced bitmap of
 * the whole image, kept per level; the others use tiles cut from the image on demand and enlarged
 * while painting. The tile map, the use list (latest first) and the byte total describe the same
 * tiles and must change together. Both caches hold copies of pixels, so Invalidate has to follow
 * any change of the image's content.
 */
#include "gui/images/VxViewDisplay.h"

#include "gui/images/VxImageDisplay.h"
#include "imaging/VexaGmImage.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

// The image reduced to exactly width × height by averaging the image
// pixels that fall on each display pixel (smooth: fine lines and noise do
// not flicker or vanish as with nearest pixels), as an opaque bitmap; null
// when it cannot be had.
QImage ReducedBitmap(VexaGmImage& image, int width, int height) {
  try {
    VexaGmImage reduced(image);
    Magick::Geometry size(width, height);
    // Makes the size exact instead of keeping proportions, since halving with rounding can alter
    // the ratio slightly.
    size.aspect(true);
    reduced.scale(size);
    return VxImageDisplay::RegionImage(reduced, QRect(0, 0, width, height));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void VxViewDisplay::SetImage(VexaGmImage* image) {
  m_pImage = image;
  Invalidate();
}

void VxViewDisplay::Invalidate() {
  m_Levels.clear();
  m_Tiles.clear();
  m_TileUse.clear();
  m_TileBytes = 0;
}

// Builds the reduced bitmap of a negative level ahead of drawing. For other levels it only checks
// the image; their tiles are fetched in Draw.
bool VxViewDisplay::Prepare(int level) {
  if (!m_pImage || !m_pImage->isValid()) return false;
  return level >= 0 || Level(level) != nullptr;
}

const QImage* VxViewDisplay::Level(int level) {
  if (auto it = m_Levels.find(level); it != m_Levels.end()) return &it->second;
  // Level -2 shifts by 2, so 4000 pixels become 1000. The level must be negative here.
  const int width = m_pImage->Width() >> -level;
  const int height = m_pImage->Height() >> -level;
  // An image 3 pixels wide has width 0 at level -2. The empty bitmap stored for it is returned as
  // a valid pointer, so Draw counts this as done and not as a failure.
  if (width <= 0 || height <= 0) return &m_Levels[level];  // nothing to show
  QImage bitmap = ReducedBitmap(*m_pImage, width, height);
  // A failed reduction is not stored, so the next call tries again.
  if (bitmap.isNull()) return nullptr;
  return &(m_Levels[level] = std::move(bitmap));
}

const QImage* VxViewDisplay::Tile(int column, int row) {
  const std::pair key(column, row);
  if (auto it = m_Tiles.find(key); it != m_Tiles.end()) {
    // Moves the entry to the front without invalidating the iterator stored with the tile.
    m_TileUse.splice(m_TileUse.begin(), m_TileUse, it->second.use);
    return &it->second.image;
  }
  QImage tile =
      VxImageDisplay::RegionImage(*m_pImage, QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize));
  if (tile.isNull()) return nullptr;
  const std::uint64_t bytes = tile.sizeInBytes();
  // Drops the longest unused tiles until the new one fits; a tile above the limit by itself
  // empties the cache and is still kept. A pointer from an earlier call may therefore be gone,
  // which is why Draw finishes with each tile before fetching the next.
  while (!m_TileUse.empty() && m_TileBytes + bytes > kTileCacheBytes) {
    auto old = m_Tiles.find(m_TileUse.back());
    m_TileBytes -= old->second.image.sizeInBytes();
    m_Tiles.erase(old);
    m_TileUse.pop_back();
  }
  m_TileUse.push_front(key);
  m_TileBytes += bytes;
  CachedTile& cached = m_Tiles[key];
  cached.image = std::move(tile);
  cached.use = m_TileUse.begin();
  return &cached.image;
}

// Returns false only when a bitmap or tile could not be had; having nothing to draw counts as
// complete.
bool VxViewDisplay::Draw(QPainter& painter, int level, const QRect& device, QPoint target) {
  if (!m_pImage || !m_pImage->isValid() || device.isEmpty()) return true;
  if (level < 0) {
    const QImage* bitmap = Level(level);
    if (!bitmap) return false;
    const QRect part = device.intersected(bitmap->rect());
    if (!part.isEmpty()) painter.drawImage(target + (part.topLeft() - device.topLeft()), *bitmap, part);
    return true;
  }
  // Tiles in image pixels that meet the device part.
  const int scale = 1 << level;
  const int tileDevice = kTileSize * scale;
  const QRect zoomed(0, 0, m_pImage->Width() * scale, m_pImage->Height() * scale);
  const QRect part = device.intersected(zoomed);
  if (part.isEmpty()) return true;
  const QPoint shift = target - device.topLeft();
  bool complete = true;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // QRect's bottom and right are the last pixels inside, so the loops include them.
  for (int row = part.top() / tileDevice; row <= part.bottom() / tileDevice; ++row) {
    for (int column = part.left() / tileDevice; column <= part.right() / tileDevice; ++column) {
      const QImage* tile = Tile(column, row);
      if (!tile) {
        complete = false;
        continue;
      }
      const QRect tileRect(column * tileDevice, row * tileDevice, tile->width() * scale, tile->height() * scale);
      // Only the visible part of the tile, in whole image pixels.
      const QRect visible = tileRect.intersected(part);
      // Widens the visible part to whole image pixels. At scale 4, device columns 5 to 14 of a
      // tile become image pixels 1 to 3, drawn over 4 to 15, so painting can reach up to scale - 1
      // pixels past the part on each side.
      const QRect source((visible.left() - tileRect.left()) / scale, (visible.top() - tileRect.top()) / scale,
                         (visible.right() - tileRect.left()) / scale - (visible.left() - tileRect.left()) / scale + 1,
                         (visible.bottom() - tileRect.top()) / scale - (visible.top() - tileRect.top()) / scale + 1);
      const QRect dest(tileRect.left() + source.left() * scale + shift.x(),
                       tileRect.top() + source.top() * scale + shift.y(), source.width() * scale,
                       source.height() * scale);
      if (scale == 1)
        painter.drawImage(dest.topLeft(), *tile, source);
      else
        painter.drawImage(dest, tile->copy(source).scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
  }
  painter.restore();
  return complete;
}

// Counts the cached tiles and reduced bitmaps, not the image itself.
std::uint64_t VxViewDisplay::HeldBytes() const {
  std::uint64_t bytes = m_TileBytes;
  for (const auto& [level, bitmap] : m_Levels) bytes += bitmap.sizeInBytes();
  return bytes;
}
