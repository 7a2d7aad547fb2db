/*
 * Joins the widgets of a modeless dialog to the bounds editor it inherits from. The button slots
 * call the editor's methods, then refresh the views, button states and area figures. The editor
 * holds the current photo and plane; the plane list observes the same photo, and its selections
 * and removals come back through Notify. The point number has to agree in the spin box, the
 * measuring control and the editor's selected point, so the slots that change it set all three.
 * SetMeasGui comes before DoModeless, which takes the project and the control from it.
 */
#include "gui/rectify/CDlgCutVxsp.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CVxspListCtrl.h"
#include "gui/rectify/DlgCopyVxspplaneBorder.h"
#include "gui/rectify/VxCutVxspRules.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Only photos with at least one plane.
unsigned int HasPlanes(const VxObject* object) {
  // The cast yields null for a null pointer or an object that is no photo, so both are filtered
  // out like a photo without planes.
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo && photo->FirstVxspTrafo() ? 1u : 0u;
}

// exec() returns when the copy dialog is closed, so the caller can refresh right after this call,
// and the dialog can live on the stack.
void RunCopyDialog(CDlgCutVxsp* dialog) {
  DlgCopyVxspplaneBorder copy(dialog);
  copy.exec();
}

// One runner for all instances of the dialog. It is never null, as SetCopyRunner turns null into
// the default, so OnCopyFrom calls it untested.
CDlgCutVxsp::CopyRunner gCopyRunner = &RunCopyDialog;

// The point number's spin: the arrows step, typing edits.
class PointNumberSpin : public QSpinBox {
 public:
  PointNumberSpin(CDlgCutVxsp* dialog, QWidget* parent) : QSpinBox(parent), m_pDialog(dialog) {
    setRange(1, 999999);
    setKeyboardTracking(false);
  }
  // The base method is not called: the dialog works out the new number and writes it back. It uses
  // just the sign of steps, so a page key's ten steps move the number by one.
  void stepBy(int steps) override { m_pDialog->OnPointNumberStep(steps); }

 private:
  CDlgCutVxsp* m_pDialog;
};

}  // namespace

void CDlgCutVxsp::SetCopyRunner(CopyRunner runner) { gCopyRunner = runner ? runner : &RunCopyDialog; }

// The editor base starts with no measuring object; SetMeasGui supplies it later.
CDlgCutVxsp::CDlgCutVxsp(QWidget* parent) : CDlgModelessMeasure("CDlgCutVxsp", parent), VxVxspCutHelper(nullptr) {
  setWindowTitle(QStringLiteral("Vxsp Ebene begrenzen"));
  BuildControls();
}

CDlgCutVxsp::~CDlgCutVxsp() {
  // Done here rather than left to the base destructors, where a virtual call would no longer reach
  // this class's overrides. The child widgets still exist too, as Qt deletes them after this body.
  EndWork();
  RemoveFromNotifyParent();
  m_pList->SetVxspList(nullptr);
}

