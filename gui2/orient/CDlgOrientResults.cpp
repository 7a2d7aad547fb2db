// The result of a model orientation and the change into a new coordinate
// system.

#include "compute/orient/VxModelOrientation.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxFilter.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "gui2/orient/VxOrientDialogLogic.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks the wording up under key and passes the German text along with it. The literals contain
// umlauts, as in "überführen", so they are decoded as UTF-8; fromLatin1 would turn each umlaut
// into two wrong characters.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Returns the widget it was given, with its own type, so that a control can be created, named and
// stored in one expression. The names are the controls' numeric ids written as text.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// Columns for lists that show coordinates together with their deviations: the model result uses
// them, and so do the new project coordinates in the second dialog. VxRWEnd closes the array and
// has to stay the last entry, because SetFormat gets no length.
const eVxPointRWMask kDeviationColumns[] = {VxRWId, VxRWControlText, VxRWX,  VxRWY,  VxRWZ,
                                            VxRWDx, VxRWDy,          VxRWDz, VxRWDs, VxRWEnd};

// The model points' list: a point whose deviation exceeds the tolerance is
// drawn red.
class CAbsorPointList : public CCoordListCtrl {
 public:
  explicit CAbsorPointList(QWidget* parent) : CCoordListCtrl(nullptr, parent) {}

 protected:
  // The base class prepares the painter first; a pen set before that call could be overwritten by
  // it. The row's item data is read as a VxPoint, and a row without data keeps the colours of the
  // base class.
  void ModifyDrawTextCDC(QPainter* dc, const QRect& rect, int row, int column, const VxListDrawItem* item) override {
    CCoordListCtrl::ModifyDrawTextCDC(dc, rect, row, column, item);
    const auto* point = static_cast<const VxPoint*>(GetItemData(row));
    if (dc != nullptr && point != nullptr && VxOrientDialogRules::IsRejectedPoint(*point))
      dc->setPen(QColor(240, 16, 16));
  }
};

// Applies one unit to several columns. The codes need not all be among the list's columns: Init
// passes the deviation codes for its plain coordinate lists too.
void SetProjectUnits(CCoordListCtrl* list, eVxUnit unit, std::initializer_list<eVxPointRWMask> codes) {
  for (eVxPointRWMask code : codes) list->SetUnitFormat(code, unit, unit);
}

}  // namespace

// ---------------------------------------------------------------- model result

