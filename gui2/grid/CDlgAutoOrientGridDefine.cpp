/*
 * Edits photo strips as text in a table widget and moves them between that widget, the model
 * m_Model and a VxPhotoGrid. A command that changes cells first calls TableToModel, which takes in
 * what was typed and the order of dragged rows, then changes the model and rebuilds the widget
 * with ModelToTable. Size edits take effect only after SetProjects, since m_bInitialised holds
 * them back until then. m_bSyncing is set while code writes to the widgets, so that their change
 * signals are not taken for input. The user's project receives the grid in accept() alone.
 */
#include "gui2/grid/CDlgAutoOrientGridDefine.h"

#include "compute/autoorient/VxOrientAutoBase.h"
#include "compute/orient/VxPhotoGrid.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

const char* const kGridFilter = "Photo Grid (*.grid)";

// The table, telling whether a cell editor is open.
class GridTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  // state() is protected in QAbstractItemView, so it takes a derived class to ask for it.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
};

QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(low, high);
  return spin;
}

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// BuildLayout comes first because the two Model functions write to the widgets it creates. Until
// SetProjects is called the table shows the model's initial single cell.
CDlgAutoOrientGridDefine::CDlgAutoOrientGridDefine(QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgAutoOrientGridDefine") {
  setObjectName(QStringLiteral("CDlgAutoOrientGridDefine"));
  setWindowTitle(Text("D3058.0", "Streifen editieren"));
  BuildLayout();
  ModelToTable();
  ModelToControls();
  WpsRestoreInfo();
  WpsSetPosition();
}

CDlgAutoOrientGridDefine::~CDlgAutoOrientGridDefine() { WpsSaveInfo(); }

// Reads the widget back first, so the caller sees the text as typed. A change made through the
// reference shows up only after ModelToTable, and the next TableToModel overwrites it with the
// widget's text.
VxPhotoGridTable& CDlgAutoOrientGridDefine::Table() {
  TableToModel();
  return m_Model;
}

