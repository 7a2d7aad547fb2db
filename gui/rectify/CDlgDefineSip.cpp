/*
 * Lets the user define a spatial plane from marked object points and, in two smaller dialogs,
 * construct a perpendicular or a parallel one. The windows hold little state: edits go to a
 * VxDefineSip, VxNormalSip or VxParallelSip object, and its change handler calls Refresh, which
 * writes the values back into the controls. The main dialog is constructed first, given its unit,
 * and then started with DoModeless, where the lists are first handed to the views. One
 * construction is open at a time, and its destructor reports through ConstructionEnded. OnEndWork
 * takes down the construction, the views and the definition in that order.
 */
#include "gui/rectify/CDlgDefineSip.h"

#include "compute/project/VxVirtualProject.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPointList.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/rectify/CSipListComboBox.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

// VxRWEnd closes the list and has to stay last. VxCoordColAkkzept needs the cast because it is not
// an eVxPointRWMask value itself.
const eVxPointRWMask kColumns[] = {
    VxRWId, VxRWName, static_cast<eVxPointRWMask>(VxCoordColAkkzept), VxRWX, VxRWY, VxRWZ, VxRWDs, VxRWEnd};

// One object for all instances: DoModeless reads it and KeepViewSettings writes it, so a dialog
// opened later starts with the display settings of the one closed before.
GlCoordPainterSettings gViewSettings;

// Up and down arrows beside an edit; onStep gets +1 for up, -1 for down.
QWidget* Arrows(const char* id, QWidget* parent, std::function<void(int)> onStep) {
  // The box is both the parent of the buttons and the context of their connections. Each button
  // keeps its own copy of onStep, so the caller's function object need not outlive the call.
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromLatin1(id));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int step : {1, -1}) {
    auto* button = new QToolButton(box);
    button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    button->setObjectName(QString::fromLatin1(step > 0 ? "up" : "down"));
    button->setFixedSize(18, 11);
    QObject::connect(button, &QToolButton::clicked, box, [onStep, step] { onStep(step); });
    layout->addWidget(button);
  }
  return box;
}

QRadioButton* NamedRadio(const QString& text, const char* id, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(id));
  return radio;
}

QLineEdit* NamedEdit(const char* id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(id));
  return edit;
}

// The coordinate-plane radios of both constructions: 1785 XY, 1786 XZ,
// 1787 YZ, then 1784 for a spatial plane.
void AddPlaneRadios(QGridLayout* grid, QWidget* parent, CSipListComboBox* combo) {
  // The radios share one parent, and Qt makes sibling radio buttons exclusive, so no button group
  // is needed. The fourth has no text because the combo beside it serves as its label.
  grid->addWidget(NamedRadio(QStringLiteral("&XY Ebene des Koordinatensystems"), "1785", parent), 0, 0, 1, 2);
  grid->addWidget(NamedRadio(QStringLiteral("X&Z Ebene des Koordinatensystems"), "1786", parent), 1, 0, 1, 2);
  grid->addWidget(NamedRadio(QStringLiteral("&YZ Ebene des Koordinatensystems"), "1787", parent), 2, 0, 1, 2);
  grid->addWidget(NamedRadio(QString(), "1784", parent), 3, 0);
  grid->addWidget(combo, 3, 1);
}

// Id 0 stands for "no point" and gives an empty field instead of "0"; id 12 gives "12".
QString NumberText(unsigned id) { return id ? QString::number(id) : QString(); }

}  // namespace

// ---------------------------------------------------------------- the spatial plane dialog

GlCoordPainterSettings& CDlgDefineSip::SharedViewSettings() { return gViewSettings; }

// The second argument is not used. The change handler is set last because Refresh touches controls
// that BuildControls has to create first. No list is requested here: the virtual getters of a
// derived class cannot be reached yet.
CDlgDefineSip::CDlgDefineSip(QWidget* parent, int) : CDlgModelessMeasure("CDlgDefineSip", parent) {
  setWindowTitle(QStringLiteral("Räumliche Ebene definieren"));
  setSizeGripEnabled(true);
  BuildControls();
  resize(1100, 620);
  m_Definition.SetChangeHandler([this] { Refresh(); });
}