CDlgAbsorResult::CDlgAbsorResult(VxModelOrientation* orientation, VxMeasure* measure, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgAbsorResult"), m_pOrientation(orientation), m_pMeasure(measure) {
  setWindowTitle(Text("D3018.0", "Ergebnis der Absoluten Orientierung"));
  auto* top = new QVBoxLayout(this);
  auto* panes = new QHBoxLayout;
  m_pList = Named(new CAbsorPointList(this), "4295");
  m_pList->setMinimumSize(420, 260);
  panes->addWidget(m_pList, 3);
  m_pView = new CGLCoordCtrl(this, 4187);
  m_pView->setObjectName(QStringLiteral("4187"));
  m_pView->setMinimumSize(260, 260);
  panes->addWidget(m_pView, 2);
  top->addLayout(panes, 1);

  auto* bottom = new QHBoxLayout;
  auto* rms = new QGroupBox(Text("D3018.10", "Quadratischer Mittelwert der Abweichung"), this);
  auto* rmsGrid = new QGridLayout(rms);
  // Row i of this grid belongs to values[i] in UpdateTexts, so 0 is dX, 1 is dY and 2 is dZ.
  // Changing the order here means changing it there as well.
  const char* rmsIds[3] = {"4284", "4283", "4282"};
  const char* rmsLabels[3] = {"dX:", "dY:", "dZ:"};
  for (int i = 0; i < 3; ++i) {
    rmsGrid->addWidget(new QLabel(QString::fromLatin1(rmsLabels[i]), rms), i, 0);
    m_pRms[i] = Named(new QLabel(rms), rmsIds[i]);
    m_pRms[i]->setMinimumWidth(110);
    rmsGrid->addWidget(m_pRms[i], i, 1);
  }
  bottom->addWidget(rms);

  auto* tolerance = new QGroupBox(Text("D3018.11", "Tolerierter Punktfehler"), this);
  auto* toleranceRow = new QHBoxLayout(tolerance);
  m_pTolerance = Named(new QLineEdit(tolerance), "4067");
  auto* spin = new VxSpinArrows(QStringLiteral("4384"), tolerance);
  toleranceRow->addWidget(m_pTolerance);
  toleranceRow->addWidget(spin);
  auto* checks = new QVBoxLayout;
  m_pAll = Named(new QCheckBox(Text("D3018.4132", "&Alle Punkte"), this), "4132");
  m_pNumbers = Named(new QCheckBox(Text("D3018.4144", "Punkte &numerieren."), this), "4144");
  checks->addWidget(tolerance);
  checks->addWidget(m_pAll);
  checks->addWidget(m_pNumbers);
  bottom->addLayout(checks);

  auto* buttons = new QVBoxLayout;
  auto* renumber = Named(new QPushButton(Text("D3018.4287", "Bildmessungen zu Punkt umnumerieren."), this), "4287");
  auto* ok = Named(new QPushButton(Text("D3018.1", "Ergebnis akzeptieren"), this), "1");
  auto* cancel = Named(new QPushButton(Text("D3018.2", "Ergebnis verwerfen."), this), "2");
  // Buttons in a QDialog are auto-default unless told otherwise, and would then take the Enter key
  // while they have the focus. With this switched off, Enter goes to the accept button.
  renumber->setAutoDefault(false);
  cancel->setAutoDefault(false);
  ok->setDefault(true);
  buttons->addWidget(renumber);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  bottom->addLayout(buttons);
  top->addLayout(bottom);

  resize(1000, 560);
  // textEdited reports typing but not setText, so ShowTolerance can rewrite the field from within
  // OnToleranceEdited without calling the handler again.
  connect(m_pTolerance, &QLineEdit::textEdited, this, &CDlgAbsorResult::OnToleranceEdited);
  connect(spin, &VxSpinArrows::stepped, this, &CDlgAbsorResult::OnSpin);
  connect(m_pAll, &QCheckBox::clicked, this, &CDlgAbsorResult::OnAllPoints);
  connect(m_pNumbers, &QCheckBox::clicked, this, &CDlgAbsorResult::OnNumbers);
  connect(renumber, &QPushButton::clicked, this, &CDlgAbsorResult::OnRenumber);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Opening.
  WpsRestoreInfo();
  WpsSetPosition();
  // This is the address of the orientation's own result list, not of a copy made here. List and
  // view keep showing the same points after a recalculation, which is why Recompute does not bind
  // them again. Without an orientation both are given null.
  VxPointList* points = m_pOrientation != nullptr ? &m_pOrientation->GetResultPoints() : nullptr;
  m_pList->SetFormat(kDeviationColumns);
  SetProjectUnits(m_pList, Unit(), {VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWDs});
  m_pList->SetAccuracyUnit(VxUnitMillimeter);
  m_pList->SetCoordList(points, false);
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
  m_pList->EnableInplaceEdit(0);
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pView->SetCooList(points);
  m_pView->SetShowVectors(1);
  m_pView->OpenGlCtrlInit();
  // setChecked does not emit clicked, so OnAllPoints does not run here. The checked state agrees
  // with the start, when this dialog has not yet set a filter on the list or the view.
  m_pAll->setChecked(true);
  ShowTolerance();
  UpdateTexts();
}

// The view is a child widget and still exists here, since Qt deletes children in the base class
// destructor, after this body. Detaching it first keeps it from holding on to the orientation's
// points or to a filter while the window is torn down.
CDlgAbsorResult::~CDlgAbsorResult() {
  m_pView->SetCooList(nullptr);
  m_pView->SetCooFilter(nullptr);
}

