/*
 * Holds parallel arrays of states, values and tooltips, and paints each item with a ready-made
 * pixmap chosen by its state. Changes to the item count, size limits or window size go through
 * Relayout, which recomputes m_Layout, rebuilds the pixmaps when told to and sets the scroll bar
 * from the result. Scrolling by the user runs the other way, from the scroll bar into m_Layout,
 * and m_bApplying keeps the two directions from triggering each other. The arrays must stay as
 * long as m_Layout.itemCount, because the bounds checks rely on that count.
 */
#include "mfcutil/checkers/CCheckersCtrl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cstring>

namespace {

// The bit values equal the Win32 MK_ constants, so owners can test the flags with those.
enum : unsigned { kLButton = 0x0001, kRButton = 0x0002, kShift = 0x0004, kControl = 0x0008, kMButton = 0x0010 };

unsigned MouseFlags(const QMouseEvent* event) {
  unsigned flags = 0;
  // During a release buttons() no longer contains the button let go, so a plain left click reports
  // no button flag.
  if (event->buttons() & Qt::LeftButton) flags |= kLButton;
  if (event->buttons() & Qt::RightButton) flags |= kRButton;
  if (event->buttons() & Qt::MiddleButton) flags |= kMButton;
  if (event->modifiers() & Qt::ShiftModifier) flags |= kShift;
  if (event->modifiers() & Qt::ControlModifier) flags |= kControl;
  return flags;
}

}  // namespace

const std::array<COLORREF, 16> CCheckersCtrl::m_crDefArray = {
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
    RGB(0, 255, 255),   RGB(255, 0, 255),   RGB(128, 0, 0),     RGB(0, 128, 0), RGB(0, 0, 128), RGB(128, 128, 0),
    RGB(0, 128, 128),   RGB(128, 0, 128),   RGB(128, 128, 128), RGB(0, 0, 0)};

CCheckersCtrl::CCheckersCtrl(QWidget* parent) : QAbstractScrollArea(parent), m_pColors(m_crDefArray.data()) {
  setObjectName(QStringLiteral("CheckersCtrl"));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  // The horizontal bar stays off for good; ApplyScrollBar switches the vertical one as the layout
  // requires.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  m_Layout.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  RegenerateImageList();
}

CCheckersCtrl::~CCheckersCtrl() { UninitializeControl(); }

void CCheckersCtrl::UninitializeControl() {
  if (!m_bInitialized) return;
  OnUninitCtrl();
  // Pointed back at the static table before the owned colours are cleared, so that it never
  // dangles.
  m_pColors = m_crDefArray.data();
  m_nColors = 16;
  m_OwnedColors.clear();
  m_States.clear();
  m_Values.clear();
  m_ToolTips.clear();
  m_Images.clear();
  m_bInitialized = false;
}

bool CCheckersCtrl::event(QEvent* event) {
  // The owner's initialisation runs once the derived class is complete.
  if (event->type() == QEvent::Polish && !m_bOnInitDone) {
    // Set before the call, so that neither a Polish event raised inside OnInitCtrl nor a later one
    // runs it again.
    m_bOnInitDone = true;
    OnInitCtrl();
  }
  return QAbstractScrollArea::event(event);
}

// Moves states and values to the capacity VxCheckersCapacity picks, if it differs from the current
// one. reserve() cannot lower a capacity, hence the shrink_to_fit() before it. When shrinking,
// items past count are cut from the tail; when growing, all are kept. The item count and the
// tooltips are left to the caller.
void CCheckersCtrl::Realloc(int count) {
  const int capacity = VxCheckersCapacity(m_nCapacity, count);
  if (capacity != m_nCapacity) {
    m_States.resize(static_cast<std::size_t>(std::min<int>(count, static_cast<int>(m_States.size()))));
    m_Values.resize(m_States.size());
    m_States.shrink_to_fit();
    m_Values.shrink_to_fit();
    m_States.reserve(static_cast<std::size_t>(capacity));
    m_Values.reserve(static_cast<std::size_t>(capacity));
    m_nCapacity = capacity;
  }
}

