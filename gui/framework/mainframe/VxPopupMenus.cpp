/*
 * Builds the context menus, fits them to the situation and runs the command chosen in the image
 * menu. A Create function adds its full item list first; the image and photo menus then grey,
 * check or remove items by command id, which AddItem stores in the action and VxFindMenuCommand
 * looks up again, sub-menus included. Helpers given a command that is not in the menu do nothing,
 * so a later step need not know what an earlier one removed. VxAppImagePopupMenu offers the chosen
 * command to the view and falls back on the application's router.
 */
#include "gui/framework/mainframe/VxPopupMenus.h"

#include "core/model/VxPhoto.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/app/CVexaApp.h"
#include "gui/framework/app/VxCommandTexts.h"
#include "gui/images/CImageViewBase.h"

#include <QMenu>
#include <QPointer>

#include <initializer_list>
#include <utility>

namespace {

struct Item {
  unsigned command;  // 0: separator
  const char* text;
};

QAction* AddItem(QMenu* menu, unsigned command, const char* text) {
  const VxMenuText split = VxSplitMenuText(QString::fromUtf8(text));
  QAction* action = menu->addAction(split.text);
  // VxMenuCommand reads this number back; the object name holds the same number as text.
  action->setData(command);
  action->setObjectName(QString::number(command));
  if (!split.shortcut.isEmpty()) action->setShortcut(split.shortcut);
  return action;
}

void AddItems(QMenu* menu, std::initializer_list<Item> items) {
  for (const Item& item : items) {
    if (item.command == 0)
      menu->addSeparator();
    else
      AddItem(menu, item.command, item.text);
  }
}

// The owner becomes the menu's parent. The object name carries the menu id, for example VxMenu674
// for the image menu.
QMenu* NewMenu(QWidget* owner, unsigned id) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QStringLiteral("VxMenu%1").arg(id));
  return menu;
}

void Remove(QMenu* menu, unsigned command) {
  if (QAction* action = VxFindMenuCommand(menu, command)) {
    // removeAction only detaches the action, which stays a child of the menu, so it is deleted
    // here as well.
    menu->removeAction(action);
    delete action;
  }
}

void Enable(QMenu* menu, unsigned command, bool on) {
  if (QAction* action = VxFindMenuCommand(menu, command)) action->setEnabled(on);
}

void Check(QMenu* menu, unsigned command) {
  if (QAction* action = VxFindMenuCommand(menu, command)) {
    // Only the item to be marked becomes checkable, and it has to be so before a check mark can
    // show.
    action->setCheckable(true);
    action->setChecked(true);
  }
}

// The zoom items of the image menu by their percentage.
constexpr std::pair<int, unsigned> kZoomItems[] = {{400, 35581}, {200, 35579}, {100, 35577}, {50, 35582}, {25, 35580},
                                                   {10, 35576},  {5, 35553},   {2, 35578},   {1, 35617}};

}  // namespace

unsigned VxMenuCommand(const QAction* action) {
  // Separators, sub-menu titles and a null action all read as 0, so a dismissed menu needs no case
  // of its own in Show.
  return action && !action->isSeparator() && !action->menu() ? action->data().toUInt() : 0;
}

QAction* VxFindMenuCommand(const QMenu* menu, unsigned command) {
  if (!menu) return nullptr;
  for (QAction* action : menu->actions()) {
    // The action that opens a sub-menu is searched into but not returned itself; the first match
    // in menu order wins. The command must not be 0, because a separator reads as 0 too.
    if (QMenu* sub = action->menu()) {
      if (QAction* found = VxFindMenuCommand(sub, command)) return found;
    } else if (VxMenuCommand(action) == command) {
      return action;
    }
  }
  return nullptr;
}

QMenu* CPopupMenuImage::Create(const ImagePopupMenuInfo& info, bool imageProcessingRunning, QWidget* owner) {
  QMenu* menu = NewMenu(owner, kMenuId);
  AddItems(menu, {{35573, "&Eigenschaften..."},
                  {35591, "Bildbearbeitung..."},
                  {35599, "Rotieren..."},
                  {35525, "Reseaumessung..."}});
  QMenu* mirror = menu->addMenu(QStringLiteral("Spiegeln"));
  AddItems(mirror, {{35610, "Vertikal"}, {35611, "Horizontal"}});
  menu->addSeparator();
  AddItems(menu, {{35581, "400%"},
                  {35579, "200%"},
                  {35577, "100%"},
                  {35582, "50%"},
                  {35580, "25%"},
                  {35576, "10%"},
                  {35553, "5%"},
                  {35578, "2%"},
                  {35617, "1%"}});
  menu->addSeparator();
  QMenu* magnifier = menu->addMenu(QStringLiteral("Lupe"));
  AddItems(magnifier, {{35556, "Fest"}, {35555, "Fließend"}});
  menu->addSeparator();
  AddItems(menu, {{35526, "Speichern als..."}, {35524, "Drucken"}, {57634, "Kopieren\bStrg+C"}});

  // 1. The current zoom; any other zoom checks nothing.
  for (const auto& [percent, command] : kZoomItems)
    if (percent == info.zoomPercent) Check(menu, command);
  // 2. One image processing dialog at a time.
  Enable(menu, 35591, !imageProcessingRunning);
  // 3. and 4. Réseau measurement and rotation.
  const VxPhoto* photo = info.photo;
  // Without a photo both flags are false: réseau measurement and rotation then depend on the
  // application's checks alone, and the mirror sub-menu is taken out.
  const bool panorama = photo && photo->IsZoriPanorama();
  const bool ortho = photo && photo->IsOrthoPhoto();
  Enable(menu, 35525, CVexaAppBaseStatic::CanExecuteReseauMeasure() && !panorama && !ortho);
  Enable(menu, 35599, !panorama && CVexaAppBaseStatic::CanExecutePhotoRotate());
  // 5. The first submenu (mirroring) only for orthophotos; the magnifier
  // mode in every other.
  bool firstSubmenu = true;
  // This is a separate copy of the action list, so removing the mirror entry below does not
  // disturb the loop.
  const QList<QAction*> items = menu->actions();
  for (QAction* action : items) {
    QMenu* sub = action->menu();
    if (!sub) continue;
    // Sub-menus are told apart by position alone: the first is taken for mirroring and any later
    // one gets the magnifier check. Adding or moving a sub-menu above means changing this loop.
    if (firstSubmenu) {
      firstSubmenu = false;
      if (!ortho) {
        // The entry disappears at once, while the sub-menu, which owns that action, is destroyed
        // later from the event loop.
        menu->removeAction(action);
        sub->deleteLater();
      }
      continue;
    }
    Check(sub, info.magnifierStatic ? 35556 : 35555);
  }
  return menu;
}

