/*
 * Draws the project's photos as a scrolling grid and turns mouse, wheel, menu and print input into
 * actions on them. The scroll area hands its viewport's events to ViewportEvent; a paint goes
 * through PaintViewport to the virtual OnDraw, which records the drawn cells in m_Cells. Clicks,
 * tool tips and the context menu look photos up in those cells, so they act on what the last paint
 * showed. A change of mode or size clears the cells and leaves the new scroll extent to the next
 * paint. Commands on a photo find it through m_MenuPhoto, which is set once the menu has closed.
 */
#include "gui/framework/views/CThumbnailView.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxSystemChecks.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/views/VxDeleteQuestions.h"
#include "gui/framework/views/VxThumbnailGrid.h"
#include "gui/framework/views/VxThumbnailToolTip.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/VxImagePrinter.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDynamicPropertyChangeEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kToolTipWidth = 800;

// The mouse-key flags of the wheel trace (left 1, right 2, Shift 4, Ctrl
// 8, middle 16).
int MouseKeyFlags(const QWheelEvent& event) {
  int flags = 0;
  if (event.buttons() & Qt::LeftButton) flags |= 0x01;
  if (event.buttons() & Qt::RightButton) flags |= 0x02;
  if (event.modifiers() & Qt::ShiftModifier) flags |= 0x04;
  if (event.modifiers() & Qt::ControlModifier) flags |= 0x08;
  if (event.buttons() & Qt::MiddleButton) flags |= 0x10;
  return flags;
}

// A 3D edge one pixel around rect: top and left in one colour, bottom and
// right in the other.
void DrawEdgeAround(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  // The edge lies outside rect, so it covers none of the content. The top and left strips stop one
  // pixel short, which leaves the top right and bottom left corners to the second colour: for a 4
  // by 4 rect the outer one is 6 by 6 and the top strip 5 long.
  const QRect outer = rect.adjusted(-1, -1, 1, 1);
  painter.fillRect(QRect(outer.left(), outer.top(), outer.width() - 1, 1), topLeft);
  painter.fillRect(QRect(outer.left(), outer.top(), 1, outer.height() - 1), topLeft);
  painter.fillRect(QRect(outer.right(), outer.top(), 1, outer.height()), bottomRight);
  painter.fillRect(QRect(outer.left(), outer.bottom(), outer.width(), 1), bottomRight);
}

// The tool tip label Qt shows (it is made on first use).
void LimitToolTipWidth() {
  // Qt's tip label is a private class, so it can be recognised only by its class name among the
  // top-level widgets.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->inherits("QTipLabel")) {
      label->setMaximumWidth(kToolTipWidth);
      label->setWordWrap(true);
    }
}

}  // namespace

// The scroll area of the view: the view paints its viewport and takes its
// input.
class CThumbnailArea : public QAbstractScrollArea {
 public:
  explicit CThumbnailArea(CThumbnailView* view) : QAbstractScrollArea(view), m_pView(view) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    // Not opaque: a repaint of the view (the project window's on a new
    // thumbnail) reaches the viewport, which paints its whole area itself.
    viewport()->setAutoFillBackground(false);
  }

  // The view is going: its events stay with the area from now on.
  void ForgetView() { m_pView = nullptr; }

 protected:
  bool viewportEvent(QEvent* event) override {
    // True ends the event here; false lets the scroll area do its own work as well, which it needs
    // for a resize, for example.
    if (m_pView && m_pView->ViewportEvent(event)) return true;
    return QAbstractScrollArea::viewportEvent(event);
  }

 private:
  CThumbnailView* m_pView;
};

CThumbnailView::CThumbnailView(CVexaDoc* doc, QWidget* parent)
    : CVexaView(doc, parent), m_pArea(new CThumbnailArea(this)), m_nEdge(VxThumbnailGrid::kDefaultEdge) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pArea);
  VxSettingsKey().Read(kSizeModeValue, m_nSizeMode);
  m_LabelFont = QApplication::font();
  m_LabelFont.setPointSize(kLabelPoints);
  // The default runs the menu modally; SetMenuRunner can put another way of choosing an action in
  // its place.
  m_MenuRunner = [](QMenu* menu, const QPoint& global) { return menu->exec(global); };
  BuildCommands();
}

CThumbnailView::~CThumbnailView() {
  VxSettingsKey().Write(kSizeModeValue, m_nSizeMode);
  // The area is a child widget and is destroyed by the QWidget base after this class's members are
  // gone. Events reaching it in between must not call back into the view.
  static_cast<CThumbnailArea*>(m_pArea)->ForgetView();
}

