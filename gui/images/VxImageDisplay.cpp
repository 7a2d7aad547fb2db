/*
 * Converts image pixels to an opaque QImage for painting and the clipboard. RegionImage does the
 * conversion: it clips, checks the memory budget, exports the pixels and blends transparent ones
 * with the checkerboard. CreateDIB runs it over the whole image and stores the result in the
 * image's display cache, which the unscaled Draw reuses. The fitted Draw and CopyToClipBoard
 * convert afresh and leave that cache alone.
 */
#include "gui/images/VxImageDisplay.h"

#include "mfcutil/helpers/CClipboard.h"

#include <QPainter>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

class VxDisplayBitmap : public VxImageDisplayCache {
 public:
  explicit VxDisplayBitmap(QImage bitmap) : m_Bitmap(std::move(bitmap)) {}
  const QImage& Bitmap() const { return m_Bitmap; }

 private:
  QImage m_Bitmap;
};

// Null when the image has no cache or one of another type; the pointer is valid only as long as
// the image keeps this cache.
const QImage* CachedBitmap(const VexaGmImage& image) {
  const auto* cache = dynamic_cast<const VxDisplayBitmap*>(image.GetDisplayCache());
  return cache != nullptr ? &cache->Bitmap() : nullptr;
}

void ReportNoMemory(VexaGmImage& image, int width, int height) {
  image.ReportError("VexaGmImage::CreateDIB: Windows failed to allocate bitmap of size %dx%d! %s", height, width,
                    std::strerror(ENOMEM));
}

// Adding 127, half the divisor, rounds to the nearest value: over 200, under 100 and alpha 128
// give 38427 / 255 = 150.
int Blend(int over, int under, int alpha) { return (over * alpha + under * (255 - alpha) + 127) / 255; }

// Lays the pixels over the checkerboard, whose tiles start at the image's
// origin; origin is the bitmap's corner in the image.
void LayOverCheckerboard(QImage& bitmap, const QPoint& origin) {
  const QImage& tile = VxImageDisplay::CheckerboardTile();
  const int tw = tile.width(), th = tile.height();
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    // Adding the origin before the modulo keeps the pattern fixed to the image, so separately
    // converted regions join without a seam. It relies on origin not being negative, which the
    // clipping in RegionImage ensures.
    const auto* under = reinterpret_cast<const QRgb*>(tile.constScanLine((origin.y() + y) % th));
    for (int x = 0; x < bitmap.width(); ++x) {
      const QRgb p = row[x];
      const int a = qAlpha(p);
      if (a == 255) continue;
      const QRgb c = under[(origin.x() + x) % tw];
      row[x] = qRgb(Blend(qRed(p), qRed(c), a), Blend(qGreen(p), qGreen(c), a), Blend(qBlue(p), qBlue(c), a));
    }
  }
}

// A pattern that throws while loading or cannot be exported ends in the drawn substitute, so
// callers get a tile with a usable size for their modulo.
QImage LoadCheckerboard() {
  try {
    VexaGmImage pattern(std::string(GetBuiltInImageName(CHECKERBOARD)));
    QImage tile(pattern.Width(), pattern.Height(), QImage::Format_ARGB32);
    if (!tile.isNull() && pattern.ExportPixels(tile.bits(), "BGRA")) return tile;
  } catch (const std::exception&) {}
  // Without the library's pattern: two greys in squares of 8 pixels.
  QImage tile(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      tile.setPixel(x, y, ((x / 8 + y / 8) % 2) != 0 ? qRgb(153, 153, 153) : qRgb(102, 102, 102));
  return tile;
}

}  // namespace

const QImage& VxImageDisplay::CheckerboardTile() {
  static const QImage tile = LoadCheckerboard();
  return tile;
}

