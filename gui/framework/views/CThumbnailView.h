#pragma once
// The thumbnail grid of the project window's lower pane: the photos of the
// document's project (or its rectified photos, or the single images of its
// panoramas) as a scrolling grid of thumbnails with labels and orientation
// marks (VxThumbnailGrid). A photo without a valid thumbnail takes no cell.
//
// The view follows the observed list (the photo list, in rectified mode the
// rectified-photo list): a changed element repaints, a removed one lays the
// grid out anew. Document updates restart a delayed repaint. The size mode
// is the user's setting "CThumbnailViewThumbnailSizeMode", read when the
// view is made and written when it goes.
//
// The view is a CVexaView (the document's views and the project window's
// view factory are) holding a scroll area whose viewport it paints; its
// command table serves the context menu and the print commands. GUI thread.

#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxCommandIds.h"
#include "gui/framework/app/VxCommandRouter.h"
#include "gui/framework/documents/CVexaView.h"

#include <QBasicTimer>
#include <QFont>
#include <QRect>

#include <functional>
#include <vector>

class QAbstractScrollArea;
class QAction;
class QEvent;
class QMenu;
class QPainter;
class VxProject;

// One drawn cell: its image square in logical coordinates and its photo.
struct CThumbnailInfo {
  QRect square;
  VxPhoto* photo = nullptr;
};

class CThumbnailView : public CVexaView, public VxObserver, public VxCommandTarget {
  Q_OBJECT
 public:
  enum Command : unsigned {
    kOpen = VxCommandIdOf("OpenPhoto"),
    kPrintOverviewRectified = VxCommandIdOf("PrintOverviewRectified"),
    kPrintOverview = VxCommandIdOf("PrintOverview"),
    kProperties = VxCommandIdOf("PhotoProperties"),
    kSort = VxCommandIdOf("SortPhotos"),
    kDelete = VxCommandIdOf("DeletePhoto"),
    kReseauMeasure = VxCommandIdOf("ReseauMeasure"),
    kRotate = VxCommandIdOf("RotatePhoto"),
    kSizeSmall = VxCommandIdOf("ThumbnailsSmall"),
    kSizeMedium = VxCommandIdOf("ThumbnailsMedium"),
    kSizeLarge = VxCommandIdOf("ThumbnailsLarge"),
    kFilePrint = VxCommandIdOf("FilePrint"),
  };
  static constexpr const char* kSizeModeValue = "CThumbnailViewThumbnailSizeMode";
  static constexpr int kRepaintDelayMs = 500;
  static constexpr int kLabelPoints = 8;
  // The project window sets the grid's mode through this property after
  // the initial update: 0 photos, 1 rectified photos, 2 panorama images.
  static constexpr const char* kModeProperty = "vexaThumbnailMode";

  // Shows the menu at the global point; the chosen action or null.
  using MenuRunner = std::function<QAction*(QMenu* menu, const QPoint& global)>;

  explicit CThumbnailView(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CThumbnailView() override;

  // ---- contents and layout
  virtual int GetThumbnailCount();
  virtual int GetColumnCount();
  virtual QSize GetTotalSize();

  int GetSizeMode() const { return m_nSizeMode; }
  // 0 small, 1 medium, 2 large: a new mode lays the grid out anew.
  void SetSizeMode(int mode);
  // The edge of the last cell drawn (128 until then).
  int GetThumbnailEdge() const { return m_nEdge; }
  bool GetRectifiedMode() const { return m_bRectified; }
  void SetRectifiedMode(bool rectified);
  bool GetPanoramaMode() const { return m_bPanorama; }
  void SetPanoramaMode(bool panorama);
  // 0 photos, 1 rectified photos, 2 panorama single images.
  void SetGridMode(int mode);
  // The cells of the last paint, in drawing order.
  const std::vector<CThumbnailInfo>& GetCells() const { return m_Cells; }
  // Empties the cells and repaints everything; the scroll extent follows
  // after that paint.
  void RelayoutThumbnails();

  // ---- the scroll area
  QAbstractScrollArea* GetScrollArea() const { return m_pArea; }
  QWidget* Viewport() const;
  QPoint GetScrollPosition() const;
  void ScrollToPosition(QPoint position);
  // The scroll extent (mapping 1:1).
  void SetScrollSizes(QSize total);
  QSize ClientSize() const;

  // The photo of the cell under a viewport point; its square in logical
  // coordinates. Null when none.
  VxPhoto* PhotoFromPoint(QPoint client, QRect* square = nullptr) const;

  // ---- document and commands
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, long lHint, CVxHint* hint) override;
  bool IsRepaintPending() const { return m_RepaintTimer.isActive(); }
  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override;
  const VxCommandTable& GetCommandTable() const { return m_Commands; }
  // Runs a command of the table; false when the view has none of that id.
  bool OnCommand(unsigned id);
  // The photo the last context menu was shown for.
  const VxPhotoDesc& GetMenuPhoto() const { return m_MenuPhoto; }
  void SetMenuPhoto(const VxPhotoDesc& desc) { m_MenuPhoto = desc; }
  // The context menu of the photo under the viewport point (nothing off
  // the cells), then its command.
  void ContextMenu(QPoint client, QPoint global);
  void SetMenuRunner(MenuRunner runner) { m_MenuRunner = std::move(runner); }

  // The tip of the photo under the viewport point; "" when none.
  QString ToolTipText(QPoint client) const;

  // Called by the scroll area for every event of its viewport.
  bool ViewportEvent(QEvent* event);

 protected:
  VxProject* Project() const;
  const QFont& LabelFont() const { return m_LabelFont; }
  virtual void OnDraw(QPainter& painter);
  // Draws one cell at origin (logical) and records it; nothing when the
  // photo has no valid thumbnail.
  void DrawThumbnail(QPainter& painter, QPoint origin, VxPhoto* photo);
  void ClearCells() { m_Cells.clear(); }
  // Observes the list of the current mode (none when the project has none).
  void AttachObserver();
  void Notify(VxNotifyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildCommands();
  void PaintViewport();
  void OnWheel(QEvent* event);
  void OnDoubleClick(QPoint client);
  void OnLeftButtonDown(QPoint client);
  bool OnToolTip(QEvent* event);
  void PrintOverview(int mode);
  VxPhoto* MenuPhoto() const;

  QAbstractScrollArea* m_pArea;
  QFont m_LabelFont;
  std::vector<CThumbnailInfo> m_Cells;
  int m_nEdge;
  int m_nSizeMode = 0;
  VxPhotoDesc m_MenuPhoto;
  bool m_bRectified = false;
  bool m_bPanorama = false;
  QBasicTimer m_RepaintTimer;
  bool m_bPainting = false;
  bool m_bLayoutDirty = false;
  VxCommandTable m_Commands;
  MenuRunner m_MenuRunner;
};
