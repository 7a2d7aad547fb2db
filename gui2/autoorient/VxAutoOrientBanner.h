#pragma once
// The start banner of the orientation page: "VEXAMETRIC 10" over "AUTO
// ORIENT" in a 5 x 7 dot font, drawn over the page's 3D view while the
// run has no object points of its own yet. The dots are only painted,
// never points of a project.
//
// Coordinates as a plane's: each character takes columns 1-5 and rows 1-7
// (row 1 at the bottom) of its cell; characters advance by 6, a blank by
// 8; the second line lies 8 below the first. The digit 0 has the glyph of
// the letter O.

#include <QPoint>
#include <QWidget>

#include <vector>

// The dots of a text line (y = column + cell offset, z = row + lineOffset).
std::vector<QPoint> VxAutoBannerDots(const char* text, int lineOffset);
// Both lines of the banner.
std::vector<QPoint> VxAutoBannerDots();

// Paints the banner's dots over its parent, transparent for the mouse.
class CAutoOrientBanner : public QWidget {
  Q_OBJECT

 public:
  explicit CAutoOrientBanner(QWidget* view);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
