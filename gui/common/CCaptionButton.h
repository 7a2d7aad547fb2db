#pragma once
// Small toggle buttons in the title bar of a tool window. A window without a
// system title (a dock widget's own title bar, a frameless window) installs
// a CCaptionBar as its title; each CCaptionButton registers itself there
// under its number, 1 being the button on the right, the others following
// leftwards. A click toggles the button and is sent at once (a synchronous
// call on the GUI thread) to the bar's receiver as the registered message
// VxCaptionButtonMessage() with the button's number and its new state (1 or
// 0).
//
// The buttons follow the window's activity: while the window is inactive or
// a button disabled, the button takes no clicks and its picture is drawn
// desaturated (brighter when inactive, darker when disabled). Right and
// middle clicks on the bar and its buttons are swallowed.
//
// GUI thread only.

#include "core/base/VxMsgTarget.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QMap>
#include <QPointer>

#include <functional>
#include <utility>

class CCaptionBar;
class QLabel;
class QHBoxLayout;

// The registered click message "WMU_HITCAPBUTTON--{46CB2AA1-...}".
unsigned int VxCaptionButtonMessage();

class CCaptionButton : public QAbstractButton {
  Q_OBJECT

 public:
  // Not checked, not hot, enabled, kind 0, number 0.
  explicit CCaptionButton(QWidget* parent = nullptr);
  ~CCaptionButton() override;

  // Places the button into the bar; true when the bar exists. The button
  // joins the bar's buttons once it is registered.
  bool AttachFrame(CCaptionBar* bar);
  // Kind 0: raised and sunken edges; any other kind: plain edges. A null
  // checked image means the image.
  void Register(int number, const QIcon& image, const QIcon& checkedImage = QIcon(), int kind = 0);
  void SetChecked(bool checked);
  bool IsChecked() const { return m_bChecked; }
  bool IsHot() const { return m_bHot; }
  int Number() const { return m_nNumber; }
  int Kind() const { return m_nKind; }

  // The edge colours (top-left, bottom-right) by kind, state and the
  // frame's activity.
  static std::pair<QColor, QColor> EdgeColours(int kind, bool checked, bool hot, bool frameActive);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class CCaptionBar;
  // Whether the button takes the mouse now.
  bool Tracks() const;
  void SetHot(bool hot);
  void Toggle();
  bool FrameActive() const;
  // The picture of the current state with the colour adjustment.
  QPixmap Picture(const QSize& size) const;

  QPointer<CCaptionBar> m_pBar;
  QIcon m_Image;
  QIcon m_CheckedImage;
  int m_nNumber = 0;
  int m_nKind = 0;
  bool m_bChecked = false;
  bool m_bHot = false;
};

class CCaptionBar : public QWidget {
  Q_OBJECT

 public:
  using Receiver = std::function<void(unsigned int msg, VxWParam wParam, VxLParam lParam)>;

  explicit CCaptionBar(QWidget* parent = nullptr);
  ~CCaptionBar() override;

  // Who gets the click message (the window the bar is the title of).
  void SetReceiver(Receiver receiver) { m_Receiver = std::move(receiver); }
  // Sends the click message; nothing without a receiver.
  void Send(int number, bool checked) const;

  // The title; the same title again changes nothing.
  void SetTitle(const QString& title);
  QString Title() const;
  // The title's label (for its font and colours).
  QLabel* TitleLabel() const { return m_pTitle; }

  // The window's activity as the buttons see it: always active while the
  // window is told to stay active, inactive while the window is disabled.
  // False when nothing changed (the buttons are not repainted).
  bool NcActivate(bool active);
  bool IsFrameActive() const { return m_bActive; }
  // Tool windows that float beside their owner stay active for the buttons.
  void SetStayActive(bool stay);

  // The buttons by number; null when there is none.
  CCaptionButton* Button(int number) const { return m_Buttons.value(number); }
  int Count() const { return m_Buttons.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class CCaptionButton;
  void Add(CCaptionButton* button);
  void Remove(CCaptionButton* button);
  // Lays the buttons out from the right: 1..count.
  void PlaceButtons();
  void FollowWindow();

  QHBoxLayout* m_pLayout = nullptr;
  QLabel* m_pTitle = nullptr;
  QMap<int, CCaptionButton*> m_Buttons;
  Receiver m_Receiver;
  QPointer<QWidget> m_pWatched;
  bool m_bActive = false;
  bool m_bStayActive = false;
};
