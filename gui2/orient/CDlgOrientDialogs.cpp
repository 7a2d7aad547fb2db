// The start values of a relative and of a single-photo orientation, the
// image rotation, the update of an oriented photo and the choice of the
// coordinate system.

#include "gui2/orient/CDlgOrientDialogs.h"
#include "compute/orient/VxEinbildOrStartwerte.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxRelorStartvalue.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/VxNumberField.h"
#include "gui2/orient/VxOrientDialogLogic.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The literals hold umlauts in UTF-8, so fromUtf8 is needed here, while the plain ASCII object
// names go through fromLatin1.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression without a cast from QWidget.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// The start values show as the class library shows a double.
constexpr const char* kValueFormat = "%.15g";

// Builds the button row with the object names "1" for OK and "2" for Cancel. The caller has to add
// the returned row to a layout of the dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog, const char* okKey, const char* cancelKey) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = Named(new QPushButton(Text(okKey, "OK"), dialog), "1");
  auto* cancel = Named(new QPushButton(Text(cancelKey, "Abbrechen"), dialog), "2");
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  // QDialog::accept is virtual, so the click reaches the dialog's own accept() where there is one,
  // and that can refuse to close.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

// One labelled field in a group's grid.
QLineEdit* AddField(QGridLayout* grid, int row, const QString& label, const char* id, QWidget* parent) {
  auto* text = new QLabel(label, parent);
  grid->addWidget(text, row, 0);
  auto* edit = Named(new QLineEdit(parent), id);
  // The buddy makes a label's ampersand work: with "&Kappa", Alt+K moves the focus to this field.
  text->setBuddy(edit);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Every field read whole; false (and nothing taken) at the first that is
// not a number.
bool ReadAll(QLineEdit* const* edits, double* values, int count, const bool* skip = nullptr) {
  // The buffer limits count to 9, the size of the largest dialog. Results gather here first: if
  // the fifth of six fields holds "abc", the four numbers already read are dropped with it and
  // values stays as it was.
  double read[9] = {};
  for (int i = 0; i < count; ++i) {
    // Preset with the old value, so that a skipped position gets its own value back in the final
    // copy.
    read[i] = values[i];
    if (skip != nullptr && skip[i]) continue;
    if (!VxReadNumber(edits[i], read[i])) return false;
  }
  for (int i = 0; i < count; ++i) values[i] = read[i];
  return true;
}

}  // namespace

// ---------------------------------------------------------------- relative

CDlgRelorStartvalue::CDlgRelorStartvalue(VxRelorStartvalue* startValue, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgRelorStartvalue"), m_pStartValue(startValue) {
  setWindowTitle(Text("D3077.0", "Manuelle Startwerte für die Relative Orientierung"));
  auto* top = new QVBoxLayout(this);
  auto* photos = new QHBoxLayout;
  auto* left = new QGroupBox(Text("D3077.10", "Linkes Bild"), this);
  auto* leftGrid = new QGridLayout(left);
  // One index ties a field to its value: 0 to 2 for the left photo, 3 to 5 for the right, 6 to 8
  // for bx, by, bz. The value list below, the skip list in accept() and the setters there rely on
  // the same order, so a new field has to be added in all of them.
  m_pEdits[0] = AddField(leftGrid, 0, Text("D3077.11", "Kappa"), "4163", left);
  m_pEdits[1] = AddField(leftGrid, 1, Text("D3077.12", "Omega"), "4170", left);
  m_pEdits[2] = AddField(leftGrid, 2, Text("D3077.13", "Phi"), "4175", left);
  // These two must match the entries set to true in the skip list of accept().
  m_pEdits[1]->setReadOnly(true);
  m_pEdits[2]->setReadOnly(true);
  auto* right = new QGroupBox(Text("D3077.14", "Rechtes Bild"), this);
  auto* rightGrid = new QGridLayout(right);
  // Only the right photo's labels carry shortcut letters. The same letters on both sides would
  // make Alt+K ambiguous.
  m_pEdits[3] = AddField(rightGrid, 0, Text("D3077.15", "&Kappa"), "4167", right);
  m_pEdits[4] = AddField(rightGrid, 1, Text("D3077.16", "&Omega"), "4171", right);
  m_pEdits[5] = AddField(rightGrid, 2, Text("D3077.17", "&Phi"), "4177", right);
  photos->addWidget(left);
  photos->addWidget(right);
  top->addLayout(photos);
  auto* model = new QGroupBox(Text("D3077.18", "Modellkoordinatensystem"), this);
  auto* modelGrid = new QGridLayout(model);
  m_pEdits[6] = AddField(modelGrid, 0, QStringLiteral("bx"), "4157", model);
  m_pEdits[7] = AddField(modelGrid, 1, QStringLiteral("by"), "4158", model);
  m_pEdits[8] = AddField(modelGrid, 2, QStringLiteral("bz"), "4159", model);
  top->addWidget(model);
  top->addLayout(OkCancelRow(this, "D3077.1", "D3077.2"));

  // Restores what done() saved when the dialog was last closed, once all controls exist.
  WpsRestoreInfo();
  WpsSetPosition();
  // Without a start value set the fields show the zeros of m_Values, and OK then only checks the
  // texts and closes.
  if (m_pStartValue != nullptr) {
    const VxRelorStartvalue& s = *m_pStartValue;
    const double values[9] = {s.GetKappa1(), s.GetOmega1(), s.GetPhi1(), s.GetKappa2(), s.GetOmega2(),
                              s.GetPhi2(),   s.GetBx(),     s.GetBy(),   s.GetBz()};
    for (int i = 0; i < 9; ++i) m_Values[i] = values[i];
  }
  // Fifteen significant digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001.
  for (int i = 0; i < 9; ++i) VxShowNumber(m_pEdits[i], m_Values[i], kValueFormat);
}

