/*
 * Paints the drawing through a cached projection and turns mouse and keyboard input into view
 * changes or signals. Painting goes from paintEvent to render, which asks sceneFor for the scene
 * and lays images, lines, points, texts and the overlay over one another in that order. Panning,
 * orbiting, zooming and the menu views change a copy of the viewport record and hand it to
 * changeView, which stores it in the editor and asks for a repaint. The changed record no longer
 * matches the cache key, so the next request projects the drawing again.
 */
#include "cadhost/ui/CCadDrawingView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>
#include <sstream>

#include "cadhost/arx/dbcolor.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/ScriptText.h"
#include "cadhost/ui/ViewInput.h"

namespace cadhost {

namespace {

// A press that moves less than this many pixels is a click.
constexpr double kClickSlack = 4;
constexpr double kWheelStep = 1.2;
// The size at which texts are laid out before the transform scales them; it does not set their
// size on screen.
constexpr int kFontPixels = 100;

QRgb rgbOfIndex(int index) {
  // Indexes outside 1 to 255, such as the -1 of a vector without a colour, are drawn white.
  if (index < 1 || index > 255) return qRgb(255, 255, 255);
  const Adesk::UInt32 rgb = AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(index));
  // Red is in the high byte: 0xFF8000 gives 255, 128, 0.
  return qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

}  // namespace

// The comparison is exact, since the values are copies of the viewport's own and the smallest
// change has to project again. A default key has generation -1 while the counter starts at 0, so
// the first request never matches.
bool CCadDrawingView::CacheKey::operator==(const CacheKey& o) const {
  return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
         target.x == o.target.x && target.y == o.target.y && target.z == o.target.z && up.x == o.up.x &&
         up.y == o.up.y && up.z == o.up.z && width == o.width && height == o.height && size == o.size &&
         generation == o.generation;
}

CCadDrawingView::CCadDrawingView(Editor& editor, QWidget* parent) : QWidget(parent), mEditor(editor) {
  // Without tracking, Qt sends moves only while a button is down, and the coordinates and the
  // rubber band would stand still.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt then does not clear the widget before a paint; render has to fill the whole area, which it
  // does first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
  setCursor(Qt::CrossCursor);
}

CCadDrawingView::~CCadDrawingView() = default;

ViewProjection CCadDrawingView::projection() const { return ViewProjection(mEditor.viewport(), QSizeF(size())); }

void CCadDrawingView::drawingChanged() {
  ++mGeneration;
  update();
}

const DrawingScene& CCadDrawingView::scene() { return sceneFor(size()); }

// There is one cached scene. A request for another size, as from renderImage, replaces it, and the
// next paint projects again. The reference returned shows the new content after such a call, so it
// should not be kept.
const DrawingScene& CCadDrawingView::sceneFor(const QSize& size) {
  const ViewportRecord& v = mEditor.viewport();
  const CacheKey key{v.position, v.target, v.up, v.width, v.height, size, mGeneration};
  if (!(key == mKey)) {
    mScene = DrawingScene(mEditor.host().drawing(), ViewProjection(v, QSizeF(size)));
    mKey = key;
  }
  return mScene;
}

void CCadDrawingView::render(QPainter& painter, const QSize& size) {
  painter.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgb(kDrawingBackground));
  const DrawingScene& scene = sceneFor(size);
  drawImages(painter, scene);
  for (const DrawingScene::LineBatch& batch : scene.lineBatches()) {
    // Width 0 is a cosmetic pen: one pixel wide whatever the transform.
    QPen pen(QColor::fromRgb(batch.colour), 0, batch.dashed ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLines(batch.lines.data(), static_cast<int>(batch.lines.size()));
  }
  for (const auto& [colour, pixels] : scene.pointBatches()) {
    painter.setPen(QPen(QColor::fromRgb(colour), 0));
    painter.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
  }
  drawTexts(painter, scene);
  drawOverlay(painter, ViewProjection(mEditor.viewport(), QSizeF(size)));
}

QImage CCadDrawingView::renderImage(const QSize& size) {
  // A new QImage has undefined pixels; the background fill in render covers them.
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  render(painter, size);
  return image;
}

const QImage* CCadDrawingView::image(const QString& file) {
  auto it = mImages.find(file);
  if (it == mImages.end()) {
    // An unreadable file is stored as a null image, so it is not tried again at each paint.
    QImageReader reader(file);
    reader.setAutoTransform(false);
    it = mImages.emplace(file, reader.read()).first;
  }
  // The address stays valid when more images are added, since std::map does not move its elements.
  return it->second.isNull() ? nullptr : &it->second;
}

void CCadDrawingView::drawImages(QPainter& painter, const DrawingScene& scene) {
  for (const SceneEntity& e : scene.entities())
    for (const SceneImage& shown : e.images) {
      const QImage* pixels = image(shown.file);
      if (!pixels) continue;  // the frame alone shows where it lies
      painter.save();
      // From here on coordinates are image pixels, so the clip polygon is given in them and the
      // image is drawn at 0,0. restore takes back transform and clip before the next image.
      painter.setTransform(shown.toScreen);
      if (!shown.clip.isEmpty()) {
        QPainterPath clip;
        clip.addPolygon(shown.clip);
        clip.closeSubpath();
        painter.setClipPath(clip);
      }
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QPointF(0, 0), *pixels);
      painter.restore();
    }
}

