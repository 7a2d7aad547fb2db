/*
 * Shows a project as a tree and turns clicks on it into document updates, menus and commands. A
 * leaf holds the address of its list element and a group item is held in m_Groups, so an item's
 * class follows from comparing pointers; the current element, the menus and the command handlers
 * go by that class. Until OnInitialUpdate has run there are no groups: it makes them, fills them
 * from the project and then attaches the observers, whose events add, rename and remove leaves.
 * The delete and sort commands change the project's lists and leave the tree to those events.
 */
#include "gui/framework/views/CProjectTreeView.h"

#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxGUIModule.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/app/CVexaApp.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/views/VxDeleteQuestions.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cassert>

namespace {

// Leaves keep their element's address under this role; group items set nothing there, so DataOf
// gives null for them.
constexpr int kDataRole = Qt::UserRole;

// The group texts: module text numbers; the rectified photos' text stands
// here, its number being taken by a print text.
struct GroupInfo {
  unsigned text;
  const char* fallback;  // the text when there is no number
  int treeClass;
};

// Indexed by Group, so the rows must stand in the order of the enum. A new group needs its row at
// the same place, or the texts of the groups behind it shift by one.
const GroupInfo kGroupInfo[CProjectTreeView::kGroupCount] = {
    {911, "Projekt", 1},
    {902, "Alle Bilder", 2},
    {908, "Digitale Bilder", 7},
    {983, "Panorama Einzelbilder", 4},
    {904, "Analoge Bilder", 6},
    {0, "Entzerrte Bilder", 11},
    {1239, "Sphärische Bilder", 23},
    {909, "Bildmessungen", 12},
    {910, "Lokales Koordinatensystem", 19},
    {905, "Zusätzliche Beobachtungen", 20},
    {907, "Objektpunkte", 13},
    {940, "Punktwolken", 14},
    {942, "Vermaschungen", 16},
    {912, "Räumliche Ebenen", 21},
    {906, "Kameradaten", 18},
    {816, "Réseaudatei", 24},
};

QString GroupText(CProjectTreeView::Group group) {
  const GroupInfo& info = kGroupInfo[group];
  return info.text != 0 ? VxGUIModule().String(info.text) : QString::fromUtf8(info.fallback);
}

// The address comes back untyped. A caller must cast it to the very pointer type AddLeaf was
// given, which it knows from the item's class.
const void* DataOf(const QTreeWidgetItem* item) {
  return item != nullptr ? reinterpret_cast<const void*>(item->data(0, kDataRole).value<quintptr>()) : nullptr;
}

bool IsPanoramaImage(VxPhoto* photo) { return VxZoriPanoInfo(photo).IsPanoImage(); }

}  // namespace

// Hands a list's events to the view.
class CProjectTreeView::ListObserver : public VxObserver {
 public:
  explicit ListObserver(std::function<void(VxNotifyEvent*)> handler) : m_Handler(std::move(handler)) {}

 protected:
  void Notify(VxNotifyEvent* event) override { m_Handler(event); }

 private:
  std::function<void(VxNotifyEvent*)> m_Handler;
};

