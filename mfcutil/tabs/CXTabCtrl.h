#pragma once
// A tab control that owns one page per tab and shows only the page of the
// selected tab. Single tabs can be disabled: they keep their place, are
// drawn in the disabled colour and cannot be selected; a click on one
// keeps the selection (and still reports a selection change). Tab texts
// have configurable colours, with an optional colour for the tab under the
// mouse.
//
// The owner binds the four Links; each is called with the control.

#include "core/base/Link.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/tabs/VxTabRules.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QTabWidget>
#include <QTimer>

#include <vector>

class VxTabBar;

class CXTabCtrl : public QTabWidget {
  Q_OBJECT

 public:
  explicit CXTabCtrl(QWidget* parent = nullptr);
  ~CXTabCtrl() override;

  // Appends an enabled tab (text cut to 500 characters) for page, with the
  // image of that index in the image list (none below 0).
  void AddTab(QWidget* page, const QString& text, int image = -1);
  // Replaces tab index's page, text and image and enables it.
  void ChangeTab(int index, QWidget* page, const QString& text, int image = -1);
  // Remove tabs; their pages are not deleted (the caller owns them).
  void DeleteTab(int index);
  void DeleteAllTabs();

  // 1 when the tab is (or already was) selected, 0 when it is disabled or
  // does not exist. Programmatic: no Link is called.
  int SelectTab(int index);
  // The first enabled tab after (forward) or before the selected one; 0
  // when there is none.
  int SelectNextTab(int forward);
  // The first tab whose text (its first 128 characters) equals text,
  // case-sensitively; 0 when none does.
  int SelectTabByName(const QString& text);
  int GetSelectedTab() const { return m_nLastSelected; }

  // Disabling the selected tab leaves it selected.
  void EnableTab(int index, int enable);
  int IsTabEnabled(int index) const;

  void SetNormalColor(COLORREF colour);
  void SetSelectedColor(COLORREF colour);
  void SetDisabledColor(COLORREF colour);
  // Also switches hover tracking on.
  void SetMouseOverColor(COLORREF colour);

  // Kept for callers; the tab widget lays its pages out itself.
  void SetTopLeftCorner(const QPoint& corner) { m_ptTabs = corner; }
  QPoint GetTopLeftCorner() const { return m_ptTabs; }

  // The images of the tabs, by index.
  void SetImageList(const QList<QIcon>& images) { m_Images = images; }

  // The tab under the mouse while hover tracking runs, −1 for none.
  int GetHotTab() const { return m_nHotTab; }
  // The hover timer's period (10 ms).
  void SetHoverInterval(int milliseconds) { m_HoverTimer.setInterval(milliseconds); }

  Link m_SelChangeLink;    // after the user changed the selection (or clicked a disabled tab)
  Link m_SelChangingLink;  // before the user changes the selection
  Link m_MouseMoveLink;    // the mouse moved over the tabs
  Link m_TimerLink;        // the hover timer ran

 private:
  friend class VxTabBar;

  void OnCurrentChanged(int index);
  void OnDisabledTabClicked(int index);
  void OnTabMouseMove(const QPoint& position);
  void OnHoverTimer();
  // Repaints a tab; the tab under the cursor becomes the hot tab.
  void RepaintTab(int index);
  void RefreshColours();
  QIcon ImageOf(int image) const;
  void SelectSilently(int index);

  VxTabBar* m_pBar;
  std::vector<int> m_Enabled;
  int m_nLastSelected = 0;
  QPoint m_ptTabs{4, 28};
  VxTabColours m_Colours;
  int m_nHotTab = -1;
  bool m_bTracking = false;
  bool m_bInternal = false;  // selection changes of our own
  QTimer m_HoverTimer;
  QList<QIcon> m_Images;
};