VxProject* CThumbnailView::Project() const { return GetDocument() ? GetDocument()->GetProject() : nullptr; }

// ---- contents and layout

int CThumbnailView::GetThumbnailCount() {
  AttachObserver();
  return VxThumbnailGrid::CountWithThumbnail(Project(), m_bRectified, m_bPanorama);
}

int CThumbnailView::GetColumnCount() { return VxThumbnailGrid::ColumnCount(ClientSize().width(), m_nEdge); }

QSize CThumbnailView::GetTotalSize() {
  AttachObserver();
  return VxThumbnailGrid::TotalSize(GetThumbnailCount(), ClientSize(), m_nEdge);
}

// Called from the count, the size and the mode switch, so the view moves to another list when the
// project or the mode changes. Panorama mode does not count here: with rectified mode off the view
// still observes the photo list.
void CThumbnailView::AttachObserver() {
  VxProject* project = Project();
  VxStandardNotifier* list = nullptr;
  if (project)
    list = m_bRectified ? static_cast<VxStandardNotifier*>(project->GetOrthoPhotoList()) : project->GetPhotoList();
  if (GetNotifyParent() != list) ChangeNotifyParent(list);
}

void CThumbnailView::SetSizeMode(int mode) {
  // The same mode again costs no new layout. For a new one m_nEdge keeps its old value until the
  // next paint.
  if (mode == m_nSizeMode) return;
  m_nSizeMode = mode;
  RelayoutThumbnails();
}

void CThumbnailView::SetRectifiedMode(bool rectified) {
  m_bRectified = rectified;
  // Attached before the new layout, so that later notifications come from the list now shown.
  AttachObserver();
  RelayoutThumbnails();
}

void CThumbnailView::SetPanoramaMode(bool panorama) {
  m_bPanorama = panorama;
  RelayoutThumbnails();
}

void CThumbnailView::SetGridMode(int mode) {
  // Set directly and not through SetPanoramaMode, so both flags are in place before the one
  // relayout that SetRectifiedMode starts. Mode 2 gives panorama on and rectified off, mode 0
  // turns both off.
  m_bPanorama = mode == 2;
  SetRectifiedMode(mode == 1);
}

bool CThumbnailView::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kModeProperty)
    SetGridMode(property(kModeProperty).toInt());
  return CVexaView::event(event);
}

void CThumbnailView::RelayoutThumbnails() {
  // The cells hold plain photo pointers. They go at once and not at the next paint, so a click in
  // between cannot reach a photo that has been removed.
  m_Cells.clear();
  m_bLayoutDirty = true;
  Viewport()->update();
}

// ---- the scroll area

QWidget* CThumbnailView::Viewport() const { return m_pArea->viewport(); }

QSize CThumbnailView::ClientSize() const { return Viewport()->size(); }

QPoint CThumbnailView::GetScrollPosition() const {
  return {m_pArea->horizontalScrollBar()->value(), m_pArea->verticalScrollBar()->value()};
}

void CThumbnailView::ScrollToPosition(QPoint position) {
  m_pArea->horizontalScrollBar()->setValue(position.x());
  m_pArea->verticalScrollBar()->setValue(position.y());
}

void CThumbnailView::SetScrollSizes(QSize total) {
  // A total height of 900 in a client of 400 gives the range 0 to 500, a page step of 400 and a
  // single step of 40. Content that fits gives the range 0 to 0, and the lower limit of 1 keeps
  // the steps usable in a tiny viewport.
  const QSize client = ClientSize();
  for (auto [bar, extent, page] : {std::tuple{m_pArea->horizontalScrollBar(), total.width(), client.width()},
                                   std::tuple{m_pArea->verticalScrollBar(), total.height(), client.height()}}) {
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(std::max(page / 10, 1));
    bar->setRange(0, std::max(extent - page, 0));
  }
}

VxPhoto* CThumbnailView::PhotoFromPoint(QPoint client, QRect* square) const {
  // Cells are stored in logical coordinates: a click at y = 20 with the view scrolled by 300 looks
  // for y = 320. The image square alone counts, so a click on the label finds nothing, and then
  // square is left untouched.
  const QPoint logical = client + GetScrollPosition();
  for (const CThumbnailInfo& cell : m_Cells)
    if (cell.square.contains(logical)) {
      if (square) *square = cell.square;
      return cell.photo;
    }
  return nullptr;
}

// ---- painting

void CThumbnailView::PaintViewport() {
  QPainter painter(Viewport());
  // The viewport does not fill its own background, so the whole area is painted here, before the
  // translation moves the origin away from the viewport's corner.
  painter.fillRect(Viewport()->rect(), palette().color(QPalette::Button));
  painter.translate(-GetScrollPosition());
  OnDraw(painter);
}

