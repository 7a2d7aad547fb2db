// The context menus: how the image and photo menus adapt to the zoom, the
// kind of photo, the magnifier, image processing and the thumbnail size.

#include "FrameworkTestSupport.h"

#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/mainframe/VxPopupMenus.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <memory>

using namespace framework_test;

namespace {

using PopupMenu = FrameworkTest;

// The checked commands of the menu and its submenus.
std::vector<unsigned> Checked(const QMenu* menu) {
  // Collected depth first in menu order. The tests compare whole vectors, so the order of the
  // expected commands matters. An entry that opens a submenu is not reported itself, only what is
  // checked inside it.
  std::vector<unsigned> checked;
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      const std::vector<unsigned> inner = Checked(sub);
      checked.insert(checked.end(), inner.begin(), inner.end());
    } else if (action->isChecked()) {
      checked.push_back(VxMenuCommand(action));
    }
  }
  return checked;
}

bool Has(const QMenu* menu, unsigned command) { return VxFindMenuCommand(menu, command) != nullptr; }
// False for a missing command as well as for a greyed one. Where the difference matters, ask Has
// too.
bool Enabled(const QMenu* menu, unsigned command) {
  const QAction* action = VxFindMenuCommand(menu, command);
  return action && action->isEnabled();
}
// Looks at the top level only and compares the exact title.
bool HasSubmenu(const QMenu* menu, const QString& title) {
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return true;
  return false;
}

enum class Kind { Plain, Ortho, Panorama };

// The type is set after construction, so it replaces whatever the constructor of the chosen class
// has put there.
std::unique_ptr<VxPhoto> MakePhoto(Kind kind, eVxPhototype type = Digital) {
  std::unique_ptr<VxPhoto> photo;
  switch (kind) {
    case Kind::Plain: photo = std::make_unique<VxPhoto>(1); break;
    case Kind::Ortho: photo = std::make_unique<VxOrthoPhoto>(2); break;
    case Kind::Panorama: photo = std::make_unique<VxZarerUruzPano>(3); break;
  }
  photo->SetPhototype(type);
  return photo;
}

}  // namespace

TEST_F(PopupMenu, ImageMenuZoomItem) {
  QWidget owner;
  // Zoom in percent and the command that must be checked for it. A command of 0 means that no zoom
  // entry fits: 3 and 800 are such values, and the menu must not check a neighbouring entry for
  // them.
  const std::pair<int, unsigned> cases[] = {{1, 35617},   {2, 35578},  {5, 35553},   {10, 35576},
                                            {25, 35580},  {50, 35582}, {100, 35577}, {200, 35579},
                                            {400, 35581}, {3, 0},      {800, 0}};
  auto photo = MakePhoto(Kind::Plain);
  for (const auto& [zoom, command] : cases) {
    SCOPED_TRACE(zoom);
    ImagePopupMenuInfo info;
    info.photo = photo.get();
    info.zoomPercent = zoom;
    std::unique_ptr<QMenu> menu(CPopupMenuImage::Create(info, false, &owner));
    // The zoom entry comes before the magnifier entry. Zoom 50 expects {35582, 35555}, zoom 3 only
    // {35555}.
    std::vector<unsigned> expected;
    if (command) expected.push_back(command);
    expected.push_back(35555);  // the floating magnifier
    EXPECT_EQ(Checked(menu.get()), expected);
  }
}

// Each row sets the kind of photo, the processing flag, the magnifier and the measuring project,
// then states which entries exist, are enabled or are checked. The rows differ from the plain
// photo in few settings, so a failing row points to its cause.
TEST_F(PopupMenu, ImageMenuAdaptation) {
  QWidget owner;
  struct Case {
    const char* name;
    Kind kind;
    bool processing;
    bool magnifierStatic;
    bool reseauPossible;
    bool mirror;
    bool processingEnabled;
    bool rotateEnabled;
    bool reseauEnabled;
    // The magnifier entry expected to be checked: 35556 for the static magnifier, 35555 for the
    // floating one.
    unsigned magnifierItem;
  };
  const Case cases[] = {
      {"plain photo", Kind::Plain, false, false, true, false, true, true, true, 35555},
      {"orthophoto", Kind::Ortho, false, true, true, true, true, true, false, 35556},
      {"panorama", Kind::Panorama, false, false, true, false, true, false, false, 35555},
      {"processing runs", Kind::Plain, true, false, true, false, false, true, true, 35555},
      // Rotation, like the réseau measurement, needs the measuring project.
      {"no réseau measurement", Kind::Plain, false, true, false, false, true, false, false, 35556},
  };
  FakeDocument doc;
  VxLaunch::RunReseauMeasure.Set([](VxMeasureGUI*, unsigned) { return true; });
  // The rotation entry is enabled only while this launcher is set, so a stub stands in for the
  // dialog during the table.
  VxLaunch::DoDlgRotateDigitalImage.Set([](VxPhoto*) { return 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends what the previous row started. Without this, a row with reseauPossible false would
    // still find the measuring project of the row before.
    CVexaAppBaseStatic::EndVexametric();
    if (c.reseauPossible) {
      CVexaAppBaseStatic::StartVexametric();
      CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&doc);
      // Set once more after StartVexametric, so that the menu finds the stub even if the start
      // fills this slot itself.
      VxLaunch::RunReseauMeasure.Set([](VxMeasureGUI*, unsigned) { return true; });
    }
    auto photo = MakePhoto(c.kind);
    ImagePopupMenuInfo info;
    info.photo = photo.get();
    info.zoomPercent = 100;
    info.magnifierStatic = c.magnifierStatic;
    std::unique_ptr<QMenu> menu(CPopupMenuImage::Create(info, c.processing, &owner));
    EXPECT_EQ(HasSubmenu(menu.get(), QStringLiteral("Spiegeln")), c.mirror);
    EXPECT_TRUE(HasSubmenu(menu.get(), QStringLiteral("Lupe")));
    EXPECT_EQ(Enabled(menu.get(), 35591), c.processingEnabled);
    EXPECT_EQ(Enabled(menu.get(), 35599), c.rotateEnabled);
    EXPECT_EQ(Enabled(menu.get(), 35525), c.reseauEnabled);
    // The fixed zoom of 100 accounts for 35577 in every row; only the magnifier entry varies.
    const std::vector<unsigned> expected = {35577, c.magnifierItem};
    EXPECT_EQ(Checked(menu.get()), expected);
    for (unsigned command : {35573u, 35526u, 35524u, 57634u}) EXPECT_TRUE(Has(menu.get(), command)) << command;
  }
  // Without the rotation dialog the entry is greyed, never a dead click.
  VxLaunch::DoDlgRotateDigitalImage.Reset();
  {
    auto photo = MakePhoto(Kind::Plain);
    ImagePopupMenuInfo info;
    info.photo = photo.get();
    std::unique_ptr<QMenu> menu(CPopupMenuImage::Create(info, false, &owner));
    EXPECT_FALSE(Enabled(menu.get(), 35599));
    std::unique_ptr<QMenu> photoMenu(CPopupMenuPhoto::Create(photo.get(), 1, &owner));
    EXPECT_FALSE(Enabled(photoMenu.get(), 35599));
  }
  // The document is a local variable that was made the measuring project, so it has to be signed
  // off before it goes out of scope.
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&doc);
}

