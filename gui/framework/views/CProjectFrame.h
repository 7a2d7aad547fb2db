#pragma once
// The window of a project document: the project tree on the left, an upper
// and a lower pane on the right. The panes are replaced by the class of the
// tree's selection (VxProjectPaneTable; views made by class name through the
// view factory);
// commands go to the panes first, then to the frame's own table of the
// project menu; the document's thumbnail loader reports here; a minute
// counter saves the document every AutoSaveIntervall minutes when
// AutoSave is on.

#include "gui/framework/app/VxCommandRouter.h"

#include <QMdiSubWindow>
#include <QTimer>

#include <memory>

class CProjectTreeView;
class CVexaDoc;
class CVexaView;
class GlCoordPainterSettings;
class QSplitter;
class VxProject;
class VxQtMsgTarget;
enum class VxPanePhotoFilter;
struct VxProjectPaneRow;

class CProjectFrame : public QMdiSubWindow, public VxCommandTarget {
  Q_OBJECT
 public:
  // Messages of the thumbnail loader.
  enum { kLoaderDone = 1025, kThumbnailReady = 1026, kPhotosMissing = 1027, kLoaderProgress = 1028 };
  static constexpr int kMinuteMs = 60000;

  explicit CProjectFrame(CVexaDoc* doc, QWidget* parent = nullptr);
  ~CProjectFrame() override;

  CVexaDoc* GetDocument() const;
  CProjectTreeView* Tree() const { return m_pTree; }
  // Row 0 the upper, row 1 the lower pane.
  CVexaView* Pane(int row) const;
  QSplitter* InnerSplitter() const { return m_pInner; }
  int CurrentTreeClass() const { return m_nCurrentClass; }
  CVexaView* ActiveView() const { return m_pActiveView; }
  void SetActiveView(CVexaView* view) { m_pActiveView = view; }

  // Replaces a pane by a new view of the class with the old size; the
  // document stays alive meanwhile, the active view stays active, and the
  // display record of a 3-D view is handed on. Returns the new view.
  CVexaView* ReplaceView(int row, const QString& className);
  // The panes for the tree's selection.
  void OnTreeSelChanged();

  // Commands: the panes first (tree, upper, lower), then the frame's table.
  void AppendCommandTables(std::vector<const VxCommandTable*>& chain) override;
  const VxCommandTable& Commands() const { return m_Commands; }

  // One minute passed (timer 1000).
  void OnMinute();
  int MinuteCounter() const { return m_nMinutes; }
  QTimer& MinuteTimer() { return m_MinuteTimer; }

  // A message of the thumbnail loader.
  void OnLoaderMessage(unsigned int msg, quintptr wParam, quintptr lParam);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildCommands();
  void RestorePlace();
  void SetPhotoFilter(CVexaView* view, VxPanePhotoFilter kind);
  // Replaces the panes as the row says.
  void ShowPanes(const VxProjectPaneRow& row, CVexaDoc* doc);
  // The end of a loader pass: the réseau dialog for a photo that needs it
  // and the instrument panoramas (both through their slots).
  void OfferReseauMeasurement(VxProject* project);
  void BuildPanoramas(CVexaDoc* doc);

  QSplitter* m_pOuter;
  QSplitter* m_pInner;
  CProjectTreeView* m_pTree;
  CVexaView* m_pActiveView = nullptr;
  int m_nCurrentClass = 0;
  int m_nMinutes = 0;
  QTimer m_MinuteTimer;
  // The display settings of the last 3-D view, for the next one.
  std::unique_ptr<GlCoordPainterSettings> m_pCooGraphicSettings;
  VxCommandTable m_Commands;
  std::unique_ptr<VxQtMsgTarget> m_pLoaderTarget;
};
