// The local coordinate system of the orientation measurement and the search
// for point errors.

#include "compute/project/VxProject.h"
#include "core/model/VxPointList.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/VxNumberField.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "gui2/global/VxLokalSystemControls.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "gui2/orient/VxOrientDialogLogic.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The German literal is read as UTF-8 because texts such as "4. Maßstab" hold characters outside
// ASCII; fromLatin1() would show each of them as two wrong ones.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Returns the widget in its own type, so that creating, naming and assigning it fit in one
// expression. The id becomes the Qt object name, by which findChild() can reach the control.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

}  // namespace

// ---------------------------------------------------------------- local system

CDlgDefineLokalSystem::CDlgDefineLokalSystem(VxPointList* points, eVxUnit unit, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgDefineLokalSystem"), m_Unit(unit), m_pPoints(points) {
  setWindowTitle(Text("D3020.0", "Lokales Koordinatensystem definieren"));
  auto* top = new QVBoxLayout(this);
  // The index into m_pIds has a fixed meaning shared with IdOf(): 0 is the start of the axis, 1
  // the point in its positive direction, 2 the point in the plane, 3 the origin, and 4 to 9 are
  // the start and end points of the three distances. The spins array runs parallel to it.
  const char* idEdits[10] = {"4190", "4154", "4182", "4184", "4173", "4178", "4176", "4179", "4180", "4181"};
  const char* spins[10] = {"4230", "4218", "4227", "4228", "4220", "4221", "4222", "4223", "4224", "4226"};
  for (int i = 0; i < 10; ++i) {
    m_pIds[i] = Named(new QLineEdit(this), idEdits[i]);
    m_pIds[i]->setMaximumWidth(90);
    // Qt emits textEdited for typing only, not for setText(), so the UpdateData(false) in this
    // handler does not call it again. The fields are read before the check because Validate()
    // looks at m_LokalSystem and not at the controls.
    connect(m_pIds[i], &QLineEdit::textEdited, this, [this] {
      UpdateData(true);
      Validate();
      UpdateData(false);
    });
  }
  // Puts an existing id field and a new pair of arrows in one row. The outer lambda may hold spins
  // by reference as it runs only inside this constructor; the inner one lives as long as the
  // arrows and therefore copies which.
  auto idField = [this, &spins](int which) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_pIds[which]);
    auto* spin = new VxSpinArrows(QString::fromLatin1(spins[which]), this);
    row->addWidget(spin);
    connect(spin, &VxSpinArrows::stepped, this, [this, which](int step) { OnSpin(which, step); });
    return row;
  };

  auto* axes = new QGroupBox(Text("D3020.10", "1. Achsen festlegen"), this);
  auto* axesLayout = new QGridLayout(axes);
  const char* axisIds[3] = {"4195", "4214", "4216"};
  const char* axisTexts[3][2] = {{"D3020.4195", "&X- Achse"}, {"D3020.4214", "&Y- Achse"}, {"D3020.4216", "&Z- Achse"}};
  auto* axisRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    m_pAxis[i] = Named(new QRadioButton(Text(axisTexts[i][0], axisTexts[i][1]), axes), axisIds[i]);
    // Qt refuses to uncheck the checked button of an exclusive group. The buttons follow
    // m_nAxisMode instead, and that may leave all three unchecked.
    m_pAxis[i]->setAutoExclusive(false);
    axisRow->addWidget(m_pAxis[i]);
    // Axis modes count from 1, so X, Y and Z give 1, 2 and 3. A click on the button already
    // checked would switch it off, and UpdateAxisButtons() sets it again from the mode. The plane
    // is adjusted to the new axis before its buttons are drawn, otherwise they would show the
    // former plane.
    connect(m_pAxis[i], &QRadioButton::clicked, this, [this, i] {
      m_LokalSystem.m_nAxisMode = i + 1;
      UpdateAxisButtons();
      m_LokalSystem.AdjustPlanebyAxisMode();
      UpdatePlaneButtons();
    });
  }
  axesLayout->addLayout(axisRow, 0, 0, 1, 2);
  m_pAxisLabel = Named(new QLabel(Text("D3020.4267", "Startpunkt der %1 Achse:"), axes), "4267");
  axesLayout->addWidget(m_pAxisLabel, 1, 0);
  axesLayout->addLayout(idField(0), 1, 1);
  axesLayout->addWidget(new QLabel(Text("D3020.11", "Punkt in positiver Richtung:"), axes), 2, 0);
  axesLayout->addLayout(idField(1), 2, 1);
  top->addWidget(axes);

  auto* planes = new QGroupBox(Text("D3020.12", "2. Ebenen festlegen"), this);
  auto* planesLayout = new QGridLayout(planes);
  const char* planeIds[3] = {"4210", "4211", "4213"};
  const char* planeTexts[3] = {"XY- Ebene", "XZ- Ebene", "YZ- Ebene"};
  const int planeModes[3] = {VxLokalSystem::PlaneXY, VxLokalSystem::PlaneXZ, VxLokalSystem::PlaneYZ};
  auto* planeRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    m_pPlane[i] = Named(new QRadioButton(QString::fromLatin1(planeTexts[i]), planes), planeIds[i]);
    m_pPlane[i]->setAutoExclusive(false);
    planeRow->addWidget(m_pPlane[i]);
    // Copied into a local for the lambda, which runs long after the planeModes array is gone.
    const int mode = planeModes[i];
    connect(m_pPlane[i], &QRadioButton::clicked, this, [this, mode] {
      m_LokalSystem.m_nPlaneMode = mode;
      UpdatePlaneButtons();
    });
  }
  planesLayout->addLayout(planeRow, 0, 0, 1, 2);
  m_pPlaneLabel = Named(new QLabel(Text("D3020.4259", "Punkt in der %1 Ebene:"), planes), "4259");
  planesLayout->addWidget(m_pPlaneLabel, 1, 0);
  planesLayout->addLayout(idField(2), 1, 1);
  top->addWidget(planes);

  auto* system = new QGroupBox(Text("D3020.13", "3. Koordinatensystem festlegen"), this);
  auto* systemLayout = new QGridLayout(system);
  auto* originLabel = new QLabel(Text("D3020.14", "&Ursprungspunkt des Koordinatensystems:"), system);
  originLabel->setBuddy(m_pIds[3]);
  systemLayout->addWidget(originLabel, 0, 0);
  systemLayout->addLayout(idField(3), 0, 1);
  systemLayout->addWidget(new QLabel(Text("D3020.15", "Verschiebung im Ursprung"), system), 1, 0, 1, 2);
  const char* shiftIds[3] = {"4172", "4152", "4153"};
  const char* shiftLabels[3] = {"X:", "Y:", "Z:"};
  auto* shiftRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    shiftRow->addWidget(new QLabel(QString::fromLatin1(shiftLabels[i]), system));
    // The shift fields have no edit handler of their own. Their text reaches m_LokalSystem with
    // the next UpdateData(true), at the latest in accept().
    m_pShift[i] = Named(new QLineEdit(system), shiftIds[i]);
    shiftRow->addWidget(m_pShift[i]);
  }
  systemLayout->addLayout(shiftRow, 2, 0, 1, 2);
  top->addWidget(system);

  auto* scale = new QGroupBox(Text("D3020.16", "4. Maßstab mit Strecken festlegen"), this);
  auto* scaleLayout = new QGridLayout(scale);
  scaleLayout->addWidget(new QLabel(Text("D3020.17", "Startpunkt"), scale), 0, 1);
  scaleLayout->addWidget(new QLabel(Text("D3020.18", "Endpunkt"), scale), 0, 2);
  scaleLayout->addWidget(new QLabel(Text("D3020.19", "Strecke"), scale), 0, 3);
  const char* rows[3][2] = {{"D3020.20", "&Strecke 1"}, {"D3020.21", "Strecke 2"}, {"D3020.22", "Strecke 3"}};
  const char* lengthIds[3] = {"4161", "4155", "4162"};
  for (int r = 0; r < 3; ++r) {
    auto* rowLabel = new QLabel(Text(rows[r][0], rows[r][1]), scale);
    rowLabel->setBuddy(m_pIds[4 + 2 * r]);
    scaleLayout->addWidget(rowLabel, r + 1, 0);
    // Row r owns the fields 4 + 2r and 5 + 2r. For r = 1 these are 6 and 7, which IdOf() maps to
    // the two points of m_Distance[1].
    scaleLayout->addLayout(idField(4 + 2 * r), r + 1, 1);
    scaleLayout->addLayout(idField(5 + 2 * r), r + 1, 2);
    m_pLength[r] = Named(new QLineEdit(scale), lengthIds[r]);
    scaleLayout->addWidget(m_pLength[r], r + 1, 3);
    connect(m_pLength[r], &QLineEdit::textEdited, this, [this, r] {
      // The length alone: read it and check, without rewriting the fields.
      double length = m_LokalSystem.m_Distance[r].m_dLength;
      // The local starts with the stored length, so a text that yields no number and leaves it
      // untouched keeps the old value. Writing the field back with "%g" would shorten a half-typed
      // 1.0 to 1.
      DDX_Text(true, m_pLength[r], length, "%g");
      m_LokalSystem.m_Distance[r].m_dLength = length;
      Validate();
    });
  }
  auto* unitRow = new QHBoxLayout;
  auto* unitLabel = new QLabel(Text("D3020.23", "&Einheit des Koordinatensystems"), scale);
  unitRow->addWidget(unitLabel);
  m_pUnit = Named(new QComboBox(scale), "4290");
  unitLabel->setBuddy(m_pUnit);
  unitRow->addWidget(m_pUnit, 1);
  scaleLayout->addLayout(unitRow, 4, 0, 1, 4);
  top->addWidget(scale);

  m_pMessage = Named(new CStaticEx(this), "4289");
  m_pMessage->setWordWrap(true);
  // Reserves three text lines, so that an error text up to that length appears without moving the
  // controls around it.
  m_pMessage->setMinimumHeight(m_pMessage->fontMetrics().lineSpacing() * 3);
  top->addWidget(m_pMessage);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_pOk = Named(new QPushButton(Text("D3020.1", "OK"), this), "1");
  auto* cancel = Named(new QPushButton(Text("D3020.2", "Abbrechen"), this), "2");
  m_pOk->setDefault(true);
  buttons->addWidget(m_pOk);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  // accept() is virtual, so the pointer to QDialog::accept still ends in the accept() of this
  // class with its strict reading of the numbers.
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgDefineLokalSystem::~CDlgDefineLokalSystem() = default;