void CDlgAutoOrientGridDefine::BuildLayout() {
  m_pTable = new GridTable(this);
  m_pTable->setObjectName(QStringLiteral("grid"));
  m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  // Strips are dragged by their row header.
  m_pTable->verticalHeader()->setSectionsMovable(true);
  m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_pTable->horizontalHeader()->setMinimumSectionSize(40);
  connect(m_pTable, &QTableWidget::cellChanged, this, &CDlgAutoOrientGridDefine::OnCellChanged);
  // Without a current cell Qt passes -1 for row and column; item() then returns null and the
  // thumbnail stays as it is.
  connect(m_pTable, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    if (QTableWidgetItem* item = m_pTable->item(row, column))
      ShowPhoto(VxPhotoGridTable::ReadCell(ToStd(item->text())));
  });

  // Copy, cut and paste of cells (commands 57634, 57635, 57637) by their
  // keys on the table; a cell editor keeps its own.
  m_pTable->installEventFilter(this);

  auto* side = new QVBoxLayout;
  auto* sizes = new QGroupBox(this);
  auto* sizeGrid = new QGridLayout(sizes);
  m_pStrips = MakeSpin(sizes, "strips", 0, 999);
  m_pLength = MakeSpin(sizes, "length", 0, 999);
  // Both overlaps are held to 2 … 99 by the spin boxes: a model value outside is shown as the
  // nearest limit, and ControlsToModel then reads that limit back.
  m_pXOverlap = MakeSpin(sizes, "xOverlap", 2, 99);
  m_pYOverlap = MakeSpin(sizes, "yOverlap", 2, 99);
  sizeGrid->addWidget(new QLabel(Text("D3058.4375", "Streifen"), sizes), 0, 0);
  sizeGrid->addWidget(m_pStrips, 0, 1);
  sizeGrid->addWidget(new QLabel(Text("D3058.4073", "Bilder Überlappung"), sizes), 0, 2);
  sizeGrid->addWidget(m_pYOverlap, 0, 3);
  sizeGrid->addWidget(new QLabel(Text("D3058.4376", "Länge"), sizes), 1, 0);
  sizeGrid->addWidget(m_pLength, 1, 1);
  sizeGrid->addWidget(new QLabel(Text("D3058.4065", "Bilder Überlappung"), sizes), 1, 2);
  sizeGrid->addWidget(m_pXOverlap, 1, 3);
  side->addWidget(sizes);
  // Only the two size boxes act at once, because they reshape the table. The overlaps are fetched
  // by ControlsToModel when a command needs them.
  for (QSpinBox* spin : {m_pStrips, m_pLength})
    connect(spin, &QSpinBox::valueChanged, this, &CDlgAutoOrientGridDefine::OnSizeEdited);

  auto* strip = new QGroupBox(this);
  auto* stripGrid = new QGridLayout(strip);
  m_pFrom = new CPhotoComboBox(nullptr, strip);
  m_pFrom->setObjectName(QStringLiteral("fromPhoto"));
  m_pTo = new CPhotoComboBox(nullptr, strip);
  m_pTo->setObjectName(QStringLiteral("toPhoto"));
  for (CPhotoComboBox* combo : {m_pFrom, m_pTo}) {
    // AddStrip uses the chooser's index as a position in the photo list, so the entries have to
    // match the list one to one and in its order.
    combo->SetFilter(nullptr);
    connect(combo, &QComboBox::activated, this, [this, combo] { ShowPhoto(combo->GetSelPhotoId()); });
  }
  m_pRing = new QCheckBox(Text("D3058.4011", "Geschlossener Streifen (Ring)"), strip);
  m_pRing->setObjectName(QStringLiteral("ring"));
  auto* add = new QPushButton(Text("D3058.4049", "Ab aktueller Zelle hinzufügen"), strip);
  add->setObjectName(QStringLiteral("addStrip"));
  // Push buttons in a QDialog are auto-default; switched off here, so that Enter does not add a
  // strip by accident.
  add->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, &CDlgAutoOrientGridDefine::AddStrip);
  stripGrid->addWidget(new QLabel(Text("D3058.4372", "Von Photo"), strip), 0, 0);
  stripGrid->addWidget(m_pFrom, 0, 1);
  stripGrid->addWidget(new QLabel(Text("D3058.4373", "Bis Photo"), strip), 1, 0);
  stripGrid->addWidget(m_pTo, 1, 1);
  stripGrid->addWidget(m_pRing, 2, 0, 1, 2);
  stripGrid->addWidget(add, 3, 0, 1, 2);
  side->addWidget(strip);

  m_pThumbnail = new CThumbnailCtrl(this);
  m_pThumbnail->setObjectName(QStringLiteral("thumbnail"));
  m_pThumbnail->setMinimumSize(160, 120);
  side->addWidget(m_pThumbnail, 1);

  auto* save = new QPushButton(Text("D3058.4310", "Tabelle speichern..."), this);
  save->setObjectName(QStringLiteral("save"));
  auto* load = new QPushButton(Text("D3058.4042", "Tabelle laden..."), this);
  load->setObjectName(QStringLiteral("load"));
  for (QPushButton* button : {save, load}) button->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, &CDlgAutoOrientGridDefine::OnSave);
  connect(load, &QPushButton::clicked, this, &CDlgAutoOrientGridDefine::OnLoad);
  auto* files = new QHBoxLayout;
  files->addWidget(save);
  files->addWidget(load);
  side->addLayout(files);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Text("D3058.1", "OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Text("D3058.2", "Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  side->addWidget(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_pTable, 1);
  layout->addLayout(side);
  resize(1100, 520);
}

void CDlgAutoOrientGridDefine::SetOrientAuto(VxOrientAutoBase* orient) {
  if (!orient) return;
  // Without a measuring object there is no user project: the dialog still opens, but it has no
  // grid to start from and accept() stores none.
  VxVirtualProject* measure = orient->GetMeasure();
  SetProjects(measure ? measure->GetProject() : nullptr, &orient->GetWorkingProject());
}

void CDlgAutoOrientGridDefine::SetProjects(VxProject* userProject, VxProject* workingProject) {
  // Holds OnSizeEdited back while the model and the boxes are being replaced.
  m_bInitialised = false;
  m_pUserProject = userProject;
  m_pWorkingProject = workingProject;
  const std::size_t photos = userProject ? static_cast<std::size_t>(userProject->GetPhotoList()->Count()) : 0;
  // The table starts square: 100 photos give a side of 9, and without a user project the side is
  // 4.
  const unsigned side = VxPhotoGridTable::InitialSide(photos);
  // A fresh model, so that cells, overlaps and known ids of an earlier call do not linger.
  m_Model = VxPhotoGridTable();
  m_Model.Resize(side, side);

  std::set<unsigned> known;
  VxPhotoList* working = workingProject ? workingProject->GetPhotoList() : nullptr;
  if (working)
    for (const VxPhoto* photo = working->First(); photo; photo = photo->Next()) known.insert(photo->GetId());
  // The ids must be known before ModelToTable below, which colours the cells by them.
  m_Model.SetKnownIds(std::move(known));
  for (CPhotoComboBox* combo : {m_pFrom, m_pTo}) combo->SetPhotoList(working);
  // The choosers start on the first and the last photo, so that AddStrip would take the whole
  // list; when they are empty both indexes become -1.
  m_pFrom->setCurrentIndex(m_pFrom->count() > 0 ? 0 : -1);
  m_pTo->setCurrentIndex(m_pTo->count() - 1);

  // A stored grid replaces the size chosen above; one that is not set leaves the size and hands
  // over just its overlaps.
  if (userProject) m_Model.Load(userProject->GetAutoOrientPhotoGrid());
  ModelToTable();
  ModelToControls();
  m_bInitialised = true;
}

