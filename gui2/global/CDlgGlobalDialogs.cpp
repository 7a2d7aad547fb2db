// The photo selection, the failed points and the local system of a global
// orientation.

#include "gui2/global/CDlgGlobalDialogs.h"
#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/VxNumberField.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "gui2/global/VxLokalSystemControls.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The German literals hold umlauts, so they are decoded as UTF-8; reading them as Latin-1 would
// split each umlaut into two characters.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Hands back the same pointer with its own type, so that a widget can be created, named and stored
// in one expression. The id becomes the Qt object name, by which the control can be found.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// OK and Cancel with their ids 1 and 2.
QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* layout, const char* okKey, const char* cancelKey) {
  // The row is added to the given layout at the point of the call, so call this after the dialog's
  // other content. The OK button is returned for a dialog that has to disable it; Cancel stays
  // reachable only through its object name.
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = Named(new QPushButton(Text(okKey, "OK"), dialog), "1");
  auto* cancel = Named(new QPushButton(Text(cancelKey, "Cancel"), dialog), "2");
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  // accept and reject are virtual, so a click lands in the dialog's own accept() or done() where
  // it has one. A dialog can therefore refuse OK simply by returning without calling the base
  // class.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addLayout(row);
  return ok;
}

// A partially checked box counts as checked here, because only the state Unchecked is excluded.
bool IsChecked(const QCheckBox* box) { return box->checkState() != Qt::Unchecked; }

}  // namespace

VxSpinArrows::VxSpinArrows(const QString& id, QWidget* parent) : QWidget(parent) {
  setObjectName(id);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pUp = new QToolButton(this);
  m_pUp->setArrowType(Qt::UpArrow);
  m_pUp->setObjectName(id + QStringLiteral(".up"));
  m_pDown = new QToolButton(this);
  m_pDown->setArrowType(Qt::DownArrow);
  m_pDown->setObjectName(id + QStringLiteral(".down"));
  for (QToolButton* b : {m_pUp, m_pDown}) {
    // Two buttons of 12 pixels with no margin or spacing stack to 24 pixels, which keeps the pair
    // narrow in height beside a line edit.
    b->setFixedHeight(12);
    layout->addWidget(b);
  }
  connect(m_pUp, &QToolButton::clicked, this, [this] { emit stepped(-1); });
  connect(m_pDown, &QToolButton::clicked, this, [this] { emit stepped(1); });
}

// ---------------------------------------------------------------- photos

