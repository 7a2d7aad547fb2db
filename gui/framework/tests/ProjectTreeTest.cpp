// The project tree on the sample project: group order, leaf texts, the
// tree class of every item, the leaves following the lists' events, the
// panorama subgroup on demand and the selection told to the other views.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPointCloud.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/documents/CVexaView.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/framework/views/CProjectTreeView.h"

#include <QMenu>

#include <QTreeWidget>

#include <memory>

using namespace framework_test;

namespace {

// Attached to the same document as the tree, it sees what the tree tells the other views.
class HintView : public CVexaView {
 public:
  using CVexaView::CVexaView;
  // Records the object of each photo selection, which arrives as lHint 1 with a hint of type 3.
  // Other updates are ignored, including those without a hint.
  void OnUpdate(QWidget*, long lHint, CVxHint* hint) override {
    if (lHint == 1 && hint != nullptr && hint->GetHintType() == 3) photos.push_back(hint->GetObject());
  }
  std::vector<void*> photos;
};

// Uses the tree view without the project window around it, so what is observed comes from the
// tree, the document and the project's lists alone.
class ProjectTree : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = Open(CopySample());
    ASSERT_NE(doc, nullptr);
    project = doc->GetProject();
    tree = std::make_unique<CProjectTreeView>(doc);
    tree->OnInitialUpdate();
  }
  void TearDown() override {
    // The tree follows the project's lists, so it goes before the document that holds them.
    tree.reset();
    DocumentTest::TearDown();
  }
  // Texts of the direct children only. A group that does not exist gives the same empty list as
  // one without children, so its absence is checked through GroupItem.
  QStringList Children(CProjectTreeView::Group group) const {
    QStringList texts;
    QTreeWidgetItem* item = tree->GroupItem(group);
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
  }
  void Select(QTreeWidgetItem* item) { tree->Tree()->setCurrentItem(item); }

  CVexaDoc* doc = nullptr;
  VxProject* project = nullptr;
  std::unique_ptr<CProjectTreeView> tree;
};

TEST_F(ProjectTree, GroupsInOrderWithThePhotosOfTheSample) {
  EXPECT_EQ(Children(CProjectTreeView::kProject),
            QStringList({"Alle Bilder", "Entzerrte Bilder", "Bildmessungen", "Lokales Koordinatensystem",
                         "Zusätzliche Beobachtungen", "Objektpunkte", "Punktwolken", "Vermaschungen",
                         "Räumliche Ebenen", "Kameradaten", "Réseaudatei"}));
  EXPECT_EQ(Children(CProjectTreeView::kAllPhotos),
            QStringList({"Digitale Bilder", "Analoge Bilder", "Sphärische Bilder"}));
  // The sample has no panorama photos, so this subgroup must not exist yet.
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kPanoramaImages), nullptr);
  const QStringList photos = Children(CProjectTreeView::kDigitalPhotos);
  // Every photo of the sample is digital, so this one group must hold them all.
  ASSERT_EQ(photos.size(), project->GetPhotoList()->Count());
  // "::" before an oriented photo, two blanks before one that is not.
  for (const QString& text : photos) EXPECT_TRUE(text.startsWith("::") || text.startsWith("  ")) << text.toStdString();
  EXPECT_EQ(Children(CProjectTreeView::kPointClouds).size(),
            static_cast<int>(project->GetPointCloudContainer().GetList().Count()));
}

TEST_F(ProjectTree, TreeClassOfEveryItem) {
  using G = CProjectTreeView;
  // Groups only. The classes of single elements, such as 3 for a digital photo and 17 for a mesh,
  // are checked further down or in the other tests.
  const struct {
    CProjectTreeView::Group group;
    int treeClass;
  } groups[] = {{G::kProject, 1},
                {G::kAllPhotos, 2},
                {G::kDigitalPhotos, 7},
                {G::kAnalogPhotos, 6},
                {G::kRectifiedPhotos, 11},
                {G::kSphericalImages, 23},
                {G::kImageMeasurements, 12},
                {G::kLocalSystem, 19},
                {G::kAdditionalObservations, 20},
                {G::kObjectPoints, 13},
                {G::kPointClouds, 14},
                {G::kMeshes, 16},
                {G::kSpatialPlanes, 21},
                {G::kCameraData, 18},
                {G::kReseauFile, 24}};
  EXPECT_EQ(tree->GetCurrentClass(), 0);  // nothing selected
  for (const auto& g : groups) {
    Select(tree->GroupItem(g.group));
    EXPECT_EQ(tree->GetCurrentClass(), g.treeClass) << g.group;
    // Must be null for every group, so that a command on the current photo does not act on one
    // selected earlier.
    EXPECT_EQ(tree->GetCurrentPhoto(), nullptr);
  }
  VxPhoto* first = project->GetPhotoList()->First();
  Select(tree->GetPhotoItem(first));
  EXPECT_EQ(tree->GetCurrentClass(), 3);
  EXPECT_EQ(tree->GetCurrentPhoto(), first);
  // The leaf appears through the container's event; the tree is not refilled by hand. Its text is
  // the id and the file name without the folder.
  VxMesh* mesh = project->GetMeshContainer().AddMesh("/data/roof.ply");
  Select(tree->GetMeshItem(mesh));
  EXPECT_EQ(tree->GetCurrentClass(), 17);
  EXPECT_EQ(tree->GetCurrentMesh(), mesh);
  EXPECT_EQ(tree->GetMeshItem(mesh)->text(0), QString("%1 - roof.ply").arg(mesh->GetId()));
}