CProjectTreeView::CProjectTreeView(CVexaDoc* doc, QWidget* parent) : CVexaView(doc, parent), m_pTree(new QTreeWidget) {
  setObjectName(QStringLiteral("CProjectTreeView"));
  m_pTree->setHeaderHidden(true);
  m_pTree->setRootIsDecorated(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The tree was created without a parent; adding it to the layout makes this view its parent and
  // owner.
  layout->addWidget(m_pTree);
  // The index fixes the element type: 0 photos, 1 orthophotos, 2 point clouds, 3 meshes.
  // OnInitialUpdate must attach the lists in the same order, because the handlers cast the event's
  // object without a check.
  m_Observers[0] = std::make_unique<ListObserver>([this](VxNotifyEvent* e) { NotifyPhoto(e); });
  m_Observers[1] = std::make_unique<ListObserver>([this](VxNotifyEvent* e) { NotifyOrthoPhoto(e); });
  m_Observers[2] = std::make_unique<ListObserver>([this](VxNotifyEvent* e) { NotifyPointCloud(e); });
  m_Observers[3] = std::make_unique<ListObserver>([this](VxNotifyEvent* e) { NotifyMesh(e); });
  m_MenuRunner = [](QMenu* menu, const QPoint& global) { return menu->exec(global); };
  m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // Qt reports this point in viewport coordinates for a scroll area, so it is the viewport that
  // maps it to the screen, and itemAt can take it unchanged.
  connect(m_pTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { ContextMenu(point, m_pTree->viewport()->mapToGlobal(point)); });
  // Also fires when the current item is removed and Qt moves on to another one, not just on a
  // click.
  connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item != nullptr && ClassOf(item) == 3) OnOpen();
  });
  using S = CVexaAppBaseStatic;
  // The first five handlers take no argument and look up the current item when they run. A menu
  // must therefore make its item current before its command is run.
  m_Commands.On(35562, [this] { OnOpen(); });
  m_Commands.On(35573, [this] { OnProperties(); });
  m_Commands.On(35525, [this] { OnReseauMeasure(); });
  m_Commands.On(35509, [this] { OnDelete(); });
  m_Commands.On(35574, [this] { OnSortPic(); });
  m_Commands.On(35563, [] { S::ExecuteOpenPicture(); });
  m_Commands.On(35561, [] { S::ExecuteOpenCooFile(); });
  m_Commands.On(35602, [] { S::InsertVexaDocument(); });
  m_Commands.On(35647, [] { S::ExecuteOpenPointCloudFile(); });
  m_Commands.On(35648, [] { S::ExecuteOpenMeshFile(); });
}

CProjectTreeView::~CProjectTreeView() {
  // The observers go first: no event reaches a half-destroyed tree.
  for (auto& observer : m_Observers) observer.reset();
}

VxProject* CProjectTreeView::Project() const {
  return GetDocument() != nullptr ? GetDocument()->GetProject() : nullptr;
}

// The item must be recorded in m_Groups, since ClassOf knows groups by their address alone. A
// second call for the same group would replace the entry and leave the older item in the tree
// without a class.
QTreeWidgetItem* CProjectTreeView::AddGroup(Group group, const QString& text, QTreeWidgetItem* parent) {
  auto* item = new QTreeWidgetItem(QStringList(text));
  if (parent != nullptr)
    parent->addChild(item);
  else
    m_pTree->addTopLevelItem(item);
  m_Groups[group] = item;
  return item;
}

void CProjectTreeView::OnInitialUpdate() {
  // The project item serves as the mark that the tree is built; a repeated call would otherwise
  // insert every group and leaf twice.
  if (m_Groups[kProject] != nullptr) return;
  QTreeWidgetItem* project = AddGroup(kProject, GroupText(kProject), nullptr);
  // The panorama subgroup is left out here. BuildPhotoItems creates it through PanoramaGroup if a
  // photo needs it, so a project without panoramas does not show it.
  QTreeWidgetItem* photos = AddGroup(kAllPhotos, GroupText(kAllPhotos), project);
  AddGroup(kDigitalPhotos, GroupText(kDigitalPhotos), photos);
  AddGroup(kAnalogPhotos, GroupText(kAnalogPhotos), photos);
  AddGroup(kRectifiedPhotos, GroupText(kRectifiedPhotos), project);
  AddGroup(kSphericalImages, GroupText(kSphericalImages), photos);
  for (Group group : {kImageMeasurements, kLocalSystem, kAdditionalObservations, kObjectPoints, kPointClouds, kMeshes,
                      kSpatialPlanes})
    AddGroup(group, GroupText(group), project);
  // These need their groups to exist and read the lists as they stand now. Later changes arrive
  // through the observers attached below. Without a project the groups stay empty and the
  // observers get a null parent.
  BuildPhotoItems();
  BuildOrthoPhotoItems();
  BuildPointCloudItems();
  BuildMeshItems();
  VxProject* p = Project();
  m_Observers[0]->ChangeNotifyParent(p != nullptr ? p->GetPhotoList() : nullptr);
  m_Observers[1]->ChangeNotifyParent(p != nullptr ? p->GetOrthoPhotoList() : nullptr);
  m_Observers[2]->ChangeNotifyParent(p != nullptr ? &p->GetPointCloudContainer().GetList() : nullptr);
  m_Observers[3]->ChangeNotifyParent(p != nullptr ? &p->GetMeshContainer().GetList() : nullptr);
  AddGroup(kCameraData, GroupText(kCameraData), project);
  AddGroup(kReseauFile, GroupText(kReseauFile), project);
  project->setExpanded(true);
  photos->setExpanded(true);
}

