/*
 * Prepares characters with Qt for later drawing. For bitmap letters GlRasteriseGlyph paints the
 * character into an image, finds the box of its ink and packs that box into bits, bottom row
 * first. For outline letters GlOutlineGlyph reads the path at a large pixel size, turns y upwards,
 * flattens the curves and scales the points to an em of 1. The remaining functions choose family
 * and size, measure outline text and give a contour's signed area.
 */
#include "opengl/COpenGlGlyphs.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kScreenDpi = 96.0;
// Outlines are read at this size and scaled down to an em of 1, so that
// Qt's flattening (within a fraction of a pixel) follows the curves closely.
constexpr int kOutlinePixelSize = 1024;
// Room around the measured box of a character, for glyphs that reach
// beyond it (italic overhangs).
constexpr int kRasterMargin = 4;

bool SameFace(const char* face, const char* name) {
  return QString::fromUtf8(face).trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Flattens the cubic p0..p3 into out (p0 is there already) until every
// control point lies within tolerance of its chord.
void FlattenCubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double tolerance,
                  int depth, std::vector<QPointF>& out) {
  const QPointF chord = p3 - p0;
  const double length = std::hypot(chord.x(), chord.y());
  // The distance from the line through the chord, by the cross product. When the curve ends where
  // it starts there is no such line, and the distance from that point is taken instead.
  auto distance = [&](const QPointF& p) {
    const QPointF d = p - p0;
    if (length <= 0.0) return std::hypot(d.x(), d.y());
    return std::abs(d.x() * chord.y() - d.y() * chord.x()) / length;
  };
  // The curve stays within the hull of its control points, so their distance bounds its own. The
  // depth limit ends the recursion at 65536 pieces at most, even for a tolerance that cannot be
  // met.
  if (depth >= 16 || std::max(distance(p1), distance(p2)) <= tolerance) {
    out.push_back(p3);
    return;
  }
  // Halves the curve by repeated midpoints. For (0,0), (0,4), (4,4), (4,0) the second row is (1,3)
  // and (3,3), and mid is (2,3), a point on the curve. The first half is flattened first, which
  // keeps the points in order.
  const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
  const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
  const QPointF mid = (p012 + p123) / 2;
  FlattenCubic(p0, p01, p012, mid, tolerance, depth + 1, out);
  FlattenCubic(mid, p123, p23, p3, tolerance, depth + 1, out);
}

// The subpaths of path as polygons, curves flattened within tolerance.
std::vector<std::vector<QPointF>> FlattenPath(const QPainterPath& path, double tolerance) {
  std::vector<std::vector<QPointF>> result;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      result.emplace_back();
      result.back().push_back(e);
    } else if (e.isLineTo()) {
      if (result.empty()) result.emplace_back();
      result.back().push_back(e);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      if (result.empty() || result.back().empty()) continue;
      // A copy, not a reference: FlattenCubic appends to the same vector, and a reallocation would
      // leave a reference dangling.
      const QPointF p0 = result.back().back();
      FlattenCubic(p0, e, path.elementAt(i + 1), path.elementAt(i + 2), tolerance, 0, result.back());
      // A curve takes three path elements, the first control point and two data elements; this
      // skips the latter two.
      i += 2;
    }
  }
  return result;
}

}  // namespace

QString GlFontFamily(const char* face) {
  if (!face) return QString();
  if (SameFace(face, "arial") || SameFace(face, "ms sans serif")) return QStringLiteral("Liberation Sans");
  return QString::fromUtf8(face);
}

QFont GlCreatePointFont(int pointSizeTenths, const char* face) {
  QFont font(GlFontFamily(face));
  // 90 tenths are 9 points, and 9 * 96 / 72 = 12 pixels. Qt needs a size above 0, hence the lower
  // limit of 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSizeTenths / 10.0 * kScreenDpi / 72.0))));
  return font;
}

QFont GlPixelSizedFont(const QFont& font) {
  QFont result(font);
  // Qt reports a pixel size of -1 for a font set in points; a font already sized in pixels passes
  // unchanged.
  if (result.pixelSize() <= 0 && result.pointSizeF() > 0)
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(result.pointSizeF() * kScreenDpi / 72.0))));
  return result;
}

bool GlGlyphBitmap::IsSet(int column, int row) const {
  // This also covers a glyph without ink, whose bits are empty: with width 0 no column passes.
  if (column < 0 || row < 0 || column >= width || row >= height) return false;
  const int stride = (width + 7) / 8;
  // With width 12 the stride is 2, so column 10 of row 1 is in byte 3 under the mask 0x20.
  return (bits[static_cast<std::size_t>(row * stride + column / 8)] & (0x80 >> (column % 8))) != 0;
}