// Every widget has the dialog or one of its group boxes as parent, so Qt frees them and the
// members are plain pointers. The numeric object names serve as lookup keys.
void CDlgCutVxsp::BuildControls() {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  m_pCombo = new CPhotoComboBox(nullptr, this);
  m_pCombo->setObjectName(QStringLiteral("1563"));
  left->addWidget(m_pCombo);
  m_pView = new CGLPhotoCtrl(this, 1594);
  m_pView->setObjectName(QStringLiteral("1594"));
  m_pView->setMinimumSize(360, 270);
  left->addWidget(m_pView, 1);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  m_pList = new CVxspListCtrl(this);
  m_pList->setObjectName(QStringLiteral("1722"));
  m_pList->setMinimumSize(220, 120);
  right->addWidget(m_pList, 1);

  auto* pointGroup = new QGroupBox(QStringLiteral("Umrandungspunkt"), this);
  auto* pointLayout = new QGridLayout(pointGroup);
  m_pNumber = new PointNumberSpin(this, pointGroup);
  m_pNumber->setObjectName(QStringLiteral("1671"));
  m_pInsert = new QRadioButton(QStringLiteral("Punkte &einfügen"), pointGroup);
  m_pInsert->setObjectName(QStringLiteral("1772"));
  m_pOverwrite = new QRadioButton(QStringLiteral("Punkte e&rsetzen"), pointGroup);
  m_pOverwrite->setObjectName(QStringLiteral("1773"));
  m_pDeletePoint = new QPushButton(QStringLiteral("Punkt &löschen"), pointGroup);
  pointLayout->addWidget(m_pNumber, 0, 0);
  pointLayout->addWidget(m_pDeletePoint, 0, 1);
  pointLayout->addWidget(m_pInsert, 1, 0);
  pointLayout->addWidget(m_pOverwrite, 1, 1);
  right->addWidget(pointGroup);

  auto* buttons = new QGridLayout;
  m_pFromDef = new QPushButton(QStringLiteral("-> Aus &Ebenendef."), this);
  m_pCopyFrom = new QPushButton(QStringLiteral("Kopieren von ..."), this);
  m_pDeleteBounds = new QPushButton(QStringLiteral("&Begrenzung löschen"), this);
  m_pDuplicate = new QPushButton(QStringLiteral("Ebene &Duplizieren"), this);
  m_pDeletePlane = new QPushButton(QStringLiteral("Ebene löschen"), this);
  m_pLoadImage = new QPushButton(QStringLiteral("B&ild laden"), this);
  buttons->addWidget(m_pFromDef, 0, 0);
  buttons->addWidget(m_pCopyFrom, 0, 1);
  buttons->addWidget(m_pDeleteBounds, 1, 0);
  buttons->addWidget(m_pDuplicate, 1, 1);
  buttons->addWidget(m_pDeletePlane, 2, 0);
  buttons->addWidget(m_pLoadImage, 2, 1);
  right->addLayout(buttons);

  auto* info = new QGroupBox(QStringLiteral("Information"), this);
  auto* infoLayout = new QGridLayout(info);
  m_pArea = new QLabel(QStringLiteral("-"), info);
  m_pArea->setObjectName(QStringLiteral("1890"));
  m_pPerimeter = new QLabel(QStringLiteral("-"), info);
  m_pPerimeter->setObjectName(QStringLiteral("1891"));
  infoLayout->addWidget(new QLabel(QStringLiteral("Flächeninhalt:"), info), 0, 0);
  infoLayout->addWidget(m_pArea, 0, 1);
  infoLayout->addWidget(new QLabel(QStringLiteral("Umfang"), info), 1, 0);
  infoLayout->addWidget(m_pPerimeter, 1, 1);
  right->addWidget(info);

  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setDefault(true);
  right->addWidget(m_pOk, 0, Qt::AlignRight);
  layout->addLayout(right);

  // The ids become object names, which is what Button() searches for. A button missing here would
  // not be found by its id.
  const std::pair<QPushButton*, int> ids[] = {
      {m_pDeletePoint, 1570}, {m_pFromDef, 1601},     {m_pCopyFrom, 1603},  {m_pDeleteBounds, 1568},
      {m_pDuplicate, 1577},   {m_pDeletePlane, 1571}, {m_pLoadImage, 1580}, {m_pOk, 1}};
  for (const auto& [button, id] : ids) {
    button->setObjectName(QString::number(id));
    // Without this a focused button would take over the Enter key from OK, and Enter could then
    // delete a plane instead of closing the dialog.
    if (button != m_pOk) button->setAutoDefault(false);
  }

  // activated and clicked fire on user input, not on setCurrentIndex or setChecked, so DoModeless
  // can preset the combo and the radios without setting off these slots.
  connect(m_pCombo, &QComboBox::activated, this, [this] { OnPhotoChosen(); });
  connect(m_pNumber, &QSpinBox::editingFinished, this, [this] { OnPointNumberEdited(); });
  connect(m_pInsert, &QRadioButton::clicked, this, [this] { SetInsertMode(1); });
  connect(m_pOverwrite, &QRadioButton::clicked, this, [this] { SetInsertMode(0); });
  connect(m_pDeleteBounds, &QPushButton::clicked, this, [this] { OnDeleteBounds(); });
  connect(m_pDeletePoint, &QPushButton::clicked, this, [this] { OnDeletePoint(); });
  connect(m_pDeletePlane, &QPushButton::clicked, this, [this] { OnDeletePlane(); });
  connect(m_pDuplicate, &QPushButton::clicked, this, [this] { OnDuplicatePlane(); });
  connect(m_pFromDef, &QPushButton::clicked, this, [this] { OnBoundsFromDefinition(); });
  connect(m_pCopyFrom, &QPushButton::clicked, this, [this] { OnCopyFrom(); });
  connect(m_pLoadImage, &QPushButton::clicked, this, [this] { OnLoadImage(); });
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
}

