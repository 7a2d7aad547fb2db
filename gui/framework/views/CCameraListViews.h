#pragma once
// The project window's lists of cameras, réseau files and additional
// bundle observations: thin views that bind their control to the project's
// list and choose the columns.

#include "gui/framework/views/CProjectListViews.h"

class CAobListCtrl;
class CCameraListCtrl;
class CReseauListCtrl;

class CCameraListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CCameraListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CCameraListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;
  // "Verzeichnungskurven...": the distortion curves of the measuring
  // object's cameras.
  static void ShowDistortionCurves();

 protected:
  // Adds "Verzeichnungskurven..." to the list's context menu.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CCameraListCtrl* m_pList;
};

class CReseauListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CReseauListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CReseauListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CReseauListCtrl* m_pList;
};

class CAobListView : public CVexaListView {
  Q_OBJECT
 public:
  explicit CAobListView(CVexaDoc* doc, QWidget* parent = nullptr);
  CAobListCtrl* GetListCtrl() const { return m_pList; }
  void OnInitialUpdate() override;

 private:
  CAobListCtrl* m_pList;
};

// Hands the factories of the three views to add.
void VxAddCameraListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add);