void CThumbnailView::OnDraw(QPainter& painter) {
  // A nested call must not clear m_Cells while the outer one is still filling it.
  if (m_bPainting) return;
  m_bPainting = true;
  m_Cells.clear();
  painter.setFont(m_LabelFont);
  // The cells are laid out at the edge of the current size mode.
  m_nEdge = VxThumbnailGrid::EdgeOfSizeMode(m_nSizeMode);
  // Called for its side effect of attaching the observer; the count is not used. The edge above
  // must be set first, since GetColumnCount works with it.
  GetThumbnailCount();
  const int columns = GetColumnCount();
  const QRect visible(GetScrollPosition(), ClientSize());
  int index = 0;
  for (VxPhoto* photo : VxThumbnailGrid::DrawnPhotos(Project(), m_bRectified, m_bPanorama)) {
    // The index also advances for photos outside the visible part, so the visible ones keep their
    // place while scrolling. Cells out of sight are neither drawn nor recorded.
    const QRect cell = VxThumbnailGrid::CellRect(index++, columns, m_nEdge);
    if (cell.intersects(visible)) DrawThumbnail(painter, cell.topLeft(), photo);
  }
  m_bPainting = false;
  // The extent is worked out after drawing because it depends on the edge set above. The flag is
  // cleared first, so a paint caused by the new scroll range does not come through here again.
  if (m_bLayoutDirty) {
    m_bLayoutDirty = false;
    SetScrollSizes(GetTotalSize());
  }
}

void CThumbnailView::DrawThumbnail(QPainter& painter, QPoint origin, VxPhoto* photo) {
  VexaGmImage* image = VxValidThumbnailImage(photo);
  // Without a valid image no cell is recorded either, so nothing can be clicked there.
  if (!image) return;
  // Set here too because CSingleThumbnailView draws its cell without passing through the grid's
  // OnDraw.
  m_nEdge = VxThumbnailGrid::EdgeOfSizeMode(m_nSizeMode);
  const int edge = m_nEdge;
  const QRect imageRect = VxThumbnailGrid::ImageRect(origin, edge, QSize(image->Width(), image->Height()));
  painter.save();
  painter.setClipRect(imageRect);
  // An image that fails to draw must not break off the paint: the cell still gets its label and
  // edges and stays clickable.
  try {
    VxImageDisplay::Draw(*image, &painter, imageRect, false, false);
  } catch (...) {
    VexaBeep(1000, 50);
  }
  // Ends the clipping to the image, which would otherwise cut off the label and the edges.
  painter.restore();

  const QPalette& colours = palette();
  const QRect label = VxThumbnailGrid::LabelRect(origin, edge);
  painter.fillRect(label, colours.color(QPalette::Button));
  painter.setPen(colours.color(QPalette::WindowText));
  const String file = VxGetFilename(photo->GetName());
  // A photo with id 12 and the file name a.jpg is labelled "12:a.jpg".
  painter.drawText(
      label, Qt::AlignCenter,
      QString::number(photo->GetId()) + QLatin1Char(':') + QString::fromUtf8(static_cast<const char*>(file)));
  // Dark at the top left makes the label look sunken; the image square gets the colours the other
  // way round and looks raised.
  const QColor shadow = colours.color(QPalette::Dark);
  const QColor highlight = colours.color(QPalette::Light);
  DrawEdgeAround(painter, label, shadow, highlight);
  const QRect square = VxThumbnailGrid::ImageSquare(origin, edge);
  DrawEdgeAround(painter, square, highlight, shadow);
  const QRect mark = VxThumbnailGrid::OrientationMark(origin, edge, *photo);
  if (!mark.isEmpty()) painter.fillRect(mark, QColor(0, 143, 0));
  // Records the whole square and not imageRect, so the margins beside an image that does not fill
  // it respond to the mouse too.
  m_Cells.push_back({square, photo});
}

// ---- document updates and notifications

void CThumbnailView::OnInitialUpdate() {
  SetScrollSizes(GetTotalSize());
  // Rectified mode set before this call is lost, so whoever wants it must set it afterwards, as
  // CSingleOrthoThumbnailView does.
  m_bRectified = false;
  m_bPainting = false;
}

void CThumbnailView::OnUpdate(QWidget*, long lHint, CVxHint* hint) {
  if (!hint) return;
  if (lHint == 0) {
    if (hint->GetHintType() == 5) SetScrollSizes(GetTotalSize());
    // Starting a running timer restarts it, so a burst of updates ends in one repaint: updates at
    // 0, 300 and 600 ms paint at 1100 ms.
    m_RepaintTimer.start(kRepaintDelayMs, this);
  } else if (lHint == 1) {
    const int type = hint->GetHintType();
    if (type == 0 || type == 1 || type == 2 || type == 4) SetScrollSizes(GetTotalSize());
  }
}

