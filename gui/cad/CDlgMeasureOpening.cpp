/*
 * Provides a modeless dialog for measuring a door or a window and passes the user's choices to a
 * controller. The number fields are bound by pointer to doubles, and UpdateData copies between
 * them in either direction while the handlers keep top, bottom and height consistent. Dimension
 * boxes and side buttons send commands to the controller, then EnableControls reads its modes
 * back, so the controls follow the controller and not the click. Closing only sends CmdEnd;
 * Destroy clears the singleton of that kind and deletes the dialog.
 */
#include "gui/cad/CDlgMeasureOpening.h"

#include "gui/cad/CDlgFormatStempelText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/measure/AcUiMeasureOpeningBase.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

QString Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return QString::fromLatin1(text);
}

// A typed number: a decimal point or comma, the leading number counts.
double ReadNumber(const QString& text) {
  // strtod stops at the first character it can't use, so "1,25 m" gives 1.25; an empty text gives
  // 0.
  const QByteArray bytes = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
  return std::strtod(bytes.constData(), nullptr);
}

// The shape parameters of a window: an arched window with its width A,
// the height B of its straight part and the rise C of its arch.
QPixmap ShapePicture() {
  QPixmap picture(120, 110);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  const QRectF body(25, 40, 60, 60);
  p.drawLine(body.bottomLeft(), body.bottomRight());
  p.drawLine(body.bottomLeft(), body.topLeft());
  p.drawLine(body.bottomRight(), body.topRight());
  // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. Its
  // rectangle is centred on y = 40, where the arc ends meet the side lines, and its top lies at y
  // = 20, the span marked C.
  p.drawArc(QRectF(25, 20, 60, 40), 0, 180 * 16);
  p.setPen(QPen(Qt::darkBlue, 1));
  p.drawLine(QPointF(25, 105), QPointF(85, 105));
  p.drawText(QPointF(52, 104), QStringLiteral("A"));
  p.drawLine(QPointF(95, 40), QPointF(95, 100));
  p.drawText(QPointF(99, 74), QStringLiteral("B"));
  p.drawLine(QPointF(95, 20), QPointF(95, 40));
  p.drawText(QPointF(99, 34), QStringLiteral("C"));
  return picture;
}

}  // namespace

