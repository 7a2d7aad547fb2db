#pragma once
// The display image of an image view at one zoom level 2^L, built without
// a whole-size copy of the photo:
// - L < 0: a level of a pyramid, each reduced from the image by averaging
//   (smooth, not nearest pixels) to (width >> -L) × (height >> -L) and kept
//   until the image changes (all reduced levels together stay below a third
//   of the photo);
// - L ≥ 0: tiles of 256 × 256 image pixels exported when they become
//   visible, drawn scaled by 2^L by nearest pixels (zoomed pixels stay
//   square), with a cache of recently drawn tiles.
// GUI thread; the image must outlive the display or be dropped by SetImage.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <list>
#include <map>

class QPainter;
class VexaGmImage;

class VxViewDisplay {
 public:
  static constexpr int kTileSize = 256;
  // Bytes of tiles kept for drawing again.
  static constexpr std::uint64_t kTileCacheBytes = 48ull << 20;

  // A new image (or none): everything built is dropped.
  void SetImage(VexaGmImage* image);
  VexaGmImage* Image() const { return m_pImage; }
  // The image's pixels changed.
  void Invalidate();

  // Makes the display at level ready (the pyramid level for L < 0); false
  // when the memory for it cannot be had.
  bool Prepare(int level);
  // Draws the part device of the zoomed image (device pixels, the zoomed
  // image's top-left corner at 0, 0) with its corner at target. False when
  // a part could not be built (out of memory).
  bool Draw(QPainter& painter, int level, const QRect& device, QPoint target);

  // Bytes held by pyramid levels and cached tiles.
  std::uint64_t HeldBytes() const;

 private:
  const QImage* Level(int level);
  const QImage* Tile(int column, int row);

  VexaGmImage* m_pImage = nullptr;
  std::map<int, QImage> m_Levels;
  struct CachedTile {
    QImage image;
    std::list<std::pair<int, int>>::iterator use;
  };
  std::map<std::pair<int, int>, CachedTile> m_Tiles;
  std::list<std::pair<int, int>> m_TileUse;  // most recent first
  std::uint64_t m_TileBytes = 0;
};