CDlgGlobalSelectPhoto::CDlgGlobalSelectPhoto(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalSelectPhoto"), m_pDriver(driver) {
  // The constructor first builds all controls, then connects them and only then fills them from
  // the driver. The filling uses setChecked, which does not emit clicked, so none of the handlers
  // run while the dialog is still being set up.
  setWindowTitle(Text("D3016.0", "Globale Orientierung - Bildauswahl"));
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left);

  auto* during = new QGroupBox(Text("D3016.10", "Während der Globalen Orientierung"), this);
  auto* duringLayout = new QGridLayout(during);
  m_pLokal = Named(new QCheckBox(Text("D3016.4142", "Ein neues &Lokales Koordinatensystem festlegen"), during), "4142");
  m_pAob = Named(new QCheckBox(Text("D3016.4138", "&Zusätzliche Beobachtungen eingeben"), during), "4138");
  m_pKalib = Named(new QCheckBox(Text("D3016.4141", "&Kamera kalibrieren:"), during), "4141");
  m_pCamera = Named(new CCameraComboBox(during), "4306");
  duringLayout->addWidget(m_pLokal, 0, 0, 1, 2);
  duringLayout->addWidget(m_pAob, 1, 0, 1, 2);
  duringLayout->addWidget(m_pKalib, 2, 0);
  duringLayout->addWidget(m_pCamera, 2, 1);
  left->addWidget(during);

  m_pGroup = Named(new QGroupBox(Text("D3016.4225", "Zu kalibrierende Kameraparameter"), this), "4225");
  auto* groupLayout = new QGridLayout(m_pGroup);
  // Each row holds text key, text and id. The row index is shared by m_pSwitch, m_pGiven and
  // m_dGiven: 0 is the principal distance, 1 the principal point, 2 the distortion. Changing the
  // order here means changing it in the constructor's filling, in UpdateKalibControls and in
  // accept.
  const char* switches[3][3] = {{"D3016.4140", "&Kamerakonstante", "4140"},
                                {"D3016.4143", "&Hauptpunktlage", "4143"},
                                {"D3016.4147", "&Verzeichnung", "4147"}};
  const char* edits[3] = {"4308", "4164", "4191"};
  for (int i = 0; i < 3; ++i) {
    m_pSwitch[i] = Named(new QCheckBox(Text(switches[i][0], switches[i][1]), m_pGroup), switches[i][2]);
    m_pGiven[i] = Named(new QLineEdit(m_pGroup), edits[i]);
    // Each parameter takes two grid rows, the switch above its value: for i = 1 the switch is in
    // row 2 and the field in row 3.
    groupLayout->addWidget(m_pSwitch[i], 2 * i, 0);
    groupLayout->addWidget(m_pGiven[i], 2 * i + 1, 0);
    connect(m_pSwitch[i], &QCheckBox::clicked, this, &CDlgGlobalSelectPhoto::UpdateKalibControls);
  }
  left->addWidget(m_pGroup);

  auto* info = new QGroupBox(Text("D3016.11", "Information"), this);
  auto* infoLayout = new QGridLayout(info);
  infoLayout->addWidget(new QLabel(Text("D3016.12", "Bilder mit Orientierung"), info), 0, 0);
  m_pCount = Named(new QLabel(info), "4247");
  infoLayout->addWidget(m_pCount, 0, 1);
  infoLayout->addWidget(new QLabel(Text("D3016.13", "Ausgewählte Bilder"), info), 1, 0);
  m_pSelected = Named(new QLabel(info), "4248");
  infoLayout->addWidget(m_pSelected, 1, 1);
  left->addWidget(info);
  left->addStretch();

  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);
  m_pPhotos = Named(new CPhotoListCtrl(nullptr, this), "4307");
  m_pPhotos->setMinimumSize(480, 360);
  right->addWidget(m_pPhotos, 1);
  auto* selectRow = new QHBoxLayout;
  struct Button {
    const char* key;
    const char* text;
    const char* id;
    // A plain function, not a member pointer: AddressSanitizer reported a
    // stack read when the captured member pointer was called.
    void (*action)(VXBundleAdjust*);
  };
  const Button buttons[4] = {
      {"D3016.4274", "&Alle Auswählen", "4274", [](VXBundleAdjust* d) { d->DoSelectAllPhotos(); }},
      {"D3016.4116", "&Keine Auswahl", "4116", [](VXBundleAdjust* d) { d->DoDeselectAllPhotos(); }},
      {"D3016.4119", "Auswahl &umkehren", "4119", [](VXBundleAdjust* d) { d->DoFlipPhotoSelection(); }},
      {"D3016.4275", "&Letzte Auswahl", "4275", [](VXBundleAdjust* d) { d->DoRestoreLastSelection(); }}};
  for (const Button& b : buttons) {
    auto* button = Named(new QPushButton(Text(b.key, b.text), this), b.id);
    // Push buttons in a QDialog are auto-default; without this, Enter on a focused selection
    // button would trigger it instead of OK.
    button->setAutoDefault(false);
    selectRow->addWidget(button);
    // The table is local to the constructor, so the lambda keeps its own copy of the function
    // pointer; a reference to b would dangle by the time of the click.
    auto action = b.action;
    // The click only changes the driver's selection. The number of selected photos is not touched
    // here: it is recounted in Notify when the photo list reports a change.
    connect(button, &QPushButton::clicked, this, [this, action] { action(m_pDriver); });
  }
  right->addLayout(selectRow);
  AddOkCancel(this, right, "D3016.1", "D3016.2");
  resize(1040, 540);

  // The two flags alone: a given value is read (and refused) on OK.
  connect(m_pLokal, &QCheckBox::clicked, this, [this](bool on) { m_bLokalSystem = on ? 1 : 0; });
  connect(m_pAob, &QCheckBox::clicked, this, [this](bool on) { m_bAob = on ? 1 : 0; });
  connect(m_pKalib, &QCheckBox::clicked, this, &CDlgGlobalSelectPhoto::UpdateKalibControls);
  // Picking a camera implies the wish to calibrate it, so the switch is ticked too. setChecked
  // does not emit clicked, hence the explicit call to refresh the enabling.
  auto cameraChosen = [this] {
    m_pKalib->setChecked(true);
    UpdateKalibControls();
  };
  // The box is a pick list of the project's cameras (no typing): choosing
  // an entry is its only change.
  connect(m_pCamera, qOverload<int>(&QComboBox::activated), this, cameraChosen);

  // Opening.
  WpsRestoreInfo();
  WpsSetPosition();
  // The end code closes the table. The path stands at index 2, and FitPathColumn relies on that
  // position, so a column inserted before it must be matched there.
  static const eVxPhotoDispFormat kColumns[] = {VxPhotoDispId,       VxPhotoDispSelected,   VxPhotoDispPath,
                                                VxPhotoDispCameraId, VxPhotoDispCameraName, VxPhotoDispImoCount,
                                                VxPhotoDispEnd};
  m_pPhotos->SetFormat(kColumns);
  m_pPhotos->SetCameraList(m_pDriver->GetOrientProject()->GetCameraList());
  m_pPhotos->SetPhotoList(m_pDriver->GetOrientPhotos());
  m_pPhotos->DoInitialUpdate();
  m_pPhotos->FitColumnsToContent();
  CountSelected();
  m_pCount->setText(QString::asprintf("%d", m_pDriver->GetOrientPhotos()->Count()));
  // From here on changes to the photo list arrive in Notify, which uses the list control and the
  // labels; they all exist and are filled by now. The destructor ends the subscription.
  SetNotifyParent(m_pDriver->GetOrientPhotos());
  m_bLokalSystem = m_pDriver->GetFlagDlgLokalSystem();
  m_bAob = m_pDriver->GetFlagDlgAob();
  if (!m_pDriver->CanDoLokalSystem()) {
    m_pLokal->setEnabled(false);
    m_bAob = 0;
    m_pDriver->SetFlagDlgAob(0);
  }
  // Without a possible calibration the camera box gets no project and the given values keep their
  // initial 0. The calibration switch itself is not restored in either case: it starts unticked at
  // each opening, even when the driver's parameter switches are set.
  if (m_pDriver->CanDoCameraKalib()) {
    m_pCamera->SetProject(m_pDriver->GetOrientProject());
    VXKalibCamera& k = m_pDriver->GetKalibCamera();
    m_dGiven[0] = k.m_dSigmaPrincipalDistance;
    m_dGiven[1] = k.m_dSigmaPrincipalPoint;
    m_dGiven[2] = k.m_dSigmaRadial;
    m_pSwitch[0]->setChecked(k.m_nPrincipalDistance != 0);
    m_pSwitch[1]->setChecked(k.m_nPrincipalPoint != 0);
    m_pSwitch[2]->setChecked(k.m_nRadial != 0);
  }
  // Members go into the controls first, then the enabling is derived from the switches. The second
  // call is needed since the setChecked calls above triggered no handler.
  UpdateData(false);
  UpdateKalibControls();
}