// Items that remain keep their data; state, value and tooltip fill only the new ones, so going
// from 3 to 5 sets items 3 and 4. An unchanged count succeeds without a repaint.
bool CCheckersCtrl::SetItemCount(int count, uint8_t state, intptr_t value, std::optional<QString> toolTip,
                                 bool redraw) {
  if (!m_bInitialized || count < 0 || count > kMaxItems) return false;
  if (count == m_Layout.itemCount) return true;
  if (count == 0) {
    m_States = {};
    m_Values = {};
    m_ToolTips = {};
    m_nCapacity = 0;
  } else {
    Realloc(count);
    const auto n = static_cast<std::size_t>(count);
    m_States.resize(n, state);
    m_Values.resize(n, value);
    m_ToolTips.resize(n, toolTip);
  }
  m_Layout.itemCount = count;
  Relayout(redraw);
  return true;
}

// An index equal to the item count appends; otherwise the items from index on move up by count,
// and so do their numbers. A total above kMaxItems changes nothing: with 16380 items, 4 more are
// accepted and 5 are refused.
bool CCheckersCtrl::InsertItems(int index, int count, uint8_t state, intptr_t value, std::optional<QString> toolTip,
                                bool redraw) {
  if (!m_bInitialized || count < 1 || index < 0 || index > m_Layout.itemCount || m_Layout.itemCount + count > kMaxItems)
    return false;
  Realloc(m_Layout.itemCount + count);
  const auto at = static_cast<std::ptrdiff_t>(index);
  m_States.insert(m_States.begin() + at, static_cast<std::size_t>(count), state);
  m_Values.insert(m_Values.begin() + at, static_cast<std::size_t>(count), value);
  m_ToolTips.insert(m_ToolTips.begin() + at, static_cast<std::size_t>(count), toolTip);
  m_Layout.itemCount += count;
  Relayout(redraw);
  return true;
}

bool CCheckersCtrl::InsertItem(int index, uint8_t state, intptr_t value, std::optional<QString> toolTip, bool redraw) {
  return InsertItems(index, 1, state, value, std::move(toolTip), redraw);
}

bool CCheckersCtrl::DeleteItems(int index, int count, bool redraw) {
  if (!m_bInitialized || index < 0 || index >= m_Layout.itemCount || count < 1) return false;
  // A range running past the end is cut short: 5 items from index 8 of 10 removes 8 and 9.
  const int end = std::min(m_Layout.itemCount, index + count);
  m_States.erase(m_States.begin() + index, m_States.begin() + end);
  m_Values.erase(m_Values.begin() + index, m_Values.begin() + end);
  m_ToolTips.erase(m_ToolTips.begin() + index, m_ToolTips.begin() + end);
  m_Layout.itemCount = static_cast<int>(m_States.size());
  // Must follow the erasing, because Realloc cuts from the tail and would otherwise drop the last
  // items instead of the chosen ones.
  Realloc(m_Layout.itemCount);
  Relayout(redraw);
  return true;
}

// Either way the cells get painted: redraw paints before returning, while update() queues a paint,
// so a run of changes with redraw false merges into one.
void CCheckersCtrl::Changed(bool redraw) {
  if (redraw)
    Redraw();
  else
    viewport()->update();
}

bool CCheckersCtrl::SetItemState(int item, uint8_t state, bool redraw) {
  if (!m_bInitialized || item < 0 || item >= m_Layout.itemCount) return false;
  auto& current = m_States[static_cast<std::size_t>(item)];
  if (current != state) {
    current = state;
    Changed(redraw);
  }
  return true;
}

uint8_t CCheckersCtrl::GetItemState(int item) const {
  if (item < 0 || item >= m_Layout.itemCount) return 0;
  return m_States[static_cast<std::size_t>(item)];
}

// A negative or too large count means all items, so the caller's array must then hold
// GetItemCount() bytes. Identical states cause no repaint.
bool CCheckersCtrl::SetItemStateArray(const uint8_t* states, int count, bool redraw) {
  if (!m_bInitialized || !states) return false;
  if (count < 0 || count > m_Layout.itemCount) count = m_Layout.itemCount;
  if (count == 0) return true;
  if (std::memcmp(m_States.data(), states, static_cast<std::size_t>(count)) != 0) {
    std::memcpy(m_States.data(), states, static_cast<std::size_t>(count));
    Changed(redraw);
  }
  return true;
}

