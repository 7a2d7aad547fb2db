#pragma once
// The report list that every list of the system is built on. The list
// stores no texts: it keeps one pointer to the caller's object per row and
// asks its derived class for everything through the virtual operations
// below (texts, headers, check boxes, sorting, editing, deleting). It adds
// sorting by header click or menu, selection tracking with notifications,
// in-place editing, deletion with a question, column tools, its own row
// drawing (check-box cells "@C", cells drawn by the derived class "@U",
// three highlight modes), a context menu (450), keys, clipboard copy,
// export and printing.
//
// Texts are UTF-8. Rows are numbered in display order from 0.

#include "core/base/Link.h"
#include "core/base/TVxArray.h"
#include "mfcutil/lists/CCSVListSeperator.h"
#include "mfcutil/lists/CHeaderCtrlEx.h"
#include "mfcutil/lists/CListCtrlExDataReference.h"
#include "mfcutil/lists/VxListMenu.h"
#include "mfcutil/lists/VxListRules.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTreeView>

#include <string>

class QComboBox;
class QLineEdit;
class QMenu;
class QPainter;
class CInPlaceEdit;
class CInPlaceList;
class VxListModel;

// Cell markers: a check box, a cell drawn by the derived class.
extern const char* const CHECKBOX;       // "@C"
extern const char* const USERDRAWNITEM;  // "@U"

// What the drawing hooks get about the row being drawn.
struct VxListDrawItem {
  int row = -1;
  QRect bounds;  // the row (viewport coordinates)
  bool selected = false;
  bool focused = false;      // the current row
  bool highlighted = false;  // drawn in the highlight colours
};

// The record the draw-text link receives.
struct VxListDrawText {
  QPainter* dc = nullptr;
  CListCtrlEx* list = nullptr;
  const void* object = nullptr;  // null when the row is out of range
  QRect rect;
  int row = -1;
  int column = -1;
  const VxListDrawItem* item = nullptr;
};

class CListCtrlEx : public QTreeView, public LinkHdl {
  Q_OBJECT

 public:
  enum eDeleteMode { eNoDelete = 0, eAskDelete = 1, eDelete = 2 };
  enum eInplaceEdit { eNoEdit = 0, eEditField = 1, eComboBox = 2 };

  explicit CListCtrlEx(QWidget* parent = nullptr);
  ~CListCtrlEx() override;

  // Filling.
  void DoInitialUpdate();
  int IsInitialUpdateDone() const { return m_bInitialUpdateDone; }
  int BuildHeader();
  int BuildList();
  void RebuildList(int withHeader);
  int AddUserData(const void* object);
  int ChangeUserData(const void* object);
  int DeleteUserData(const void* object);
  int FindItem(const void* object) const;
  int GetItemCount() const { return m_Rows.Size(); }
  const void* GetItemData(int row) const;
  void* GetUserDataPtr(int row) const;
  int MakeItemVisible(const void* object);

  // Selection.
  void SelectLine(int row, bool select);
  void SelectItem(const void* object, bool select);
  void SelectItem(const TVxArray<const void*>& objects, bool select);
  int GetSelectedInfo(TVxArray<const void*>* objects) const;
  // Hit-tests the last mouse position into the current row and column.
  void GetSelectedInfo();
  const void* GetLastSelectedElement() const;
  void UpdateSelectDataInfo(bool notify);
  void RepaintSelectedItems();
  int GetCurrentRow() const { return m_nCurrentRow; }
  int GetCurrentColumn() const { return m_nCurrentColumn; }

  // Columns and display.
  int HitTestEx(const QPoint& point, int& row, int& column) const;
  int GetColumnWidthInCharUnits(int column, int minimum, int maximum) const;
  void OptimizeColumn(int column);
  void MaximizeColumn(int column);
  // Widens each column that is narrower than its title or its widest cell
  // (of the first kFitRows rows) to that width; never narrows one. The
  // first filling of the list does it once.
  void FitColumnsToContent();
  static constexpr int kFitRows = 200;
  void SetSortImage(int column, eSortImg image);
  CHeaderCtrlEx* GetHeaderCtrl() const { return m_pHeader; }
  int GetColumnCount() const { return m_nColumnCount; }
  // Nested: off twice and on once leaves drawing off.
  void SetRedraw(int redraw);
  void UpdateDisplay(bool keepBackground);
  // The cell's text: "@C" as "1" or "0", other texts beginning with "@"
  // empty. Returns the length in bytes.
  int GetItemTextEx(int row, int column, std::string& text);

  // Modes.
  int EnableInplaceEdit(int enable);
  int IsInplaceEditEnabled() const { return m_bInplaceEdit; }
  eDeleteMode SetDeleteMode(eDeleteMode mode);
  eDeleteMode GetDeleteMode() const { return m_eDeleteMode; }

  // Export and printing.
  void OverWriteSystemCSVSeperator(const QString& separator);
  // Every row, the columns' texts separated by the list's separator.
  // forSpreadsheet: a header line of the column texts and a UTF-8 byte order
  // mark; quote: fields holding the separator, a quote or a line break are
  // quoted. Written safely (temporary file and rename); false on failure.
  bool WriteCSVFile(const QString& path, bool forSpreadsheet, bool quote);
  // The selected rows as tab-separated text (nothing without a selection).
  void CopySelectedLinesToClipBoard();
  // The spreadsheet command: a file of the user's own in the temporary
  // folder, opened with the desktop's program for it. Returns the file.
  QString ExportToSpreadsheet();
  // The print command on the default printer (nothing without one), or
  // into pdfPath when given. Returns the print run's result.
  int PrintList(const QString& pdfPath = QString());

