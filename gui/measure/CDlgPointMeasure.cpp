/*
 * Receives measured points through links in a measuring context, gives them the number and name
 * from the input fields and keeps them in m_Points, which the list control displays. From there
 * they are written to a file or moved into the project. SetMeasGui comes before DoModeless,
 * because the column formats are taken from the measuring object's project. The end has two
 * stages: End hides the window and schedules the deletion, and Finish, run by the destructor or at
 * program end, releases the context. The flags m_bEnding and m_bFinished make repeated calls
 * harmless.
 */
#include "gui/measure/CDlgPointMeasure.h"

#include "compute/project/VxProject.h"
#include "core/base/VxUnits.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgFormatPointmeasure.h"
#include "gui/measure/CDlgRenumber.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <climits>

namespace {

// DoModeless uses this table both for the display's columns and for the mask of m_Points, so a
// change here affects both. The table is passed as a bare pointer; the closing 0 marks its end.
const eVxPointRWMask kColumns[] = {
    VxRWId, VxRWName, VxRWX, VxRWY, VxRWZ, VxRWSx, VxRWSy, VxRWSz, static_cast<eVxPointRWMask>(0)};

}  // namespace

CDlgPointMeasure::CDlgPointMeasure(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Punktmessung"));
  setObjectName(QStringLiteral("CDlgPointMeasure"));
  auto* layout = new QVBoxLayout(this);
  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setMinimumSize(420, 160);
  layout->addWidget(m_pList, 1);
  auto* row = new QHBoxLayout;
  auto* numberGroup = new QGroupBox(QStringLiteral("Punktnummer"), this);
  auto* numberLayout = new QHBoxLayout(numberGroup);
  m_pNumber = new CPointNumberSpin(numberGroup);
  numberLayout->addWidget(m_pNumber);
  row->addWidget(numberGroup);
  auto* nameGroup = new QGroupBox(QStringLiteral("Name"), this);
  auto* nameLayout = new QHBoxLayout(nameGroup);
  m_pName = new CHistoryCombo(nameGroup);
  m_pName->setEditable(true);
  // Enter must not add entries by itself; LinkHdlResult puts a name into the history when a point
  // arrives with it.
  m_pName->setInsertPolicy(QComboBox::NoInsert);
  m_pName->setMinimumWidth(160);
  nameLayout->addWidget(m_pName);
  row->addWidget(nameGroup, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  m_pColumns = new QPushButton(QStringLiteral("Spalten..."), this);
  m_pSave = new QPushButton(QStringLiteral("Speichern unter..."), this);
  m_pMerge = new QPushButton(QStringLiteral("Punkte zu Projektkoordinaten hinzufügen"), this);
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  for (QPushButton* button : {m_pColumns, m_pSave, m_pMerge, m_pOk}) {
    // Otherwise Enter in the number or name field would press one of these buttons, as a QDialog
    // does with auto-default buttons.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(m_pColumns, &QPushButton::clicked, this, &CDlgPointMeasure::ChooseColumns);
  connect(m_pSave, &QPushButton::clicked, this, &CDlgPointMeasure::SaveAs);
  connect(m_pMerge, &QPushButton::clicked, this, &CDlgPointMeasure::MergeIntoProject);
  connect(m_pOk, &QPushButton::clicked, this, &CDlgPointMeasure::accept);
  connect(m_pName, &QComboBox::editTextChanged, this, [this] { m_bHistory = true; });
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgPointMeasure");
}

CDlgPointMeasure::~CDlgPointMeasure() {
  Finish();
  // The list control is a child widget and is destroyed by the base class, after the member
  // m_Points has gone. It must let go of the points before that.
  m_pList->SetCoordList(nullptr, false);
}

void CDlgPointMeasure::SetMeasGui(VxMeasureGUI* measure) {
  m_pMeasure = measure;
  // Without a measuring object nothing is pushed, and Finish has nothing to release.
  if (!measure) return;
  VxMeasureControl control;
  control.SetModeNPic();
  control.SetResultLink(Link(this, &CDlgPointMeasure::LinkHdlResult));
  control.SetTerminateLink(Link(this, &CDlgPointMeasure::LinkHdlTerminate));
  control.SetMeasIdLink(Link(this, &CDlgPointMeasure::LinkHdlMeasId));
  control.SetFunktionLink(Link(this, &CDlgPointMeasure::LinkHdlFunction));
  m_Control.Push(measure, control);
  measure->EnableDigitizer();
  measure->EnableHLMeasureModes();
  // The program's end closes the measurement like OK would, while the
  // measuring object still exists.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &CDlgPointMeasure::OnProgramEnd);
}

int CDlgPointMeasure::DoModeless() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_pList->SetCoordList(&m_Points, false);
  m_pList->SetFormat(kColumns);
  m_Points.SetMask(VxPointList::Mask(kColumns));
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pList->DoInitialUpdate();
  FitColumns();
  {
    // Filling the combo changes its edit text, which would otherwise mark the name as newly typed.
    const QSignalBlocker block(m_pName);
    m_pName->LoadHistory(QStringLiteral("HistoryPointName"));
    if (m_pName->count() > 0) m_pName->setCurrentIndex(0);
  }
  m_bHistory = false;
  ShowNextNumber(m_Points.GetFreeId(0));
  // Tells End that the window has been placed, so that a dialog that was never shown does not
  // overwrite the stored place.
  m_bInitialized = true;
  show();
  return 1;
}

void CDlgPointMeasure::FitColumns() {
  // Coordinates and accuracies in the project's unit, with the decimals of
  // its accuracy unit.
  if (m_pMeasure && m_pMeasure->IsProjectValid()) {
    const VxProject* project = m_pMeasure->GetProject();
    for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ, VxRWSx, VxRWSy, VxRWSz})
      m_pList->SetUnitFormat(code, project->GetUnit(), project->GetUnit());
    m_pList->SetAccuracyUnit(project->GetAccuracyUnit());
    m_pList->RebuildList(1);
  }
  // Done without a project too; the columns then keep their default formats.
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  // Column widths, both frame edges and the scroll bar: columns of 400, a frame of 1 and a bar of
  // 17 need 400 + 2 + 17 = 419 pixels, enough to show the columns without scrolling sideways.
  m_pList->setMinimumWidth(m_pList->header()->length() + 2 * m_pList->frameWidth() +
                           m_pList->verticalScrollBar()->sizeHint().width());
}