// The dialog has no parent that would delete it; Destroy does that. A door gets hinge boxes and a
// window the shape fields, so code used by both kinds tests those pointers for null.
CDlgMeasureOpening::CDlgMeasureOpening(Kind kind) : QDialog(nullptr), m_eKind(kind) {
  const bool door = kind == Kind::Door;
  setObjectName(door ? QStringLiteral("1326") : QStringLiteral("1328"));
  setWindowTitle(door ? QStringLiteral("Türen messen und hinzufügen")
                      : QStringLiteral("Fenster messen und hinzufügen"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);

  auto* widthGroup = new QGroupBox(door ? QStringLiteral("Türbreite") : QStringLiteral("Fensterbreite"), this);
  auto* widthRow = new QHBoxLayout(widthGroup);
  m_pEditWidth = NumberEdit(1701);
  m_pCheckWidth = Check(1510, door ? QStringLiteral("&Türbreite messen") : QStringLiteral("&Messen"));
  widthRow->addWidget(m_pEditWidth);
  widthRow->addWidget(m_pCheckWidth);
  layout->addWidget(widthGroup);

  auto* heightGroup = new QGroupBox(door ? QStringLiteral("Türhöhen") : QStringLiteral("Fensterhöhen"), this);
  auto* heights = new QGridLayout(heightGroup);
  m_pEditTop = NumberEdit(1505);
  m_pCheckTop = Check(1501, QStringLiteral("&Sturzhöhe messen"));
  m_pEditHeight = NumberEdit(1506);
  m_pEditBottom = NumberEdit(1507);
  m_pCheckBottom =
      Check(1500, door ? QStringLiteral("&Schwellenhöhe messen") : QStringLiteral("Brüstungs&höhe messen"));
  heights->addWidget(m_pEditTop, 0, 0);
  heights->addWidget(m_pCheckTop, 0, 1);
  heights->addWidget(m_pEditHeight, 1, 0);
  heights->addWidget(new QLabel(door ? QStringLiteral("Türhöhe") : QStringLiteral("Fensterhöhe"), heightGroup), 1, 1);
  heights->addWidget(m_pEditBottom, 2, 0);
  heights->addWidget(m_pCheckBottom, 2, 1);
  layout->addWidget(heightGroup);

  if (!door) {
    auto* shapeGroup = new QGroupBox(QStringLiteral("Fensterform"), this);
    auto* shape = new QGridLayout(shapeGroup);
    m_pEditA = NumberEdit(1716);
    m_pEditB = NumberEdit(1520);
    m_pEditC = NumberEdit(1522);
    const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QLineEdit* edits[] = {m_pEditA, m_pEditB, m_pEditC};
    // Label and field share row 0 in pairs: B, with i = 1, takes columns 2 and 3. The picture then
    // spans all six columns of row 1.
    for (int i = 0; i < 3; ++i) {
      shape->addWidget(new QLabel(names[i], shapeGroup), 0, 2 * i);
      shape->addWidget(edits[i], 0, 2 * i + 1);
    }
    auto* picture = new QLabel(shapeGroup);
    picture->setObjectName(QStringLiteral("983"));
    picture->setPixmap(ShapePicture());
    picture->setAlignment(Qt::AlignCenter);
    shape->addWidget(picture, 1, 0, 1, 6);
    layout->addWidget(shapeGroup);
  } else {
    auto* hinge = new QHBoxLayout;
    m_pHingeLeft = Check(1524, QStringLiteral("Türe links"));
    m_pHingeRight = Check(1720, QStringLiteral("Türe rechts"));
    hinge->addWidget(m_pHingeLeft);
    hinge->addWidget(m_pHingeRight);
    layout->addLayout(hinge);
    connect(m_pHingeLeft, &QCheckBox::clicked, this, [this](bool on) { OnHinge(true, on); });
    connect(m_pHingeRight, &QCheckBox::clicked, this, [this](bool on) { OnHinge(false, on); });
  }

  auto* sides = new QHBoxLayout;
  m_pLeft = SideButton(1502, QStringLiteral("&Links"));
  m_pMiddle = SideButton(1504, door ? QStringLiteral("&Mitte") : QStringLiteral("Mitte"));
  m_pRight = SideButton(1503, QStringLiteral("&Rechts"));
  sides->addWidget(m_pLeft);
  sides->addWidget(m_pMiddle);
  sides->addWidget(m_pRight);
  layout->addLayout(sides);

  auto* labelRow = new QHBoxLayout;
  m_pLabel = Check(1518, QStringLiteral("&Beschriftung"));
  m_pFormat = new QPushButton(QStringLiteral("..."), this);
  m_pFormat->setObjectName(QStringLiteral("1715"));
  // Push buttons in a QDialog are auto-default, so with the focus this one would take Enter from
  // the close button.
  m_pFormat->setAutoDefault(false);
  m_pFormat->setMaximumWidth(40);
  labelRow->addWidget(m_pLabel);
  labelRow->addStretch(1);
  labelRow->addWidget(m_pFormat);
  layout->addLayout(labelRow);
  // The label editor takes the place of its stand-in.
  auto* standIn = new QWidget(this);
  standIn->setObjectName(QStringLiteral("1943"));
  standIn->setMinimumHeight(48);
  layout->addWidget(standIn);
  m_pLabelEditor = new CVxPointTextRichEditCtrl(this);
  m_pLabelEditor->CreateCtrl(this, 1943, eVxCadModeArchStamp);

  m_pLayers = new QComboBox(this);
  m_pLayers->setObjectName(QStringLiteral("2076"));
  layout->addWidget(m_pLayers);
  auto* close = new QPushButton(QStringLiteral("Schliessen"), this);
  close->setObjectName(QStringLiteral("1"));
  close->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  connect(close, &QPushButton::clicked, this, &CDlgMeasureOpening::accept);
  // clicked reports user actions only, so the setChecked calls in EnableControls and OnHinge don't
  // come back as commands.
  connect(m_pCheckWidth, &QCheckBox::clicked, this, [this](bool on) { OnDimensionCheck(1510, on); });
  connect(m_pCheckBottom, &QCheckBox::clicked, this, [this](bool on) { OnDimensionCheck(1500, on); });
  connect(m_pCheckTop, &QCheckBox::clicked, this, [this](bool on) { OnDimensionCheck(1501, on); });
  connect(m_pLeft, &QPushButton::clicked, this, [this](bool on) { OnSideButton(1502, on); });
  connect(m_pMiddle, &QPushButton::clicked, this, [this](bool on) { OnSideButton(1504, on); });
  connect(m_pRight, &QPushButton::clicked, this, [this](bool on) { OnSideButton(1503, on); });
  connect(m_pLabel, &QCheckBox::clicked, this, &CDlgMeasureOpening::OnLabelCheck);
  connect(m_pFormat, &QPushButton::clicked, this,
          [this] { CDlgFormatStempelTextSingleton::Create(this, m_pLabelEditor, eVxCadModeArchStamp); });
  // editingFinished comes on Enter or loss of focus, so the heights are recalculated and rewritten
  // after the typing, not during it. Top and bottom share one handler because both change the
  // height.
  connect(m_pEditTop, &QLineEdit::editingFinished, this, &CDlgMeasureOpening::OnChangeEditTop);
  connect(m_pEditBottom, &QLineEdit::editingFinished, this, &CDlgMeasureOpening::OnChangeEditTop);
  connect(m_pEditHeight, &QLineEdit::editingFinished, this, &CDlgMeasureOpening::OnChangeEditHeight);
  // No other field depends on these, so each keystroke is stored directly. textEdited isn't sent
  // for setText, so UpdateData(0) doesn't trigger it.
  for (QLineEdit* edit : {m_pEditWidth, m_pEditA, m_pEditB, m_pEditC})
    if (edit) connect(edit, &QLineEdit::textEdited, this, [this] { UpdateData(1); });

  UpdateData(0);
  m_pWinPos = new CWinPosSize(this, door ? "CDlgMeasureDoor" : "CDlgMeasureWindow");
  m_pWinPos->WpsRestoreInfo();
  m_pWinPos->WpsSetPosSize();
}

CDlgMeasureOpening::~CDlgMeasureOpening() { delete m_pWinPos; }

QLineEdit* CDlgMeasureOpening::NumberEdit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

QCheckBox* CDlgMeasureOpening::Check(int id, const QString& text) {
  auto* check = new QCheckBox(text, this);
  check->setObjectName(QString::number(id));
  return check;
}

QPushButton* CDlgMeasureOpening::SideButton(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::number(id));
  button->setCheckable(true);
  button->setAutoDefault(false);
  return button;
}