  // The context menu for the current state (not shown); the list runs its
  // commands. The caller owns it.
  QMenu* CreateContextMenu();
  // Runs a command of the context menu.
  void OnListCommand(unsigned command);
  // Starts in-place editing of the current cell.
  void StartInplaceEditMode();
  // The open editor, null when none.
  QWidget* GetInplaceEditor() const { return m_pEditor; }

  // Calls NotifyDestroy once (the window's final close calls it too).
  void DestroyWindow();

  // For the sort references.
  int CallSortCompare(int column, const void* a, const void* b) { return SortCompare(column, a, b); }

 signals:
  // The user changed the data behind the list: an in-place edit was taken,
  // a check box toggled or rows deleted. Selection changes do not count.
  void DataEdited();

 protected:
  // The protocol of the derived classes, in this order.
  virtual void PreBuildHeader() {}
  virtual void PreBuildList() {}
  virtual void* FirstUserData() { return nullptr; }
  virtual void* GetNextUserData(void* /*object*/) { return nullptr; }
  // Nonzero when the column exists; format 0 left, 1 right, 2 centre;
  // width in pixels.
  virtual int GetUserHeaderText(std::string& /*text*/, int& /*format*/, int& /*width*/, int /*column*/) { return 0; }
  // Nonzero with the cell's text.
  virtual int GetUserDataText(std::string& /*text*/, void* /*object*/, int /*row*/, int /*column*/) { return 0; }
  virtual void DrawUserItem(QPainter* /*dc*/, const QRect& /*cell*/, int /*row*/, int /*column*/,
                            const VxListDrawItem* /*item*/) {}
  // Before a cell's text is drawn (the painter's pen is the text colour):
  // calls the draw-text link, if set.
  virtual void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item);
  virtual void NotifySelectInfo(const void* /*object*/, eSelectInfo /*info*/, eNotifySelectInfo /*kind*/) {}
  virtual void ModifyPopupMenu(QMenu* /*menu*/) {}
  virtual int DisplayChecked(int /*row*/, int /*column*/, const VxListDrawItem* /*item*/) { return 1; }
  // Nonzero when handled.
  virtual int NotifyCheckboxClicked(int /*row*/, int /*column*/) { return 0; }
  virtual eInplaceEdit NotifyInplaceEditStart(int /*row*/, int /*column*/) { return eNoEdit; }
  virtual int InplaceEditFillComboBox(int /*row*/, int /*column*/, QComboBox* /*combo*/) { return 0; }
  // text: the editor's text (UTF-8), null when cancelled.
  virtual int InplaceEditEnd(int /*row*/, int /*column*/, const char* /*text*/) { return 0; }
  // Nonzero when the row's object was deleted.
  virtual int NotifyRowDeleted(int /*row*/) { return 0; }
  virtual int SupportSortAtColumn(int /*column*/) { return 0; }
  virtual int SortCompare(int /*column*/, const void* /*a*/, const void* /*b*/) { return 0; }
  virtual void NotifyDestroy() {}
  virtual int HasDeselectAll() { return 0; }
  virtual int DeselectAll() { return 0; }

  // Editors (called by StartInplaceEditMode).
  QLineEdit* StartInplaceEditInEditField();
  QComboBox* StartInplaceEditInComboBox();

  // Deletes the selected rows (after asking, in mode 1).
  void DoDelete();
  void SortColumn(int column, bool ascending);

  // Reached directly by derived classes.
  int m_nHighlightMode = 1;  // 0 first label, 1 whole row, 2 to the right edge
  int m_bEmbedded = 0;
  bool m_bShowSelectionAlways = true;
  Link m_SelChangedLink;            // after a click that changed or confirmed the selection
  Link m_DrawTextLink;              // before each cell text is drawn, with a VxListDrawText
  mutable int m_nAvgCharWidth = 6;  // 3 × a blank's width, set by row drawing

  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class VxListModel;
  friend class CInPlaceEdit;
  friend class CInPlaceList;

  struct ColumnInfo {
    QString text;
    int format = 0;
  };

  void OnClick(const QPoint& position);
  void OnColumnClick(int column);
  void ShowContextMenu(const QPoint& global);
  void ApplySelection(int row, bool select, bool current);
  std::vector<const void*> CurrentSelection() const;
  std::vector<int> ColumnWidths() const;
  // The cell's content; its text between left and right margins.
  void DrawCell(QPainter* painter, const QRect& cell, int row, int column, int alignment, int leftMargin,
                int rightMargin, const VxListDrawItem& item) const;
  QString CellText(int row, int column) const;
  // The editor reports back (text null: cancelled).
  void EndInplaceEdit(int row, int column, const char* text);
  VxListMenuState MenuState();
  void FinishNavigation(bool upwards);
  void WatchWindow();

  VxListModel* m_pModel;
  CHeaderCtrlEx* m_pHeader;
  int m_bInitialUpdateDone = 0;
  bool m_bFittedToContent = false;
  // Column fits asked for before the list was first shown, in their order.
  std::vector<int> m_PendingOptimize;
  TVxArray<CListCtrlExDataReference> m_Rows;
  TVxArray<const void*> m_Selection;
  VxRedrawLock m_Redraw;
  int m_nColumnCount = 0;
  std::vector<ColumnInfo> m_Columns;
  int m_bInplaceEdit = 1;
  eDeleteMode m_eDeleteMode = eAskDelete;
  CCSVListSeperator m_Separator;
  int m_nCurrentRow = -1;
  int m_nCurrentColumn = 0;
  QPoint m_LastMouse;
  QPointer<QWidget> m_pEditor;
  bool m_bDestroyNotified = false;
  QPointer<QWidget> m_pWatchedWindow;
};