// Returns the number of states copied. As in SetItemStateArray, a count of -1 means all items, and
// the buffer must have room for them.
int CCheckersCtrl::GetItemStateArray(uint8_t* buffer, int count) const {
  if (!buffer) return 0;
  if (count < 0 || count > m_Layout.itemCount) count = m_Layout.itemCount;
  if (count > 0) std::memcpy(buffer, m_States.data(), static_cast<std::size_t>(count));
  return count;
}

bool CCheckersCtrl::ResetState(uint8_t state, bool redraw) {
  if (!m_bInitialized || m_Layout.itemCount == 0) return false;
  std::fill(m_States.begin(), m_States.end(), state);
  Changed(redraw);
  return true;
}

bool CCheckersCtrl::SetItemData(int item, intptr_t value) {
  if (!m_bInitialized || item < 0 || item >= m_Layout.itemCount) return false;
  m_Values[static_cast<std::size_t>(item)] = value;
  return true;
}

// The -1 for a bad item can also be a stored value, so check the item number to tell them apart.
// GetItemDataPtr likewise gives a non-null pointer there.
intptr_t CCheckersCtrl::GetItemData(int item) const {
  if (item < 0 || item >= m_Layout.itemCount) return -1;
  return m_Values[static_cast<std::size_t>(item)];
}

// A linear search that returns the lowest item with this value when several share it, or -1.
int CCheckersCtrl::FindItem(intptr_t value) const {
  const auto it = std::find(m_Values.begin(), m_Values.end(), value);
  return it == m_Values.end() ? -1 : static_cast<int>(it - m_Values.begin());
}

// An empty text still counts as explicit: it keeps OnGetToolTipText from being asked, and Qt then
// shows no tip.
bool CCheckersCtrl::SetItemToolTip(int item, const QString& text) {
  if (!m_bInitialized || !m_bToolTips || item < 0 || item >= m_Layout.itemCount) return false;
  m_ToolTips[static_cast<std::size_t>(item)] = text;
  return true;
}

bool CCheckersCtrl::GetItemToolTip(int item, QString& text) const {
  if (!m_bInitialized || !m_bToolTips || item < 0 || item >= m_Layout.itemCount) return false;
  text = ToolTipText(item);
  return true;
}

QString CCheckersCtrl::ToolTipText(int item) const {
  if (item < 0 || item >= m_Layout.itemCount) return {};
  const auto& explicitText = m_ToolTips[static_cast<std::size_t>(item)];
  if (explicitText) return *explicitText;
  QString text;
  // Asked anew each time, so the text follows the item's current state and value; the returned
  // flag is not used.
  OnGetToolTipText(item, GetItemState(item), GetItemData(item), text);
  return text;
}

// Switching on drops all explicit texts, so set them after enabling, not before. The result is
// also 0 on an uninitialised control.
int CCheckersCtrl::EnableToolTips(bool enable) {
  if (!m_bInitialized) return 0;
  if (m_bToolTips == enable) return 1;
  m_bToolTips = enable;
  // Switching on registers every item with a text callback.
  if (enable)
    std::fill(m_ToolTips.begin(), m_ToolTips.end(), std::nullopt);
  else
    QToolTip::hideText();
  return 0;
}

// The casts keep the low 32 bits of the value: item 3 with value 255 reads "Item 3:
// dwData=(255,0x000000ff)".
bool CCheckersCtrl::OnGetToolTipText(int item, uint8_t, intptr_t value, QString& text) const {
  text = QString::asprintf("Item %i: dwData=(%d,0x%08x)", item, static_cast<int>(value), static_cast<unsigned>(value));
  return true;
}

bool CCheckersCtrl::OnLeftClick(bool, unsigned, QPoint, int, uint8_t, intptr_t) { return false; }
bool CCheckersCtrl::OnMiddleClick(bool, unsigned, QPoint, int, uint8_t, intptr_t) { return false; }
bool CCheckersCtrl::OnRightClick(bool, unsigned, QPoint, int, uint8_t, intptr_t) { return false; }

