#pragma once
// The project tree of the project window's left pane: fixed group items
// with the project's photos, rectified photos, point clouds and meshes as
// leaves, kept in step with the project's lists by four observers. The
// class of the selected item (1 … 24, 0 for none) decides which views the
// project window shows; selecting a photo tells the document's other views.

#include "core/base/VxStandardNotifier.h"
#include "gui/framework/app/VxCommandRouter.h"
#include "gui/framework/documents/CVexaView.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class VxMesh;
class VxOrthoPhoto;
class VxPhoto;
class VxPointCloud;
class VxProject;

class CProjectTreeView : public CVexaView, public VxCommandTarget {
  Q_OBJECT
 public:
  // The groups in the order they are inserted.
  enum Group {
    kProject,
    kAllPhotos,
    kDigitalPhotos,
    kPanoramaImages,
    kAnalogPhotos,
    kRectifiedPhotos,
    kSphericalImages,
    kImageMeasurements,
    kLocalSystem,
    kAdditionalObservations,
    kObjectPoints,
    kPointClouds,
    kMeshes,
    kSpatialPlanes,
    kCameraData,
    kReseauFile,
    kGroupCount
  };

  explicit CProjectTreeView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CProjectTreeView() override;

  // Builds the groups and leaves and attaches the observers.
  void OnInitialUpdate() override;

  QTreeWidget* Tree() const { return m_pTree; }
  // A group item; null for the panorama subgroup until it is needed.
  QTreeWidgetItem* GroupItem(Group group) const { return m_Groups[group]; }
  // The tree class of the caret item (0: nothing selected or no class).
  int GetCurrentClass() const;
  int ClassOf(const QTreeWidgetItem* item) const;
  VxPhoto* GetCurrentPhoto() const;
  VxOrthoPhoto* GetCurrentOrthoPhoto() const;
  VxPointCloud* GetCurrentPointCloud() const;
  VxMesh* GetCurrentMesh() const;
  QTreeWidgetItem* GetPhotoItem(const VxPhoto* photo) const;
  QTreeWidgetItem* GetOrthoPhotoItem(const VxOrthoPhoto* photo) const;
  QTreeWidgetItem* GetPointCloudItem(const VxPointCloud* cloud) const;
  QTreeWidgetItem* GetMeshItem(const VxMesh* mesh) const;

  // The tree's commands (open, properties, réseau measurement, delete,
  // sort and the five insert commands) come first in the frame's routing.
  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override { chain.push_back(&m_Commands); }
  const VxCommandTable& Commands() const { return m_Commands; }

  // Commands of the tree and its menus.
  void OnOpen();
  void OnProperties();
  void OnReseauMeasure();
  void OnDelete();
  void OnSortPic();

  // Right button at a point of the tree's viewport (global: the same point
  // on the screen): a photo or rectified photo shows the photo menu, other
  // items none, empty space the insert menu. The chosen command runs here
  // or, when the tree has none, through the application's router.
  void ContextMenu(const QPoint& point, const QPoint& global);
  // Shows a menu and answers the chosen action (tests answer without exec).
  using MenuRunner = std::function<QAction*(QMenu* menu, const QPoint& global)>;
  void SetMenuRunner(MenuRunner runner) { m_MenuRunner = std::move(runner); }

  // The texts of leaves.
  static QString PhotoText(const VxPhoto* photo);
  static QString CloudText(const VxPointCloud* cloud);
  static QString MeshText(const VxMesh* mesh);

 signals:
  // The caret item changed (after the other views were told).
  void SelectionChanged();

 private:
  class ListObserver;

  VxProject* Project() const;
  QTreeWidgetItem* AddGroup(Group group, const QString& text, QTreeWidgetItem* parent);
  QTreeWidgetItem* PanoramaGroup();
  QTreeWidgetItem* PhotoGroup(VxPhoto* photo);
  static QTreeWidgetItem* AddLeaf(QTreeWidgetItem* group, const QString& text, const void* element);
  static QTreeWidgetItem* FindChild(const QTreeWidgetItem* group, const void* element);
  void* CurrentData(int treeClass) const;

  void DeletePhotoItems();
  void DeleteLeaves(QTreeWidgetItem* group);
  void BuildPhotoItems();
  void BuildOrthoPhotoItems();
  void BuildPointCloudItems();
  void BuildMeshItems();

  void NotifyPhoto(VxNotifyEvent* event);
  void NotifyOrthoPhoto(VxNotifyEvent* event);
  void NotifyPointCloud(VxNotifyEvent* event);
  void NotifyMesh(VxNotifyEvent* event);
  void OnSelectionChanged();
  void ActivateFrame();
  void RunCommand(unsigned command);

  QTreeWidget* m_pTree;
  QTreeWidgetItem* m_Groups[kGroupCount] = {};
  std::unique_ptr<ListObserver> m_Observers[4];
  VxCommandTable m_Commands;
  MenuRunner m_MenuRunner;
};