// The views are child widgets and are deleted by the QWidget destructor, after m_Definition is
// gone. They therefore have to lose its lists and the click link here, and the handler is cleared
// so that no late change calls Refresh on a dialog being destroyed.
CDlgDefineSip::~CDlgDefineSip() {
  EndWork();
  m_Definition.SetChangeHandler(nullptr);
  DetachViews();
}

// Object names are the control numbers as text; tests and lookups find the widgets by them.
void CDlgDefineSip::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  auto* panes = new QHBoxLayout;
  outer->addLayout(panes, 1);
  m_p3d = new CGLCoordCtrl(this, 2038);
  m_p3d->setObjectName(QStringLiteral("2038"));
  m_p3d->setMinimumSize(320, 260);
  panes->addWidget(m_p3d, 1);
  auto* left = new QVBoxLayout;
  m_pObjects = new CCoordListCtrl(nullptr, this);
  m_pObjects->setObjectName(QStringLiteral("1726"));
  m_pObjects->setMinimumSize(380, 200);
  left->addWidget(m_pObjects, 1);
  m_pSelection = NamedEdit("1697", this);
  m_pSelection->installEventFilter(this);
  left->addWidget(m_pSelection);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name der neuen Ebene"), this));
  m_pName = NamedEdit("2133", this);
  nameRow->addWidget(m_pName, 1);
  left->addLayout(nameRow);
  panes->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  m_pParallel = new QPushButton(QStringLiteral("&Parallelebene festlegen..."), this);
  m_pParallel->setObjectName(QStringLiteral("1755"));
  m_pNormal = new QPushButton(QStringLiteral("&Senkrechte Ebene festlegen..."), this);
  m_pNormal->setObjectName(QStringLiteral("1747"));
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  // A push button in a QDialog is auto-default unless told otherwise and would take over Enter
  // when focused. With this off, OK stays the default button.
  for (QPushButton* b : {m_pParallel, m_pNormal, m_pCancel}) b->setAutoDefault(false);
  right->addWidget(m_pParallel);
  right->addWidget(m_pNormal);
  right->addStretch(1);
  right->addWidget(m_pOk);
  right->addWidget(m_pCancel);
  panes->addLayout(right);
  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1707"));
  outer->addWidget(m_pStatus);

  // textEdited reports typing only, not setText, so the text written by Refresh does not count as
  // an edit of the selection.
  connect(m_pSelection, &QLineEdit::textEdited, this, [this] { m_bSelectionEdited = true; });
  connect(m_pSelection, &QLineEdit::editingFinished, this, [this] { OnSelectionLeft(); });
  // textChanged also fires for setText. Refresh therefore writes the name only when it differs,
  // which keeps name and field from triggering each other endlessly.
  connect(m_pName, &QLineEdit::textChanged, this, [this](const QString& text) { m_Definition.SetName(text); });
  connect(m_pParallel, &QPushButton::clicked, this, [this] { OnParallel(); });
  connect(m_pNormal, &QPushButton::clicked, this, [this] { OnNormal(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Connects the definition with the controls and shows the window. The definition is started first,
// then the views get their lists and settings, and only then is the 3D view initialised. The unit
// is read here alone, so SetDisplayUnit has no effect on the columns after this call.
int CDlgDefineSip::DoModeless() {
  m_Definition.Start();
  m_pObjects->SetFormat(kColumns);
  if (m_nUnit != VxUnitNone)
    for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ, VxRWDs}) m_pObjects->SetUnitFormat(code, m_nUnit, m_nUnit);
  // Object coordinates to the millimetre: the residual column stays in view.
  m_pObjects->SetAccuracyUnit(VxUnitMillimeter);
  m_pObjects->SetCoordList(GetCooList(), false);
  m_pObjects->DoInitialUpdate();
  m_pObjects->EnableInplaceEdit(0);
  m_pObjects->FitColumnsToContent();
  // The 3D view shows two point lists: the object points from the source and the projected points,
  // which belong to m_Definition. The planes it gets are the definition's result planes too, not
  // the project's list.
  m_p3d->SetCooList(GetCooList());
  m_p3d->SetCooList2(m_Definition.GetProjectedPoints());
  if (VxPhotoList* photos = GetPhotoList()) m_p3d->SetAorList(photos);
  m_p3d->SetSipList(m_Definition.GetResultPlanes());
  m_p3d->SetDisplaySettings(gViewSettings);
  // A click on a point in the 3D view goes straight to the definition; the dialog learns of it
  // through the change handler.
  m_p3d->m_LnkCooClicked = Link(&m_Definition, &VxDefineSip::LinkHdlGlCoo);
  m_p3d->OpenGlCtrlInit();
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  Refresh();
  ShowModeless();
  return 1;
}

// Can run more than once: OnEndWork calls it and the destructor calls it again, and both times it
// just sets null lists and an empty link.
void CDlgDefineSip::DetachViews() {
  m_pObjects->SetCoordList(nullptr, false);
  m_p3d->SetCooList(nullptr);
  m_p3d->SetCooList2(nullptr);
  m_p3d->SetAorList(nullptr);
  m_p3d->SetSipList(nullptr);
  m_p3d->m_LnkCooClicked = Link();
}

// Writes the definition's state into the controls. A selection field with the focus is left alone
// so that half-typed text is not replaced. After the end the call does nothing, because the
// definition is closed by then.
void CDlgDefineSip::Refresh() {
  if (m_bEnded) return;
  if (!m_pSelection->hasFocus()) m_pSelection->setText(m_Definition.SelectionText());
  if (m_pName->text() != m_Definition.GetName()) m_pName->setText(m_Definition.GetName());
  m_pStatus->SetText(m_Definition.StatusText());
  m_pOk->setEnabled(m_Definition.CanAccept());
  // The buttons follow m_pConstruction alone: while a construction is open, neither a second one
  // nor the other kind can be started.
  const bool free = m_pConstruction == nullptr;
  m_pParallel->setEnabled(free);
  m_pNormal->setEnabled(free);
}

// Without any typing, leaving the field changes nothing. Otherwise the text is applied and then
// replaced by the definition's own wording of the selection, so the field shows what was really
// taken over.
void CDlgDefineSip::OnSelectionLeft() {
  if (!m_bSelectionEdited) return;
  // The flag stays set while the dialog lives.
  m_Definition.ApplySelection(m_pSelection->text());
  m_pSelection->setText(m_Definition.SelectionText());
}

bool CDlgDefineSip::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed. It still goes on to the base class and the edit, which needs it
  // for its own focus handling.
  if (watched == m_pSelection && event->type() == QEvent::FocusOut) OnSelectionLeft();
  return CDlgModelessMeasure::eventFilter(watched, event);
}