void CDlgGlobalSelectPhoto::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the list's own fit on its first show.
  QTimer::singleShot(0, this, &CDlgGlobalSelectPhoto::FitPathColumn);
}

void CDlgGlobalSelectPhoto::FitPathColumn() {
  // Long paths would push the camera columns out of sight: the file column
  // gives up what the others need (its text is cut at the end).
  QHeaderView* header = m_pPhotos->header();
  // Must equal the index of VxPhotoDispPath in the column table of the constructor.
  const int path = 2;
  if (header->count() <= path) return;
  int total = 0;
  for (int i = 0; i < header->count(); ++i) total += header->sectionSize(i);
  const int excess = total - m_pPhotos->viewport()->width();
  // Only the overhang is taken from the path, down to 160 pixels at the least. With columns of 900
  // in a viewport of 700 the excess is 200: a path of 400 shrinks to 200, but a path of 300 stops
  // at 160, and 60 pixels remain to be scrolled.
  if (excess > 0) header->resizeSection(path, std::max(160, header->sectionSize(path) - excess));
}

// The subscription ends before the members go, so that no notification reaches a dialog being torn
// down. The window position is saved here whatever the result was, while the other two dialogs do
// it in done().
CDlgGlobalSelectPhoto::~CDlgGlobalSelectPhoto() {
  RemoveFromNotifyParent();
  WpsSaveInfo();
}