// Stores the rows by their place on screen: if the third row was dragged to the top,
// logicalIndex(0) is 2 and its cells go to model row 0. The model must already have the widget's
// size, because SetCell ignores cells outside it. The widget itself keeps its old numbering until
// ModelToTable.
void CDlgAutoOrientGridDefine::TableToModel() {
  const QHeaderView* rows = m_pTable->verticalHeader();
  for (int visual = 0; visual < m_pTable->rowCount(); ++visual) {
    const int row = rows->logicalIndex(visual);
    for (int column = 0; column < m_pTable->columnCount(); ++column) {
      const QTableWidgetItem* item = m_pTable->item(row, column);
      m_Model.SetCell(static_cast<unsigned>(visual), static_cast<unsigned>(column),
                      item ? ToStd(item->text()) : std::string());
    }
  }
}

// Rebuilds every item from the model, so text typed since the last TableToModel is lost, and
// pointers to items become invalid. The current cell goes too, which is why AddStrip and Paste set
// it again afterwards.
void CDlgAutoOrientGridDefine::ModelToTable() {
  // Each setItem below emits cellChanged; the flag keeps OnCellChanged from handling them as typed
  // input.
  m_bSyncing = true;
  const QColor red(VxPhotoGridTable::kUnknownRed, VxPhotoGridTable::kUnknownGreen, VxPhotoGridTable::kUnknownBlue);
  // Emptied first, so that rows dragged earlier stand in their new order.
  m_pTable->setRowCount(0);
  m_pTable->setColumnCount(static_cast<int>(m_Model.Length()));
  m_pTable->setRowCount(static_cast<int>(m_Model.Strips()));
  QStringList letters, numbers;
  for (unsigned column = 1; column <= m_Model.Length(); ++column)
    letters << QString::fromStdString(VxPhotoGridTable::ColumnLetters(column));
  for (unsigned row = 1; row <= m_Model.Strips(); ++row) numbers << QString::number(row);
  m_pTable->setHorizontalHeaderLabels(letters);
  m_pTable->setVerticalHeaderLabels(numbers);
  for (unsigned row = 0; row < m_Model.Strips(); ++row)
    for (unsigned column = 0; column < m_Model.Length(); ++column) {
      auto* item = new QTableWidgetItem(QString::fromStdString(m_Model.Cell(row, column)));
      if (m_Model.IsUnknown(row, column)) item->setForeground(red);
      m_pTable->setItem(static_cast<int>(row), static_cast<int>(column), item);
    }
  m_bSyncing = false;
}

// Takes only the overlaps. The sizes reach the model through OnSizeEdited, which has to save the
// cells before it resizes.
void CDlgAutoOrientGridDefine::ControlsToModel() {
  m_Model.SetXOverlap(m_pXOverlap->value());
  m_Model.SetYOverlap(m_pYOverlap->value());
}

void CDlgAutoOrientGridDefine::ModelToControls() {
  // Without the flag the first setValue would run OnSizeEdited while the length box still holds
  // its old value. With a model of 6 strips by 8 and the box at 4, the model would be cut to 4
  // columns before the length is shown.
  m_bSyncing = true;
  m_pStrips->setValue(static_cast<int>(m_Model.Strips()));
  m_pLength->setValue(static_cast<int>(m_Model.Length()));
  m_pXOverlap->setValue(m_Model.XOverlap());
  m_pYOverlap->setValue(m_Model.YOverlap());
  m_bSyncing = false;
}