// Unit for every length shown in this dialog. It falls back to metres when there is no orientation
// or the orientation has no project, so the constructor can format its lists in that case too.
eVxUnit CDlgAbsorResult::Unit() const {
  VxProject* project = m_pOrientation != nullptr ? m_pOrientation->GetProject() : nullptr;
  return project != nullptr ? project->GetUnit() : VxUnitMeter;
}

void CDlgAbsorResult::UpdateTexts() {
  if (m_pOrientation == nullptr) return;
  const double values[3] = {m_pOrientation->GetRmsX(), m_pOrientation->GetRmsY(), m_pOrientation->GetRmsZ()};
  for (int i = 0; i < 3; ++i) m_pRms[i]->setText(VxOrientDialogRules::DeviationText(values[i], Unit()));
}

// Shows the tolerance stored in the project settings. Without a project the field keeps its
// present text.
void CDlgAbsorResult::ShowTolerance() {
  VxProject* project = m_pOrientation != nullptr ? m_pOrientation->GetProject() : nullptr;
  if (project == nullptr) return;
  m_pTolerance->setText(VxOrientDialogRules::ToleranceText(project->GetProjectSettings().m_dOrientAbsor, Unit()));
}

// Common last step after a changed tolerance or a renumbering. The orientation is recalculated
// first, because the mean values, the column widths and the view are all taken from its results.
void CDlgAbsorResult::Recompute() {
  if (m_pOrientation == nullptr) return;
  m_pOrientation->RecalcOrientByObjectPoints();
  UpdateTexts();
  m_pList->FitColumnsToContent();
  m_pView->update();
}

// Runs on each edit of the text, not when the dialog is accepted. The reference points into the
// project settings, so the value read from the field is stored there at once and the recalculation
// follows.
void CDlgAbsorResult::OnToleranceEdited() {
  VxProject* project = m_pOrientation != nullptr ? m_pOrientation->GetProject() : nullptr;
  if (project == nullptr) return;
  double& tolerance = project->GetProjectSettings().m_dOrientAbsor;
  DDX_Text(true, m_pTolerance, tolerance, "%2.4f");
  // The field is rewritten just for values below the limit; otherwise the user's text would be
  // reformatted while it is being typed. A value of 0.005 goes through ClampTolerance and is shown
  // again, while 0.01 and 0.5 stay as entered.
  if (tolerance < 0.01) {
    tolerance = VxOrientDialogRules::ClampTolerance(tolerance);
    ShowTolerance();
  }
  Recompute();
}

void CDlgAbsorResult::OnSpin(int step) {
  VxProject* project = m_pOrientation != nullptr ? m_pOrientation->GetProject() : nullptr;
  if (project == nullptr) return;
  double& tolerance = project->GetProjectSettings().m_dOrientAbsor;
  // The field is read first, so the step starts from the number the user sees in it. Here the text
  // is always written back, since the arrows and not the keyboard changed the value.
  DDX_Text(true, m_pTolerance, tolerance, "%2.4f");
  tolerance = VxOrientDialogRules::StepTolerance(tolerance, step);
  ShowTolerance();
  Recompute();
}

void CDlgAbsorResult::OnAllPoints() {
  const bool all = m_pAll->isChecked();
  // Checked means no filter, unchecked means common points. List and view each get a filter object
  // of their own, so replacing one never touches the pointer held by the other.
  m_pList->SetFilter(all ? nullptr : new VxTestFilter(&VxOrientDialogRules::CommonPointFilter));
  m_pView->SetCooFilter(all ? nullptr : new VxTestFilter(&VxOrientDialogRules::CommonPointFilter));
  // The points themselves are unchanged, but the notification lets the observers of the result
  // list react to the new filter.
  if (m_pOrientation != nullptr) m_pOrientation->GetResultPoints().NotifyChanged(nullptr, nullptr);
  m_pView->update();
}

void CDlgAbsorResult::OnNumbers() {
  m_pView->NumberCoord(m_pNumbers->isChecked() ? 1 : 0);
  m_pView->update();
}