// ---- leaves

QString CProjectTreeView::PhotoText(const VxPhoto* photo) { return GetPhotoIdAndFileName(photo, true); }

QString CProjectTreeView::CloudText(const VxPointCloud* cloud) {
  // Id 7 with the name "scan" gives "7 - scan".
  return QString::asprintf("%d - ", static_cast<int>(cloud->GetId())) + QString::fromUtf8(cloud->GetName().chars());
}

QString CProjectTreeView::MeshText(const VxMesh* mesh) {
  // A mesh's name may be a path, of which the last part is shown: id 3 with "/data/roof.obj" gives
  // "3 - roof.obj".
  return QString::asprintf("%d - ", static_cast<int>(mesh->GetId())) +
         QFileInfo(QString::fromUtf8(mesh->GetName().chars())).fileName();
}

// Stores the bare address and owns nothing, so the leaf has to go when its element does. No check
// is made for a leaf that already exists.
QTreeWidgetItem* CProjectTreeView::AddLeaf(QTreeWidgetItem* group, const QString& text, const void* element) {
  auto* item = new QTreeWidgetItem(QStringList(text));
  item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
  group->addChild(item);
  return item;
}

QTreeWidgetItem* CProjectTreeView::FindChild(const QTreeWidgetItem* group, const void* element) {
  // Null must be refused before the search: the panorama subgroup is itself a child of the digital
  // photos and carries no data, so it would match a null element.
  if (group == nullptr || element == nullptr) return nullptr;
  // Looks at direct children only and compares addresses without touching the element, so a search
  // under the digital photos does not reach into the panorama subgroup.
  for (int i = 0; i < group->childCount(); ++i)
    if (DataOf(group->child(i)) == element) return group->child(i);
  return nullptr;
}

QTreeWidgetItem* CProjectTreeView::PanoramaGroup() {
  // Appended behind the digital photos present at that moment, so its place among them depends on
  // when the first panorama image turns up.
  if (m_Groups[kPanoramaImages] == nullptr)
    AddGroup(kPanoramaImages, GroupText(kPanoramaImages), m_Groups[kDigitalPhotos]);
  return m_Groups[kPanoramaImages];
}

QTreeWidgetItem* CProjectTreeView::PhotoGroup(VxPhoto* photo) {
  // Digital is tested first, so an analogue photo is never put under the panoramas. Asking for the
  // group of a panorama image may insert the subgroup as a side effect.
  if (!photo->IsDigital()) return m_Groups[kAnalogPhotos];
  return IsPanoramaImage(photo) ? PanoramaGroup() : m_Groups[kDigitalPhotos];
}

void CProjectTreeView::DeleteLeaves(QTreeWidgetItem* group) {
  if (group == nullptr) return;
  // takeChildren detaches the items and passes them to this loop, which has to delete them.
  // Deleting an item deletes its own children with it.
  for (QTreeWidgetItem* child : group->takeChildren()) {
    // The subgroup's entry must be cleared before its item is deleted. Otherwise PanoramaGroup
    // would hand out a dangling pointer instead of creating a new item.
    if (child == m_Groups[kPanoramaImages]) m_Groups[kPanoramaImages] = nullptr;
    delete child;
  }
}