TEST_F(ProjectTree, LeavesFollowTheListsAndThePanoramaSubgroupComesOnDemand) {
  VxPhotoList* photos = project->GetPhotoList();
  const int before = photos->Count();
  auto* pano = new VxPhoto(77, String("/data/img_pano_1_2_010203_1234_x.jpg"));
  // The type is set before the photo is added, because the tree picks the group while handling the
  // event of the addition.
  pano->SetPhototype(Digital);
  photos->Add(pano);
  // A digital photo with such a file name creates the subgroup on arrival.
  ASSERT_NE(tree->GroupItem(CProjectTreeView::kPanoramaImages), nullptr);
  EXPECT_EQ(Children(CProjectTreeView::kPanoramaImages), QStringList({"  77 - img_pano_1_2_010203_1234_x.jpg"}));
  // The leaf has the class of any digital photo, 3; only the subgroup itself has class 4.
  Select(tree->GetPhotoItem(pano));
  EXPECT_EQ(tree->GetCurrentClass(), 3);
  Select(tree->GroupItem(CProjectTreeView::kPanoramaImages));
  EXPECT_EQ(tree->GetCurrentClass(), 4);

  auto* analog = new VxPhoto(78, String("Abzug"));
  analog->SetPhototype(Analog);
  photos->Add(analog);
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kAnalogPhotos)->childCount(), 1);
  Select(tree->GetPhotoItem(analog));
  EXPECT_EQ(tree->GetCurrentClass(), 5);

  // A change without element rebuilds everything in list order.
  photos->NotifyChanged(nullptr, nullptr);
  // The panorama photo sits one level deeper, so the direct children are the earlier photos plus
  // the subgroup.
  EXPECT_EQ(Children(CProjectTreeView::kDigitalPhotos).size(), before + 1);  // the photos and the subgroup
  // Taking a photo out deletes its leaf; one without leaf changes nothing.
  photos->Subtract(analog);
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kAnalogPhotos)->childCount(), 0);
  VxPhoto loose(99, String("loose.jpg"));
  // Built by hand, as the list would never report a photo it does not hold. The tree has to cope
  // with finding no leaf.
  VxNotifyEvent event(eVxNotifySubtracted, photos, &loose);
  photos->NotifyObservers(&event);
  EXPECT_EQ(Children(CProjectTreeView::kDigitalPhotos).size(), before + 1);
  delete analog;
}

TEST_F(ProjectTree, SelectingAPhotoTellsTheOtherViewsAndDeleteRemovesTheLeaf) {
  HintView other(doc);
  VxPhoto* first = project->GetPhotoList()->First();
  Select(tree->GetPhotoItem(first));
  ASSERT_EQ(other.photos.size(), 1u);
  EXPECT_EQ(other.photos[0], first);
  Select(tree->GroupItem(CProjectTreeView::kObjectPoints));
  EXPECT_EQ(other.photos.size(), 1u);  // groups send nothing

  // Adding the cloud creates its leaf through the container's event, as with the mesh above.
  VxPointCloud* cloud = project->GetPointCloudContainer().AddCloud();
  ASSERT_NE(tree->GetPointCloudItem(cloud), nullptr);
  Select(tree->GetPointCloudItem(cloud));
  EXPECT_EQ(tree->GetCurrentClass(), 15);
  // The delete command of the tree's table.
  const VxCommandTable::Entry* remove = tree->Commands().Find(35509);
  ASSERT_NE(remove, nullptr);
  // It asks first, naming what goes: "Nein" keeps it.
  VxPrompts::QueueAnswer("no");
  remove->handler();
  ASSERT_NE(tree->GetPointCloudItem(cloud), nullptr);
  const QStringList asked = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(asked.size(), 1);
  // The cloud can still be read here, since the refusal kept it.
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Punktwolke %1").arg(cloud->GetId()))) << asked[0].toStdString();
  VxPrompts::QueueAnswer("yes");
  remove->handler();
  // The cloud is gone by now. Its pointer serves only as a key for the lookup and must not be
  // dereferenced any more.
  EXPECT_EQ(tree->GetPointCloudItem(cloud), nullptr);
  // The other commands the tree's table must offer.
  for (unsigned id : {35562u, 35573u, 35525u, 35574u, 35563u, 35561u, 35602u, 35647u, 35648u})
    EXPECT_NE(tree->Commands().Find(id), nullptr) << id;
}