// Returns null when a construction is already open or the dialog has ended. The pointer is stored
// before Refresh, since Refresh disables the two buttons by it.
CDlgDefineParallelSip* CDlgDefineSip::OnParallel() {
  if (m_pConstruction || m_bEnded) return nullptr;
  auto* dialog = new CDlgDefineParallelSip(this);
  m_pConstruction = dialog;
  Refresh();
  dialog->show();
  return dialog;
}

CDlgDefineNormalSip* CDlgDefineSip::OnNormal() {
  if (m_pConstruction || m_bEnded) return nullptr;
  auto* dialog = new CDlgDefineNormalSip(this);
  m_pConstruction = dialog;
  Refresh();
  dialog->show();
  return dialog;
}

// The argument only suspends or resumes the definition. Whether the buttons are enabled is decided
// in Refresh by m_pConstruction, not by this value.
void CDlgDefineSip::EnableParallelAndNormalButton(bool on) {
  m_Definition.SetSuspended(!on);
  Refresh();
}

// Called from the destructor of a construction, so the argument is only compared and never used as
// a dialog. The comparison keeps a construction that is not the current one from clearing the
// pointer.
void CDlgDefineSip::ConstructionEnded(QDialog* construction) {
  if (construction != m_pConstruction) return;
  m_pConstruction = nullptr;
  Refresh();
}