void CProjectTreeView::DeletePhotoItems() {
  DeleteLeaves(m_Groups[kPanoramaImages]);
  // Emptying the digital photos removes the subgroup too; it comes back on demand.
  DeleteLeaves(m_Groups[kDigitalPhotos]);
  DeleteLeaves(m_Groups[kAnalogPhotos]);
}

void CProjectTreeView::BuildPhotoItems() {
  VxProject* project = Project();
  // A missing group means OnInitialUpdate has not run yet. Like the three builders below, this one
  // appends in list order and does not clear first, so a rebuild must delete the old leaves
  // beforehand.
  if (project == nullptr || m_Groups[kDigitalPhotos] == nullptr) return;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next())
    AddLeaf(PhotoGroup(photo), PhotoText(photo), photo);
}

void CProjectTreeView::BuildOrthoPhotoItems() {
  VxProject* project = Project();
  if (project == nullptr || m_Groups[kRectifiedPhotos] == nullptr) return;
  for (VxOrthoPhoto* photo = project->GetOrthoPhotoList()->First(); photo != nullptr; photo = photo->Next())
    AddLeaf(m_Groups[kRectifiedPhotos], GetPhotoIdAndFileName(photo, false), photo);
}

void CProjectTreeView::BuildPointCloudItems() {
  VxProject* project = Project();
  if (project == nullptr || m_Groups[kPointClouds] == nullptr) return;
  for (VxPointCloud* cloud = project->GetPointCloudContainer().First(); cloud != nullptr;
       cloud = static_cast<VxPointCloud*>(cloud->Next()))
    AddLeaf(m_Groups[kPointClouds], CloudText(cloud), cloud);
}

void CProjectTreeView::BuildMeshItems() {
  VxProject* project = Project();
  if (project == nullptr || m_Groups[kMeshes] == nullptr) return;
  for (VxMesh* mesh = project->GetMeshContainer().First(); mesh != nullptr; mesh = mesh->Next())
    AddLeaf(m_Groups[kMeshes], MeshText(mesh), mesh);
}

// ---- queries

int CProjectTreeView::ClassOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return 0;
  const QTreeWidgetItem* parent = item->parent();
  // The null test matters because the panorama entry can be null, and so can a top-level item's
  // parent; the two must not count as equal.
  const auto is = [this](const QTreeWidgetItem* i, Group g) { return i != nullptr && i == m_Groups[g]; };
  if (is(item, kProject)) return 1;
  if (is(item, kAllPhotos)) return 2;
  if (is(item, kAnalogPhotos)) return 6;
  if (is(item, kDigitalPhotos)) return 7;
  // Must come before the test for digital photo leaves: the subgroup's parent is the digital
  // photos item, so the other order would answer 3 and treat the subgroup as a photo.
  if (is(item, kPanoramaImages)) return 4;
  // The leaf classes come from the parent: 5 for analogue photos and 3 for digital ones, whether
  // they lie directly in the group or under the panoramas.
  if (is(parent, kAnalogPhotos)) return 5;
  if (is(parent, kDigitalPhotos) || is(parent, kPanoramaImages)) return 3;
  if (is(item, kRectifiedPhotos)) return 11;
  if (is(parent, kRectifiedPhotos)) return 10;
  if (is(item, kObjectPoints)) return 13;
  if (is(item, kImageMeasurements)) return 12;
  if (is(item, kSpatialPlanes)) return 21;
  if (is(item, kAdditionalObservations)) return 20;
  if (is(item, kLocalSystem)) return 19;
  if (is(item, kSphericalImages)) return 23;
  if (is(item, kPointClouds)) return 14;
  if (is(parent, kPointClouds)) return 15;
  if (is(item, kMeshes)) return 16;
  if (is(parent, kMeshes)) return 17;
  if (is(item, kCameraData)) return 18;
  if (is(item, kReseauFile)) return 24;
  return 0;
}