QMenu* CPopupMenuMeasure::Create(QWidget* owner) {
  QMenu* menu = NewMenu(owner, kMenuId);
  AddItems(menu, {{35519, "Entzerrung (VXSP)"},
                  {35522, "Einbildmessung"},
                  {35658, "Einbildmessung auf Vermaschung"},
                  {35518, "Zweibildmessung"},
                  {35521, "Mehrbildmessung"},
                  {0, nullptr},
                  {35513, "VXSP - Ebene über Strecken festlegen..."},
                  {35512, "VXSP - Ebene über Punkte festlegen..."},
                  {35510, "VXSP - Ebene begrenzen..."},
                  {35511, "VXSP - Digital Entzerren..."},
                  {35529, "Einbildmessungsebene festlegen..."},
                  {0, nullptr},
                  {35514, "Tasten Programmieren..."},
                  {35517, "Messprotokoll..."}});
  return menu;
}

QMenu* CPopupMenuPhoto::Create(const VxPhoto* photo, int thumbnailSize, QWidget* owner) {
  QMenu* menu = NewMenu(owner, kMenuId);
  AddItems(menu, {{35562, "Öffnen"},
                  {35599, "Rotieren..."},
                  {0, nullptr},
                  {35655, "Kleine Thumbnails"},
                  {35656, "Mittelgrosse Thumbnails"},
                  {35657, "Grosse Thumbnails"},
                  {0, nullptr},
                  {35509, "Löschen"},
                  {35574, "Bilder sortieren"},
                  {35573, "Eigenschaften..."}});
  // Greyed until the photo's kind allows them.
  for (unsigned command : {35562u, 35573u, 35509u, 35574u}) Enable(menu, command, false);
  // True only when there is a photo, which is what lets the else branch below use the pointer
  // without a test.
  const bool digital = photo && photo->GetPhototype() == Digital;
  if (!digital) {
    Remove(menu, 35562);
    for (unsigned command : {35573u, 35509u, 35574u}) Enable(menu, command, true);
    // Sends the switch below to its default, which takes out the three thumbnail sizes whatever
    // the caller passed. A photo that is not digital keeps its rotate, delete, sort and properties
    // items.
    thumbnailSize = -1;
  } else {
    for (unsigned command : {35562u, 35573u, 35509u, 35574u}) Enable(menu, command, true);
    if (photo->IsZoriPanorama()) Remove(menu, 35599);
  }
  // Has no effect for a digital panorama, whose rotate item was removed above.
  Enable(menu, 35599, CVexaAppBaseStatic::CanExecutePhotoRotate());
  // Values 0 to 2 tick one size; any other value, such as -1, removes all three.
  switch (thumbnailSize) {
    case 0: Check(menu, 35655); break;
    case 1: Check(menu, 35656); break;
    case 2: Check(menu, 35657); break;
    default:
      for (unsigned command : {35655u, 35656u, 35657u}) Remove(menu, command);
      break;
  }
  return menu;
}

QMenu* CPopupMenuProjectTree::Create(QWidget* owner) {
  QMenu* menu = NewMenu(owner, kMenuId);
  AddItems(menu, {{35563, "Bilddatei(en) anfügen..."},
                  {35561, "Koordinatendatei anfügen..."},
                  {35602, "Projektdatei anfügen..."},
                  {35647, "Punktwolke anfügen..."},
                  {35648, "Vermaschung anfügen..."}});
  return menu;
}

void VxAppImagePopupMenu::Show(const ImagePopupMenuInfo& info, int x, int y, CImageViewBase* view, unsigned) {
  if (!view) return;
  QPointer<CImageViewBase> guard(view);
  QMenu* menu = CPopupMenuImage::Create(info, view->IsImageProcessingOpen(), view);
  // exec returns null when the menu is dismissed. The command is read before the menu is deleted,
  // since the chosen action goes with it.
  const unsigned command = VxMenuCommand(menu->exec(QPoint(x, y)));
  delete menu;
  if (command == 0 || !guard) return;
  // The view has first call on the command; if OnCommand returns false, the router gets it,
  // provided there is an application instance.
  if (!guard->OnCommand(static_cast<int>(command)))
    if (CVexaApp* app = CVexaApp::Instance()) app->Router().Dispatch(command);
}
