#pragma once
// The context menus of the image view (674), the measure control dialog
// (675), the thumbnail views (676) and the project tree (1347). Each
// builder returns the menu adapted to the situation, as a child of the
// owner; the caller shows it with exec and runs the chosen action's command
// (QAction::data, also its object name).

#include "gui/images/VxImagePopupMenu.h"

class QAction;
class QMenu;
class QWidget;
class VxPhoto;

class CPopupMenuImage {
 public:
  static constexpr unsigned kMenuId = 674;
  // Zoom item checked, image processing greyed while it runs, réseau
  // measurement only where it can run, rotation not for panoramas, the
  // mirror submenu only for orthophotos, the magnifier mode checked.
  static QMenu* Create(const ImagePopupMenuInfo& info, bool imageProcessingRunning, QWidget* owner);
};

class CPopupMenuMeasure {
 public:
  static constexpr unsigned kMenuId = 675;
  static QMenu* Create(QWidget* owner);
};

class CPopupMenuPhoto {
 public:
  static constexpr unsigned kMenuId = 676;
  // thumbnailSize: -1 none, 0 small, 1 medium, 2 large.
  static QMenu* Create(const VxPhoto* photo, int thumbnailSize, QWidget* owner);
};

class CPopupMenuProjectTree {
 public:
  static constexpr unsigned kMenuId = 1347;
  static QMenu* Create(QWidget* owner);
};

// The command of a menu's action; 0 for none.
unsigned VxMenuCommand(const QAction* action);
// The action of a command in the menu or its submenus; null when none.
QAction* VxFindMenuCommand(const QMenu* menu, unsigned command);

// The image view's context menu as the image windows' popup port: shows
// the image menu and runs the chosen command on the view (or, when the
// view does not take it, through the application's commands).
class VxAppImagePopupMenu : public VxImagePopupMenu {
 public:
  void Show(const ImagePopupMenuInfo& info, int x, int y, CImageViewBase* view, unsigned flags) override;
};