void CDlgPointMeasure::ShowNextNumber(unsigned id) {
  const QSignalBlocker block(m_pNumber);
  // The spin box holds an int: a number such as 3000000000 would turn negative in the cast, so it
  // is capped at INT_MAX.
  m_pNumber->setValue(static_cast<int>(std::min<unsigned>(id, INT_MAX)));
}

// ---- links

int CDlgPointMeasure::LinkHdlResult(void* /*measure*/) {
  // After End the context stays in place until the deferred deletion, so a late result can still
  // arrive; it is dropped.
  if (!m_pMeasure || m_bEnding) return 1;
  // A measurement can come while a number is still being typed, without Enter or a change of
  // focus; this takes over the typed text first.
  m_pNumber->interpretText();
  VxPoint point = m_pMeasure->GetMeasureResult().GetValue();
  point.SetId(static_cast<unsigned>(m_pNumber->value()));
  QString name = m_pName->currentText();
  // Double quotes are removed from the stored name alone: typing A"1 names the point A1, while the
  // history keeps the text as typed.
  name.remove(u'"');
  point.SetName(String(name.toUtf8().constData()));
  if (m_bHistory) {
    const QString typed = m_pName->currentText();
    if (!typed.isEmpty()) {
      m_pName->AddString(typed);
      m_pName->setCurrentIndex(0);
    }
    m_pName->SaveHistory();
    // Cleared last, because AddString and setCurrentIndex may change the edit text and set the
    // flag again. The next points with the same name then leave the history alone.
    m_bHistory = false;
  }
  VxPoint* stored = m_Points.Replace(point);
  // The display needs the object held by m_Points, not the local copy.
  m_pList->MakeItemVisible(stored);
  ShowNextNumber(m_Points.GetFreeId(0));
  m_bUnsaved = true;
  return 1;
}