// Right button: the built menu's items and state, answered without exec.
TEST_F(ProjectTree, RightButtonShowsThePhotoMenuOnPhotosAndTheInsertMenuOnEmptySpace) {
  struct Shown {
    bool shown = false;
    QString name;
    std::vector<unsigned> commands;
    std::vector<bool> enabled;
  } shown;
  // Read by the runner through a reference, so a test step sets it just before its click.
  unsigned answer = 0;  // the command chosen from the menu, 0 for none
  // Takes the place of showing the menu, which would block until someone chose. It notes what the
  // menu offers and returns the chosen action, or null as if the menu had been closed.
  tree->SetMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    shown = Shown{true, menu->objectName(), {}, {}};
    for (QAction* action : menu->actions()) {
      // Separators carry no command and would add meaningless entries to both lists.
      if (action->isSeparator()) continue;
      shown.commands.push_back(VxMenuCommand(action));
      shown.enabled.push_back(action->isEnabled());
    }
    return answer != 0 ? VxFindMenuCommand(menu, answer) : nullptr;
  });
  // The widget needs a real size for its items to have positions, with room left below the last
  // item for the click into empty space.
  tree->resize(400, 600);
  tree->show();
  const auto pointOf = [this](QTreeWidgetItem* item) {
    // Scrolls first, because visualItemRect is relative to the viewport: a rectangle taken earlier
    // would be off after scrolling.
    tree->Tree()->scrollToItem(item);
    return tree->Tree()->visualItemRect(item).center();
  };
  const auto rightClick = [&](const QPoint& point) {
    // Cleared before each click, so that a click without a menu leaves "shown" false and not the
    // previous result.
    shown = Shown{};
    // One point does for both arguments, as the runner ignores the position it is given.
    tree->ContextMenu(point, point);
  };

  // A digital photo: open, rotate, delete, sort, properties; no sizes.
  VxPhoto* first = project->GetPhotoList()->First();
  QTreeWidgetItem* objectPoints = tree->GroupItem(CProjectTreeView::kObjectPoints);
  // Starts on another item, so that the check below proves the right click itself moved the
  // selection.
  Select(objectPoints);
  rightClick(pointOf(tree->GetPhotoItem(first)));
  EXPECT_TRUE(shown.shown);
  EXPECT_EQ(tree->GetCurrentPhoto(), first);  // the item became the caret item
  // The order counts as well: the vectors are compared element by element, here open, rotate,
  // delete, sort and properties.
  EXPECT_EQ(shown.commands, (std::vector<unsigned>{35562, 35599, 35509, 35574, 35573}));
  // Rotation is greyed while its dialog is not built.
  EXPECT_EQ(shown.enabled, (std::vector<bool>{true, VxLaunch::DoDlgRotateDigitalImage.IsSet(), true, true, true}));

  // An analog photo: no "Öffnen".
  auto* analog = new VxPhoto(78, String("Abzug"));
  analog->SetPhototype(Analog);
  project->GetPhotoList()->Add(analog);
  rightClick(pointOf(tree->GetPhotoItem(analog)));
  EXPECT_EQ(shown.commands, (std::vector<unsigned>{35599, 35509, 35574, 35573}));

  // A group item is selected and shows no menu.
  rightClick(pointOf(objectPoints));
  EXPECT_FALSE(shown.shown);
  EXPECT_EQ(tree->GetCurrentClass(), 13);

  // Empty space keeps the selection and shows the insert menu.
  rightClick({5, tree->Tree()->viewport()->height() - 2});
  ASSERT_TRUE(shown.shown);
  EXPECT_EQ(shown.name, QString("VxMenu%1").arg(CPopupMenuProjectTree::kMenuId));
  EXPECT_EQ(shown.commands, (std::vector<unsigned>{35563, 35561, 35602, 35647, 35648}));
  EXPECT_EQ(tree->GetCurrentClass(), 13);

  // The chosen command runs on the right-clicked photo.
  answer = 35509;
  VxPrompts::QueueAnswer("yes");
  // The point is worked out before the click is sent, while the photo still exists. After the
  // deletion its pointer is not used again, and the check goes by the id 78.
  rightClick(pointOf(tree->GetPhotoItem(analog)));
  EXPECT_EQ(project->FindPhoto(78u), nullptr);
  EXPECT_EQ(tree->GroupItem(CProjectTreeView::kAnalogPhotos)->childCount(), 0);
}

}  // namespace
