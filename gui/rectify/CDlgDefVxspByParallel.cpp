/*
 * Puts a dialog around m_Definition, which holds the photo, the measured lines, their properties
 * and the status. The slots pass values and commands into it, and its change handler calls
 * Refresh, which reads the state back into the widgets. A photo chosen by measuring comes back
 * through a second handler. Start has to precede Create, because Create takes the project and the
 * definition's data from the started object. On ending, the lists are detached and m_bEnded is set
 * before the definition is shut down, so late change calls do not touch the widgets.
 */
#include "gui/rectify/CDlgDefVxspByParallel.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgConnect.h"
#include "gui/rectify/CVxspConstraintCtrl.h"
#include "gui/rectify/CVxspDefLineCtrl.h"
#include "gui/rectify/CVxspNumberSpin.h"
#include "gui/rectify/VxPlaneDialogControls.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QSpinBox* NumberSpin(const char* id, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(id));
  spin->setRange(1, 999999);
  spin->setKeyboardTracking(false);
  return spin;
}

void FitColumns(CListCtrlEx* list) {
  // Fits the widths to the present content, so it has to run again when longer rows appear.
  for (int column = 0; column < list->GetColumnCount(); ++column) list->OptimizeColumn(column);
}

}  // namespace

CDlgDefVxspByParallel::CDlgDefVxspByParallel(QWidget* parent) : CDlgModelessMeasure("CDlgDefVxspByParallel", parent) {
  setWindowTitle(QStringLiteral("Vxsp Ebene über parallele Linien festlegen"));
  setSizeGripEnabled(true);
  // The widgets have to exist before the handlers are set, since Refresh uses them without testing
  // for null.
  BuildControls();
  m_Definition.SetChangeHandler([this] { Refresh(); });
  m_Definition.SetPhotoHandler([this](VxPhoto* photo) { PhotoChosenByMeasurement(photo); });
}

CDlgDefVxspByParallel::~CDlgDefVxspByParallel() {
  // Comes first, while the handlers, the lists and the definition are all still in place.
  EndWork();
  // Both handlers capture this dialog. Clearing them keeps the definition from calling into a
  // half-destroyed object while it is itself destroyed.
  m_Definition.SetChangeHandler(nullptr);
  m_Definition.SetPhotoHandler(nullptr);
  // m_Definition is a member and goes before the child widgets, which Qt deletes in the base
  // destructor. The lists therefore have to let go of its data here.
  m_pLines->SetVxspDef(nullptr);
  m_pConstraints->SetVxspDef(nullptr);
  m_pView->SetPhoto(nullptr);
}