// Has to run once after construction and before the dialog is shown. The steps build on each
// other: the id map must be attached before UpdateData(false) colours the id fields with it, and
// the unit box must be filled before a unit can be selected.
void CDlgDefineLokalSystem::Init() {
  WpsRestoreInfo();
  WpsSetPosition();
  m_pMessage->SetTextColor(RGB(255, 0, 0));
  m_pMessage->SetText(QString());
  m_IdMap.Attach(m_pPoints);
  m_IdMap.ResortList();
  // Taken while the labels still hold their "%1" placeholder, thus before UpdateAxisButtons()
  // writes the first real captions.
  m_AxisPattern = m_pAxisLabel->text();
  m_PlanePattern = m_pPlaneLabel->text();
  FillComboWithUnits(m_pUnit);
  // The box starts at the project's own unit, so that confirming the dialog
  // never relabels the coordinates by itself.
  SelectUnit(m_pUnit, m_Unit);
  UpdateData(false);
  UpdateAxisButtons();
  UpdatePlaneButtons();
  Validate();
}

// Maps a field index from 0 to 9 to the id it edits. The pointer leads into m_LokalSystem, so
// writing through it changes the system itself. For which = 7, (7 - 4) / 2 = 1 selects the second
// distance and the odd remainder its end point, m_nPointB.
unsigned int* CDlgDefineLokalSystem::IdOf(int which) {
  VxLokalSystem& s = m_LokalSystem;
  switch (which) {
    case 0: return &s.m_nFirstId;
    case 1: return &s.m_nSecondId;
    case 2: return &s.m_nThirdId;
    case 3: return &s.m_nOriginId;
    default: {
      VxLokalSystem::Distance& d = s.m_Distance[(which - 4) / 2];
      return (which - 4) % 2 == 0 ? &d.m_nPointA : &d.m_nPointB;
    }
  }
}