void CThumbnailView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_RepaintTimer.timerId()) {
    CVexaView::timerEvent(event);
    return;
  }
  // The basic timer repeats until stopped; stopping it here makes it fire once per start.
  m_RepaintTimer.stop();
  Viewport()->update();
}

void CThumbnailView::Notify(VxNotifyEvent* event) {
  // A change keeps the cells and repaints; a removal must also drop them, because they may point
  // to the removed photo.
  if (event->GetKind() == eVxNotifyChanged)
    Viewport()->update();
  else if (event->GetKind() == eVxNotifySubtracted)
    RelayoutThumbnails();
}

// ---- input

bool CThumbnailView::ViewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: PaintViewport(); return true;
    // The column count depends on the viewport's width, so a resize changes the extent. False
    // passes the event on to the scroll area.
    case QEvent::Resize: SetScrollSizes(GetTotalSize()); return false;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnLeftButtonDown(static_cast<QMouseEvent*>(event)->position().toPoint());
      return false;
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnDoubleClick(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::Wheel: OnWheel(event); return true;
    case QEvent::ContextMenu: {
      auto* menuEvent = static_cast<QContextMenuEvent*>(event);
      ContextMenu(menuEvent->pos(), menuEvent->globalPos());
      return true;
    }
    case QEvent::ToolTip: return OnToolTip(event);
    default: return false;
  }
}

void CThumbnailView::OnLeftButtonDown(QPoint client) {
  if (VxPhoto* photo = PhotoFromPoint(client)) VxAttributeGUI::FlashFotoWindow(photo);
}

void CThumbnailView::OnDoubleClick(QPoint client) {
  VxPhoto* photo = PhotoFromPoint(client);
  // FlashFotoWindow returning true ends it here, so CreatePhotoWindow runs only when it returned
  // false.
  if (!photo || VxAttributeGUI::FlashFotoWindow(photo)) return;
  CreatePhotoWindow(GetDocument(), photo);
}

void CThumbnailView::OnWheel(QEvent* event) {
  auto* wheel = static_cast<QWheelEvent*>(event);
  const int delta = wheel->angleDelta().y();
  const QPoint global = wheel->globalPosition().toPoint();
  dbgprintf("OnMouseWheel flags %d zdelta %d %d %d", MouseKeyFlags(*wheel), delta, global.x(), global.y());
  wheel->accept();
  if (delta == 0) return;  // a sideways wheel
  const int step = VxThumbnailGrid::WheelStep(m_nEdge, wheel->modifiers().testFlag(Qt::ControlModifier));
  QPoint position = GetScrollPosition();
  // Turning the wheel away from the user (positive delta) scrolls up. One event moves one step
  // whatever the size of its delta, and the scroll bar limits the result: from 100 with a step of
  // 140 the view stops at 0.
  position.ry() += delta > 0 ? -step : step;
  ScrollToPosition(position);
}

QString CThumbnailView::ToolTipText(QPoint client) const {
  VxPhoto* photo = PhotoFromPoint(client);
  VxProject* project = Project();
  return photo && project ? VxThumbnailToolTip(*project, photo) : QString();
}

bool CThumbnailView::OnToolTip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  QRect square;
  const QString text = PhotoFromPoint(help->pos(), &square) ? ToolTipText(help->pos()) : QString();
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The tip's rectangle is expected in viewport coordinates, so the logical square is shifted back
  // by the scroll position. Qt hides the tip once the cursor leaves it.
  QToolTip::showText(help->globalPos(), text, Viewport(), square.translated(-GetScrollPosition()));
  LimitToolTipWidth();
  return true;
}

// ---- commands

void CThumbnailView::ContextMenu(QPoint client, QPoint global) {
  VxPhoto* photo = PhotoFromPoint(client);
  if (!photo) return;
  // The menu runs its own event loop, in which the photo or even this view may be deleted. The
  // photo is therefore kept as a descriptor and looked up again later, and the view is watched by
  // a guarded pointer.
  const VxPhotoDesc desc(photo);
  QPointer<CThumbnailView> alive(this);
  QMenu* menu = CPopupMenuPhoto::Create(photo, m_nSizeMode, this);
  // The command is read from the chosen action before the menu is deleted, as the action may go
  // with it.
  const unsigned command = VxMenuCommand(m_MenuRunner(menu, global));
  if (!alive) return;
  delete menu;
  // Must be set before OnCommand, whose handlers find their photo through it. When nothing is
  // chosen it still names this photo.
  m_MenuPhoto = desc;
  if (command != 0) OnCommand(command);
}

