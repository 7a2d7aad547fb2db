#pragma once
// The tab bar of CXTabCtrl: a press on a disabled tab does not select it,
// and mouse moves go to the control for hover tracking.

#include <QTabBar>

class CXTabCtrl;

class VxTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit VxTabBar(CXTabCtrl* owner);
  ~VxTabBar() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CXTabCtrl* m_pOwner;
};