void CDlgGlobalSelectPhoto::CountSelected() {
  // Counted anew from the photos' flags at each call rather than adjusted by one, so the number is
  // right however many photos one action changed.
  m_nSelected = 0;
  for (VxPhoto* p = m_pDriver->GetOrientPhotos()->First(); p; p = p->Next())
    m_nSelected += p->IsFlagSet(VXBundleAdjust::kPhotoSelected) ? 1 : 0;
  m_pSelected->setText(QString::asprintf("%d", m_nSelected));
}

// The event is not looked at: any change to the list leads to a full recount.
void CDlgGlobalSelectPhoto::Notify(VxNotifyEvent*) {
  CountSelected();
  UpdateData(false);
}

// With save set, reading stops at the first field that is not a number; the flags and the fields
// before it are then already in the members. That does no harm to the driver, since accept writes
// to it only after a complete read. Disabled fields are read as well.
bool CDlgGlobalSelectPhoto::UpdateData(bool save) {
  if (save) {
    m_bLokalSystem = m_pLokal->isChecked() ? 1 : 0;
    m_bAob = m_pAob->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
      if (!VxReadNumber(m_pGiven[i], m_dGiven[i])) return false;
  } else {
    m_pLokal->setChecked(m_bLokalSystem != 0);
    m_pAob->setChecked(m_bAob != 0);
    for (int i = 0; i < 3; ++i) VxShowNumber(m_pGiven[i], m_dGiven[i], "%g");
  }
  return true;
}

// Which controls are usable is decided by KalibEnabling alone; this method feeds it the current
// ticks and applies the answer. It does not run by itself, so call it after every change of a
// switch made in code.
void CDlgGlobalSelectPhoto::UpdateKalibControls() {
  const auto k =
      VxGlobalSetupRules::KalibEnabling(m_pDriver->CanDoCameraKalib(), IsChecked(m_pKalib), IsChecked(m_pSwitch[0]),
                                        IsChecked(m_pSwitch[1]), IsChecked(m_pSwitch[2]));
  m_pKalib->setEnabled(k.switchAndBox);
  m_pCamera->setEnabled(k.switchAndBox);
  m_pGroup->setEnabled(k.group);
  // Qt keeps a widget's own disabled state when its parent is enabled again, so switches and value
  // fields are set one by one and not left to the group box.
  for (QCheckBox* s : m_pSwitch) s->setEnabled(k.group);
  m_pGiven[0]->setEnabled(k.principalDistance);
  m_pGiven[1]->setEnabled(k.principalPoint);
  m_pGiven[2]->setEnabled(k.distortion);
}

void CDlgGlobalSelectPhoto::accept() {
  // Nothing reaches the driver before all three given values have been read; otherwise the dialog
  // stays open with the driver unchanged by this OK.
  if (!UpdateData(true)) return;
  m_pDriver->SetFlagDlgLokalSystem(m_bLokalSystem);
  m_pDriver->SetFlagDlgAob(m_bAob);
  // Comes after the two setters, so that the driver already holds the new flags when it saves its
  // settings.
  m_pDriver->SaveLokalProjectSettingsToProject();
  const unsigned camera = m_pCamera->GetSelCameraId();
  // Camera id 0 means that no camera is chosen. Unless a camera, the switch and the driver's
  // permission come together, the calibration id is reset to 0, so a camera from an earlier run is
  // not calibrated again; the given values and parameter switches are then left as they were in
  // the driver.
  if (camera != 0 && IsChecked(m_pKalib) && m_pDriver->CanDoCameraKalib()) {
    m_pDriver->SetCameraKalibId(static_cast<int>(camera));
    VXKalibCamera& k = m_pDriver->GetKalibCamera();
    k.m_dSigmaPrincipalDistance = m_dGiven[0];
    k.m_dSigmaPrincipalPoint = m_dGiven[1];
    k.m_dSigmaRadial = m_dGiven[2];
    k.m_nPrincipalDistance = m_pSwitch[0]->isChecked() ? 1 : 0;
    k.m_nPrincipalPoint = m_pSwitch[1]->isChecked() ? 1 : 0;
    k.m_nRadial = m_pSwitch[2]->isChecked() ? 1 : 0;
  } else {
    m_pDriver->SetCameraKalibId(0);
  }
  QDialog::accept();
}