void CDlgAutoOrientGridDefine::OnSizeEdited() {
  if (!m_bInitialised || m_bSyncing) return;
  // Both reads come before the resize, since the two calls at the end overwrite the table and the
  // boxes from the model; typed cells and changed overlaps would otherwise be lost. Shrinking
  // drops the cells outside the new size, and enlarging again brings back empty ones.
  TableToModel();
  ControlsToModel();
  // A length or strip count of 0 becomes 1.
  m_Model.Resize(static_cast<unsigned>(m_pLength->value()), static_cast<unsigned>(m_pStrips->value()));
  ModelToTable();
  ModelToControls();
}

// Recolours the edited cell and shows its photo. The model is not touched here; it gets the text
// with the next TableToModel.
void CDlgAutoOrientGridDefine::OnCellChanged(int row, int column) {
  if (m_bSyncing) return;
  QTableWidgetItem* item = m_pTable->item(row, column);
  if (!item) return;
  const std::string text = ToStd(item->text());
  // Changing the item's colour emits cellChanged again, so the flag stops this method from calling
  // itself.
  m_bSyncing = true;
  if (m_Model.IsUnknownText(text))
    item->setForeground(
        QColor(VxPhotoGridTable::kUnknownRed, VxPhotoGridTable::kUnknownGreen, VxPhotoGridTable::kUnknownBlue));
  else
    item->setData(Qt::ForegroundRole, QVariant());
  m_bSyncing = false;
  ShowPhoto(VxPhotoGridTable::ReadCell(text));
}

// Id 0, which ReadCell returns for an empty or unreadable cell, passes a null photo to the
// thumbnail. Photos are looked up in the user's project, while the red colour goes by the working
// project, so a red cell can still show a picture.
void CDlgAutoOrientGridDefine::ShowPhoto(unsigned id) {
  VxPhoto* photo = m_pUserProject && id ? m_pUserProject->FindPhoto(id) : nullptr;
  m_pThumbnail->ChangePhoto(photo);
  m_pThumbnail->update();
}

void CDlgAutoOrientGridDefine::AddStrip() {
  TableToModel();
  // The overlap has to be current before StripIds, which repeats that many photos at the end of a
  // ring.
  ControlsToModel();
  std::vector<unsigned> listIds;
  if (VxPhotoList* list = m_pFrom->GetPhotoList())
    for (const VxPhoto* photo = list->First(); photo; photo = photo->Next()) listIds.push_back(photo->GetId());
  const std::vector<unsigned> ids = VxPhotoGridTable::StripIds(listIds, m_pFrom->currentIndex(), m_pTo->currentIndex(),
                                                               m_pRing->isChecked(), m_Model.XOverlap());
  // Nothing is placed when both choosers name the same photo or one has no selection.
  if (ids.empty()) return;
  // The focus cell in the order shown; the first cell without one.
  int row = m_pTable->currentRow(), column = m_pTable->currentColumn();
  if (row < 0 || column < 0) row = column = 0;
  // After TableToModel the model's rows stand in the order shown, so the widget's logical row has
  // to be translated before it can address them.
  const int visualRow = m_pTable->verticalHeader()->visualIndex(row);
  m_Model.PlaceStrip(static_cast<unsigned>(visualRow), static_cast<unsigned>(column), ids);
  ModelToTable();
  // PlaceStrip may have widened the table, so the length box has to follow.
  ModelToControls();
  // The rebuild put logical and shown order in step again, so the shown row can be used directly.
  m_pTable->setCurrentCell(visualRow, column);
}

// Builds a grid of its own for the file, so saving leaves the user's project unchanged even if the
// dialog is cancelled later.
bool CDlgAutoOrientGridDefine::SaveGridFile(const QString& path) {
  TableToModel();
  ControlsToModel();
  VxPhotoGrid grid;
  m_Model.Build(grid);
  if (grid.WriteFile(QFile::encodeName(path).constData())) return true;
  VxShowMessage(Text("D3058.S1", "Die Tabelle konnte nicht gespeichert werden:\n%1").arg(path));
  return false;
}

bool CDlgAutoOrientGridDefine::LoadGridFile(const QString& path) {
  VxPhotoGrid grid;
  // Reads into a local grid, so a file that cannot be read leaves the table and overlaps as they
  // were.
  if (!grid.ReadFile(QFile::encodeName(path).constData())) {
    VxShowMessage(Text("D3058.S2", "Die Tabelle konnte nicht geladen werden:\n%1").arg(path));
    return false;
  }
  // Load keeps the present cells when the grid read is not set. They must therefore be up to date,
  // or the rebuild would bring back older text.
  TableToModel();
  m_Model.Load(grid);
  ModelToTable();
  ModelToControls();
  return true;
}

