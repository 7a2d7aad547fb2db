// Title-bar toggle buttons and the bar that carries them.

#include "gui/common/CCaptionButton.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const char* const kCaptionButtonMessageName = "WMU_HITCAPBUTTON--{46CB2AA1-EB38-48ab-A4EC-D7C1D5D15648}";
// Registered when the library loads, as the receivers expect it.
const unsigned int kCaptionButtonMessage = VxRegisterMessage(kCaptionButtonMessageName);

const QColor kInactiveTopLeft(230, 230, 230);
const QColor kInactiveBottomRight(233, 233, 233);

// The halftone colour adjustment: brightness in per cent of full scale,
// colourfulness in per cent (-100 grey).
QImage Adjusted(QImage image, int brightness, int colourfulness) {
  // The loop below reads each scan line as 32-bit QRgb values, so an image in another pixel format
  // has to be converted first.
  image = image.convertToFormat(QImage::Format_ARGB32);
  const double saturation = (100.0 + colourfulness) / 100.0;
  // Integer arithmetic in steps of 0..255: 15 per cent gives 38, -25 per cent gives -63. A pixel
  // of lightness 0.5 brightened by 15 becomes (127.5 + 38) / 255, about 0.65; the clamp below
  // keeps very light and very dark pixels in range.
  const int shift = brightness * 255 / 100;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QColor colour = QColor::fromRgba(line[x]);
      float h, s, l, a;
      colour.getHslF(&h, &s, &l, &a);
      const double lightness = std::clamp(l * 255.0 + shift, 0.0, 255.0) / 255.0;
      colour.setHslF(h, std::clamp(s * saturation, 0.0, 1.0), lightness, a);
      line[x] = colour.rgba();
    }
  }
  return image;
}

}  // namespace

unsigned int VxCaptionButtonMessage() {
  // The constant is still zero when another file's static initialiser calls this before the one
  // above has run; the name is then registered on the spot.
  return kCaptionButtonMessage ? kCaptionButtonMessage : VxRegisterMessage(kCaptionButtonMessageName);
}

// ---- CCaptionButton

CCaptionButton::CCaptionButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  // A programmatic click (accessibility, scripts) acts like a mouse click;
  // the mouse handlers below never emit it.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (Tracks()) Toggle();
  });
}

CCaptionButton::~CCaptionButton() {
  // The bar keeps plain pointers to its buttons, so a button must leave it before it dies. m_pBar
  // is null when the bar went first.
  if (m_pBar) m_pBar->Remove(this);
}

// Leaves the old bar before joining the new one, so the old one keeps no pointer to the button.
// Null only detaches. A button still numbered 0 becomes a child of the bar but is not listed until
// Register() gives it a positive number.
bool CCaptionButton::AttachFrame(CCaptionBar* bar) {
  if (m_pBar) m_pBar->Remove(this);
  m_pBar = bar;
  if (!bar) return false;
  setParent(bar);
  if (m_nNumber > 0) bar->Add(this);
  return true;
}

void CCaptionButton::Register(int number, const QIcon& image, const QIcon& checkedImage, int kind) {
  if (m_pBar) m_pBar->Remove(this);
  m_nNumber = number;
  m_nKind = kind;
  m_Image = image;
  m_CheckedImage = checkedImage.isNull() ? image : checkedImage;
  if (m_pBar && number > 0) m_pBar->Add(this);
  update();
}

// Sends nothing, unlike Toggle(). The state is the button's own m_bChecked, not the checked
// property of QAbstractButton.
void CCaptionButton::SetChecked(bool checked) {
  m_bChecked = checked;
  update();
}

std::pair<QColor, QColor> CCaptionButton::EdgeColours(int kind, bool checked, bool hot, bool frameActive) {
  // The order of the tests decides. A hot, unchecked button of kind 0 is settled before the
  // activity is asked; a checked one under the mouse falls through: kind 0, checked, hot and
  // active gives black and white, the sunken look.
  if (kind == 0 && !checked && hot) return {Qt::white, QColor(155, 155, 150)};
  if (!frameActive) return {kInactiveTopLeft, kInactiveBottomRight};
  if (kind != 0) return {Qt::black, Qt::black};
  if (checked) return {Qt::black, Qt::white};
  return {QColor(235, 235, 235), Qt::black};
}

QSize CCaptionButton::sizeHint() const {
  const int side = std::max(16, fontMetrics().height() + 2);
  return {side, side};
}

bool CCaptionButton::FrameActive() const { return !m_pBar || m_pBar->IsFrameActive(); }

bool CCaptionButton::Tracks() const { return FrameActive() && isEnabled(); }

void CCaptionButton::SetHot(bool hot) {
  if (m_bHot == hot) return;
  m_bHot = hot;
  update();
}

// The state is flipped before the message goes out, so a receiver that asks IsChecked() during the
// call gets the new value.
void CCaptionButton::Toggle() {
  m_bChecked = !m_bChecked;
  update();
  if (m_pBar) m_pBar->Send(m_nNumber, m_bChecked);
}

QPixmap CCaptionButton::Picture(const QSize& size) const {
  const QIcon& icon = m_bChecked ? m_CheckedImage : m_Image;
  if (icon.isNull() || size.isEmpty()) return QPixmap();
  QImage image = icon.pixmap(size).toImage();
  // Inactivity is tested first, so a disabled button in an inactive window is brightened, not
  // darkened. The -80 leaves a fifth of the saturation.
  if (!FrameActive())
    image = Adjusted(image, 15, -80);
  else if (!isEnabled())
    image = Adjusted(image, -25, -80);
  return QPixmap::fromImage(image);
}

void CCaptionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  painter.fillRect(all, palette().color(QPalette::Button));
  const QRect inner = all.adjusted(1, 1, -1, -1);
  const QPixmap picture = Picture(inner.size());
  if (!picture.isNull()) painter.drawPixmap(inner, picture);

  const auto [topLeft, bottomRight] = EdgeColours(m_nKind, m_bChecked, m_bHot, FrameActive());
  painter.setPen(topLeft);
  painter.drawLine(all.topLeft(), all.topRight());
  painter.drawLine(all.topLeft(), all.bottomLeft());
  // Drawn second, so the bottom-left and top-right corner pixels, which both pairs of lines share,
  // end up in this colour.
  painter.setPen(bottomRight);
  painter.drawLine(all.bottomLeft(), all.bottomRight());
  painter.drawLine(all.topRight(), all.bottomRight());
}

void CCaptionButton::enterEvent(QEnterEvent*) {
  if (Tracks()) SetHot(true);
}

void CCaptionButton::leaveEvent(QEvent*) { SetHot(false); }

void CCaptionButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();  // right and middle clicks are swallowed
    return;
  }
  if (!Tracks()) {
    event->ignore();  // the window's own handling (moving it)
    return;
  }
  event->accept();
  SetHot(false);
  Toggle();
}

void CCaptionButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// Qt delivers the second press of a quick pair as a double click; treated as a press, two fast
// clicks toggle twice.
void CCaptionButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CCaptionButton::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// ---- CCaptionBar

CCaptionBar::CCaptionBar(QWidget* parent) : QWidget(parent) {
  m_pLayout = new QHBoxLayout(this);
  m_pLayout->setContentsMargins(4, 1, 2, 1);
  m_pLayout->setSpacing(2);
  m_pTitle = new QLabel(this);
  m_pLayout->addWidget(m_pTitle, 1);
}

CCaptionBar::~CCaptionBar() {
  // Buttons can outlive the bar or be deleted as its children right after this; either way they
  // must not call Remove() on it any more.
  for (CCaptionButton* button : std::as_const(m_Buttons)) button->m_pBar = nullptr;
}

void CCaptionBar::Send(int number, bool checked) const {
  if (m_Receiver) m_Receiver(VxCaptionButtonMessage(), static_cast<VxWParam>(number), checked ? 1 : 0);
}

void CCaptionBar::SetTitle(const QString& title) {
  if (m_pTitle->text() == title) return;
  m_pTitle->setText(title);
  update();
}

QString CCaptionBar::Title() const { return m_pTitle->text(); }

bool CCaptionBar::NcActivate(bool active) {
  if (m_bStayActive) active = true;
  const QWidget* frame = window();
  // Checked after the stay-active override, so a disabled window counts as inactive even when it
  // was told to stay active.
  if (frame && !frame->isEnabled()) active = false;
  if (active == m_bActive) return false;
  m_bActive = active;
  for (CCaptionButton* button : std::as_const(m_Buttons)) {
    if (!active) button->SetHot(false);
    button->update();
  }
  return true;
}

void CCaptionBar::SetStayActive(bool stay) {
  m_bStayActive = stay;
  if (stay) NcActivate(true);
}

void CCaptionBar::Add(CCaptionButton* button) {
  m_Buttons.insert(button->Number(), button);
  PlaceButtons();
}

void CCaptionBar::Remove(CCaptionButton* button) {
  for (auto it = m_Buttons.begin(); it != m_Buttons.end(); ++it) {
    // Compared by pointer, not by number: another button may have been filed under the same number
    // since.
    if (it.value() == button) {
      m_Buttons.erase(it);
      break;
    }
  }
  m_pLayout->removeWidget(button);
}

void CCaptionBar::PlaceButtons() {
  for (CCaptionButton* button : std::as_const(m_Buttons)) m_pLayout->removeWidget(button);
  // Number 1 sits on the right: the highest number comes first.
  for (int number = Count(); number >= 1; --number) {
    // Numbers are expected to run from 1 without gaps, as only 1..Count() is looked up. With
    // number 3 alone in the map Count() is 1, so that button is not laid out until 1 and 2 have
    // joined.
    if (CCaptionButton* button = Button(number)) {
      m_pLayout->addWidget(button);
      // Changing the parent in AttachFrame() hides a widget, so it has to be shown again here.
      button->show();
    }
  }
}

void CCaptionBar::FollowWindow() {
  QWidget* frame = window();
  if (frame == m_pWatched) return;
  if (m_pWatched) m_pWatched->removeEventFilter(this);
  m_pWatched = frame;
  if (frame && frame != this) {
    frame->installEventFilter(this);
    // Changes of activity before the filter was installed went unseen, so the present state is
    // fetched once.
    NcActivate(frame->isActiveWindow());
  }
}

void CCaptionBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowWindow();
}

bool CCaptionBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pWatched) {
    switch (event->type()) {
      case QEvent::WindowActivate: NcActivate(true); break;
      case QEvent::WindowDeactivate: NcActivate(false); break;
      case QEvent::EnabledChange: NcActivate(m_pWatched->isEnabled() && m_pWatched->isActiveWindow()); break;
      // When the watched window is put into another one, window() names a different widget and the
      // filter has to move there.
      case QEvent::ParentChange: FollowWindow(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CCaptionBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    event->accept();
  else
    QWidget::mousePressEvent(event);
}

void CCaptionBar::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