CDlgRelorStartvalue::~CDlgRelorStartvalue() = default;

void CDlgRelorStartvalue::accept() {
  // The left photo's omega and phi are shown only.
  const bool skip[9] = {false, true, true, false, false, false, false, false, false};
  if (!ReadAll(m_pEdits, m_Values, 9, skip)) return;
  if (m_pStartValue != nullptr) {
    // Seven of the nine values go back. Omega and phi of the left photo are not written, so the
    // start value set keeps its own.
    m_pStartValue->SetBx(m_Values[6]);
    m_pStartValue->SetBy(m_Values[7]);
    m_pStartValue->SetBz(m_Values[8]);
    m_pStartValue->SetKappa1(m_Values[0]);
    m_pStartValue->SetKappa2(m_Values[3]);
    m_pStartValue->SetOmega2(m_Values[4]);
    m_pStartValue->SetPhi2(m_Values[5]);
  }
  QDialog::accept();
}

// The accept() and reject() of QDialog both end here, so the window position is saved on OK,
// Cancel and Escape alike.
void CDlgRelorStartvalue::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- single photo

CDlgEinorStartvalue::CDlgEinorStartvalue(VxEinbildOrStartwerte* startValue, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgEinorStartvalue"), m_pStartValue(startValue) {
  setWindowTitle(Text("D3022.0", "Manuelle Startwerte für die Einbildorientierung"));
  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  auto* angles = new QGroupBox(Text("D3022.10", "Drehwinkel"), this);
  auto* anglesGrid = new QGridLayout(angles);
  // Fields 0 to 2 are the angles and 3 to 5 the position, the order in which m_Values is filled
  // and in which accept() writes back.
  m_pEdits[0] = AddField(anglesGrid, 0, Text("D3022.11", "&Kappa"), "4166", angles);
  m_pEdits[1] = AddField(anglesGrid, 1, Text("D3022.12", "&Omega"), "4168", angles);
  m_pEdits[2] = AddField(anglesGrid, 2, Text("D3022.13", "&Phi"), "4174", angles);
  auto* position = new QGroupBox(Text("D3022.14", "Position"), this);
  auto* positionGrid = new QGridLayout(position);
  m_pEdits[3] = AddField(positionGrid, 0, QStringLiteral("X"), "4278", position);
  m_pEdits[4] = AddField(positionGrid, 1, QStringLiteral("Y"), "4279", position);
  m_pEdits[5] = AddField(positionGrid, 2, QStringLiteral("Z"), "4280", position);
  groups->addWidget(angles);
  groups->addWidget(position);
  top->addLayout(groups);
  top->addLayout(OkCancelRow(this, "D3022.1", "D3022.2"));

  WpsRestoreInfo();
  WpsSetPosition();
  // With a null pointer the six fields start at zero.
  if (m_pStartValue != nullptr) {
    const VxPoint& p = m_pStartValue->GetPos();
    const double values[6] = {
        m_pStartValue->GetKappa(), m_pStartValue->GetOmega(), m_pStartValue->GetPhi(), p.X, p.Y, p.Z};
    for (int i = 0; i < 6; ++i) m_Values[i] = values[i];
  }
  for (int i = 0; i < 6; ++i) VxShowNumber(m_pEdits[i], m_Values[i], kValueFormat);
}

CDlgEinorStartvalue::~CDlgEinorStartvalue() = default;