// ---------------------------------------------------------------- failed points

CDlgGlobalInvalidCoo::CDlgGlobalInvalidCoo(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalInvalidCoo"), m_pDriver(driver) {
  setWindowTitle(Text("D3004.0", "Globale Orientierung - Fehlerhafte Punkte"));
  auto* top = new QVBoxLayout(this);
  auto* text = new QLabel(Text("D3004.10",
                               "Für folgende Punkte konnte der Vorwärtsschnitt nicht erfolgreich "
                               "berechnet werden.\nWählen Sie diejenigen Punkte aus, die Sie trotzdem "
                               "in die Globale Orientierung übernehmen wollen."),
                          this);
  text->setWordWrap(true);
  top->addWidget(text);
  m_pList = Named(new CCoordListCtrl(nullptr, this), "4194");
  m_pList->setMinimumSize(600, 320);
  top->addWidget(m_pList, 1);
  auto* boxes = new QHBoxLayout;
  using VxGlobalSetupRules::FailedMark;
  struct Box {
    const char* key;
    const char* text;
    const char* id;
    FailedMark which;
  };
  // The value in the last column selects the group of points that a box marks; the boxes act one
  // by one, and ticking one does not tick or clear another.
  const Box list[4] = {{"D3004.4007", "Klaffung Passpunkt", "4007", FailedMark::ControlGap},
                       {"D3004.4018", "Keine Konvergenz", "4018", FailedMark::NoConvergence},
                       {"D3004.4003", "Alle Punkte", "4003", FailedMark::All},
                       {"D3004.4090", "Alle markierten Punkte", "4090", FailedMark::Selected}};
  for (const Box& b : list) {
    auto* box = Named(new QCheckBox(Text(b.key, b.text), this), b.id);
    boxes->addWidget(box);
    // Copied for the same reason as in the photo dialog: the table ends with the constructor, the
    // handler lives on.
    const FailedMark which = b.which;
    connect(box, &QCheckBox::clicked, this, [this, which](bool on) {
      // Marks go straight into the driver's list of rejected points, set when the box is ticked
      // and cleared when it is unticked. OK therefore has nothing to write back.
      VxGlobalSetupRules::MarkFailedPoints(&m_pDriver->GetRejectedPointList(), which, on);
      m_pList->UpdateDisplay(false);
      m_pList->viewport()->update();
    });
  }
  top->addLayout(boxes);
  AddOkCancel(this, top, "D3004.1", "D3004.2");

  WpsRestoreInfo();
  WpsSetPosition();
  // Two of the columns come from another enumeration and are cast to fit the table; VxRWEnd closes
  // it.
  static const eVxPointRWMask kColumns[] = {
      VxRWId,   static_cast<eVxPointRWMask>(VxCoordColAkkzept),    VxRWX,  VxRWY, VxRWZ, VxRWDs,
      VxRWNImo, static_cast<eVxPointRWMask>(VxCoordColStatusText), VxRWEnd};
  m_pList->SetFormat(kColumns);
  const eVxUnit unit = m_pDriver->GetOrientProject()->GetUnit();
  // Coordinates and the deviation column get the project's unit for both unit arguments.
  for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ, VxRWDs}) m_pList->SetUnitFormat(code, unit, unit);
  m_pList->EnableInplaceEdit(0);
  m_pList->SetFilter(new VxTestFilter(&VxGlobalSetupRules::FailedPointFilter));
  // The control works on the driver's own list, seen through the filter set just before.
  m_pList->SetCoordList(&m_pDriver->GetRejectedPointList(), false);
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
}

CDlgGlobalInvalidCoo::~CDlgGlobalInvalidCoo() = default;