// Has to run before the end: once m_bEnded is set, the settings of the detached view are no longer
// taken.
void CDlgDefineSip::KeepViewSettings() {
  if (!m_bEnded) m_p3d->GetDisplaySettings(&gViewSettings);
}

// Enter can trigger OK while the selection field still has the focus, so its text is applied
// explicitly. Accept has to precede End, which closes the definition. The dialog ends whatever
// Accept did.
void CDlgDefineSip::accept() {
  OnSelectionLeft();
  KeepViewSettings();
  m_Definition.SetName(m_pName->text());
  m_Definition.Accept();
  End();
}

void CDlgDefineSip::reject() {
  KeepViewSettings();
  End();
}

void CDlgDefineSip::resizeEvent(QResizeEvent* event) {
  CDlgModelessMeasure::resizeEvent(event);
  // The check covers a resize event that arrives before BuildControls has created the list.
  if (m_pObjects) m_pObjects->FitColumnsToContent();
}

// The guard lives from here to EndProjectSave. It holds a pointer to m_Definition, which is why
// OnEndWork drops it first if the dialog ends in between.
void CDlgDefineSip::BeginProjectSave() { m_pSaving = std::make_unique<VxDefineSip::SaveGuard>(&m_Definition); }

void CDlgDefineSip::EndProjectSave() { m_pSaving.reset(); }

// The order matters: save guard, construction, views, definition, and the end link last.
void CDlgDefineSip::OnEndWork() {
  m_pSaving.reset();
  // A construction ends before its parent: it resumes the parent's fit on
  // its way out.
  delete m_pConstruction;
  // The construction's destructor has already cleared the pointer through ConstructionEnded. That
  // call still runs a full Refresh, since m_bEnded is set only afterwards.
  m_pConstruction = nullptr;
  m_bEnded = true;
  DetachViews();
  m_Definition.End();
  // The function is moved into a local and the member cleared before the call, so it runs at most
  // once even if it leads back here. A moved-from std::function has no guaranteed state, hence the
  // explicit null.
  if (std::function<void()> onEnd = std::move(m_OnEnd)) {
    m_OnEnd = nullptr;
    onEnd();
  }
}

// ---------------------------------------------------------------- over a project handle

CDlgDefineSipVexa::CDlgDefineSipVexa(VxVirtualProject* handle, QWidget* parent)
    : CDlgDefineSip(parent, 0), m_pHandle(handle) {
  // A null handle is allowed: the getters then return null lists and the columns stay in the
  // stored unit. The handle is not owned and has to outlive the dialog.
  if (handle) SetDisplayUnit(handle->GetUnit());
}

// EndWork is called here as well as in the base destructor, because the list getters and
// SetProjectDirty of this class can only be reached while this destructor runs.
CDlgDefineSipVexa::~CDlgDefineSipVexa() { EndWork(); }

VxPointList* CDlgDefineSipVexa::GetCooList() { return m_pHandle ? m_pHandle->GetCooList() : nullptr; }
VxPlaneList* CDlgDefineSipVexa::GetSipList() { return m_pHandle ? m_pHandle->GetSipList() : nullptr; }
VxPhotoList* CDlgDefineSipVexa::GetPhotoList() { return m_pHandle ? m_pHandle->GetPhotoList() : nullptr; }
void CDlgDefineSipVexa::SetProjectDirty() {
  // A handle can exist without a valid project; then there is nothing to mark.
  if (m_pHandle && m_pHandle->IsProjectValid()) m_pHandle->SetDirty(true);
}

// ---------------------------------------------------------------- perpendicular