void CDlgAutoOrientGridDefine::OnSave() {
  QString path = QFileDialog::getSaveFileName(this, QString(), QString(), QString::fromLatin1(kGridFilter));
  if (path.isEmpty()) return;
  // A name without any dot gets the ending: "strips" becomes "strips.grid", while "strips.txt"
  // stays as typed.
  if (!path.endsWith(QStringLiteral(".grid"), Qt::CaseInsensitive) && !path.contains(QLatin1Char('.')))
    path += QStringLiteral(".grid");
  SaveGridFile(path);
}

void CDlgAutoOrientGridDefine::OnLoad() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QString::fromLatin1(kGridFilter));
  if (!path.isEmpty()) LoadGridFile(path);
}

bool CDlgAutoOrientGridDefine::SelectedBlock(unsigned& firstRow, unsigned& firstColumn, unsigned& lastRow,
                                             unsigned& lastColumn) const {
  const QList<QTableWidgetItem*> items = m_pTable->selectedItems();
  if (items.isEmpty()) return false;
  // The start values lie outside the table on the opposite sides, so the first item sets all four
  // bounds. Cells at row 1, column 2 and row 3, column 0 give rows 1 to 3 and columns 0 to 2,
  // including cells between them that are not selected.
  int top = m_pTable->rowCount(), left = m_pTable->columnCount(), bottom = -1, right = -1;
  for (const QTableWidgetItem* item : items) {
    // Only rows can be dragged, so only the row needs translating to its place on screen.
    const int row = m_pTable->verticalHeader()->visualIndex(item->row());
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, item->column());
    right = std::max(right, item->column());
  }
  firstRow = static_cast<unsigned>(top);
  firstColumn = static_cast<unsigned>(left);
  lastRow = static_cast<unsigned>(bottom);
  lastColumn = static_cast<unsigned>(right);
  return true;
}

void CDlgAutoOrientGridDefine::Copy() {
  unsigned top = 0, left = 0, bottom = 0, right = 0;
  // Without a selection the clipboard keeps its content.
  if (!SelectedBlock(top, left, bottom, right)) return;
  TableToModel();
  QGuiApplication::clipboard()->setText(QString::fromStdString(m_Model.Copy(top, left, bottom, right)));
}

void CDlgAutoOrientGridDefine::Cut() {
  unsigned top = 0, left = 0, bottom = 0, right = 0;
  if (!SelectedBlock(top, left, bottom, right)) return;
  // Copy also runs TableToModel, so Clear works on current cells in the order shown, the same
  // order as the block's bounds.
  Copy();
  m_Model.Clear(top, left, bottom, right);
  ModelToTable();
}

void CDlgAutoOrientGridDefine::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  int row = m_pTable->currentRow(), column = m_pTable->currentColumn();
  if (row < 0 || column < 0) row = column = 0;
  const int visualRow = m_pTable->verticalHeader()->visualIndex(row);
  TableToModel();
  // The table does not grow: pasted cells beyond its last row or column are dropped.
  m_Model.Paste(static_cast<unsigned>(visualRow), static_cast<unsigned>(column), ToStd(text));
  ModelToTable();
  m_pTable->setCurrentCell(visualRow, column);
}

void CDlgAutoOrientGridDefine::accept() {
  // The last moment to collect typed cells and overlaps; Build then overwrites the user's grid,
  // before the base class closes the dialog.
  TableToModel();
  ControlsToModel();
  if (m_pUserProject) m_Model.Build(m_pUserProject->GetAutoOrientPhotoGrid());
  QDialog::accept();
}

// The cast holds because BuildLayout creates the table as a GridTable.
bool CDlgAutoOrientGridDefine::IsEditing() const { return static_cast<const GridTable*>(m_pTable)->IsEditing(); }

bool CDlgAutoOrientGridDefine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pTable && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key == QKeySequence::Copy)
      Copy();
    else if (key == QKeySequence::Cut)
      Cut();
    else if (key == QKeySequence::Paste)
      Paste();
    else
      return QDialog::eventFilter(watched, event);
    // Returning true keeps the key from the table, whose own copy would put just the current cell
    // on the clipboard.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CDlgAutoOrientGridDefine::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape of a cell editor end the edit (its delegate does
  // that); they never reach OK or Cancel.
  const int key = event->key();
  const bool closingKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
  // With no editor open, these keys fall through to QDialog, which presses the default button or
  // rejects.
  if (closingKey && IsEditing()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