// OK, Cancel and Escape all end in done(), so the window position is saved on each of these ways
// out.
void CDlgGlobalInvalidCoo::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- local system

CDlgGlobalDefineLokalSystem::CDlgGlobalDefineLokalSystem(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalDefineLokalSystem"), m_pDriver(driver) {
  setWindowTitle(Text("D3006.0", "Globale Orientierung - Koordinatensystem "));
  auto* top = new QVBoxLayout(this);

  auto* axes = new QGroupBox(Text("D3006.10", "1. Achsen festlegen"), this);
  auto* axesLayout = new QGridLayout(axes);
  const char* axisTexts[3][3] = {
      {"D3006.4195", "&X- Achse", "4195"}, {"D3006.4214", "&Y- Achse", "4214"}, {"D3006.4216", "&Z- Achse", "4216"}};
  auto* axisRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    m_pAxis[i] = Named(new QRadioButton(Text(axisTexts[i][0], axisTexts[i][1]), axes), axisTexts[i][2]);
    // Qt's own exclusion is off because the ticks are derived from m_LokalSystem. It also allows a
    // state with no button ticked, which an exclusive group would not let code restore.
    m_pAxis[i]->setAutoExclusive(false);
    axisRow->addWidget(m_pAxis[i]);
    connect(m_pAxis[i], &QRadioButton::clicked, this, [this, i] {
      // Modes count from 1: X is 1, Y is 2, Z is 3. The new axis must be stored before
      // AdjustPlanebyAxisMode, which fits the plane to it; the buttons are refreshed last to show
      // the result. A click on the axis already active would untick it, and UpdateAxisButtons
      // ticks it again.
      m_LokalSystem.m_nAxisMode = i + 1;
      UpdateLabels();
      m_LokalSystem.AdjustPlanebyAxisMode();
      UpdateAxisButtons();
      UpdatePlaneButtons();
    });
  }
  axesLayout->addLayout(axisRow, 0, 0, 1, 3);
  m_pAxisLabel = Named(new QLabel(Text("D3006.4267", "Startpunkt der %1 Achse:"), axes), "4267");
  // The index is the one IdOf uses: 0 start of the axis, 1 point in positive direction, 2 point in
  // the plane, 3 origin.
  const char* idEdits[4] = {"4190", "4154", "4182", "4184"};
  const char* spins[4] = {"4230", "4218", "4227", "4228"};
  for (int i = 0; i < 4; ++i) {
    m_pIds[i] = Named(new QLineEdit(this), idEdits[i]);
    // textEdited is emitted for typing only, not for setText, so writing the ids back does not
    // call this handler again. The ids are read into m_LokalSystem first because Validate judges
    // the members, not the fields.
    connect(m_pIds[i], &QLineEdit::textEdited, this, [this] {
      ExchangeIds(true);
      Validate();
      ExchangeIds(false);
    });
  }
  // The fields were created with the dialog as parent; adding them to the grid moves them into its
  // group box. spins may be captured by reference since the helper runs only within the
  // constructor, whereas the click handler copies its index.
  auto addIdRow = [this, &spins](QGridLayout* grid, int row, QWidget* label, int which) {
    grid->addWidget(label, row, 0);
    grid->addWidget(m_pIds[which], row, 1);
    auto* spin = new VxSpinArrows(QString::fromLatin1(spins[which]), this);
    grid->addWidget(spin, row, 2);
    connect(spin, &VxSpinArrows::stepped, this, [this, which](int step) { OnSpin(which, step); });
  };
  addIdRow(axesLayout, 1, m_pAxisLabel, 0);
  addIdRow(axesLayout, 2, new QLabel(Text("D3006.11", "Punkt in positiver Richtung:"), axes), 1);
  top->addWidget(axes);

  auto* planes = new QGroupBox(Text("D3006.12", "2. Ebenen festlegen"), this);
  auto* planesLayout = new QGridLayout(planes);
  const char* planeTexts[3][3] = {
      {"D3006.4210", "XY- Ebene", "4210"}, {"D3006.4211", "XZ- Ebene", "4211"}, {"D3006.4213", "YZ- Ebene", "4213"}};
  // Same order as the buttons; the modes are taken from VxLokalSystem and not computed from the
  // index as for the axes.
  const int planeModes[3] = {VxLokalSystem::PlaneXY, VxLokalSystem::PlaneXZ, VxLokalSystem::PlaneYZ};
  auto* planeRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    m_pPlane[i] = Named(new QRadioButton(Text(planeTexts[i][0], planeTexts[i][1]), planes), planeTexts[i][2]);
    m_pPlane[i]->setAutoExclusive(false);
    planeRow->addWidget(m_pPlane[i]);
    const int mode = planeModes[i];
    connect(m_pPlane[i], &QRadioButton::clicked, this, [this, mode] {
      // Only the plane changes, so the axis buttons are left alone; UpdatePlaneButtons renews the
      // captions as well.
      m_LokalSystem.m_nPlaneMode = mode;
      UpdatePlaneButtons();
    });
  }
  planesLayout->addLayout(planeRow, 0, 0, 1, 3);
  m_pPlaneLabel = Named(new QLabel(Text("D3006.4259", "Punkt in der %1 Ebene:"), planes), "4259");
  addIdRow(planesLayout, 1, m_pPlaneLabel, 2);
  top->addWidget(planes);

  auto* system = new QGroupBox(Text("D3006.13", "3. Koordinatensystem festlegen"), this);
  auto* systemLayout = new QGridLayout(system);
  addIdRow(systemLayout, 0, new QLabel(Text("D3006.14", "Ursprungspunkt des Koordinatensystems:"), system), 3);
  systemLayout->addWidget(new QLabel(Text("D3006.15", "Verschiebung im Ursprung"), system), 1, 0, 1, 3);
  const char* shiftIds[3] = {"4172", "4152", "4153"};
  const char* shiftLabels[3] = {"X:", "Y:", "Z:"};
  auto* shiftRow = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    shiftRow->addWidget(new QLabel(QString::fromLatin1(shiftLabels[i]), system));
    m_pShift[i] = Named(new QLineEdit(system), shiftIds[i]);
    shiftRow->addWidget(m_pShift[i]);
  }
  systemLayout->addLayout(shiftRow, 2, 0, 1, 3);
  top->addWidget(system);

  m_pMessage = Named(new CStaticEx(this), "4289");
  m_pMessage->setWordWrap(true);
  top->addWidget(m_pMessage);
  m_pOk = AddOkCancel(this, top, "D3006.1", "D3006.2");
}