// The search goes through nested children, so it also finds the delete button inside the group
// box. An unknown id gives null.
QPushButton* CDlgCutVxsp::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

// The order matters: the editor gets the measuring object first, and the control whose links are
// bound is asked for afterwards.
void CDlgCutVxsp::SetMeasGui(VxMeasureGUI* measure) {
  m_pMeasureGui = measure;
  SetMeasure(measure);
  BindControlLinks(GetOwnControl());
}

int CDlgCutVxsp::DoModeless() {
  // Without a measuring object or a valid project this is null, and the combo and the view are set
  // up empty.
  VxProject* project = m_pMeasureGui && m_pMeasureGui->IsProjectValid() ? m_pMeasureGui->GetProject() : nullptr;
  m_pCombo->SetFilter(new VxTestFilter(&HasPlanes));
  m_pCombo->SetProject(project);
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetModeMeasurement();
  m_pView->SetNumberImo(1);
  m_pView->SetNumberCross(1);
  m_pView->SetShowVxspPlanes(1);
  // The array carries no length; VxVxspDispEnd closes it and has to stay last.
  static const eVxVxspDispFormat columns[] = {VxVxspDispId, VxVxspDispActive, VxVxspDispComment, VxVxspDispEnd};
  m_pList->SetFormat(columns);
  m_pList->DoInitialUpdate();
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  // From here on the control's change to its next number arrives in MeasIdLinkHdl, which brings
  // the spin box and the selected point after it.
  if (VxMeasureControl* control = GetOwnControl()) control->SetMeasIdLink(Link(this, &CDlgCutVxsp::MeasIdLinkHdl));
  m_pInsert->setChecked(IsInsertMode() != 0);
  m_pOverwrite->setChecked(IsInsertMode() == 0);
  if (m_pCombo->count() > 0) {
    // Setting the index does not fire activated, so the photo and then its plane are selected by
    // hand. With no photo that has planes, the dialog opens without a selection.
    m_pCombo->setCurrentIndex(0);
    SelectPhoto(m_pCombo->GetSelPhoto(), false);
    SelectFirstActivePlaneFromCurrentSelectedPhoto();
  }
  // SelectPhoto has done this already for a photo; repeating it covers the empty combo, so that
  // numbering starts at 1 there as well.
  SetPointNumber(1);
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(1, false);
  SelPoint(1);
  Redraw();
  EnableControls();
  DisplayVxspPlaneInfo();
  m_bInitialized = true;
  ShowModeless();
  return 1;
}

// ---- photo and plane

void CDlgCutVxsp::SelectPhoto(VxPhoto* photo, bool selectInCombo) {
  // Has to come before SetPhoto: the band is looked up on the editor's current photo, so
  // afterwards the old photo would keep its band.
  RemoveAttributeRubberband();
  SetPhoto(photo, true);
  m_pView->SetPhoto(photo);
  if (photo) {
    Redraw();
    SetPointNumber(1);
    if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(1, false);
    SelPoint(1);
    m_pList->SetVxspList(photo->GetVxspList());
    for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
    // The dialog now observes this photo's plane list instead of the previous one, so Notify
    // speaks of planes of the photo shown.
    ChangeNotifyParent(photo->GetVxspList());
    // False when the combo itself supplied the photo, true when the photo came from the editor and
    // the combo has to catch up.
    if (selectInCombo) m_pCombo->SelectPhoto(photo);
  } else {
    m_pList->SetVxspList(nullptr);
    RemoveFromNotifyParent();
  }
  EnableControls();
  DisplayVxspPlaneInfo();
}

void CDlgCutVxsp::SelectFirstActivePlaneFromCurrentSelectedPhoto() {
  // An active plane wins over an earlier inactive one: with plane 1 inactive and plane 2 active,
  // plane 2 is taken; with both inactive, plane 1. A photo without planes leaves everything as it
  // is.
  VxVxspTrafo* plane = GetFirstActiveTrafo();
  if (!plane) plane = GetFirstTrafo();
  if (!plane) return;
  SetTrafo(plane);
  NotifyPlaneSelected();
}

