#pragma once
// What every window of a chart, and every window around it, may add to the
// chart: context-menu items, the handling of the menu's commands and pages
// of the property sheet "Eigenschaften". The members of a chart's window
// chain (a window, then its parent, up to the top) that carry this class
// are visited in that order, so inner windows come first.

#include <QDialog>

#include <functional>

class CGraphWnd;
class QMenu;
class QTabWidget;
class QWidget;

// Command ids of the chart's menus.
enum eGraphCommand {
  eGraphCmdMarkPoints = 4097,
  eGraphCmdPointsOnly = 4098,
  eGraphCmdCursorTip = 4099,
  eGraphCmdGrid = 4100,
  eGraphCmdZoomTool = 4101,
  eGraphCmdZoomApply = 4102,
  eGraphCmdFitWidth = 4103,
  eGraphCmdFitHeight = 4104,
  eGraphCmdFitPage = 4105,
  eGraphCmdPoints = 4106,
  eGraphCmdProperties = 4107,
};

class CGraphPropertySheet;

class CGraphBaseClass {
 public:
  virtual ~CGraphBaseClass() = default;
  // The first chart window on the chain from this object's own window.
  CGraphWnd* GetGraphWnd() const;
  virtual void AppendMenuItems(QMenu* menu);
  virtual void OnGraphCommand(int command);
  virtual void AppendPropertyPage(CGraphPropertySheet* sheet);
  // result is QDialog::Accepted or Rejected; the pages are deleted here.
  virtual void ReleasePropertyPage(int result);

  // Visits every member of the chain from widget outward.
  static void ForEachInChain(QWidget* widget, const std::function<void(CGraphBaseClass&)>& visit);
  // The menu collected along the chain from widget; the chosen command is
  // handed along the same chain.
  static void RunContextMenu(QWidget* widget, const QPoint& global);
  static void BroadcastCommand(QWidget* widget, int command);
  // The property sheet "Eigenschaften" with the pages of the chain; after OK
  // the chart is redrawn completely.
  static int RunPropertySheet(QWidget* widget);
  // Tests choose the menu entry here instead of a user; null: the menu runs.
  using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& global)>;
  static void SetMenuRunner(MenuRunner runner);
};

// A page of the chart's property sheet: Validate keeps the sheet open
// (after its message) when an entry is not acceptable.
class CGraphPage : public QWidget {
  Q_OBJECT
 public:
  CGraphPage(int id, const QString& caption, QWidget* parent = nullptr);
  const QString& Caption() const { return m_Caption; }
  virtual bool Validate() { return true; }

 private:
  QString m_Caption;
};

// The modal sheet "Eigenschaften": its pages as tabs, "OK" and "Abbrechen".
class CGraphPropertySheet : public QDialog {
  Q_OBJECT
 public:
  explicit CGraphPropertySheet(QWidget* parent = nullptr);
  void AddPage(CGraphPage* page);
  QTabWidget* Tabs() const { return m_pTabs; }
  int PageCount() const;
  CGraphPage* Page(int index) const;
  void accept() override;

 private:
  QTabWidget* m_pTabs;
};