CDlgDefineNormalSip::CDlgDefineNormalSip(CDlgDefineSip* parent) : QDialog(parent), m_pParent(parent) {
  // Closing the dialog deletes it through the event loop. Its destructor, and with it the release
  // of the parent's buttons, therefore comes shortly after OK or Cancel, not inside it.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Senkrechte Ebene durch 2 Punkte festlegen"));
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgDefineNormalSip");
  auto* outer = new QVBoxLayout(this);
  auto* reference = new QGroupBox(QStringLiteral("Ebene senkrecht zu "), this);
  auto* grid = new QGridLayout(reference);
  m_pPlanes = new CSipListComboBox(reference);
  m_pPlanes->setObjectName(QStringLiteral("2111"));
  AddPlaneRadios(grid, reference, m_pPlanes);
  outer->addWidget(reference);
  auto* through = new QGroupBox(QStringLiteral("Ebene durch die Punkte"), this);
  auto* points = new QGridLayout(through);
  const char* edits[2] = {"1682", "1683"};
  const char* spins[2] = {"1816", "1825"};
  for (int i = 0; i < 2; ++i) {
    points->addWidget(new QLabel(QString::fromLatin1(i == 0 ? "Punkt 1:" : "Punkt 2:"), through), i, 0);
    m_pPoints[i] = NamedEdit(edits[i], through);
    points->addWidget(m_pPoints[i], i, 1);
    points->addWidget(Arrows(spins[i], through, [this, i](int steps) { OnPointStep(i, steps); }), i, 2);
    connect(m_pPoints[i], &QLineEdit::textEdited, this, [this, i] { OnPointEdited(i); });
  }
  outer->addWidget(through);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // Radio number and plane kind do not run in parallel: 1785 (XY) gives 4, 1786 (XZ) gives 6 and
  // 1787 (YZ) gives 5. Deriving the kind by counting up would swap XZ and YZ.
  const std::pair<int, int> kinds[3] = {{1785, 4}, {1786, 6}, {1787, 5}};
  for (const auto& [id, kind] : kinds)
    connect(Radio(id), &QRadioButton::clicked, this, [this, kind = kind] { OnCoordinatePlane(kind); });
  connect(Radio(1784), &QRadioButton::clicked, this, [this] { OnExistingPlane(); });
  connect(m_pPlanes, &QComboBox::activated, this, [this] { OnExistingPlane(); });

  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_pPlanes->SetSipList(parent ? parent->GetSipList() : nullptr);
  // setChecked does not emit clicked, so no slot runs here while m_pConstruction is still null.
  Radio(1785)->setChecked(true);
  m_pConstruction = std::make_unique<VxNormalSip>(parent ? &parent->Definition() : nullptr);
  m_pConstruction->SetChangeHandler([this] { Refresh(); });
  Refresh();
}

CDlgDefineNormalSip::~CDlgDefineNormalSip() {
  // The parent's buttons back, its fit resumed and its status shown.
  m_pConstruction.reset();
  if (m_pParent) m_pParent->ConstructionEnded(this);
}

QRadioButton* CDlgDefineNormalSip::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

// A field with the focus keeps its text, because each keystroke sets a point and the resulting
// refresh would otherwise rewrite what is being typed.
void CDlgDefineNormalSip::Refresh() {
  for (int i = 0; i < 2; ++i)
    if (!m_pPoints[i]->hasFocus()) m_pPoints[i]->setText(NumberText(m_pConstruction->GetPointId(i)));
}

void CDlgDefineNormalSip::OnCoordinatePlane(int kind) { m_pConstruction->SetReference(kind); }

void CDlgDefineNormalSip::OnExistingPlane() {
  // Choosing in the combo has to move the radio too, since the user may never have clicked it.
  // Kind 0 tells SetReference that the plane is given by its id.
  Radio(1784)->setChecked(true);
  m_pConstruction->SetReference(0, m_pPlanes->GetSelId());
}