// The photo goes first, because the search for a plane runs on the photo the editor holds.
void CDlgCutVxsp::OnPhotoChosen() {
  SelectPhoto(m_pCombo->GetSelPhoto(), false);
  SelectFirstActivePlaneFromCurrentSelectedPhoto();
}

// ---- the bounds editor's notifications

void CDlgCutVxsp::NotifyPhotoSelected() { SelectPhoto(GetPhoto(), true); }

// Without a current plane the list keeps its selection; buttons and figures are refreshed either
// way.
void CDlgCutVxsp::NotifyPlaneSelected() {
  if (VxVxspTrafo* plane = GetTrafo()) {
    // The selection comes back through Notify with this plane.
    m_pList->SelectVxspTrafo(plane);
  }
  EnableControls();
  DisplayVxspPlaneInfo();
}

// The band is started anew at the point just measured, so it runs from the latest corner rather
// than from the one before.
void CDlgCutVxsp::NotifyLastMeasurement(const VxPoint& point) {
  if (!GetPhoto()) return;
  RemoveAttributeRubberband();
  StartRubberband(point);
}

// The number is read from the measuring object, not counted here. It is not assigned back to the
// control, which is where the change came from.
int CDlgCutVxsp::MeasIdLinkHdl(void*) {
  if (!m_pMeasureGui) return 1;
  const unsigned next = m_pMeasureGui->GetNextMeasId(0u);
  SetPointNumber(static_cast<int>(next));
  SelPoint(next);
  Redraw();
  DisplayVxspPlaneInfo();
  return 1;
}

void CDlgCutVxsp::Notify(VxNotifyEvent* event) {
  VxVxspTrafo* gone = nullptr;
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The photo's plane list goes with its photo.
    RemoveFromNotifyParent();
    m_pList->SetVxspList(nullptr);
    SetPhoto(nullptr, false);
    EnableControls();
    DisplayVxspPlaneInfo();
    return;
  }
  // The cast holds because the observed list is the photo's plane list, so what is subtracted from
  // it is a plane.
  if (event->GetKind() == eVxNotifySubtracted) gone = static_cast<VxVxspTrafo*>(event->GetObject());
  if (gone && gone == GetTrafo()) SetTrafo(nullptr);  // before it is deleted
  // The list may still have the leaving plane selected. If B goes while selected and A is current,
  // selected becomes null, gone is B, and A stays current. On other events a null selection does
  // clear the current plane.
  VxVxspTrafo* selected = m_pList->GetSelVxspTrafo();
  if (selected == gone) selected = nullptr;
  if (selected || !gone) SetTrafo(selected);
  EnableControls();
  DisplayVxspPlaneInfo();
}

// ---- state shown

void CDlgCutVxsp::EnableControls() {
  // Photo and plane may each be null here. The states are worked out afresh on every call, so each
  // change of either has to be followed by one.
  const VxCutVxspButtons b = VxCutVxspEnabling(GetPhoto(), GetTrafo());
  m_pDeleteBounds->setEnabled(b.deleteBounds);
  m_pDeletePoint->setEnabled(b.deletePoint);
  m_pDeletePlane->setEnabled(b.deletePlane);
  m_pDuplicate->setEnabled(b.duplicate);
  m_pFromDef->setEnabled(b.fromDefinition);
  m_pLoadImage->setEnabled(b.loadImage);
  m_pCopyFrom->setEnabled(b.copyFrom);
}

void CDlgCutVxsp::DisplayVxspPlaneInfo() {
  const VxCutVxspValue area = VxCutVxspArea(GetTrafo());
  const VxCutVxspValue perimeter = VxCutVxspPerimeter(GetTrafo());
  m_pArea->setText(area.text);
  m_pArea->setEnabled(area.enabled);
  m_pPerimeter->setText(perimeter.text);
  m_pPerimeter->setEnabled(perimeter.enabled);
}

void CDlgCutVxsp::SetPointNumber(int number) {
  // Keeps a number set by the program from being announced as if the user had entered it. Numbers
  // below 1, such as 0 or an unsigned value that turned negative in the cast, become 1.
  const QSignalBlocker block(m_pNumber);
  m_pNumber->setValue(std::max(1, number));
}

