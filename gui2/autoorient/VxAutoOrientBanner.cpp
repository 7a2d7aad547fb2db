/*
 * Builds the banner's two text lines as dots on an integer grid and paints them scaled to the
 * view. Characters are looked up in a small glyph table, the text function turns them into grid
 * points, and the paint event measures those points to fit and centre them. The dots are not
 * cached, so each repaint builds them again. An event filter on the parent keeps the widget as
 * large as the view.
 */
#include "gui2/autoorient/VxAutoOrientBanner.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Each row string needs five characters, because the dot loop reads columns 0 to 4 without a
// length check; '#' sets a dot.
struct Glyph {
  char letter;
  const char* rows[7];  // top row first
};

// Holds just the characters of the two banner lines; a new text needs its missing letters added
// here.
const Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
};

const Glyph* GlyphOf(char c) {
  if (c == '0') c = 'O';
  for (const Glyph& glyph : kGlyphs)
    if (glyph.letter == c) return &glyph;
  return nullptr;
}

constexpr int kAdvance = 6;
constexpr int kBlankAdvance = 8;
constexpr int kSecondLine = -8;
constexpr int kDotPixels = 4;

}  // namespace

std::vector<QPoint> VxAutoBannerDots(const char* text, int lineOffset) {
  std::vector<QPoint> dots;
  int cell = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == ' ') {
      cell += kBlankAdvance;
      continue;
    }
    // A character without a glyph draws nothing but still advances the cell. In "VEXAMETRIC 10"
    // the 1 starts at cell 10 * 6 + 8 = 68.
    if (const Glyph* glyph = GlyphOf(*c))
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
          if (glyph->rows[row][column] == '#') dots.emplace_back(column + 1 + cell, 7 - row + lineOffset);
    cell += kAdvance;
  }
  return dots;
}

std::vector<QPoint> VxAutoBannerDots() {
  std::vector<QPoint> dots = VxAutoBannerDots("VEXAMETRIC 10", 0);
  const std::vector<QPoint> second = VxAutoBannerDots("AUTO ORIENT", kSecondLine);
  dots.insert(dots.end(), second.begin(), second.end());
  return dots;
}

CAutoOrientBanner::CAutoOrientBanner(QWidget* view) : QWidget(view) {
  setObjectName(QStringLiteral("banner"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  view->installEventFilter(this);
  setGeometry(view->rect());
}

// Qt does not resize a child along with its parent, so the view's resize events are watched here.
// The base class returns false, which lets the view handle the event as well.
bool CAutoOrientBanner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void CAutoOrientBanner::paintEvent(QPaintEvent*) {
  const std::vector<QPoint> dots = VxAutoBannerDots();
  int maxY = 0, minZ = 0, maxZ = 0;
  for (const QPoint& dot : dots) {
    maxY = std::max(maxY, dot.x());
    minZ = std::min(minZ, dot.y());
    maxZ = std::max(maxZ, dot.y());
  }
  // The banner fills most of the view's width, centred.
  const double unit = std::max(2.0, std::min(width() * 0.8 / (maxY + 1), height() * 0.8 / (maxZ - minZ + 2)));
  // The two lines give maxY 79, minZ -7 and maxZ 7, so the grid is 80 by 16 units with a margin of
  // one unit on each side. A view of 800 x 600 gets unit min(8, 30) = 8.
  const double left = (width() - unit * (maxY + 1)) / 2.0;
  const double top = (height() - unit * (maxZ - minZ + 2)) / 2.0;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 200, 0));
  const double radius = std::min(unit * 0.4, static_cast<double>(kDotPixels));
  for (const QPoint& dot : dots)
    painter.drawEllipse(QPointF(left + unit * dot.x(), top + unit * (maxZ - dot.y() + 1)), radius, radius);
}