int CDlgPointMeasure::LinkHdlMeasId(void* /*control*/) {
  if (m_pMeasure) ShowNextNumber(m_pMeasure->GetNextMeasId(0u));
  return 1;
}

int CDlgPointMeasure::LinkHdlTerminate(void* /*control*/) {
  End();
  return 1;
}

int CDlgPointMeasure::LinkHdlFunction(void* /*measure*/) { return 1; }

// ---- buttons

void CDlgPointMeasure::MergeIntoProject() {
  VxProject* project = m_pMeasure && m_pMeasure->IsProjectValid() ? m_pMeasure->GetProject() : nullptr;
  if (project) {
    VxPointList* objects = project->GetCooList();
    // With 1234 as the project's free number the offset is 2000, so the own points 1 and 2 become
    // 2001 and 2002.
    const auto offset = static_cast<unsigned>(RoundValue(objects->GetFreeId(0), 1000.0, 1));
    for (VxPoint* point = m_Points.First(); point; point = point->Next()) point->SetId(point->GetId() + offset);
    // Move takes the point out of m_Points and returns the one to go on with, since the moved
    // point's own link now belongs to the other list.
    for (VxPoint* point = m_Points.First(); point;) point = m_Points.Move(point, *objects);
  }
  m_bUnsaved = false;
}

bool CDlgPointMeasure::SaveAs() {
  QString path = VxPrompts::SaveFileName(this, QStringLiteral("Speichern unter"), QString(),
                                         QStringLiteral("Koordinaten Dateien (*.coo);;Alle Dateien (*)"));
  if (path.isEmpty()) return false;
  // "points" becomes "points.coo", while "points.txt" keeps its extension.
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QStringLiteral(".coo");
    // The file dialog asked about the name without the extension only.
    if (QFileInfo::exists(path) &&
        !VxPrompts::Question(QStringLiteral("Die Datei \"%1\" existiert schon. Wollen Sie sie ersetzen?").arg(path),
                             false))
      return false;
  }
  // Written through a temporary file: a failed write keeps an existing file.
  if (!m_Points.WriteFile(path.toUtf8().constData())) {
    VxPrompts::Message(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(path));
    // m_bUnsaved stays set, as it does after a cancelled choice, so OK still asks before ending.
    return false;
  }
  m_bUnsaved = false;
  return true;
}

void CDlgPointMeasure::ChooseColumns() {
  CDlgFormatPointmeasure dialog(this);
  dialog.SetPointList(&m_Points);
  if (dialog.exec() != QDialog::Accepted) return;
  // Passing kColumns again would bring back the starting columns in place of the chosen ones. The
  // widths are then fitted anew.
  m_pList->SetFormat(nullptr);
  m_pList->RebuildList(1);
  FitColumns();
}

// ---- the end

void CDlgPointMeasure::accept() {
  if (m_bUnsaved &&
      !VxPrompts::Question(QStringLiteral("Die Messungen wurden noch nicht gespeichert. Wollen Sie die Messung "
                                          "trotzdem beenden?"),
                           false))
    return;
  End();
}

// The title bar's close button also arrives here through QDialog. The base class is not called, so
// no finished or rejected signal is sent.
void CDlgPointMeasure::reject() { End(); }

void CDlgPointMeasure::End() {
  // Several triggers can follow one another before the deletion takes place; the first one does
  // the work.
  if (m_bEnding) return;
  m_bEnding = true;
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  hide();
  // The terminate request comes inside the measuring object's own walk of
  // its contexts: the context is popped once that walk has returned.
  deleteLater();
}

void CDlgPointMeasure::OnProgramEnd() {
  End();
  // The event loop is ending, so the deferred deletion may come too late or not at all. The
  // context is released directly, and the destructor's own call then finds m_bFinished set.
  Finish();
}

void CDlgPointMeasure::Finish() {
  if (m_bFinished) return;
  m_bFinished = true;
  if (!m_pMeasure) return;
  m_Control.Remove(true);
  m_pMeasure->DisableHLMeasureModes();
}