void CDlgAbsorResult::OnRenumber() {
  if (m_pOrientation == nullptr) return;
  // The selection may be empty; RenumberProposal is handed the null pointer in that case and still
  // has to yield an id for the dialog.
  const unsigned int oldId = VxOrientDialogRules::RenumberProposal(m_pList->GetSelCoord());
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(oldId);
  VxPhoto* left = m_pOrientation->GetPhotoLeft();
  VxPhoto* right = m_pOrientation->GetPhotoRight();
  // Either photo can be missing, and its list is then passed as null.
  renumber.SetList1(left != nullptr ? left->GetImoList() : nullptr);
  renumber.SetList2(right != nullptr ? right->GetImoList() : nullptr);
  if (renumber.DoModal() != QDialog::Accepted || m_pMeasure == nullptr) return;
  // The renumbering dialog was given the two image lists and not the model list, so the model
  // point gets its new id here. If 12 becomes 15, model point 12 is looked up by its old id and
  // set to 15. Without this step the model would keep the old number when Recompute runs. An id
  // unknown to the model is passed over.
  if (VxPoint* model = m_pOrientation->GetModellList()->Find(oldId)) model->SetId(renumber.GetNewId());
  // The measurement symbols of both photos are removed and added again, so that they are built
  // from the lists as they stand after the renumbering.
  for (VxPhoto* photo : {left, right}) {
    if (photo == nullptr) continue;
    m_pMeasure->DeleteImoDrawItemSymbol(0, photo, true);
    m_pMeasure->AddImoAsDrawItemSymbol(0, photo, false);
  }
  Recompute();
}

// Accepting, rejecting and closing the window all end in done, so the window position is saved
// whichever way the user leaves.
void CDlgAbsorResult::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- new coordinate system

// Forwards one list's notifications to the dialog.
class CDlgOrientNewCoordsystem::ListObserver : public VxObserver {
 public:
  // The flag tells which list is observed: true for the object points, false for the control
  // points read from the file. The dialog deletes its observers, so the pointer back to it stays
  // valid for their lifetime.
  ListObserver(CDlgOrientNewCoordsystem* dialog, bool objectPoints)
      : m_pDialog(dialog), m_bObjectPoints(objectPoints) {}

 protected:
  void Notify(VxNotifyEvent* event) override {
    // When the list itself is going away, the observer detaches and leaves at once. A
    // recalculation at this moment would work on a list that is being destroyed.
    if (event->GetKind() == eVxNotifyDestroyed) {
      RemoveFromNotifyParent();
      return;
    }
    // Both lists trigger a recalculation. The object points also decide whether the renumber
    // button is available, because their selection arrives as a notification as well.
    if (m_bObjectPoints)
      m_pDialog->OnObjectPointsNotified();
    else
      m_pDialog->Recompute();
  }

 private:
  CDlgOrientNewCoordsystem* m_pDialog;
  bool m_bObjectPoints;
};