// Moves all values between controls and m_LokalSystem: true reads the controls, false fills them.
// The result is false only when a strict read meets a number field it cannot accept.
bool CDlgDefineLokalSystem::UpdateData(bool save) {
  // A request to fill the controls that arrives while they are being filled is dropped, which
  // keeps change handlers from nesting.
  if (m_bFilling && !save) return true;
  m_bFilling = !save;
  for (int i = 0; i < 10; ++i) DDX_Text(save, m_pIds[i], *IdOf(i), "%d", true);
  double* values[6] = {&m_LokalSystem.m_dOriginX,
                       &m_LokalSystem.m_dOriginY,
                       &m_LokalSystem.m_dOriginZ,
                       &m_LokalSystem.m_Distance[0].m_dLength,
                       &m_LokalSystem.m_Distance[1].m_dLength,
                       &m_LokalSystem.m_Distance[2].m_dLength};
  QLineEdit* edits[6] = {m_pShift[0], m_pShift[1], m_pShift[2], m_pLength[0], m_pLength[1], m_pLength[2]};
  bool ok = true;
  // Stops at the first field that fails the strict read. The fields before it have been stored by
  // then, those after it have not been looked at.
  for (int i = 0; i < 6 && ok; ++i) {
    if (!save)
      VxShowNumber(edits[i], *values[i], "%g");
    else if (m_bStrict)
      ok = VxReadNumber(edits[i], *values[i]);
    else
      DDX_Text(true, edits[i], *values[i], "%g");
  }
  m_bFilling = false;
  // Needed only after filling; a read leaves the colours to Validate().
  if (!save) UpdateIdColours();
  return ok;
}