int CProjectTreeView::GetCurrentClass() const { return ClassOf(m_pTree->currentItem()); }

void* CProjectTreeView::CurrentData(int treeClass) const {
  const int current = GetCurrentClass();
  // Class 3 stands here for a photo of either kind, other classes for themselves. With an analogue
  // photo current (class 5), CurrentData(3) returns it and CurrentData(10) returns null.
  const bool photo = treeClass == 3 && (current == 3 || current == 5);
  return photo || (treeClass != 3 && current == treeClass) ? const_cast<void*>(DataOf(m_pTree->currentItem()))
                                                           : nullptr;
}

// The class check in CurrentData is what makes these casts valid; a group or an element of another
// kind gives null.
VxPhoto* CProjectTreeView::GetCurrentPhoto() const { return static_cast<VxPhoto*>(CurrentData(3)); }
VxOrthoPhoto* CProjectTreeView::GetCurrentOrthoPhoto() const { return static_cast<VxOrthoPhoto*>(CurrentData(10)); }
VxPointCloud* CProjectTreeView::GetCurrentPointCloud() const { return static_cast<VxPointCloud*>(CurrentData(15)); }
VxMesh* CProjectTreeView::GetCurrentMesh() const { return static_cast<VxMesh*>(CurrentData(17)); }

QTreeWidgetItem* CProjectTreeView::GetPhotoItem(const VxPhoto* photo) const {
  if (photo == nullptr) return nullptr;
  QTreeWidgetItem* item = nullptr;
  // A digital photo is looked for in its group, then under the panoramas and at last among the
  // analogue photos. An analogue photo is looked for in the analogue group alone.
  if (photo->IsDigital()) {
    item = FindChild(m_Groups[kDigitalPhotos], photo);
    if (item == nullptr) item = FindChild(m_Groups[kPanoramaImages], photo);
  }
  return item != nullptr ? item : FindChild(m_Groups[kAnalogPhotos], photo);
}

QTreeWidgetItem* CProjectTreeView::GetOrthoPhotoItem(const VxOrthoPhoto* photo) const {
  return FindChild(m_Groups[kRectifiedPhotos], photo);
}
QTreeWidgetItem* CProjectTreeView::GetPointCloudItem(const VxPointCloud* cloud) const {
  return FindChild(m_Groups[kPointClouds], cloud);
}
QTreeWidgetItem* CProjectTreeView::GetMeshItem(const VxMesh* mesh) const { return FindChild(m_Groups[kMeshes], mesh); }

// ---- list events

void CProjectTreeView::NotifyPhoto(VxNotifyEvent* event) {
  auto* photo = static_cast<VxPhoto*>(event->GetObject());
  const int kind = event->GetKind();
  // An event without an object concerns the whole list, so the leaves are built afresh. When the
  // list itself is destroyed they are only removed, as there is nothing left to read.
  if (kind == eVxNotifyDestroyed || photo == nullptr) {
    DeletePhotoItems();
    if (kind != eVxNotifyDestroyed) BuildPhotoItems();
    return;
  }
  // Looked up before the kind is examined, and GetPhotoItem asks the photo whether it is digital.
  // The photo must therefore still be alive when its removal is reported.
  QTreeWidgetItem* item = GetPhotoItem(photo);
  // A change renews the text only; the leaf stays in the group it was put in.
  if (kind == eVxNotifyChanged && item != nullptr) item->setText(0, PhotoText(photo));
  if (kind == eVxNotifyAdded) AddLeaf(PhotoGroup(photo), PhotoText(photo), photo);
  // Deleting an item takes it out of the tree, and deleting null does nothing. A panorama subgroup
  // that loses its last photo this way stays until the next full rebuild.
  if (kind == eVxNotifySubtracted) delete item;
}

