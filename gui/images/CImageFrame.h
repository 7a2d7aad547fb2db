#pragma once
// The MDI child windows around an image view. Both route the measuring,
// plane and project commands of the image menu to the command facade
// (VxImageFrameCommands) after the view has had its own commands, keep
// their items' enabled and checked states current, and have the view
// fitted to the zoomed image after their first move. An image frame cannot
// be maximised.
// - CImageFrame belongs to a project document: its commands work on the
//   document's project, and it keeps the photo's stored place (top-left
//   corner in the MDI area's viewport) and open flag up to date.
// - CPureImageFrame works on the current project and stores nothing.

#include <QMdiSubWindow>
#include <QTimer>

#include <map>

class CImageView;
class CImageViewBase;
class QAction;
class QMdiArea;
class QMenu;
class VxFrameworkDocument;
class VxPhoto;
struct VxPhotoDesc;

class CImageFrameBase : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit CImageFrameBase(QWidget* parent = nullptr);
  ~CImageFrameBase() override;

  CImageViewBase* View() const;
  // A command of the menu: the view's own first, then the frame's. False
  // when neither knows it.
  bool OnCommand(int id);
  // The frame command's menu item (text and state); null for other ids.
  QAction* Action(int id) const;
  // Recomputes enabled and checked states of the frame's items.
  void UpdateCommandStates();
  // The states are recomputed whenever the menu opens.
  void AttachMenu(QMenu* menu);
  bool HasMoved() const { return m_bMoved; }

 protected:
  // Makes the frame's project the measuring project.
  virtual void SwitchProject() = 0;
  // The first move: the view is fitted to the zoomed image 50 ms later.
  virtual void OnFirstMove();

  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ScheduleUpdate();

  std::map<int, QAction*> m_Actions;
  QTimer m_IdleUpdate;
  bool m_bMoved = false;
  bool m_bAreaConnected = false;
};

class CImageFrame : public CImageFrameBase {
  Q_OBJECT
 public:
  explicit CImageFrame(QWidget* parent = nullptr);
  ~CImageFrame() override;

  // Opens the photo of doc in a new frame of area: view made, frame added
  // and shown, the view bound to the photo. Null without area.
  static CImageFrame* OpenPhoto(QMdiArea* area, VxFrameworkDocument* doc, const VxPhotoDesc& photo);

  // The document of the frame's view; null without view.
  VxFrameworkDocument* GetProject() const;

 protected:
  void SwitchProject() override;
  void OnFirstMove() override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CImageView* ImageView() const;
  // The photo's place becomes the frame's corner, its open flag flags.
  void StorePlace(int flags);
  bool m_bPlaceFinal = false;
};

class CPureImageFrame : public CImageFrameBase {
  Q_OBJECT
 public:
  explicit CPureImageFrame(QWidget* parent = nullptr);
  ~CPureImageFrame() override;

 protected:
  void SwitchProject() override;
};