void CDlgEinorStartvalue::accept() {
  // All six fields can be edited, so none is skipped. One text that is not a number leaves the
  // dialog open and the start values untouched.
  if (!ReadAll(m_pEdits, m_Values, 6)) return;
  if (m_pStartValue != nullptr) {
    // Works on a copy of the whole point and replaces only its coordinates, so whatever else the
    // point carries is handed back unchanged.
    VxPoint p = m_pStartValue->GetPos();
    p.X = m_Values[3];
    p.Y = m_Values[4];
    p.Z = m_Values[5];
    m_pStartValue->SetPos(p);
    m_pStartValue->SetKappa(m_Values[0]);
    m_pStartValue->SetOmega(m_Values[1]);
    m_pStartValue->SetPhi(m_Values[2]);
  }
  QDialog::accept();
}

void CDlgEinorStartvalue::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- rotation

CDlgOrientKappa::CDlgOrientKappa(QWidget* parent) : QDialog(parent), CWinPosSize(this, "CDlgOrientKappa") {
  setWindowTitle(Text("D3075.0", "Bilddrehung bestimmen"));
  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  const char* pictures[4] = {":/vexa/gui2/orient/kappa-0.svg", ":/vexa/gui2/orient/kappa-90.svg",
                             ":/vexa/gui2/orient/kappa-180.svg", ":/vexa/gui2/orient/kappa-270.svg"};
  // Side 0 is the left photo and side 1 the right, also as the first index of m_pButtons.
  for (int side = 0; side < 2; ++side) {
    auto* group = new QGroupBox(side == 0 ? Text("D3075.10", "Linkes Bild") : Text("D3075.11", "Rechtes Bild"), this);
    auto* layout = new QVBoxLayout(group);
    auto* label = Named(new QLabel(group), side == 0 ? "4257" : "4258");
    layout->addWidget(label);
    (side == 0 ? m_pLeft : m_pRight) = label;
    auto* grid = new QGridLayout;
    // One exclusive group per photo, so a choice on the left never clears the one on the right.
    auto* exclusive = new QButtonGroup(group);
    for (int rotation = 0; rotation < 4; ++rotation) {
      const QString id = QString::number(VxOrientDialogRules::KappaButtonId(side == 0, rotation));
      auto* button = new QRadioButton(group);
      button->setObjectName(id);
      button->setIcon(QIcon(QString::fromLatin1(pictures[rotation])));
      button->setIconSize(QSize(96, 72));
      // A rotation counts quarter turns: 3 stands for 270°.
      button->setToolTip(QStringLiteral("%1°").arg(rotation * 90));
      exclusive->addButton(button);
      // Two by two: 0° and 90° in the upper row, 180° and 270° in the lower. Rotation 2, for
      // example, lands in row 1, column 0.
      grid->addWidget(button, rotation / 2, rotation % 2);
      m_pButtons[side][rotation] = button;
      // The clicked signal comes from a click and not from setChecked, so the Tick() in the
      // handler does not call the handler again. The public rotation member changes at the click
      // and not at OK, so the caller has to look at the dialog's result before using it.
      connect(button, &QRadioButton::clicked, this, [this, side, rotation] {
        (side == 0 ? m_RotationLeft : m_RotationRight) = rotation;
        Tick();
      });
    }
    layout->addLayout(grid);
    groups->addWidget(group);
  }
  top->addLayout(groups);
  top->addLayout(OkCancelRow(this, "D3075.1", "D3075.2"));
}

CDlgOrientKappa::~CDlgOrientKappa() = default;

// Kept out of the constructor because the photo texts and rotations are public members that the
// caller fills in between.
void CDlgOrientKappa::Init() {
  WpsRestoreInfo();
  WpsSetPosition();
  m_pLeft->setText(m_PhotoLeft);
  m_pRight->setText(m_PhotoRight);
  Tick();
}

// Makes the buttons follow the two rotation members. A value outside 0 to 3 matches no button, so
// on a fresh dialog none is ticked.
void CDlgOrientKappa::Tick() {
  for (int rotation = 0; rotation < 4; ++rotation) {
    // In an exclusive group Qt ignores setChecked(false) on the ticked button. Going from 0 to 2,
    // button 0 therefore stays on until button 2 is checked, and the group then clears it.
    m_pButtons[0][rotation]->setChecked(rotation == m_RotationLeft);
    m_pButtons[1][rotation]->setChecked(rotation == m_RotationRight);
  }
}

void CDlgOrientKappa::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- photo update