QImage VxImageDisplay::RegionImage(VexaGmImage& image, const QRect& region) {
  if (!image.isValid()) return {};
  const QRect part = region.normalized().intersected(QRect(0, 0, image.Width(), image.Height()));
  if (part.isEmpty()) return {};
  // Computed in 64 bits because 50000 x 50000 pixels already need 10,000,000,000 bytes, too many
  // for a 32-bit int. The check comes before the allocation, so an oversized region never claims
  // the memory.
  const std::uint64_t bytes = std::uint64_t(part.width()) * std::uint64_t(part.height()) * 4;
  if (bytes > VexaGmImage::GetMemoryBudget()) {
    ReportNoMemory(image, part.width(), part.height());
    return {};
  }
  QImage bitmap(part.size(), QImage::Format_ARGB32);
  // The export receives one start pointer and no row stride, so the rows must follow each other
  // without padding.
  if (bitmap.isNull() || bitmap.bytesPerLine() != part.width() * 4) {
    ReportNoMemory(image, part.width(), part.height());
    return {};
  }
  // ARGB32 keeps each pixel as the bytes blue, green, red, alpha in memory.
  if (!image.ExportPixels(bitmap.bits(), "BGRA", part.x(), part.y(), part.width(), part.height())) return {};
  // Blending changes only this copy and makes its pixels opaque.
  if (image.matte()) LayOverCheckerboard(bitmap, part.topLeft());
  return bitmap;
}

const QImage* VxImageDisplay::CreateDIB(VexaGmImage& image) {
  // Dropping the old bitmap first avoids holding two at once, and after a failure no outdated one
  // remains.
  image.DeleteOffscreenDC();
  if (!image.isValid()) return nullptr;
  QImage bitmap = RegionImage(image, QRect(0, 0, image.Width(), image.Height()));
  if (bitmap.isNull()) return nullptr;
  auto cache = std::make_unique<VxDisplayBitmap>(std::move(bitmap));
  // Taken before the move; it stays valid because the bitmap sits inside the heap object whose
  // ownership passes to the image.
  const QImage* result = &cache->Bitmap();
  image.SetDisplayCache(std::move(cache));
  return result;
}

const QImage* VxImageDisplay::GetOrCreateDIB(VexaGmImage& image) {
  if (const QImage* bitmap = CachedBitmap(image)) return bitmap;
  return CreateDIB(image);
}

bool VxImageDisplay::IsValidDIB(const VexaGmImage& image) { return CachedBitmap(image) != nullptr; }

void VxImageDisplay::Draw(VexaGmImage& image, QPainter* painter, int x, int y) {
  if (painter == nullptr || !image.isValid()) return;
  if (const QImage* bitmap = GetOrCreateDIB(image)) painter->drawImage(x, y, *bitmap);
  // From here on, pointers obtained earlier from GetOrCreateDIB are invalid if the flag is set.
  if (image.GetDeleteOffscreenDC()) image.DeleteOffscreenDC();
}

void VxImageDisplay::Draw(VexaGmImage& image, QPainter* painter, const QRect& rect, bool center, bool smooth) {
  if (painter == nullptr || !image.isValid()) return;
  if (image.Width() == rect.width() && image.Height() == rect.height()) {
    Draw(image, painter, rect.left(), rect.top());
    return;
  }
  // Resizing works on a copy, so the caller's image keeps its pixels and size.
  VexaGmImage fitted(image);
  if (!fitted.Resize(rect.width(), rect.height(), smooth)) return;
  int x = rect.left(), y = rect.top();
  if (center) {
    // The fitted copy can be narrower than rect because the aspect ratio is kept: 150 in a width
    // of 200 moves x by 25.
    x += int((rect.width() - fitted.Width()) * 0.5);
    y += int((rect.height() - fitted.Height()) * 0.5);
  }
  const QImage bitmap = RegionImage(fitted, QRect(0, 0, fitted.Width(), fitted.Height()));
  if (!bitmap.isNull()) painter->drawImage(x, y, bitmap);
}

void VxImageDisplay::MoveBitmap(VexaGmImage& from, VexaGmImage& to) { to.SetDisplayCache(from.TakeDisplayCache()); }

bool VxImageDisplay::CopyToClipBoard(VexaGmImage& image, const QRect* region) {
  const QRect part = region != nullptr ? *region : QRect(0, 0, image.Width(), image.Height());
  const QImage bitmap = RegionImage(image, part);
  return !bitmap.isNull() && CClipboard::SetBitmap(bitmap) != 0;
}