CDlgGlobalDefineLokalSystem::~CDlgGlobalDefineLokalSystem() = default;

void CDlgGlobalDefineLokalSystem::Init() {
  WpsRestoreInfo();
  WpsSetPosition();
  m_pMessage->SetTextColor(RGB(255, 0, 0));
  m_pMessage->SetText(QString());
  // The map must be attached and sorted before UpdateData below, which colours the id fields with
  // its help.
  m_IdMap.Attach(m_pDriver->GetCooList());
  m_IdMap.ResortList();
  // The label texts still contain their %1 at this moment and are kept as patterns, since
  // UpdateLabels replaces the shown text. For that reason Init may run only once: a second call
  // would take a filled caption for the pattern.
  m_AxisPattern = m_pAxisLabel->text();
  m_PlanePattern = m_pPlaneLabel->text();
  UpdateData(false);
  UpdateAxisButtons();
  UpdatePlaneButtons();
  Validate();
}

// Returns the address inside m_LokalSystem, so that the exchange and the arrows change the
// definition directly. Every index other than 0, 1 and 2 yields the origin.
unsigned int* CDlgGlobalDefineLokalSystem::IdOf(int which) {
  switch (which) {
    case 0: return &m_LokalSystem.m_nFirstId;
    case 1: return &m_LokalSystem.m_nSecondId;
    case 2: return &m_LokalSystem.m_nThirdId;
    default: return &m_LokalSystem.m_nOriginId;
  }
}

void CDlgGlobalDefineLokalSystem::ExchangeIds(bool save) {
  // A fill requested while another is still running is dropped; reading the fields is never held
  // back.
  if (m_bFilling && !save) return;
  m_bFilling = !save;
  for (int i = 0; i < 4; ++i) DDX_Text(save, m_pIds[i], *IdOf(i), "%d", true);
  m_bFilling = false;
  if (!save) UpdateIdColours();
}