// Builds and connects the controls without touching any points. The lists are bound to their data
// in Init, which runs at the start of exec.
CDlgOrientNewCoordsystem::CDlgOrientNewCoordsystem(QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgOrientNewCoordsystem") {
  setWindowTitle(Text("D3030.0", "Bildverband in ein anderes Koordinatensystem überführen"));
  setSizeGripEnabled(true);
  auto* top = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* objectColumn = new QVBoxLayout;
  objectColumn->addWidget(new QLabel(Text("D3030.10", "Objektpunkte"), this));
  m_pObjectPoints = Named(new CCoordListCtrl(nullptr, this), "4034");
  objectColumn->addWidget(m_pObjectPoints, 1);
  lists->addLayout(objectColumn, 1);
  auto* fileColumn = new QVBoxLayout;
  fileColumn->addWidget(new QLabel(Text("D3030.11", "Koordinatendatei für neues Koordinatensystem"), this));
  auto* fileRow = new QHBoxLayout;
  m_pFile = Named(new QLineEdit(this), "4314");
  // The path is set by OnLoadFile alone, after the file has been read, so the field always names
  // the file whose points are loaded.
  m_pFile->setReadOnly(true);
  auto* browse = Named(new QPushButton(QStringLiteral("..."), this), "4315");
  browse->setAutoDefault(false);
  browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  fileRow->addWidget(m_pFile, 1);
  fileRow->addWidget(browse);
  fileColumn->addLayout(fileRow);
  m_pFilePoints = Named(new CCoordListCtrl(nullptr, this), "4285");
  fileColumn->addWidget(m_pFilePoints, 1);
  lists->addLayout(fileColumn, 1);
  auto* newColumn = new QVBoxLayout;
  newColumn->addWidget(new QLabel(Text("D3030.12", "Neue Projekt Koordinaten"), this));
  m_pNewPoints = Named(new CCoordListCtrl(nullptr, this), "4313");
  newColumn->addWidget(m_pNewPoints, 1);
  lists->addLayout(newColumn, 1);
  top->addLayout(lists, 1);
  for (CCoordListCtrl* list : {m_pObjectPoints, m_pFilePoints, m_pNewPoints}) list->setMinimumSize(240, 260);

  auto* bottom = new QHBoxLayout;
  m_pRenumber = Named(new QPushButton(Text("D3030.4287", "Umnumerieren"), this), "4287");
  m_pRenumber->setAutoDefault(false);
  m_pResult = Named(new CStaticEx(this), "4316");
  auto* cancel = Named(new QPushButton(Text("D3030.2", "Abbrechen"), this), "2");
  m_pOk = Named(new QPushButton(Text("D3030.1", "OK"), this), "1");
  cancel->setAutoDefault(false);
  m_pOk->setDefault(true);
  bottom->addWidget(m_pRenumber);
  bottom->addWidget(m_pResult, 1);
  bottom->addWidget(cancel);
  bottom->addWidget(m_pOk);
  top->addLayout(bottom);

  // Wide enough for the columns of the three lists until the user sizes it.
  resize(1280, 640);
  connect(browse, &QPushButton::clicked, this, &CDlgOrientNewCoordsystem::OnLoadFile);
  connect(m_pRenumber, &QPushButton::clicked, this, &CDlgOrientNewCoordsystem::OnRenumber);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The observers go in the destructor's body, before any member of the dialog is destroyed, so none
// of them can call back into a half-destroyed dialog.
CDlgOrientNewCoordsystem::~CDlgOrientNewCoordsystem() {
  for (ListObserver* o : m_pObservers) delete o;
}

// Prepares the dialog once. The flag keeps a second exec from asking the question again and from
// creating a second pair of observers over the first.
void CDlgOrientNewCoordsystem::Init() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  WpsRestoreInfo();
  WpsSetPosition();
  // The question is asked just when the project has control points, as the change would delete
  // them. The answer is merely noted here; exec evaluates it once Init is through.
  if (m_ChangeCoordSystem.HasProjectControlPoints())
    m_bRefused = !VxPrompts::Question(Text("D3030.20",
                                           "Dieses Projekt enthält Passpunkte. Soll trotzdem das Koordinaten System "
                                           "geändert werden?\nDie Passinformation wird dabei gelöscht!"),
                                      false);

  const eVxUnit unit =
      m_ChangeCoordSystem.GetProject() != nullptr ? m_ChangeCoordSystem.GetProject()->GetUnit() : VxUnitMeter;
  static const eVxPointRWMask kObjectColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  static const eVxPointRWMask kFileColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  // The list control marks its selection on the points: the copy of the
  // object points is this dialog's own.
  auto* old = const_cast<VxPointList*>(&m_ChangeCoordSystem.GetOldPoints());
  // The list control takes a non-const list, hence the cast here too. All three lists are bound to
  // the point lists inside m_ChangeCoordSystem, so later changes there need no new binding.
  auto* fresh = const_cast<VxPointList*>(&m_ChangeCoordSystem.GetTransformedPoints());
  struct Binding {
    CCoordListCtrl* list;
    VxPointList* points;
    const eVxPointRWMask* columns;
  } bindings[3] = {{m_pObjectPoints, old, kObjectColumns},
                   {m_pFilePoints, &m_ChangeCoordSystem.GetControlPoints(), kFileColumns},
                   {m_pNewPoints, fresh, kDeviationColumns}};
  for (const Binding& b : bindings) {
    b.list->SetFormat(b.columns);
    SetProjectUnits(b.list, unit, {VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWDs});
    b.list->SetAccuracyUnit(VxUnitMillimeter);
    b.list->SetCoordList(b.points, false);
    b.list->DoInitialUpdate();
    b.list->FitColumnsToContent();
    b.list->EnableInplaceEdit(0);
  }
  // Observers are attached after the lists have been set up, so the binding above does not reach
  // the dialog through them. The transformed points, being the outcome of the calculation, have no
  // observer.
  m_pObservers[0] = new ListObserver(this, true);
  m_pObservers[0]->SetNotifyParent(old);
  m_pObservers[1] = new ListObserver(this, false);
  m_pObservers[1]->SetNotifyParent(&m_ChangeCoordSystem.GetControlPoints());
  // Sets the OK button and the result text to match the starting data. Renumbering stays disabled
  // until a notification finds a selected object point.
  Recompute();
  m_pRenumber->setEnabled(false);
}