void CDlgDefineNormalSip::OnPointEdited(int index) {
  // Runs at each keystroke: typing "12" sets point 1, then point 12. atol reads leading digits, so
  // "12a" also gives 12; an empty or non-numeric text gives 0 and leaves the previous point in
  // place.
  const long id = std::atol(m_pPoints[index]->text().toLatin1().constData());
  if (id > 0) m_pConstruction->SetPoint(index, static_cast<unsigned>(id));
}

void CDlgDefineNormalSip::OnPointStep(int index, int qtSteps) {
  // The up arrow goes on to the next point of the list.
  m_pConstruction->StepPoint(index, qtSteps > 0 ? -1 : 1);
  // Written directly, because Refresh would skip the field if it has the focus.
  m_pPoints[index]->setText(NumberText(m_pConstruction->GetPointId(index)));
}

void CDlgDefineNormalSip::accept() {
  m_pPlace->WpsSaveInfo();
  // Has to come before done, after which the dialog with its construction is due for deletion.
  m_pConstruction->Accept();
  done(Accepted);
}

void CDlgDefineNormalSip::reject() {
  m_pPlace->WpsSaveInfo();
  done(Rejected);
}

// ---------------------------------------------------------------- parallel

CDlgDefineParallelSip::CDlgDefineParallelSip(CDlgDefineSip* parent) : QDialog(parent), m_pParent(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Parallelebene zu bestehender Ebene festlegen"));
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgDefineParallelSip");
  auto* outer = new QVBoxLayout(this);
  auto* reference = new QGroupBox(QStringLiteral("Ebene parallel zu "), this);
  auto* grid = new QGridLayout(reference);
  m_pPlanes = new CSipListComboBox(reference);
  m_pPlanes->setObjectName(QStringLiteral("2012"));
  // Focus on the combo alone is enough to choose the spatial plane; the event filter takes care of
  // it.
  m_pPlanes->installEventFilter(this);
  AddPlaneRadios(grid, reference, m_pPlanes);
  outer->addWidget(reference);
  auto* shift = new QGroupBox(QStringLiteral("Parallelverschiebung"), this);
  auto* rows = new QGridLayout(shift);
  auto* byOffset = NamedRadio(QStringLiteral("&Abstand zu der Ebene"), "1771", shift);
  auto* byPoint = NamedRadio(QStringLiteral("&Ebene durch Punkt"), "1779", shift);
  // This group is separate from the plane radios, so choosing offset or point does not uncheck the
  // chosen plane.
  auto* group = new QButtonGroup(shift);
  group->addButton(byOffset);
  group->addButton(byPoint);
  m_pOffset = NamedEdit("1648", shift);
  m_pThrough = NamedEdit("1681", shift);
  rows->addWidget(byOffset, 0, 0);
  rows->addWidget(m_pOffset, 0, 1);
  rows->addWidget(Arrows("1813", shift, [this](int steps) { OnOffsetStep(steps); }), 0, 2);
  rows->addWidget(byPoint, 1, 0);
  rows->addWidget(m_pThrough, 1, 1);
  rows->addWidget(Arrows("1820", shift, [this](int steps) { OnThroughStep(steps); }), 1, 2);
  outer->addWidget(shift);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  const std::pair<int, int> kinds[3] = {{1785, 4}, {1786, 6}, {1787, 5}};
  for (const auto& [id, kind] : kinds)
    connect(Radio(id), &QRadioButton::clicked, this, [this, kind = kind] { OnCoordinatePlane(kind); });
  connect(Radio(1784), &QRadioButton::clicked, this, [this] { OnExistingPlane(); });
  connect(m_pPlanes, &QComboBox::activated, this, [this] { OnExistingPlane(); });
  connect(m_pOffset, &QLineEdit::textEdited, this, [this] { OnOffsetEdited(); });
  connect(byPoint, &QRadioButton::clicked, this, [this] { OnThroughEdited(); });
  connect(m_pThrough, &QLineEdit::textEdited, this, [this] { OnThroughEdited(); });

  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_pPlanes->SetSipList(parent ? parent->GetSipList() : nullptr);
  Radio(1785)->setChecked(true);
  // The initial focus goes to the XY radio, matching the checked default, instead of to the combo,
  // where focus can change the choice.
  Radio(1785)->setFocus();
  byOffset->setChecked(true);
  m_pConstruction = std::make_unique<VxParallelSip>(parent ? &parent->Definition() : nullptr);
  m_pConstruction->SetChangeHandler([this] { Refresh(); });
  Refresh();
}