void CDlgDefineLokalSystem::UpdateIdColours() {
  // The lambda hands over the id for each field, so the colouring needs no knowledge of how the
  // ids are spread over m_LokalSystem.
  VxColourPointIdFields(m_pIds, 10, m_IdMap, [this](int i) { return *IdOf(i); });
}

// Builds the captions from the saved patterns and not from the current label texts, where the
// placeholder has already been replaced by an earlier axis or plane.
void CDlgDefineLokalSystem::UpdateLabels() {
  VxShowLokalSystemCaptions(m_pAxisLabel, m_AxisPattern, m_pPlaneLabel, m_PlanePattern, m_LokalSystem);
}

void CDlgDefineLokalSystem::UpdateAxisButtons() {
  // A mode outside 1 to 3 leaves all three buttons unchecked.
  for (int i = 0; i < 3; ++i) m_pAxis[i]->setChecked(m_LokalSystem.m_nAxisMode == i + 1);
  UpdateLabels();
}

void CDlgDefineLokalSystem::UpdatePlaneButtons() {
  VxShowLokalSystemPlanes(m_pPlane, m_LokalSystem);
  UpdateLabels();
}

// Checks m_LokalSystem, not the controls, so handlers of typed input have to read the fields
// first. Status 0 enables OK and clears the message; any other value locks OK and is translated as
// an eTrafo3DStatus.
void CDlgDefineLokalSystem::Validate() {
  const int status = VxOrientDialogRules::LokalSystemStatus(m_LokalSystem, m_pPoints);
  m_pOk->setEnabled(status == 0);
  m_pMessage->SetText(status == 0 ? QString() : GetTrafo3DErrorAsText(static_cast<eTrafo3DStatus>(status)));
  UpdateIdColours();
}

void CDlgDefineLokalSystem::OnSpin(int which, int step) {
  // UpdateData(false) below rewrites every field. Without this read, a shift that was typed but
  // not yet stored would be lost.
  UpdateData(true);
  *IdOf(which) = VxGlobalSetupRules::WalkPointId(m_pPoints, *IdOf(which), step);
  UpdateData(false);
  Validate();
}

// Takes the first three points in list order. With the ids 5, 8 and 12 the axis runs from 5 to 8,
// 12 fixes the plane and 5 is also the origin.
void CDlgDefineLokalSystem::SuggestFirstPoints() {
  // At least three points are required, which also guarantees that the two Next() steps below find
  // a point.
  if (m_pPoints == nullptr || m_pPoints->Count() < 3) return;
  const VxPoint* first = m_pPoints->First();
  m_LokalSystem.m_nFirstId = first->GetId();
  m_LokalSystem.m_nSecondId = first->Next()->GetId();
  m_LokalSystem.m_nThirdId = first->Next()->Next()->GetId();
  m_LokalSystem.m_nOriginId = first->GetId();
  UpdateData(false);
}

void CDlgDefineLokalSystem::mouseDoubleClickEvent(QMouseEvent* event) {
  SuggestFirstPoints();
  QDialog::mouseDoubleClickEvent(event);
}

// Reads strictly, so an unusable number keeps the dialog open. The strict flag is dropped at once,
// because typing afterwards must again tolerate half-finished numbers.
void CDlgDefineLokalSystem::accept() {
  m_bStrict = true;
  const bool read = UpdateData(true);
  m_bStrict = false;
  if (!read) return;
  // Stored only after a successful read; cancelling leaves m_Unit as the caller passed it.
  m_Unit = GetSelectedUnit(m_pUnit);
  QDialog::accept();
}

// QDialog ends both accept() and reject() here, so the window position is saved on either way out.
void CDlgDefineLokalSystem::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- comparison

