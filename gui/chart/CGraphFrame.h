#pragma once
// The frame inside a chart window: the container of rulers and plot panel
// as its centre and the docking bar "Points" at the right. It hands the
// chart's notifications to the panel and then to the bar, and adds the
// popup "View" with "Points" to the chart's context menu.

#include "gui/chart/CGraphBaseClass.h"
#include "gui/chart/GraphData.h"

#include <QMainWindow>

class CGraphPanel;
class CPointViewBar;
class FHRuler;
class FVRuler;
class QPainter;

// The rulers at the left and the top, the panel in the rest.
class CGraphContainer : public QWidget {
  Q_OBJECT
 public:
  explicit CGraphContainer(QWidget* parent = nullptr);
  CGraphPanel* Panel() const { return m_pPanel; }
  FVRuler* VRuler() const { return m_pVRuler; }
  FHRuler* HRuler() const { return m_pHRuler; }
  // Rulers and plot into another device, sized for it.
  void DrawToDC(QPainter& painter, const QRect& rectangle);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();

  FVRuler* m_pVRuler;
  FHRuler* m_pHRuler;
  CGraphPanel* m_pPanel;
};

class CGraphFrame : public QMainWindow, public CGraphBaseClass {
  Q_OBJECT
 public:
  explicit CGraphFrame(QWidget* parent = nullptr);
  CGraphContainer* Container() const { return m_pContainer; }
  CGraphPanel* Panel() const;
  CPointViewBar* Bar() const { return m_pBar; }
  bool IsBarVisible() const;
  void ShowBar(bool show);
  // Codes 11 and 12 go to the bar only.
  void Notify(const GraphNotice& notice);

  void AppendMenuItems(QMenu* menu) override;
  void OnGraphCommand(int command) override;

 private:
  CGraphContainer* m_pContainer;
  CPointViewBar* m_pBar;
};
