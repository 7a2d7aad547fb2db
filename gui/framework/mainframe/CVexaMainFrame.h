#pragma once
// CVexaMainFrame: the main window. Its centre is the MDI area in which the
// project and photo windows live; around it the main tool bar (100), the
// tools bar (700) with the overlay check combo box, the status bar with a
// progress bar that worker threads drive through the progress router, the
// docking log window, and the menus 100, 669 or 672 (switched with the
// active window). Files dropped on it go into the active project.
//
// Create() builds everything (the class library's OnCreate); the window
// position is restored there under "CVexaMainFrame" and saved when the
// frame is destroyed. A host derives its own frame and adds bars after the
// base's Create. GUI thread.

#include "core/base/Link.h"
#include "core/base/VxMsgTarget.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui/framework/app/VxCommandRouter.h"
#include "gui/framework/mainframe/VxDropTarget.h"
#include "gui/framework/mainframe/VxMainMenus.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class CCheckComboBox;
class CCoolBar;
class CDialogBarList;
class CStatusBarEx;
class CVexaDoc;
class CVexaDocTemplate;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class VxProject;

class CVexaMainFrame : public QMainWindow, public VxDropTarget, public VxCommandTarget, public LinkHdl {
  Q_OBJECT

 public:
  static constexpr const char* kPositionName = "CVexaMainFrame";
  static constexpr const char* kTitle = "VEXAMETRIC 10";
  static constexpr const char* kLogTitle = "VEXAMETRIC 10 Statusmeldungen";
  static constexpr const char* kLogFormat = "[$hour24:$minute:$second] $mesg";
  static constexpr const char* kStartLine = "VEXAMETRIC 10 Version 8.205 Lumo (.NET4) 64 Bit started";
  static constexpr unsigned kLogBarId = 0xE821;
  // A posted command (wParam the command, lParam its argument).
  static constexpr unsigned kMsgCommand = 0x0111;
  // The menu while no document window is active.
  static constexpr int kNoDocumentMenu = 100;

  explicit CVexaMainFrame(VxCommandRouter* router, QWidget* parent = nullptr);
  ~CVexaMainFrame() override;

  // Builds bars, status bar, log window and menus, binds the progress
  // router and the log; false when a bar cannot be made.
  virtual bool Create();

  QMdiArea* MdiArea() const { return m_pMdiArea; }
  VxCommandRouter* Router() const { return m_pRouter; }
  CStatusBarEx* StatusBarEx() const { return m_pStatusBar; }
  CCoolBar* MainToolBar() const { return m_pMainBar; }
  CCoolBar* ToolsBar() const { return m_pToolsBar; }
  CCheckComboBox* OverlayCombo() const { return m_pCombo; }
  CDialogBarList* LogBar() const { return m_pLogBar; }
  // Where worker threads post to this frame.
  VxMsgTarget* MsgTarget() { return &m_MsgTarget; }
  // The id of the menu shown now (100, 669, 672).
  int CurrentMenuId() const { return m_nMenuId; }

  // Docks the bar in the row of the other bar, right beside it.
  void DockControlBarLeftOf(QToolBar* bar, QToolBar* other);
  void RecalcLayout();

  // The document of the active MDI window; null when none.
  CVexaDoc* GetDocument() const;
  VxProject* GetProject() const;

  // Photo windows of the active document.
  void OpenPhoto(unsigned int photoId);
  void OpenOrthoPhoto(unsigned int photoId);
  void RestoreDigitalPhotos();
  void PropertySheetPhoto(unsigned int photoId);
  void PropertySheetOrthoPhoto(unsigned int photoId);
  // A new frame of the template for the active window's document (always
  // new), initialised and shown; its view, null when it cannot be made.
  QWidget* CreateOrActivateFrame(CVexaDocTemplate* tmpl, const char* viewClass);
  // The photo commands 35564-35568 with the photo id in lParam: true; any
  // other command goes to the router.
  bool OnCommand(unsigned command, VxLParam lParam);

  // The dropped files go into the active project (a new document first
  // when there is none and no project among them).
  void OnDropFiles(const QStringList& paths);

  // Sets the epipolar-line and image-measurement items of the overlay
  // combo from the measuring object. 0.
  int LinkHdlCheckComboBox(void* combo);
  // Shows or hides the log window.
  void OnLogWindow();

  // ---- progress router messages (the values come from the router)
  int OnShowProgressBar();
  int OnHideProgressBar();
  int OnSetPosProgressBar();

  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override;

 protected:
  // The menu table of an id; hosts extend the framework's.
  virtual std::vector<VxMenuDef> MenuTable(int menuId) const;
  // Commands of the frame itself (asked after the active window's).
  VxCommandTable& FrameCommands() { return m_Commands; }
  // The tools bar and its combo box are made while this is set.
  bool m_bToolsBar = true;

  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CreateToolsBar();
  void BuildMenus(int menuId);
  // Fills a menu (and its sub-menus) from its table.
  void FillMenu(QMenu* menu, const VxMenuDef& menuDef);
  void FillRecentFiles(QMenu* menu, QAction* marker);
  void FillWindowList(QMenu* menu, QAction* marker);
  void OnSubWindowActivated(QMdiSubWindow* window);
  void UpdateTitle();
  void OnMessage(unsigned int msg, VxWParam wParam, VxLParam lParam);
  void FillFrameCommands();

  VxCommandRouter* m_pRouter;
  VxCommandTable m_Commands;
  VxQtMsgTarget m_MsgTarget;
  QMdiArea* m_pMdiArea;
  CStatusBarEx* m_pStatusBar = nullptr;
  CCoolBar* m_pMainBar = nullptr;
  CCoolBar* m_pToolsBar = nullptr;
  CCheckComboBox* m_pCombo = nullptr;
  CDialogBarList* m_pLogBar = nullptr;
  Link m_ComboUpdateLink;
  int m_nMenuId = 0;
  bool m_bCreated = false;
  QPointer<QMdiSubWindow> m_pTitleSource;
};