// Copies the table, so the caller's array may go away afterwards; a null or empty one restores the
// defaults. Up to 16 colours fit the inline array, more go to the vector.
bool CCheckersCtrl::SetColorsArray(const COLORREF* colours, int count, bool redraw) {
  if (!colours || count <= 0) return SetDefaultColors(redraw);
  if (count <= 16) {
    std::copy(colours, colours + count, m_InlineColors.begin());
    m_OwnedColors = {};
    m_pColors = m_InlineColors.data();
  } else {
    // A shorter table reuses the buffer, which may then be longer than the table; m_nColors, not
    // the vector's size, tells how many colours are valid.
    if (count > m_nColors || m_OwnedColors.empty()) m_OwnedColors.resize(static_cast<std::size_t>(count));
    std::copy(colours, colours + count, m_OwnedColors.begin());
    m_pColors = m_OwnedColors.data();
  }
  m_nColors = count;
  // Needs the new m_pColors and m_nColors, since it makes one pixmap per colour.
  RegenerateImageList();
  // Unlike in Changed, redraw false queues no paint here; the new colours appear with the next
  // one.
  if (redraw) Redraw();
  return true;
}

bool CCheckersCtrl::SetDefaultColors(bool redraw) {
  m_OwnedColors = {};
  m_pColors = m_crDefArray.data();
  m_nColors = 16;
  RegenerateImageList();
  if (redraw) Redraw();
  return true;
}

// With 16 colours state 17 gets colour 1, the same choice paintEvent makes. m_nColors is at least
// 1, so the remainder is defined.
COLORREF CCheckersCtrl::StateColor(uint8_t state) const { return m_pColors[state % m_nColors]; }

bool CCheckersCtrl::SetSizeLimits(int minimum, int maximum, bool redraw) {
  if (!m_bInitialized) return false;
  if (minimum < 0) minimum = m_Layout.minSize;
  if (maximum < 0) maximum = m_Layout.maxSize;
  // Checked after the kept limits are filled in: with limits 6 and 20, a call with 30 and -1
  // becomes 30 and 20 and is refused.
  if (minimum < 6 || maximum > 1024 || minimum > maximum) return false;
  m_Layout.minSize = minimum;
  m_Layout.maxSize = maximum;
  Relayout(redraw);
  return true;
}

void CCheckersCtrl::Relayout(bool redraw) {
  // contentsRect() includes the room of the scroll bar, unlike the viewport, so showing or hiding
  // the bar does not alter the measured size.
  m_Layout.clientWidth = contentsRect().width();
  m_Layout.clientHeight = contentsRect().height();
  if (m_Layout.RecalcSizes()) RegenerateImageList();
  ApplyScrollBar();
  if (redraw)
    Redraw();
  else
    viewport()->update();
}

// Changing the policy can resize the viewport, and setting the value calls scrollContentsBy;
// m_bApplying makes both handlers ignore it. The range is set before the value because the scroll
// bar clamps the value to its range.
void CCheckersCtrl::ApplyScrollBar() {
  m_bApplying = true;
  QScrollBar* bar = verticalScrollBar();
  setVerticalScrollBarPolicy(m_Layout.barShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  bar->setRange(0, m_Layout.barShown ? m_Layout.MaxScrollPos() : 0);
  bar->setPageStep(std::max(1, m_Layout.page));
  bar->setValue(m_Layout.scrollPos);
  m_bApplying = false;
}

void CCheckersCtrl::RegenerateImageList() {
  const int pitch = m_Layout.Pitch(), size = m_Layout.cellSize;
  m_Images.clear();
  m_Images.reserve(static_cast<std::size_t>(m_nColors));
  const QColor window = VxColor(GetSysColor(COLOR_WINDOW)), text = VxColor(GetSysColor(COLOR_WINDOWTEXT));
  for (int i = 0; i < m_nColors; ++i) {
    QPixmap image(pitch, pitch);
    image.fill(window);
    QPainter painter(&image);
    painter.setPen(text);
    painter.setBrush(VxColor(m_pColors[i]));
    // A one-pixel pen reaches one pixel past the given width: for cell size 10 the outline covers
    // pixels 1 to 10, leaving pixel 0 as the gap between cells.
    painter.drawRect(1, 1, size - 1, size - 1);
    m_Images.push_back(image);
  }
}

void CCheckersCtrl::EnsureVisible(int item, bool partialOK) {
  if (m_Layout.EnsureVisible(item, partialOK)) {
    ApplyScrollBar();
    Redraw();
  }
}

void CCheckersCtrl::Redraw() { viewport()->repaint(); }

void CCheckersCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (!m_bApplying) Relayout(false);
}