// The dialog has to be opened through exec, because this is where Init binds the lists. After a
// refusal it ends as rejected without being shown, and a further call does the same, since
// m_bRefused is kept.
int CDlgOrientNewCoordsystem::exec() {
  Init();
  if (m_bRefused) {
    // The question was not answered Yes: nothing has changed.
    done(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

// One result drives the OK button, the colour and the text, so a failed calculation shows red and
// cannot be accepted. It runs at the start, after loading a file and on changes to either observed
// list.
void CDlgOrientNewCoordsystem::Recompute() {
  const VxOrientDialogRules::NewCoordResult result = VxOrientDialogRules::RecomputeNewCoordSystem(m_ChangeCoordSystem);
  m_pOk->setEnabled(result.ok);
  m_pResult->SetTextColor(result.ok ? RGB(0, 0, 0) : RGB(255, 0, 0));
  m_pResult->SetText(result.text);
}

void CDlgOrientNewCoordsystem::OnObjectPointsNotified() {
  Recompute();
  m_pRenumber->setEnabled(m_pObjectPoints->GetSelCoord() != nullptr);
}

void CDlgOrientNewCoordsystem::OnLoadFile() {
  // Path and points are read into local variables first. If the user cancels or the file cannot be
  // read, the previous file name and control points stay in force.
  QString path = m_FileName;
  if (!OpenVexaFileDlg(path, VexaFileCoo)) return;
  VxPointList points;
  if (!ReadCooOrGSIFile(points, path)) return;
  m_FileName = path;
  m_pFile->setText(path);
  m_ChangeCoordSystem.SetAsControlPoints(points);
  m_pFilePoints->FitColumnsToContent();
  // The calculation comes before fitting the third list, so that its column widths are measured on
  // the new coordinates.
  Recompute();
  m_pNewPoints->FitColumnsToContent();
}

void CDlgOrientNewCoordsystem::OnRenumber() {
  VxPoint* point = m_pObjectPoints->GetSelCoord();
  if (point == nullptr) return;
  // The id is taken before the dialog opens, so the renumbering afterwards does not depend on the
  // point or on the selection still being the same.
  const unsigned int oldId = point->GetId();
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(oldId);
  renumber.SetList1(const_cast<VxPointList*>(&m_ChangeCoordSystem.GetOldPoints()));
  if (renumber.DoModal() == QDialog::Accepted) m_ChangeCoordSystem.RenumberImo(oldId, renumber.GetNewId());
}

void CDlgOrientNewCoordsystem::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The columns are fitted again at every new window size. The constructor creates the three lists
  // before it calls resize, so the pointers are set whenever this runs.
  for (CCoordListCtrl* list : {m_pObjectPoints, m_pFilePoints, m_pNewPoints}) list->FitColumnsToContent();
}

void CDlgOrientNewCoordsystem::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}