VxPhoto* CThumbnailView::MenuPhoto() const {
  VxProject* project = Project();
  // Looked up afresh on each call, so a photo deleted in the meantime is not reached through an
  // old pointer. Id 0 stands for no menu photo.
  return project && m_MenuPhoto.PhotoId != 0 ? project->FindPhoto(m_MenuPhoto) : nullptr;
}

bool CThumbnailView::OnCommand(unsigned id) {
  const VxCommandTable::Entry* entry = m_Commands.Find(id);
  if (!entry || !entry->handler) return false;
  entry->handler();
  return true;
}

void CThumbnailView::AppendCommandTables(std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_Commands); }

void CThumbnailView::PrintOverview(int mode) {
  if (VxProject* project = Project()) CImagePrinter::Instance().PrintOverview(this, project, mode);
}

void CThumbnailView::BuildCommands() {
  // The handlers of the menu photo forget it when done (opening keeps it).
  auto done = [this] { m_MenuPhoto = VxPhotoDesc(); };
  m_Commands.On(kProperties, [this, done] {
    if (VxPhoto* photo = MenuPhoto()) PhotoPropertiesDlg(GetDocument(), photo);
    done();
  });
  m_Commands.On(kReseauMeasure, [this, done] {
    if (!m_MenuPhoto.IsZoriPano) CVexaAppBaseStatic::ExecuteReseauMeasure(m_MenuPhoto.PhotoId);
    done();
  });
  m_Commands.On(
      kRotate,
      [this, done] {
        if (!m_MenuPhoto.IsZoriPano) CVexaAppBaseStatic::ExecutePhotoRotate(MenuPhoto());
        done();
      },
      [](VxCmdUI& ui) { ui.Enable(CVexaAppBaseStatic::CanExecutePhotoRotate()); });
  // Asks first and deletes only on consent. An ordinary or rectified photo's list can notify this
  // view of the removal when it is the observed one.
  m_Commands.On(kDelete, [this, done] {
    VxProject* project = Project();
    if (project && m_MenuPhoto.PhotoId != 0 && VxAskRemovePhoto(MenuPhoto())) {
      const bool panorama = m_MenuPhoto.IsZoriPano;
      project->DeletePhoto(m_MenuPhoto);
      // The panorama list does not tell this view.
      if (panorama) RelayoutThumbnails();
    }
    done();
  });
  m_Commands.On(kSort, [this, done] {
    VxProject* project = Project();
    if (project && m_MenuPhoto.PhotoId != 0) {
      // The kind of the menu photo decides which list is sorted, not the mode of the grid. The
      // repaint then draws the photos in their new order.
      if (m_MenuPhoto.IsOrtho)
        project->GetOrthoPhotoList()->Sort();
      else if (m_MenuPhoto.IsZoriPano)
        project->GetPanoramaList()->Sort();
      else
        project->GetPhotoList()->Sort();
      Viewport()->update();
    }
    done();
  });
  m_Commands.On(kOpen, [this] {
    if (VxPhoto* photo = MenuPhoto()) CreatePhotoWindow(GetDocument(), photo);
  });
  // The size commands concern the whole grid, so they leave the menu photo alone.
  m_Commands.On(kSizeSmall, [this] { SetSizeMode(0); });
  m_Commands.On(kSizeMedium, [this] { SetSizeMode(1); });
  m_Commands.On(kSizeLarge, [this] { SetSizeMode(2); });
  // The two overview commands need just a project, while the file menu's print also wants at least
  // one photo in the list concerned.
  auto printable = [this](VxCmdUI& ui) { ui.Enable(Project() != nullptr); };
  m_Commands.On(
      kPrintOverview, [this] { PrintOverview(VxImagePrinter::kOverview); }, printable);
  m_Commands.On(
      kPrintOverviewRectified, [this] { PrintOverview(VxImagePrinter::kOverviewRectified); }, printable);
  // "Drucken" of the file menu prints the overview the grid shows.
  m_Commands.On(
      kFilePrint,
      [this] { PrintOverview(GetRectifiedMode() ? VxImagePrinter::kOverviewRectified : VxImagePrinter::kOverview); },
      [this](VxCmdUI& ui) {
        VxProject* project = Project();
        const int photos = !project             ? 0
                           : GetRectifiedMode() ? project->GetOrthoPhotoList()->Count()
                                                : project->GetPhotoList()->Count();
        ui.Enable(photos > 0);
      });
}