void CDlgCutVxsp::Redraw() {
  // The painter follows the plane list, not the bounds it draws.
  m_pView->GlRedraw();
  // Without a photo just the dialog's own view is redrawn.
  if (GetPhoto()) VxRequestPhotoRedraw(GetPhoto());
}

void CDlgCutVxsp::MarkProjectModified() {
  if (m_pMeasureGui && m_pMeasureGui->IsProjectValid()) m_pMeasureGui->GetProject()->SetDirty(true);
}

void CDlgCutVxsp::AfterEdit(bool modified) {
  // Slots that merely change the point number pass false, so browsing the corners does not make
  // the project ask to be saved.
  if (modified) MarkProjectModified();
  Redraw();
  EnableControls();
  DisplayVxspPlaneInfo();
}

void CDlgCutVxsp::RemoveAttributeRubberband() {
  // The band is marked, not deleted: it belongs to the photo's attributes until the view drops it,
  // so no pointer to it is kept here.
  if (VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(GetPhoto())) band->SetRemove();
}

void CDlgCutVxsp::StartRubberband(const VxPoint& imagePoint) {
  VxPhoto* photo = GetPhoto();
  if (!photo) return;
  // A new band beside the one marked for removal, which the view deletes.
  auto* band = new VxAttributeImageRubberband();
  photo->AddAttribute(band);
  band->SetStart(imagePoint);
  // Asked for last, when the band is attached and has its start point.
  VxRequestPhotoRedraw(photo);
}

// ---- controls

void CDlgCutVxsp::OnPointNumberEdited() {
  const auto id = static_cast<unsigned>(m_pNumber->value());
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(id, false);
  SelPoint(id);
  AfterEdit(false);
}

void CDlgCutVxsp::OnPointNumberStep(int steps) {
  // Moves by one whatever the size of steps: 5 with steps 10 gives 6, and 1 with steps -1 stays 1.
  const int number = std::max(1, m_pNumber->value() + (steps > 0 ? 1 : steps < 0 ? -1 : 0));
  RemoveAttributeRubberband();
  // A band starts when the plane already has a corner with the new number. Otherwise none is left,
  // as the old one was removed above; removing it later could hit the new band.
  if (VxVxspTrafo* plane = GetTrafo())
    if (const VxPoint* corner = plane->GetRegion().GetPointList().Find(static_cast<unsigned>(number)))
      StartRubberband(*corner);
  SetPointNumber(number);
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(static_cast<unsigned>(number), false);
  SelPoint(static_cast<unsigned>(number));
  AfterEdit(false);
}

void CDlgCutVxsp::OnDeleteBounds() {
  RemoveBounds();
  AfterEdit(true);
}

void CDlgCutVxsp::OnDeletePoint() {
  // Takes the number in the spin box, which the other slots keep equal to the selected point.
  DelPoint(static_cast<unsigned>(m_pNumber->value()));
  AfterEdit(true);
}

void CDlgCutVxsp::OnDeletePlane() {
  // The current plane's pointer is cleared in Notify, when the observed list reports the plane as
  // subtracted, so the refresh below must not rely on the old plane.
  DelPlane();
  AfterEdit(true);
}

void CDlgCutVxsp::OnDuplicatePlane() {
  DuplicateTrafo();
  // Brings the list to the plane the editor holds after duplicating, which need not be the row
  // selected before.
  if (GetTrafo()) m_pList->SelectVxspTrafo(GetTrafo());
  AfterEdit(true);
}

void CDlgCutVxsp::OnBoundsFromDefinition() {
  MakeBoundsFromDef();
  AfterEdit(true);
}

void CDlgCutVxsp::OnCopyFrom() {
  if (!GetPhoto()) return;
  // The runner returns nothing, so this slot cannot tell a kept copy from bounds put back and,
  // unlike the other edits, does not mark the project as changed.
  gCopyRunner(this);
  // The copy (or the bounds put back) changed no plane list the view
  // follows.
  Redraw();
  EnableControls();
  DisplayVxspPlaneInfo();
}

void CDlgCutVxsp::OnLoadImage() {
  if (GetPhoto() && m_pMeasureGui) m_pMeasureGui->ShowPhoto(GetPhoto()->GetId());
}

// The band hangs on the photo, which outlives the dialog, so it would stay in the picture if it
// were not marked here.
void CDlgCutVxsp::OnEndWork() { RemoveAttributeRubberband(); }