CDlgUpdatePhotoAor::CDlgUpdatePhotoAor(VxPhotoUpdateInfo* info, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgUpdatePhotoAor"), m_pInfo(info) {
  setWindowTitle(Text("D3076.0", "Photostandort verändert"));
  auto* top = new QVBoxLayout(this);
  const VxOrientDialogRules::PhotoUpdateTexts texts =
      info != nullptr ? VxOrientDialogRules::MakePhotoUpdateTexts(*info) : VxOrientDialogRules::PhotoUpdateTexts();
  auto* photoRow = new QHBoxLayout;
  photoRow->addWidget(new QLabel(Text("D3076.10", "Photo"), this));
  photoRow->addWidget(Named(new QLabel(texts.photo, this), "4299"), 1);
  top->addLayout(photoRow);
  auto* grid = new QGridLayout;
  for (int c = 0; c < 3; ++c) {
    // Counts up from the letter X, which gives the heads X, Y and Z. Row 0 and column 0 of the
    // grid are kept for heads and row labels, hence the + 1 in the positions.
    auto* head = new QLabel(QString(QChar(u'X' + c)), this);
    head->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(head, 0, c + 1);
  }
  // The values pointers lead into texts, a local that lives until the constructor ends. The labels
  // take their own copies, so nothing points there afterwards.
  struct Row {
    const char* key;
    const char* label;
    const char* ids[3];
    const QString* values;
  } rows[3] = {{"D3076.11", "Bestehender Ort:", {"4300", "4301", "4203"}, texts.existing},
               {"D3076.12", "Neuer Ort:", {"4302", "4303", "4201"}, texts.fresh},
               {"D3076.13", "Differenz:", {"4304", "4305", "4151"}, texts.difference}};
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(new QLabel(Text(rows[r].key, rows[r].label), this), r + 1, 0);
    for (int c = 0; c < 3; ++c) {
      auto* value = Named(new QLabel(rows[r].values[c], this), rows[r].ids[c]);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Lets the user mark a coordinate with the mouse and copy it.
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(value, r + 1, c + 1);
    }
  }
  top->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  struct Button {
    const char* key;
    const char* text;
    const char* id;
    int decision;
  } list[3] = {{"D3076.4202", "Bestehenden Standort übernehmen", "4202", VxUpdateKeepOld},
               {"D3076.4198", "Mittelwert der Standorte übernehmen", "4198", VxUpdateMean},
               {"D3076.4199", "Neuen\nStandort übernehmen", "4199", VxUpdateTakeNew}};
  for (const Button& b : list) {
    auto* button = Named(new QPushButton(Text(b.key, b.text), this), b.id);
    // With no default button, Enter decides nothing; one of the three choices has to be pressed on
    // purpose.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    // The lambda outlives the list, so it captures the number itself and not the loop's reference.
    const int decision = b.decision;
    connect(button, &QPushButton::clicked, this, [this, decision] { Decide(decision); });
  }
  top->addLayout(buttons);
  WpsRestoreInfo();
  WpsSetPosition();
}

CDlgUpdatePhotoAor::~CDlgUpdatePhotoAor() = default;

void CDlgUpdatePhotoAor::Decide(int decision) {
  // The answer leaves through the mode pointer inside the record. Closing with Escape does not
  // come through here, so the mode then keeps what the caller had put there.
  if (m_pInfo != nullptr && m_pInfo->m_pMode != nullptr) *m_pInfo->m_pMode = static_cast<eVxUpdate>(decision);
  // The result is 0 for each of the three choices, the same as for Escape, so the caller must read
  // the mode and not the dialog's result.
  done(0);
}

void CDlgUpdatePhotoAor::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------- coordinate system

CDlgSelectCoordSystem::CDlgSelectCoordSystem(VxMeasure* measure, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgSelectCoordSystem"), m_pMeasure(measure) {
  setWindowTitle(Text("D3078.0", "Koordinatensystem festlegen"));
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* load = Named(new QPushButton(Text("D3078.4121", "&Koordinatendatei laden"), this), "4121");
  auto* local = Named(new QPushButton(Text("D3078.4123", "&Lokales Koordinatensystem"), this), "4123");
  load->setAutoDefault(false);
  // Enter takes the local system; loading a file needs its own button.
  local->setDefault(true);
  row->addWidget(load);
  row->addWidget(local);
  top->addLayout(row);
  connect(load, &QPushButton::clicked, this, &CDlgSelectCoordSystem::OnLoadFile);
  // The choice of a local system stores nothing: the dialog just closes and the project's point
  // list stays as it is.
  connect(local, &QPushButton::clicked, this, &QDialog::accept);
  WpsRestoreInfo();
  WpsSetPosition();
}

CDlgSelectCoordSystem::~CDlgSelectCoordSystem() = default;

// Loads a coordinate file through the document helper and closes the dialog only if the project
// then has points.
void CDlgSelectCoordSystem::OnLoadFile() {
  VxVirtualProject* handle = m_pMeasure;
  CVxProjectDocHelper helper(handle);
  helper.LoadVexaFile(VexaFileCoo);
  VxProject* project = m_pMeasure != nullptr ? m_pMeasure->GetProject() : nullptr;
  // Success is judged by the point list and not by an answer of the load call. If the list is
  // still empty, the dialog stays open, and the user can try again or take the local system.
  if (project != nullptr && !project->GetCooList()->IsEmpty()) accept();
}

void CDlgSelectCoordSystem::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}