CDlgDefineParallelSip::~CDlgDefineParallelSip() {
  m_pConstruction.reset();
  if (m_pParent) m_pParent->ConstructionEnded(this);
}

QRadioButton* CDlgDefineParallelSip::Radio(int id) const { return findChild<QRadioButton*>(QString::number(id)); }

bool CDlgDefineParallelSip::eventFilter(QObject* watched, QEvent* event) {
  // Only a focus the user gives it: the window's activation does not choose
  // the spatial plane.
  if (watched == m_pPlanes && event->type() == QEvent::FocusIn) {
    // The cast is valid because FocusIn events are QFocusEvents. Reasons such as window activation
    // or the closing of a popup fall through, so returning to the window keeps a chosen coordinate
    // plane.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
      OnExistingPlane();
  }
  return QDialog::eventFilter(watched, event);
}

void CDlgDefineParallelSip::Refresh() {
  if (!m_pOffset->hasFocus()) {
    char text[64];
    // Six decimals, so 1.5 appears as "1.500000". snprintf cuts off a number too long for the
    // buffer instead of writing past it.
    std::snprintf(text, sizeof text, "%f", m_pConstruction->GetOffset());
    m_pOffset->setText(QString::fromLatin1(text));
  }
  if (!m_pThrough->hasFocus()) m_pThrough->setText(NumberText(m_pConstruction->GetThroughId()));
}

void CDlgDefineParallelSip::OnCoordinatePlane(int kind) { m_pConstruction->SetCoordinatePlane(kind); }

void CDlgDefineParallelSip::OnExistingPlane() {
  Radio(1784)->setChecked(true);
  // Here the plane itself is handed over, where the perpendicular construction takes its id.
  m_pConstruction->SetPlane(m_pPlanes->GetSelPlane());
}

void CDlgDefineParallelSip::OnOffsetEdited() {
  // The leading number of the text, in the C locale.
  const QByteArray text = m_pOffset->text().toLatin1();
  // strtod leaves end at the start when it finds no number; "" and "-" therefore count as 0, while
  // "2.5 m" gives 2.5. The text is held in a local because end points into it.
  char* end = nullptr;
  const double offset = std::strtod(text.constData(), &end);
  m_pConstruction->SetOffset(end == text.constData() ? 0.0 : offset);
}

void CDlgDefineParallelSip::OnOffsetStep(int qtSteps) {
  // The up arrow adds.
  m_pConstruction->StepOffset(qtSteps > 0 ? -1 : 1);
  Refresh();
}

void CDlgDefineParallelSip::OnThroughEdited() {
  // Reached by typing as well as by a click on the radio, so it is checked here for both. With an
  // empty field only the radio changes, as an id of 0 is not passed on.
  Radio(1779)->setChecked(true);
  const long id = std::atol(m_pThrough->text().toLatin1().constData());
  if (id > 0) m_pConstruction->SetThroughPoint(static_cast<unsigned>(id));
}

void CDlgDefineParallelSip::OnThroughStep(int qtSteps) {
  Radio(1779)->setChecked(true);
  // Only the sign of the step counts, and it is reversed: the up arrow sends 1 and the
  // construction gets -1.
  m_pConstruction->StepThroughPoint(qtSteps > 0 ? -1 : 1);
  Refresh();
}

void CDlgDefineParallelSip::accept() {
  // The place is saved on OK and Cancel alike, while the window is still shown. The construction
  // gets no call here; the edits reached it as they were made.
  m_pPlace->WpsSaveInfo();
  done(Accepted);
}

void CDlgDefineParallelSip::reject() {
  m_pPlace->WpsSaveInfo();
  done(Rejected);
}