// Binds the field to the caller's variable, which must stay valid while it is bound; null selects
// m_dZero, so UpdateData can dereference without a test. The text changes only with the next
// UpdateData(0). The setters below work alike.
void CDlgMeasureOpening::EditWidth(double* value) { m_pWidth = value ? value : &m_dZero; }
void CDlgMeasureOpening::EditTop(double* value) { m_pTop = value ? value : &m_dZero; }
void CDlgMeasureOpening::EditBottom(double* value) { m_pBottom = value ? value : &m_dZero; }
void CDlgMeasureOpening::EditA(double* value) { m_pA = value ? value : &m_dZero; }
void CDlgMeasureOpening::EditB(double* value) { m_pB = value ? value : &m_dZero; }
void CDlgMeasureOpening::EditC(double* value) { m_pC = value ? value : &m_dZero; }

// A non-zero save reads the texts into the bound values, zero writes the values into the fields.
// The height goes to the dialog's own m_dHeight, as it is derived from top and bottom.
bool CDlgMeasureOpening::UpdateData(int save) {
  struct Field {
    QLineEdit* edit;
    double* value;
  } fields[] = {{m_pEditWidth, m_pWidth},
                {m_pEditTop, m_pTop},
                {m_pEditBottom, m_pBottom},
                {m_pEditHeight, &m_dHeight},
                {m_pEditA, m_pA},
                {m_pEditB, m_pB},
                {m_pEditC, m_pC}};
  for (const Field& f : fields) {
    if (!f.edit) continue;
    // After typing "2,5" a save stores 2.5 and leaves the text; the next load replaces it by
    // "2.500". A text already in that form isn't set again, which keeps its caret.
    if (save)
      *f.value = ReadNumber(f.edit->text());
    else if (f.edit->text() != Number(*f.value))
      f.edit->setText(Number(*f.value));
  }
  return true;
}