void CProjectTreeView::NotifyOrthoPhoto(VxNotifyEvent* event) {
  auto* photo = static_cast<VxOrthoPhoto*>(event->GetObject());
  const int kind = event->GetKind();
  // Same scheme as for the photos, with a single group. The leaf is found by address alone, so the
  // lookup does not read the orthophoto.
  if (kind == eVxNotifyDestroyed || photo == nullptr) {
    DeleteLeaves(m_Groups[kRectifiedPhotos]);
    if (kind != eVxNotifyDestroyed) BuildOrthoPhotoItems();
    return;
  }
  QTreeWidgetItem* item = GetOrthoPhotoItem(photo);
  if (kind == eVxNotifyChanged && item != nullptr) item->setText(0, GetPhotoIdAndFileName(photo, false));
  if (kind == eVxNotifyAdded) AddLeaf(m_Groups[kRectifiedPhotos], GetPhotoIdAndFileName(photo, false), photo);
  if (kind == eVxNotifySubtracted) delete item;
}

void CProjectTreeView::NotifyPointCloud(VxNotifyEvent* event) {
  auto* cloud = static_cast<VxPointCloud*>(event->GetObject());
  const int kind = event->GetKind();
  // A null cloud means a full rebuild, a destroyed list an emptied group, as in NotifyPhoto.
  if (kind == eVxNotifyDestroyed || cloud == nullptr) {
    DeleteLeaves(m_Groups[kPointClouds]);
    if (kind != eVxNotifyDestroyed) BuildPointCloudItems();
    return;
  }
  QTreeWidgetItem* item = GetPointCloudItem(cloud);
  if (kind == eVxNotifyChanged && item != nullptr) item->setText(0, CloudText(cloud));
  if (kind == eVxNotifyAdded) AddLeaf(m_Groups[kPointClouds], CloudText(cloud), cloud);
  if (kind == eVxNotifySubtracted) delete item;
}

void CProjectTreeView::NotifyMesh(VxNotifyEvent* event) {
  auto* mesh = static_cast<VxMesh*>(event->GetObject());
  const int kind = event->GetKind();
  // Follows the same pattern for meshes: whole-list events first, then the single leaf.
  if (kind == eVxNotifyDestroyed || mesh == nullptr) {
    DeleteLeaves(m_Groups[kMeshes]);
    if (kind != eVxNotifyDestroyed) BuildMeshItems();
    return;
  }
  QTreeWidgetItem* item = GetMeshItem(mesh);
  if (kind == eVxNotifyChanged && item != nullptr) item->setText(0, MeshText(mesh));
  if (kind == eVxNotifyAdded) AddLeaf(m_Groups[kMeshes], MeshText(mesh), mesh);
  if (kind == eVxNotifySubtracted) delete item;
}

void CProjectTreeView::OnSelectionChanged() {
  const int treeClass = GetCurrentClass();
  // Update 1 with hint 3 makes detail views show the hint's photo. Groups, orthophotos, clouds and
  // meshes send no hint, so those views keep what they show; the signal below goes out for every
  // selection, an empty one included.
  if ((treeClass == 3 || treeClass == 5) && GetDocument() != nullptr) {
    CVxHint hint(3, GetCurrentPhoto());
    GetDocument()->UpdateAllViews(this, 1, &hint);
  }
  emit SelectionChanged();
}

// ---- context menus

void CProjectTreeView::ActivateFrame() {
  // Climbs to the nearest enclosing MDI subwindow and makes it the active one. A tree that is not
  // inside such a window is left as it is.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
      if (frame->mdiArea() != nullptr) frame->mdiArea()->setActiveSubWindow(frame);
      return;
    }
  }
}