CDlgCompareCooImo::CDlgCompareCooImo(QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgCompareCooImo"), m_ShowPhoto(0u) {
  setWindowTitle(Text("D3032.0", "Punktfehler suchen"));
  setSizeGripEnabled(true);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(5, 5, 5, 5);
  auto* main = new QHBoxLayout;
  m_pList = Named(new CCoordListCtrl(nullptr, this), "4317");
  m_pList->setMinimumWidth(640);
  // The list keeps its width and only grows in height; additional width goes to the view column,
  // which has the stretch factor.
  m_pList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  main->addWidget(m_pList);
  main->addSpacing(1);
  auto* viewColumn = new QVBoxLayout;
  m_pView = new CGLPhotoCtrl(this, 4036);
  m_pView->setObjectName(QStringLiteral("4036"));
  m_pView->setMinimumSize(320, 240);
  viewColumn->addWidget(m_pView, 1);
  auto* checks = new QHBoxLayout;
  m_pNumbers = Named(new QCheckBox(Text("D3032.4144", "&Numerieren"), this), "4144");
  m_pDeviations = Named(new QCheckBox(Text("D3032.4006", "&Abweichungen"), this), "4006");
  checks->addWidget(m_pNumbers);
  checks->addWidget(m_pDeviations);
  checks->addStretch();
  viewColumn->addLayout(checks);
  main->addLayout(viewColumn, 1);
  top->addLayout(main, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* ok = Named(new QPushButton(Text("D3032.1", "OK"), this), "1");
  ok->setDefault(true);
  bottom->addWidget(ok);
  top->addLayout(bottom);
  resize(1150, 560);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Numbering is an option of the view, so a repaint is enough. The deviations change the
  // displayed points themselves and need the refill in Redraw().
  connect(m_pNumbers, &QCheckBox::clicked, this, [this](bool on) {
    m_pView->SetNumberImo(on ? 1 : 0);
    m_pView->update();
  });
  connect(m_pDeviations, &QCheckBox::clicked, this, [this] { Redraw(); });
}

// The flag comes first, so that a notification during the teardown draws nothing. The view must
// let go of m_ShowPhoto here: members are destroyed before the child widgets, and the view would
// otherwise outlive the photo it points to.
CDlgCompareCooImo::~CDlgCompareCooImo() {
  m_bClosing = 1;
  RemoveFromNotifyParent();
  m_pView->SetPhoto(nullptr);
}

// Expects m_Compare to hold its result already, since the list is bound to the compared points and
// the project is taken from it.
void CDlgCompareCooImo::Init() {
  WpsRestoreInfo();
  WpsSetPosition();
  static const eVxPointRWMask kColumns[] = {VxRWPhotoId, VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWDs, VxRWEnd};
  m_pList->SetFormat(kColumns);
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  // The coordinates use millimetres on both sides, while the differences pair millimetres with
  // micrometres: 0.004 mm corresponds to 4 µm.
  m_pList->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDs, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
  m_pList->SetCoordList(&m_Compare.GetComparedPoints(), false);
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
  m_pList->EnableInplaceEdit(0);
  VxProject* project = m_Compare.GetProject();
  // The display photo borrows its frame from the first photo of the project. Without a project or
  // without photos it stays as constructed.
  if (const VxPhoto* first = project != nullptr ? project->GetPhotoList()->First() : nullptr) {
    m_ShowPhoto.SetReseauData(first->GetReseauData());
    // The image format too, for a photo whose réseau file is not in the
    // project's list.
    m_ShowPhoto.SetBikoRegion(first->GetBikoRegion());
  }
  m_pView->SetReseauList(project != nullptr ? project->GetReseaufileList() : nullptr);
  m_pView->SetNumberImo(0);
  m_pView->SetModeOrientMeasurement();
  m_pView->SetPhoto(&m_ShowPhoto);
  m_pView->OpenGlCtrlInit();
  SetNotifyParent(&m_Compare.GetComparedPoints());
}

void CDlgCompareCooImo::Notify(VxNotifyEvent* event) {
  // A list that is being destroyed is only released. Redraw() would read its points.
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    return;
  }
  Redraw();
}

void CDlgCompareCooImo::Redraw() {
  if (m_bClosing) return;
  VxPointList* shown = m_ShowPhoto.GetImoList();
  // Notifications are off while the points are replaced, so observers get one change for the whole
  // refill. They must be on again before NotifyChanged() is called.
  shown->SetNotify(false);
  VxOrientDialogRules::FillComparisonDisplay(m_Compare.GetComparedPoints(), *shown, m_pDeviations->isChecked());
  shown->SetNotify(true);
  shown->NotifyChanged(nullptr, nullptr);
  m_pView->update();
}

void CDlgCompareCooImo::done(int result) {
  // Set before anything else, so that Redraw() ignores changes that arrive while the dialog
  // closes.
  m_bClosing = 1;
  WpsSaveInfo();
  QDialog::done(result);
}