void CCheckersCtrl::scrollContentsBy(int, int) {
  if (m_bApplying) return;
  // The scroll bar's absolute value is used and the deltas are ignored; paintEvent then draws all
  // cells from the new position.
  m_Layout.ScrollTo(verticalScrollBar()->value());
  viewport()->update();
}

void CCheckersCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), VxColor(GetSysColor(COLOR_WINDOW)));
  const int columns = m_Layout.Columns();
  if (columns <= 0 || m_Images.empty()) return;
  const int pitch = m_Layout.Pitch();
  const int offset = m_Layout.barShown ? m_Layout.scrollPos : 0;
  // Only rows touching the viewport are drawn. With pitch 12, offset 30 and height 50 these are
  // rows 2 to 6 at most, and row 2 starts at y = -6, partly scrolled out.
  const int firstRow = offset / pitch;
  const int lastRow = std::min(m_Layout.Rows() - 1, (offset + viewport()->height()) / pitch);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int item = row * columns + column;
      if (item >= m_Layout.itemCount) break;
      const QPixmap& image = m_Images[static_cast<std::size_t>(m_States[static_cast<std::size_t>(item)] % m_nColors)];
      painter.drawPixmap(column * pitch, row * pitch - offset, image);
    }
  }
}

bool CCheckersCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // With tooltips off, -1 leads to the hiding branch. The cell's rectangle passed to showText
    // makes Qt hide the tip once the pointer leaves the cell.
    const int item = m_bToolTips ? HitTest(help->pos()) : -1;
    if (item >= 0)
      QToolTip::showText(help->globalPos(), ToolTipText(item), viewport(), m_Layout.ItemRect(item));
    else
      QToolTip::hideText();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void CCheckersCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseReleaseEvent(event);
  Click(event->button(), false, event);
}

// A double click arrives as release, double click, release, so with no handler taking it the owner
// gets NM_CLICK, NM_DBLCLK and NM_CLICK again.
void CCheckersCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseDoubleClickEvent(event);
  Click(event->button(), true, event);
}

// Handlers run only for clicks on a cell and get viewport coordinates. Left and right clicks
// beside the cells still emit their signal, with item and value left at -1.
void CCheckersCtrl::Click(Qt::MouseButton button, bool doubleClick, QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const int item = HitTest(point);
  const unsigned flags = MouseFlags(event);
  NMCHECKERS info;
  info.hwndFrom = this;
  info.idFrom = m_nID;
  info.point = event->globalPosition().toPoint();
  info.flags = flags;
  if (item >= 0) {
    info.item = item;
    info.value = GetItemData(item);
  }
  const uint8_t state = GetItemState(item);
  switch (button) {
    case Qt::LeftButton:
      if (item >= 0 && OnLeftClick(doubleClick, flags, point, item, state, info.value)) return;
      if (doubleClick)
        emit NM_DBLCLK(info);
      else
        emit NM_CLICK(info);
      break;
    case Qt::RightButton:
      if (item >= 0 && OnRightClick(doubleClick, flags, point, item, state, info.value)) return;
      // Sent for single and double right clicks alike.
      emit NM_RCLICK(info);
      break;
    case Qt::MiddleButton:
      // There is no signal for the middle button, so the handler's result does not matter.
      if (item >= 0) OnMiddleClick(doubleClick, flags, point, item, state, info.value);
      break;
    default: break;
  }
}

void CCheckersCtrl::changeEvent(QEvent* event) {
  // The window and text colours are painted into the pixmaps, so a plain repaint would keep
  // showing the old ones.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) RegenerateImageList();
  QAbstractScrollArea::changeEvent(event);
}