void CProjectTreeView::ContextMenu(const QPoint& point, const QPoint& global) {
  ActivateFrame();
  QTreeWidgetItem* item = m_pTree->itemAt(point);
  QMenu* menu = nullptr;
  if (item != nullptr) {
    // Has to happen before a command can run, because the handlers act on the current item. It
    // also informs the other views through OnSelectionChanged.
    m_pTree->setCurrentItem(item);
    const int treeClass = ClassOf(item);
    void* element = const_cast<void*>(DataOf(item));
    // The void pointer is cast back to the type it was stored as, and an orthophoto is converted
    // to its base VxPhoto only after that. A direct cast to VxPhoto would skip the address
    // adjustment such a conversion can need.
    const VxPhoto* photo = treeClass == 10                    ? static_cast<VxOrthoPhoto*>(element)
                           : treeClass == 3 || treeClass == 5 ? static_cast<VxPhoto*>(element)
                                                              : nullptr;
    // The tree has no thumbnail sizes.
    if (photo != nullptr) menu = CPopupMenuPhoto::Create(photo, -1, this);
  } else {
    menu = CPopupMenuProjectTree::Create(this);
  }
  if (menu == nullptr) return;
  // An open menu runs its own event loop, in which this view can be destroyed. If that happens, no
  // member may be touched afterwards.
  QPointer<CProjectTreeView> alive(this);
  // The command number is taken from the action before the menu is deleted, since the action may
  // go with it. 0 means that nothing was chosen.
  const unsigned command = VxMenuCommand(m_MenuRunner(menu, global));
  if (!alive) return;
  delete menu;
  if (command != 0) RunCommand(command);
}

void CProjectTreeView::RunCommand(unsigned command) {
  // An entry without a handler counts as not found and goes on to the router. With no application
  // object the command is dropped.
  if (const VxCommandTable::Entry* entry = m_Commands.Find(command); entry != nullptr && entry->handler) {
    entry->handler();
    return;
  }
  if (CVexaApp* app = CVexaApp::Instance()) app->Router().Dispatch(command);
}

// ---- commands

void CProjectTreeView::OnOpen() {
  // The class is checked here as well as in the double click, because the command can arrive with
  // anything selected. Analogue photos (class 5) open no window.
  if (GetCurrentClass() == 3) CreatePhotoWindow(GetDocument(), GetCurrentPhoto());
}

void CProjectTreeView::OnProperties() { PhotoPropertiesDlg(GetDocument(), GetCurrentPhoto()); }

void CProjectTreeView::OnReseauMeasure() {
  const VxPhoto* photo = GetCurrentPhoto();
  // Id 0 tells the measurement that no photo is selected.
  CVexaAppBaseStatic::ExecuteReseauMeasure(photo != nullptr ? photo->GetId() : 0);
}

void CProjectTreeView::OnDelete() {
  VxProject* project = Project();
  if (project == nullptr) return;
  // Each asks first, naming what goes.
  switch (GetCurrentClass()) {
    case 3:
    case 5:
      if (VxAskRemovePhoto(GetCurrentPhoto())) project->DeletePhoto(GetCurrentPhoto(), true);
      break;
    case 10:
      if (VxAskRemoveOrthoPhoto(GetCurrentOrthoPhoto())) project->DeleteOrthoPhoto(GetCurrentOrthoPhoto());
      break;
    case 15:
      if (VxAskRemovePointCloud(GetCurrentPointCloud()))
        project->GetPointCloudContainer().Delete(GetCurrentPointCloud());
      break;
    case 17:
      if (VxAskRemoveMesh(GetCurrentMesh())) project->GetMeshContainer().Delete(GetCurrentMesh());
      break;
    default: break;
  }
}

void CProjectTreeView::OnSortPic() {
  VxProject* project = Project();
  if (project == nullptr) return;
  const int treeClass = GetCurrentClass();
  // Digital, panorama and analogue photos share one list, so this sorts all of them, whichever is
  // selected. The leaves take on the new order only when they are rebuilt from the list.
  if (treeClass == 3 || treeClass == 5) project->GetPhotoList()->SortById();
  if (treeClass == 10) project->GetOrthoPhotoList()->SortById();
}