void CDlgMeasureOpening::OnChangeEditTop() {
  UpdateData(1);
  // A top of 2.100 and a bottom of 0.900 give a height of 1.200.
  m_dHeight = *m_pTop - *m_pBottom;
  UpdateData(0);
}

void CDlgMeasureOpening::OnChangeEditHeight() {
  // The bottom stays and the top moves: with a bottom of 0.900, a height changed to 1.300 puts the
  // top at 2.200. This save has to come first, or the old height would be used.
  UpdateData(1);
  *m_pTop = *m_pBottom + m_dHeight;
  UpdateData(0);
}

// Unticking a box returns to measuring the object; ticking one starts the measurement for its id,
// with 1501 as the remaining case. EnableControls then matches the controls to the mode the
// controller reports.
void CDlgMeasureOpening::OnDimensionCheck(int id, bool checked) {
  if (!m_pController) return;
  if (!checked)
    m_pController->CmdMeasureObject();
  else if (id == 1510)
    m_pController->CmdMeasureWidth();
  else if (id == 1500)
    m_pController->CmdMeasureBottom();
  else
    m_pController->CmdMeasureTop();
  EnableControls();
}

void CDlgMeasureOpening::OnSideButton(int id, bool checked) {
  if (!m_pController) return;
  if (id == 1502)
    m_pController->SetMeasureObjectModeLeft(checked);
  else if (id == 1504)
    m_pController->SetMeasureObjectModeMiddle(checked);
  else
    m_pController->SetMeasureObjectModeRight(checked);
  // Qt has already flipped the clicked button; this sets all three to the mode the controller
  // settled on.
  EnableControls();
}

void CDlgMeasureOpening::OnHinge(bool left, bool checked) {
  // Ticking the right box, for example, clears the left one and passes false to SetDrawModeLeft.
  if (!m_pController || !checked) return;
  (left ? m_pHingeRight : m_pHingeLeft)->setChecked(false);
  m_pController->SetDrawModeLeft(left);
}

void CDlgMeasureOpening::OnLabelCheck(bool checked) {
  if (!m_pController) return;
  if (VxCadPointTextTokenSequenz* sequenz = m_pController->GetStempelSequenz()) sequenz->SetActiv(checked ? 1 : 0);
}