GlGlyphBitmap GlRasteriseGlyph(const QFont& font, char32_t code) {
  QFont plain = GlPixelSizedFont(font);
  plain.setStyleStrategy(QFont::NoAntialias);
  const QString text = QString::fromUcs4(&code, 1);
  const QFontMetricsF metrics(plain);

  GlGlyphBitmap glyph;
  // Whole pixels keep the raster position from drifting by fractions along a text.
  glyph.xmove = static_cast<float>(std::lround(metrics.horizontalAdvance(text)));

  const QRectF box = metrics.boundingRect(text);
  // The box is measured from the baseline origin, so its left or top may be negative. A left of
  // -2.3 gives originX 4 + 3 = 7, which leaves the margin free; the extra 1 in the size makes up
  // for the fraction lost in rounding.
  const int originX = kRasterMargin - static_cast<int>(std::floor(box.left()));
  const int originY = kRasterMargin - static_cast<int>(std::floor(box.top()));
  const int w = static_cast<int>(std::ceil(box.width())) + 2 * kRasterMargin + 1;
  const int h = static_cast<int>(std::ceil(box.height())) + 2 * kRasterMargin + 1;
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(plain);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(originX, originY), text);
  }

  // The ink's box.
  int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) >= 128) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  }
  // maxX is still -1 when no pixel was ink; the glyph then carries its advance alone.
  if (maxX < 0) return glyph;

  glyph.width = maxX - minX + 1;
  glyph.height = maxY - minY + 1;
  glyph.xorig = static_cast<float>(originX - minX);
  // Image rows count downwards. With the baseline at originY 16 and the lowest ink in row 18, rows
  // 16 to 18 lie below it and yorig is 3.
  glyph.yorig = static_cast<float>(maxY + 1 - originY);
  const int stride = (glyph.width + 7) / 8;
  glyph.bits.assign(static_cast<std::size_t>(stride * glyph.height), 0);
  for (int row = 0; row < glyph.height; ++row) {
    // The image is read from its lowest ink row upwards, because glBitmap expects the bottom row
    // first.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(maxY - row));
    for (int column = 0; column < glyph.width; ++column)
      if (qAlpha(line[minX + column]) >= 128)
        glyph.bits[static_cast<std::size_t>(row * stride + column / 8)] |=
            static_cast<unsigned char>(0x80 >> (column % 8));
  }
  return glyph;
}

bool GlOutlineGlyph(const QFont& font, char32_t code, double deviation, GlGlyphOutline& out, std::string& failure) {
  // Cleared first, so a failure leaves an empty outline with advance 0 and not the previous
  // letter.
  out = GlGlyphOutline();
  QFont sized(font);
  sized.setPixelSize(kOutlinePixelSize);
  const QRawFont raw = QRawFont::fromFont(sized);
  if (!raw.isValid()) {
    failure = "the font " + sized.family().toStdString() + " cannot be loaded";
    return false;
  }
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&code, 1));
  if (glyphs.isEmpty()) {
    failure = "no glyph for the character";
    return false;
  }
  const quint32 glyph = glyphs.front();
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
  const double scale = 1.0 / kOutlinePixelSize;
  out.advance = advances.isEmpty() ? 0.0 : advances.front().x() * scale;

  // Qt's path has y down and pixel units; the letters have y up and an em
  // of 1. Curves are flattened at the pixel size, then scaled.
  const QPainterPath path = raw.pathForGlyph(glyph) * QTransform::fromScale(1.0, -1.0);
  std::vector<std::vector<QPointF>> contours;
  if (deviation > 0.0) {
    // The path is still in pixels here, so the tolerance is scaled up to match: 0.01 em is 10.24
    // pixels.
    contours = FlattenPath(path, deviation * kOutlinePixelSize);
  } else {
    for (const QPolygonF& polygon : path.toSubpathPolygons()) contours.emplace_back(polygon.begin(), polygon.end());
  }
  for (auto& contour : contours)
    for (QPointF& p : contour) p *= scale;
  // The users of a contour join its last point to its first themselves, so A B C A is cut to A B
  // C. What is left with fewer than three points encloses no area and is dropped.
  for (auto& contour : contours) {
    // Closed polygons repeat their first point at the end.
    while (contour.size() > 1 && contour.back() == contour.front()) contour.pop_back();
    if (contour.size() >= 3) out.contours.push_back(std::move(contour));
  }
  return true;
}

double GlOutlineTextAdvance(const QFont& font, const QString& text) {
  QFont sized(font);
  // The same size as in GlOutlineGlyph, so the advances are read on the same scale as those of the
  // drawn letters. A font that cannot be loaded gives 0.
  sized.setPixelSize(kOutlinePixelSize);
  const QRawFont raw = QRawFont::fromFont(sized);
  if (!raw.isValid()) return 0.0;
  double advance = 0.0;
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs)) advance += a.x();
  return advance / kOutlinePixelSize;
}

double GlContourArea2(const std::vector<QPointF>& contour) {
  double area = 0.0;
  for (std::size_t i = 0, n = contour.size(); i < n; ++i) {
    const QPointF& a = contour[i];
    const QPointF& b = contour[(i + 1) % n];
    // Sums the cross product of neighbouring points, with the last one joined to the first. The
    // unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; walked the other way it
    // gives -2. EmitWalls relies on this sign.
    area += a.x() * b.y() - b.x() * a.y();
  }
  return area;
}