// Exchanges the ids as ExchangeIds does and the three shifts in addition. Only a shift can make it
// fail.
bool CDlgGlobalDefineLokalSystem::UpdateData(bool save) {
  if (m_bFilling && !save) return true;
  m_bFilling = !save;
  for (int i = 0; i < 4; ++i) DDX_Text(save, m_pIds[i], *IdOf(i), "%d", true);
  double* shift[3] = {&m_LokalSystem.m_dOriginX, &m_LokalSystem.m_dOriginY, &m_LokalSystem.m_dOriginZ};
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    if (!save)
      VxShowNumber(m_pShift[i], *shift[i], "%g");
    else if (!VxReadNumber(m_pShift[i], *shift[i])) {
      ok = false;
      // The remaining shifts keep their old values: with a bad Y, X is already taken over and Z is
      // not read.
      break;
    }
  }
  m_bFilling = false;
  if (!save) UpdateIdColours();
  return ok;
}

void CDlgGlobalDefineLokalSystem::UpdateIdColours() {
  VxColourPointIdFields(m_pIds, 4, m_IdMap, [this](int i) { return *IdOf(i); });
}

void CDlgGlobalDefineLokalSystem::UpdateLabels() {
  VxShowLokalSystemCaptions(m_pAxisLabel, m_AxisPattern, m_pPlaneLabel, m_PlanePattern, m_LokalSystem);
}

void CDlgGlobalDefineLokalSystem::UpdateAxisButtons() {
  // With a mode outside 1 to 3 no button is ticked.
  for (int i = 0; i < 3; ++i) m_pAxis[i]->setChecked(m_LokalSystem.m_nAxisMode == i + 1);
}

void CDlgGlobalDefineLokalSystem::UpdatePlaneButtons() {
  VxShowLokalSystemPlanes(m_pPlane, m_LokalSystem);
  UpdateLabels();
}

// Works on m_LokalSystem, so typed ids have to be fetched with ExchangeIds(true) first. Status 0
// allows OK; every other status blocks it and supplies the message.
void CDlgGlobalDefineLokalSystem::Validate() {
  const int status = VxGlobalSetupRules::LokalSystemStatus(m_LokalSystem, m_pDriver->GetCooList());
  m_pOk->setEnabled(status == 0);
  m_pMessage->SetText(VxGlobalSetupRules::LokalSystemStatusText(status));
  UpdateIdColours();
}

void CDlgGlobalDefineLokalSystem::OnSpin(int which, int step) {
  // All four fields are read before the step, so that the walk starts from what is shown and the
  // write-back does not discard an id just typed.
  ExchangeIds(true);
  *IdOf(which) = VxGlobalSetupRules::WalkPointId(m_pDriver->GetCooList(), *IdOf(which), step);
  ExchangeIds(false);
  Validate();
}

void CDlgGlobalDefineLokalSystem::SuggestFirstPoints() {
  VxPointList* points = m_pDriver->GetCooList();
  // Three points are required, which also guarantees that the two Next() calls below do not return
  // null. Points 101, 102 and 103 give start 101, positive direction 102, plane 103 and origin 101
  // again.
  if (points->Count() < 3) return;
  const VxPoint* first = points->First();
  m_LokalSystem.m_nFirstId = first->GetId();
  m_LokalSystem.m_nSecondId = first->Next()->GetId();
  m_LokalSystem.m_nThirdId = first->Next()->Next()->GetId();
  m_LokalSystem.m_nOriginId = first->GetId();
  UpdateData(false);
  Validate();
}

void CDlgGlobalDefineLokalSystem::mouseDoubleClickEvent(QMouseEvent*) { SuggestFirstPoints(); }

void CDlgGlobalDefineLokalSystem::done(int result) {
  // Ids, axis and plane are in m_LokalSystem as soon as they are changed, but the shifts arrive
  // only here. If one is not a number, the dialog stays open. Cancel skips the reading and does
  // not take back earlier edits, so the caller has to go by the result.
  if (result == QDialog::Accepted && !UpdateData(true)) return;
  WpsSaveInfo();
  QDialog::done(result);
}