void CDlgMeasureOpening::EnableControls() {
  if (!m_pController) return;
  QLineEdit* numbers[] = {m_pEditWidth, m_pEditTop, m_pEditHeight, m_pEditBottom};
  QPushButton* sides[] = {m_pLeft, m_pMiddle, m_pRight};
  QCheckBox* dimensions[] = {m_pCheckWidth, m_pCheckBottom, m_pCheckTop};
  const int mode = m_pController->GetMeasureMode();
  // Mode 0 frees the fields, sides and dimension boxes. Modes 1 to 3 leave just the box of the
  // running measurement usable, so that it can be unticked: mode 2 matches i = 1, the bottom box.
  // Other values leave these states alone.
  if (mode >= 0 && mode <= 3) {
    for (QLineEdit* e : numbers) e->setEnabled(mode == 0);
    for (QPushButton* b : sides) b->setEnabled(mode == 0);
    for (int i = 0; i < 3; ++i) {
      dimensions[i]->setEnabled(mode == 0 || mode == i + 1);
      if (mode == 0) dimensions[i]->setChecked(false);
    }
  }
  // Modes 0, 1 and 2 stand for left, middle and right; 3 is left and right together.
  switch (m_pController->GetMeasureObjectMode()) {
    case 0:
      m_pLeft->setChecked(true);
      m_pMiddle->setChecked(false);
      m_pRight->setChecked(false);
      break;
    case 1:
      m_pLeft->setChecked(false);
      m_pMiddle->setChecked(true);
      m_pRight->setChecked(false);
      break;
    case 2:
      m_pLeft->setChecked(false);
      m_pMiddle->setChecked(false);
      m_pRight->setChecked(true);
      break;
    case 3:
      m_pLeft->setChecked(true);
      m_pMiddle->setChecked(false);
      m_pRight->setChecked(true);
      // Has to follow the loop above, which would enable the field again in mode 0.
      m_pEditWidth->setEnabled(false);
      break;
    default: break;
  }
  if (m_pHingeLeft) {
    m_pHingeLeft->setChecked(m_pController->DrawModeLeft());
    m_pHingeRight->setChecked(!m_pController->DrawModeLeft());
  }
  if (VxCadPointTextTokenSequenz* sequenz = m_pController->GetStempelSequenz())
    m_pLabel->setChecked(sequenz->GetActiv() != 0);
}

int CDlgMeasureOpening::SetStempelSequenz(VxCadPointTextTokenSequenz* sequenz) {
  return m_pLabelEditor->SetSequenz(sequenz);
}

int CDlgMeasureOpening::GetStempelSequenz(VxCadPointTextTokenSequenz* sequenz, bool recolour) {
  return m_pLabelEditor->GetSequenz(sequenz, recolour);
}

// QDialog::accept isn't called, so the window isn't hidden here; ending is left to the controller.
// reject, which QDialog calls for Escape and the close box, does the same.
void CDlgMeasureOpening::accept() {
  if (m_pController) m_pController->CmdEnd();
}

void CDlgMeasureOpening::reject() {
  if (m_pController) m_pController->CmdEnd();
}

// The command list goes first, because it may be a child of this dialog and type into its label
// editor. The position is saved while the window still exists, and the singleton pointer is
// cleared before the delete. The caller must not touch the dialog afterwards.
void CDlgMeasureOpening::Destroy() {
  if (CDlgFormatStempelTextSingleton::Dlg()) CDlgFormatStempelTextSingleton::DestroyWindow();
  m_pWinPos->WpsSaveInfo();
  if (m_eKind == Kind::Door)
    CDlgMeasureDoorSingleton::DlgDestroyed();
  else
    CDlgMeasureWindowSingleton::DlgDestroyed();
  delete this;
}

// ---------------------------------------------------------------------------

namespace {

template <CDlgMeasureOpening::Kind K>
QPointer<CDlgMeasureOpening>& Instance() {
  // One static per kind, so a door and a window dialog can exist side by side; QPointer turns null
  // if the dialog is deleted elsewhere.
  static QPointer<CDlgMeasureOpening> dialog;
  return dialog;
}

}  // namespace

template <CDlgMeasureOpening::Kind K>
CDlgMeasureOpening* CDlgMeasureOpeningSingleton<K>::Dlg() {
  QPointer<CDlgMeasureOpening>& dialog = Instance<K>();
  // Creates and shows the dialog on demand, so a mere check for an open one has to use IsDlg.
  if (!dialog) {
    dialog = new CDlgMeasureOpening(K);
    dialog->show();
  }
  return dialog;
}

template <CDlgMeasureOpening::Kind K>
bool CDlgMeasureOpeningSingleton<K>::IsDlg() {
  return !Instance<K>().isNull();
}

template <CDlgMeasureOpening::Kind K>
void CDlgMeasureOpeningSingleton<K>::DlgDestroyed() {
  Instance<K>() = nullptr;
}

// The member bodies are in this file, so other files can link only to the kinds instantiated here;
// a further Kind needs its own line.
template class CDlgMeasureOpeningSingleton<CDlgMeasureOpening::Kind::Door>;
template class CDlgMeasureOpeningSingleton<CDlgMeasureOpening::Kind::Window>;