// The group boxes and the dialog own the widgets through Qt's parent links, so the members need no
// deletion. The object names are the numeric ids Button() searches for.
void CDlgDefVxspByParallel::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns, 1);

  auto* photoGroup = new QGroupBox(QStringLiteral("Messung der Linien im Photo"), this);
  auto* photoLayout = new QVBoxLayout(photoGroup);
  auto* rows = new QFormLayout;
  m_pPhotos = new CPhotoComboBox(nullptr, photoGroup);
  m_pPhotos->setObjectName(QStringLiteral("1563"));
  rows->addRow(QStringLiteral("&Photo"), m_pPhotos);
  m_pName = new QLineEdit(photoGroup);
  m_pName->setObjectName(QStringLiteral("1670"));
  rows->addRow(QStringLiteral("&Name"), m_pName);
  photoLayout->addLayout(rows);
  m_pLoadImage = new QPushButton(QStringLiteral("Laden"), photoGroup);
  m_pLoadImage->setObjectName(QStringLiteral("1736"));
  photoLayout->addWidget(m_pLoadImage, 0, Qt::AlignLeft);
  m_pView = new CGLPhotoCtrl(photoGroup, 1765);
  m_pView->setObjectName(QStringLiteral("1765"));
  m_pView->setMinimumSize(340, 260);
  photoLayout->addWidget(m_pView, 1);
  columns->addWidget(photoGroup, 1);

  auto* right = new QVBoxLayout;
  auto* measuring = new QGroupBox(QStringLiteral("Messung und Eigenschaften"), this);
  auto* measuringLayout = new QGridLayout(measuring);
  m_pLines = new CVxspDefLineCtrl(measuring);
  m_pLines->setObjectName(QStringLiteral("2004"));
  m_pLines->setMinimumSize(360, 130);
  measuringLayout->addWidget(m_pLines, 0, 0, 1, 4);
  measuringLayout->addWidget(new QLabel(QStringLiteral("Punktnummer:"), measuring), 1, 0);
  // Steps go to the dialog through this callback, while typed numbers arrive through
  // editingFinished.
  m_pNumber = new CVxspNumberSpin([this](int steps) { OnPointNumberStep(steps); }, measuring);
  m_pNumber->setObjectName(QStringLiteral("2017"));
  measuringLayout->addWidget(m_pNumber, 1, 1);
  m_pDelete = new QPushButton(QStringLiteral("&Löschen"), measuring);
  m_pDelete->setObjectName(QStringLiteral("1561"));
  m_pRenumber = new QPushButton(QStringLiteral("&Umnumerieren"), measuring);
  m_pRenumber->setObjectName(QStringLiteral("1604"));
  measuringLayout->addWidget(m_pDelete, 1, 2);
  measuringLayout->addWidget(m_pRenumber, 1, 3);
  m_pAssign =
      new QCheckBox(QStringLiteral("Den beiden zuletzt gemessenen Linien folgende Eigenschaft zuweisen:"), measuring);
  m_pAssign->setObjectName(QStringLiteral("2019"));
  measuringLayout->addWidget(m_pAssign, 2, 0, 1, 4);
  m_pLastType = new CVxspConstraintComboBox(measuring);
  m_pLastType->setObjectName(QStringLiteral("2024"));
  measuringLayout->addWidget(m_pLastType, 3, 0, 1, 4);
  m_pPerpendicular = new QCheckBox(
      QStringLiteral("Die beiden letzten parallelen Linienpaare stehen senkrecht aufeinander"), measuring);
  m_pPerpendicular->setObjectName(QStringLiteral("2026"));
  measuringLayout->addWidget(m_pPerpendicular, 4, 0, 1, 4);
  right->addWidget(measuring);

  auto* more = new QGroupBox(QStringLiteral("Zusätzliche Eigenschaften bearbeiten"), this);
  auto* moreLayout = new QGridLayout(more);
  moreLayout->addWidget(new QLabel(QStringLiteral("Linie 1"), more), 0, 0);
  m_pLine1 = NumberSpin("2021", more);
  moreLayout->addWidget(m_pLine1, 0, 1);
  moreLayout->addWidget(new QLabel(QStringLiteral("Linie 2"), more), 0, 2);
  m_pLine2 = NumberSpin("2213", more);
  moreLayout->addWidget(m_pLine2, 0, 3);
  m_pNewType = new CVxspConstraintComboBox(more);
  m_pNewType->setObjectName(QStringLiteral("2025"));
  moreLayout->addWidget(m_pNewType, 1, 0, 1, 4);
  m_pNewConstraint = new QPushButton(QStringLiteral("Neue Eigenschaft zuweisen!"), more);
  m_pNewConstraint->setObjectName(QStringLiteral("2016"));
  moreLayout->addWidget(m_pNewConstraint, 2, 0, 1, 4, Qt::AlignLeft);
  m_pConstraints = new CVxspConstraintCtrl(more);
  m_pConstraints->setObjectName(QStringLiteral("2010"));
  m_pConstraints->setMinimumSize(360, 110);
  moreLayout->addWidget(m_pConstraints, 3, 0, 1, 4);
  right->addWidget(more);

  auto* manual = new QGroupBox(QStringLiteral("Manuell neue Linie erzeugen"), this);
  auto* manualLayout = new QHBoxLayout(manual);
  manualLayout->addWidget(new QLabel(QStringLiteral("Von"), manual));
  m_pFrom = NumberSpin("1682", manual);
  manualLayout->addWidget(m_pFrom);
  manualLayout->addWidget(new QLabel(QStringLiteral("Nach"), manual));
  m_pTo = NumberSpin("1683", manual);
  manualLayout->addWidget(m_pTo);
  m_pNewLine = new QPushButton(QStringLiteral("Neu !"), manual);
  m_pNewLine->setObjectName(QStringLiteral("2020"));
  manualLayout->addWidget(m_pNewLine);
  manualLayout->addStretch(1);
  right->addWidget(manual);
  columns->addLayout(right);

  auto* bottom = new QHBoxLayout;
  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1850"));
  m_pStatus->setWordWrap(true);
  m_pStatus->setMinimumHeight(36);
  bottom->addWidget(m_pStatus, 1);
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  bottom->addWidget(m_pOk);
  bottom->addWidget(m_pCancel);
  outer->addLayout(bottom);
  // Keeps Enter on OK even when one of these buttons has the focus.
  for (QPushButton* b : {m_pLoadImage, m_pDelete, m_pRenumber, m_pNewConstraint, m_pNewLine, m_pCancel})
    b->setAutoDefault(false);

  // activated fires for a choice by the user, not for an index set by the program, so showing a
  // photo picked by measuring is not taken for a new choice.
  connect(m_pPhotos, &QComboBox::activated, this, [this] { OnPhotoChosen(); });
  connect(m_pNumber, &QSpinBox::editingFinished, this, [this] { OnPointNumberEdited(); });
  // One slot serves all these inputs, because it copies every value whichever widget has changed.
  for (QSpinBox* spin : {m_pLine1, m_pLine2, m_pFrom, m_pTo})
    connect(spin, &QSpinBox::valueChanged, this, [this] { OnValuesEdited(); });
  for (QCheckBox* box : {m_pAssign, m_pPerpendicular})
    connect(box, &QCheckBox::clicked, this, [this] { OnValuesEdited(); });
  for (QComboBox* combo : {static_cast<QComboBox*>(m_pLastType), static_cast<QComboBox*>(m_pNewType)})
    connect(combo, &QComboBox::activated, this, [this] { OnValuesEdited(); });
  connect(m_pLoadImage, &QPushButton::clicked, this, [this] { m_Definition.LoadImage(); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] { m_Definition.DeletePoint(); });
  connect(m_pRenumber, &QPushButton::clicked, this, [this] { OnRenumber(); });
  connect(m_pNewLine, &QPushButton::clicked, this, [this] { m_Definition.MakeLine(); });
  connect(m_pNewConstraint, &QPushButton::clicked, this, [this] { m_Definition.MakeConstraint(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Null for an id that no button carries. Buttons inside the group boxes are found as well, as the
// search is recursive.
QPushButton* CDlgDefVxspByParallel::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CDlgDefVxspByParallel::Start(VxMeasureGUI* measure) {
  // The control is asked for after the definition has started on the measuring object, so its
  // links are bound to the control of this run.
  m_Definition.Start(measure);
  BindControlLinks(m_Definition.GetOwnControl());
}

int CDlgDefVxspByParallel::Create() {
  // Null without a project; the view and the photo combo are then filled with nothing.
  VxProject* project = m_Definition.GetProject();
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetModeMeasurement();
  m_pView->SetNumberImo(1);
  m_pView->SetShowVxspPlanes(1);
  m_pPhotos->SetProject(project);
  // The casts give the braces one common element type, as the two lists are different classes.
  for (CListCtrlEx* list : {static_cast<CListCtrlEx*>(m_pLines), static_cast<CListCtrlEx*>(m_pConstraints)}) {
    list->DoInitialUpdate();
    list->EnableInplaceEdit(1);
  }
  // The lists work on the definition's own data, not on a copy. They hold on to it until
  // SetVxspDef(nullptr), which is why both end paths call that.
  m_pLines->SetVxspDef(&m_Definition.Definition());
  m_pConstraints->SetVxspDef(&m_Definition.Definition());
  FitColumns(m_pLines);
  FitColumns(m_pConstraints);
  // The combos need their entries before ValuesToControls can select one of them.
  m_pLastType->FillConstraintTypes();
  m_pNewType->FillConstraintTypes();
  // The widgets are given the definition's values before anything can be read back from them; from
  // then on OnValuesEdited carries the values the other way.
  ValuesToControls();
  Refresh();
  ShowModeless();
  return 1;
}

// ---- state shown

void CDlgDefVxspByParallel::ValuesToControls() {
  const VxDefineVxspByParallel& d = m_Definition;
  const QSignalBlocker b1(m_pLine1), b2(m_pLine2), b3(m_pFrom), b4(m_pTo);
  m_pLine1->setValue(static_cast<int>(d.m_nLine1));
  m_pLine2->setValue(static_cast<int>(d.m_nLine2));
  m_pFrom->setValue(static_cast<int>(d.m_nFrom));
  m_pTo->setValue(static_cast<int>(d.m_nTo));
  m_pAssign->setChecked(d.m_bAssignToLastLines);
  m_pPerpendicular->setChecked(d.m_bPairsPerpendicular);
  m_pLastType->SelectConstraintType(d.m_LastLinesType);
  m_pNewType->SelectConstraintType(d.m_NewType);
}

void CDlgDefVxspByParallel::Refresh() {
  // The definition may still report changes while it is being ended; by then the lists are
  // detached.
  if (m_bEnded) return;
  VxPhoto* photo = m_Definition.GetPhoto();
  // The view is given a photo when it differs from the one shown. Refresh runs on every change,
  // and setting the same photo again would be needless work.
  if (photo != m_pShownPhoto) {
    m_pShownPhoto = photo;
    m_pView->SetPhoto(photo);
  }
  m_pView->GlRedraw();
  // The computation writes the lines' deviations without announcing them.
  m_pLines->RebuildList(0);
  // The property sentences are long: the columns follow new rows.
  if (m_pConstraints->GetItemCount() != m_nConstraintRows) {
    // The fit is tied to the number of rows: going from 3 to 4 properties refits, while a refresh
    // with the same count leaves the widths alone.
    m_nConstraintRows = m_pConstraints->GetItemCount();
    FitColumns(m_pConstraints);
  }
  // Flashing is switched off before the new text and on again below if the definition asks for it,
  // so an earlier warning does not go on flashing under a later message.
  m_pStatus->FlashBackground(0);
  m_pStatus->SetTextColor(m_Definition.IsStatusGood() ? RGB(0, 127, 0) : RGB(255, 0, 0));
  m_pStatus->SetText(m_Definition.StatusText());
  if (m_Definition.IsStatusFlashing()) m_pStatus->FlashBackground(1);
  // The three conditions are asked of the definition on each refresh, so a change to its values
  // has to be followed by Refresh for the buttons to be right.
  m_pOk->setEnabled(m_Definition.CanAccept());
  m_pNewLine->setEnabled(m_Definition.CanMakeLine());
  m_pNewConstraint->setEnabled(m_Definition.CanMakeConstraint());
  // The point number is not among the values ValuesToControls sets; its spin box is handed over
  // here together with the buttons that act on the point.
  VxRefreshPlaneButtons(m_Definition, m_pDelete, m_pRenumber, m_pLoadImage, m_pNumber);
}

// Moves just the combo. The definition already has this photo, so it must not be told to select it
// again.
void CDlgDefVxspByParallel::PhotoChosenByMeasurement(VxPhoto* photo) { m_pPhotos->SelectPhoto(photo); }

// ---- controls

void CDlgDefVxspByParallel::OnPhotoChosen() {
  // An empty combo gives null, and the definition then keeps its photo.
  if (VxPhoto* photo = m_pPhotos->GetSelPhoto()) m_Definition.SelectPhoto(photo);
}

void CDlgDefVxspByParallel::OnPointNumberEdited() {
  m_Definition.SetPointNumber(static_cast<unsigned>(m_pNumber->value()));
}

void CDlgDefVxspByParallel::OnPointNumberStep(int steps) { m_Definition.StepPointNumber(steps); }

void CDlgDefVxspByParallel::OnValuesEdited() {
  // d refers to the definition itself, so the assignments take effect at once.
  VxDefineVxspByParallel& d = m_Definition;
  d.m_nLine1 = static_cast<unsigned>(m_pLine1->value());
  d.m_nLine2 = static_cast<unsigned>(m_pLine2->value());
  d.m_nFrom = static_cast<unsigned>(m_pFrom->value());
  d.m_nTo = static_cast<unsigned>(m_pTo->value());
  d.m_bAssignToLastLines = m_pAssign->isChecked();
  d.m_bPairsPerpendicular = m_pPerpendicular->isChecked();
  d.m_LastLinesType = static_cast<VxDefineVxspByParallel::ConstraintType>(m_pLastType->GetConstraintType());
  d.m_NewType = static_cast<VxDefineVxspByParallel::ConstraintType>(m_pNewType->GetConstraintType());
  // Called by hand because assigning to plain fields does not set off the change handler.
  Refresh();
}

void CDlgDefVxspByParallel::OnRenumber() {
  VxPhoto* photo = m_Definition.GetPhoto();
  if (!photo) return;
  // This works on the photo's measurement list, past the definition, which has to be told
  // afterwards or it would go on with the old numbers.
  VxRunPlaneRenumber(photo->GetMeasureList(), m_Definition.GetPointNumber(), 0);
  m_Definition.MeasurementsRenumbered();
}

void CDlgDefVxspByParallel::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt passes a double click up to the dialog when the child under the mouse has not accepted it.
  // The definition gets it first, then the base class handles the event as usual.
  m_Definition.DoubleClick();
  CDlgModelessMeasure::mouseDoubleClickEvent(event);
}

// ---- end paths

void CDlgDefVxspByParallel::accept() {
  // Keeps a second OK from storing a plane while the dialog is already closing.
  if (IsEnding()) return;
  // Takes over what the widgets show now, so the definition is accepted with the values on the
  // screen.
  OnValuesEdited();
  // Fetched before Accept, so that the connection dialog gets the photo the plane was defined on,
  // whatever the definition holds afterwards.
  VxPhoto* photo = m_Definition.GetPhoto();
  VxVxspTrafo* stored = m_Definition.Accept(m_pName->text());
  // When a connection dialog opens, it has taken over the measuring input, so this dialog returns
  // without End. If the definition makes no offer or none was opened, it ends in the normal way.
  if (m_Definition.OffersConnection(stored) && VxOfferPlaneConnection(this, m_Definition.GetMeasure(), photo, stored))
    return;
  End();
}

// Accept is not called, so nothing is stored.
void CDlgDefVxspByParallel::reject() { End(); }

void CDlgDefVxspByParallel::BeginProjectSave() {
  // The guard lasts until EndProjectSave or until the dialog ends, whichever comes first. It holds
  // a pointer to m_Definition and must not outlive it.
  m_pSaving = std::make_unique<VxDefineVxspByParallel::SaveGuard>(&m_Definition);
}

// Resetting an empty pointer does nothing, so this may also come after the dialog has dropped the
// guard itself.
void CDlgDefVxspByParallel::EndProjectSave() { m_pSaving.reset(); }

void CDlgDefVxspByParallel::OnEnding() {
  // The stack's end request may come just before the project goes: the
  // photo gets its planes back at once, not only when the dialog is deleted.
  m_pSaving.reset();
  // The guard is released before this, so its destructor cannot act on the definition once the
  // planes are back.
  m_Definition.PutPlanesBack();
}

void CDlgDefVxspByParallel::OnEndWork() {
  // Does nothing if OnEnding has already released the guard.
  m_pSaving.reset();
  // Set before the definition ends, so that a change it reports from End makes Refresh return at
  // once.
  m_bEnded = true;
  m_pLines->SetVxspDef(nullptr);
  m_pConstraints->SetVxspDef(nullptr);
  // Last, when the lists no longer point at the definition's data.
  m_Definition.End();
}