// The photo type decides before the thumbnail size: the analog row passes size 1 and still expects
// neither size entries nor the open command.
TEST_F(PopupMenu, PhotoMenuAdaptation) {
  QWidget owner;
  struct Case {
    const char* name;
    Kind kind;
    eVxPhototype type;
    // The current thumbnail size, 0 to 2 for small to large. With -1 the menu has no size entries
    // at all.
    int size;
    bool open;
    bool rotate;
    std::vector<unsigned> sizeItems;  // present
    // 0 stands for no checked entry.
    unsigned checkedSize;
  };
  const Case cases[] = {
      {"analog", Kind::Plain, Analog, 1, false, true, {}, 0},
      {"digital, no size", Kind::Plain, Digital, -1, true, true, {}, 0},
      {"digital, small", Kind::Plain, Digital, 0, true, true, {35655, 35656, 35657}, 35655},
      {"digital, medium", Kind::Plain, Digital, 1, true, true, {35655, 35656, 35657}, 35656},
      {"digital, large", Kind::Plain, Digital, 2, true, true, {35655, 35656, 35657}, 35657},
      {"panorama", Kind::Panorama, Digital, 0, true, false, {35655, 35656, 35657}, 35655},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto photo = MakePhoto(c.kind, c.type);
    std::unique_ptr<QMenu> menu(CPopupMenuPhoto::Create(photo.get(), c.size, &owner));
    EXPECT_EQ(Has(menu.get(), 35562), c.open);
    if (c.open) {
      EXPECT_TRUE(Enabled(menu.get(), 35562));
    }
    // Tested for presence: for a panorama this menu leaves the rotation out altogether.
    EXPECT_EQ(Has(menu.get(), 35599), c.rotate);
    for (unsigned command : {35573u, 35509u, 35574u}) EXPECT_TRUE(Enabled(menu.get(), command)) << command;
    for (unsigned command : {35655u, 35656u, 35657u}) {
      const bool present = std::find(c.sizeItems.begin(), c.sizeItems.end(), command) != c.sizeItems.end();
      EXPECT_EQ(Has(menu.get(), command), present) << command;
    }
    const std::vector<unsigned> checked = Checked(menu.get());
    // The whole list is compared, so exactly one size is checked, or nothing. The digital photo of
    // size 1 gives {35656}, the analog one an empty list.
    EXPECT_EQ(checked, c.checkedSize ? std::vector<unsigned>{c.checkedSize} : std::vector<unsigned>{});
  }
}

TEST_F(PopupMenu, MeasureAndTreeMenus) {
  QWidget owner;
  std::unique_ptr<QMenu> measure(CPopupMenuMeasure::Create(&owner));
  for (unsigned command :
       {35519u, 35522u, 35658u, 35518u, 35521u, 35513u, 35512u, 35510u, 35511u, 35529u, 35514u, 35517u})
    EXPECT_TRUE(Has(measure.get(), command)) << command;
  EXPECT_EQ(VxFindMenuCommand(measure.get(), 35519)->text(), QStringLiteral("Entzerrung (VXSP)"));
  std::unique_ptr<QMenu> tree(CPopupMenuProjectTree::Create(&owner));
  QStringList texts;
  for (QAction* action : tree->actions()) texts << action->text();
  // Comparing the complete list fixes the number and order of the entries. A separator would
  // appear as an empty text and fail the test.
  EXPECT_EQ(texts, QStringList({"Bilddatei(en) anfügen...", "Koordinatendatei anfügen...", "Projektdatei anfügen...",
                                "Punktwolke anfügen...", "Vermaschung anfügen..."}));
}