void CCadDrawingView::drawTexts(QPainter& painter, const DrawingScene& scene) {
  QFont font = painter.font();
  font.setPixelSize(kFontPixels);
  // At least 1, since the transform below divides by it.
  const double capHeight = std::max(1.0, QFontMetricsF(font).capHeight());
  const double lineStep = 1.667 * capHeight;
  for (const SceneEntity& e : scene.entities())
    for (const SceneText& text : e.texts) {
      // Texts smaller than a pixel stay away (their box still picks).
      const QTransform t = QTransform::fromScale(1 / capHeight, 1 / capHeight) * text.toScreen;
      // The length of the transformed y unit vector is the height scale. With a cap height of 70
      // and a text scaled by 12, t scales by 12/70, and times 70 this gives 12 pixels; a result of
      // 0.5 is skipped.
      if (std::hypot(t.m21(), t.m22()) * capHeight < 1) continue;
      painter.save();
      painter.setTransform(t);
      painter.setFont(font);
      painter.setPen(QColor::fromRgb(text.colour));
      for (qsizetype i = 0; i < text.lines.size(); ++i)
        painter.drawText(QPointF(0, lineStep * static_cast<double>(i)), text.lines[i]);
      painter.restore();
    }
}

void CCadDrawingView::drawOverlay(QPainter& painter, const ViewProjection& projection) {
  // acedGrDraw's vectors since the last full redraw.
  const std::vector<std::string>& log = mEditor.graphicsLog();
  // Ends up just after the last full redraw: with "redraw all" at index 2, drawing starts at 3;
  // without one it starts at 0.
  std::size_t first = 0;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].starts_with("redraw all")) first = i + 1;
  for (std::size_t i = first; i < log.size(); ++i) {
    if (!log[i].starts_with("grdraw ")) continue;
    // Skips the 7 characters of "grdraw "; what follows is read as two points and an optional
    // colour word.
    std::istringstream words(log[i].substr(7));
    std::string from, to, colour;
    words >> from >> to >> colour;
    AcGePoint3d a, b;
    int index = -1;
    // An entry whose points cannot be read is left out, and the rest are still drawn.
    if (!parseTypedPoint(from, a) || !parseTypedPoint(to, b)) continue;
    if (colour.starts_with("color=")) parseTypedInt(std::string_view(colour).substr(6), index);
    painter.setPen(QPen(QColor::fromRgb(rgbOfIndex(index)), 0));
    // The logged points are taken as UCS coordinates and converted with the UCS in force at this
    // paint.
    painter.drawLine(projection.toScreen(mEditor.ucsToWorld(a)), projection.toScreen(mEditor.ucsToWorld(b)));
  }
  // The rubber band from the base point of a point prompt to the cursor.
  const InputRequest request = mEditor.inputRequest();
  if (request.kind == InputRequest::Kind::Point && request.hasBase && mCursor) {
    painter.setPen(QPen(QColor(255, 255, 255), 0, Qt::DashLine));
    painter.drawLine(projection.toScreen(mEditor.ucsToWorld(request.base)), *mCursor);
  }
  if (mDrag == Drag::Window && mCursor) {
    painter.setPen(QPen(QColor(120, 170, 255), 0, Qt::DashLine));
    painter.setBrush(QColor(120, 170, 255, 40));
    // normalized gives a positive width and height when the drag went left or up.
    painter.drawRect(QRectF(mPressed, *mCursor).normalized());
    painter.setBrush(Qt::NoBrush);
  }
}

void CCadDrawingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  render(painter, size());
}

void CCadDrawingView::changeView(const ViewportRecord& view) {
  // Writes into the editor's own record, so the projections made from it afterwards use the new
  // view.
  mEditor.viewport() = view;
  update();
  emit viewChanged();
}

void CCadDrawingView::showStandardView(StandardView which) {
  ViewportRecord view = mEditor.viewport();
  setStandardView(view, which);
  changeView(view);
}

void CCadDrawingView::showAll() {
  ViewportRecord view = mEditor.viewport();
  // The bounds are pixels of the current view, so they have to be fitted against a copy of that
  // same view.
  const QRectF box = scene().bounds();
  // A null box has neither width nor height, which leaves nothing to fit.
  if (box.isNull()) return;
  fitPixelBox(view, QSizeF(size()), box);
  changeView(view);
}

void CCadDrawingView::showAllWhenNothingShown() {
  const QRectF box = scene().bounds();
  if (box.isNull()) return;
  // Both ranges have to overlap, and touching the edge counts: in a window 800 wide, a box that
  // starts at x = 900 is not shown.
  const bool shown = box.right() >= 0 && box.left() <= width() && box.bottom() >= 0 && box.top() <= height();
  if (!shown) showAll();
}

void CCadDrawingView::mousePressEvent(QMouseEvent* event) {
  mPressed = mLast = event->position();
  if (event->button() == Qt::MiddleButton)
    mDrag = (event->modifiers() & Qt::ShiftModifier) ? Drag::Orbit : Drag::Pan;
  else if (event->button() == Qt::LeftButton)
    mDrag = Drag::Window;
}

void CCadDrawingView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  // Measured from the last event, not from the press, since earlier moves have already changed the
  // view; otherwise the drag would be applied again and again.
  const QPointF offset = at - mLast;
  mLast = at;
  mCursor = at;
  emit cursorMoved(at);
  ViewportRecord view = mEditor.viewport();
  if (mDrag == Drag::Pan) {
    pan(view, QSizeF(size()), offset);
    changeView(view);
  } else if (mDrag == Drag::Orbit) {
    orbit(view, QSizeF(size()), offset);
    changeView(view);
  } else {
    update();  // rubber band and window follow the cursor
  }
}

void CCadDrawingView::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing any button ends the drag, and it ends before a signal goes out, so receivers find
  // the view idle.
  const Drag drag = std::exchange(mDrag, Drag::None);
  if (drag != Drag::Window || event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  update();
  // A shift of 2,3 is about 3.6 pixels and still a click; one of 4,0 is a window. The click
  // reports the place of the press.
  if (std::hypot(at.x() - mPressed.x(), at.y() - mPressed.y()) < kClickSlack)
    emit clicked(mPressed);
  else
    emit windowDragged(QRectF(mPressed, at).normalized());
}

void CCadDrawingView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton)
    showAll();
  else
    QWidget::mouseDoubleClickEvent(event);
}

void CCadDrawingView::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units; finer wheels and touch pads give fractions, which pow takes
  // as well.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  ViewportRecord view = mEditor.viewport();
  // One notch forward gives 1/1.2, about 0.83, and one back 1.2, so equal turns both ways cancel
  // out.
  zoomAbout(view, QSizeF(size()), event->position(), std::pow(kWheelStep, -notches));
  changeView(view);
}

void CCadDrawingView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit typed(QStringLiteral("\n")); return;
    case Qt::Key_Escape: emit typed(QStringLiteral("\x1b")); return;
    default:
      // Keys without printable text, such as the arrows, go to QWidget, which leaves them to the
      // parent.
      if (!event->text().isEmpty() && event->text().at(0).isPrint())
        emit typed(event->text());
      else
        QWidget::keyPressEvent(event);
  }
}

void CCadDrawingView::leaveEvent(QEvent* event) {
  // Without a cursor position the overlay draws neither rubber band nor window.
  mCursor.reset();
  update();
  QWidget::leaveEvent(event);
}

}  // namespace cadhost
