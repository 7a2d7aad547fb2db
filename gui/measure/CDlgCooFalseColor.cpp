/*
 * Lets the user pick a quantity and two ramp colours and has the painter recolour its points at
 * once. The control handlers end in Apply, which reads the controls back into the members, stores
 * the colours for the process and starts the calculation that fits the quantity. Because the
 * controls are the source, a handler that changes a value must show it before it calls Apply.
 * ShowCooFalseColorDialog sets the painter before OnInitDialog, which takes the planes and the
 * first reference point from it. The painter must outlive the dialog or be detached first.
 */
#include "gui/measure/CDlgCooFalseColor.h"

#include "gui/measure/CDlgPointDistance.h"
#include "gui/measure/CVxDeltaSpin.h"
#include "gui/measure/VxPlaneChoice.h"
#include "mfcutil/colour/CColourPicker.h"
#include "mfcutil/colour/CColourPopup.h"
#include "mfcutil/window/CWinPosSize.h"
#include "opengl/GlCoordPainter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The pointer turns null by itself when the dialog is deleted, so the next request creates a new
// one.
QPointer<CDlgCooFalseColor>& OpenDialog() {
  static QPointer<CDlgCooFalseColor> dialog;
  return dialog;
}

COLORREF g_StartColour = RGB(0, 255, 0);
COLORREF g_EndColour = RGB(255, 0, 0);

}  // namespace

COLORREF CDlgCooFalseColor::StartColour() { return g_StartColour; }
COLORREF CDlgCooFalseColor::EndColour() { return g_EndColour; }
// An open dialog keeps the colours of its pickers, and its next Apply writes them over the values
// set here. New values therefore have to be set before the dialog is opened.
void CDlgCooFalseColor::SetRampColours(COLORREF start, COLORREF end) {
  g_StartColour = start;
  g_EndColour = end;
}

CDlgCooFalseColor::CDlgCooFalseColor(QWidget* parent) : QDialog(parent) {
  // Closing deletes the dialog, so callers must not keep a plain pointer to it beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("CDlgCooFalseColor"));
  setWindowTitle(QStringLiteral("Punktwolke Falschfarben"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* quantities = new QButtonGroup(this);
  const char* texts[5] = {"Punktfehler", "Anzahl Bildmessungen", "Abstand zu Punkt:", "Abstand zu Ebene",
                          "Abstand zur Koordinatenebene:"};
  for (int i = 0; i < 5; ++i) {
    m_pQuantity[i] = new QRadioButton(QString::fromUtf8(texts[i]), this);
    // The index is the button's id, its Quantity value and its grid row at once. The reference
    // point, the plane and the axis buttons are placed beside rows 2, 3 and 4, so a new order of
    // the texts has to change all of these.
    quantities->addButton(m_pQuantity[i], i);
    grid->addWidget(m_pQuantity[i], i, 0);
    // The clicked signal comes from the user and not from setChecked, so ShowData and the handlers
    // can set buttons without calling themselves again.
    connect(m_pQuantity[i], &QRadioButton::clicked, this, [this, i] { OnQuantity(i); });
  }
  auto* reference = new QHBoxLayout;
  m_pReference = new QLineEdit(this);
  m_pReference->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 12);
  m_pSpin = new CVxDeltaSpin(this);
  reference->addWidget(m_pReference);
  reference->addWidget(m_pSpin);
  reference->addStretch(1);
  grid->addLayout(reference, 2, 1);
  m_pPlane = VxMakePlaneChoice(this);
  m_pPlane->Widget()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999 - Ebene Nordfassade")));
  grid->addWidget(m_pPlane->Widget(), 3, 1);
  auto* axes = new QHBoxLayout;
  // A group of its own keeps the axis buttons apart from the quantities. Radio buttons with the
  // same parent and no group would switch each other off.
  auto* axisGroup = new QButtonGroup(this);
  const char* axisTexts[3] = {"XY", "XZ", "YZ"};
  for (int i = 0; i < 3; ++i) {
    m_pAxis[i] = new QRadioButton(QString::fromLatin1(axisTexts[i]), this);
    axisGroup->addButton(m_pAxis[i], i);
    axes->addWidget(m_pAxis[i]);
    connect(m_pAxis[i], &QRadioButton::clicked, this, [this, i] { OnAxisPlane(i); });
  }
  axes->addStretch(1);
  grid->addLayout(axes, 4, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* colours = new QGridLayout;
  colours->addWidget(new QLabel(QStringLiteral("Farbe von"), this), 0, 0);
  colours->addWidget(new QLabel(QStringLiteral("Farbe bis"), this), 0, 1);
  m_pFrom = new CColourPicker(this);
  m_pFrom->SetDlgCtrlID(2219);
  m_pTo = new CColourPicker(this);
  m_pTo->SetDlgCtrlID(2134);
  colours->addWidget(m_pFrom, 1, 0);
  colours->addWidget(m_pTo, 1, 1);
  layout->addLayout(colours);
  for (CColourPicker* picker : {m_pFrom, m_pTo}) {
    picker->SetDefaultText(QStringLiteral("Standardfarbe"));
    picker->SetCustomText(QStringLiteral("Eigene Farbe..."));
    connect(picker, &CColourPicker::COLOURPICK_SELCHANGE, this, [this](COLORREF, int) { Apply(); });
  }

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pSpin, &CVxDeltaSpin::deltaPos, this, [this](int delta) { OnReferenceSpin(delta); });
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgCooFalseColor");
}

CDlgCooFalseColor::~CDlgCooFalseColor() = default;

void CDlgCooFalseColor::OnInitDialog() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_bInitialized = true;
  m_pFrom->SetDefaultColour(RGB(0, 255, 0));
  // The stored colours must be in the pickers before Apply runs, because Apply copies the pickers'
  // colours back into the stored ones.
  m_pFrom->SetColour(g_StartColour);
  m_pTo->SetDefaultColour(RGB(255, 0, 0));
  m_pTo->SetColour(g_EndColour);
  m_pPlane->SetPlanes(m_pPainter ? m_pPainter->GetSipList() : nullptr);
  m_nQuantity = PointError;
  m_nAxisPlane = PlaneXY;
  // Starts with the first point of the list. Without a painter, a list or a point the number keeps
  // its earlier value, which is 1 in a new dialog.
  if (m_pPainter && m_pPainter->GetCooList() && m_pPainter->GetCooList()->First())
    m_nReference = m_pPainter->GetCooList()->First()->GetId();
  // Has to come before Apply, which reads the quantity, the axis plane and the number back from
  // the controls.
  ShowData();
  if (m_pPainter) m_pPainter->SetCooFalseColor();
  Apply();
}

// With the painter null, Apply stops after storing the colours and done leaves the display alone.
// The plane choice is emptied too, since its planes came from the painter.
void CDlgCooFalseColor::DetachPainter() {
  m_pPainter = nullptr;
  m_pPlane->SetPlanes(nullptr);
}

void CDlgCooFalseColor::ReadData() {
  bool ok = false;
  const unsigned int number = m_pReference->text().trimmed().toUInt(&ok);
  // Text that is not an unsigned number, such as "12a" or an empty field, keeps the previous
  // reference number.
  if (ok) m_nReference = number;
  for (int i = 0; i < 5; ++i)
    if (m_pQuantity[i]->isChecked()) m_nQuantity = i;
  for (int i = 0; i < 3; ++i)
    if (m_pAxis[i]->isChecked()) m_nAxisPlane = i;
}

void CDlgCooFalseColor::ShowData() {
  m_pReference->setText(QString::number(m_nReference));
  m_pQuantity[m_nQuantity]->setChecked(true);
  m_pAxis[m_nAxisPlane]->setChecked(true);
}

void CDlgCooFalseColor::Apply() {
  ReadData();
  g_StartColour = m_pFrom->GetColour();
  g_EndColour = m_pTo->GetColour();
  // Without a painter the chosen colours are still stored for the next dialog.
  if (!m_pPainter) return;
  switch (m_nQuantity) {
    case PointError: m_pPainter->CalcFalseColorVector(g_StartColour, g_EndColour); break;
    case ImageMeasurements: m_pPainter->CalcFalseColorNbrImo(g_StartColour, g_EndColour); break;
    case DistancePoint: m_pPainter->CalcFalseColorDistPoint(m_nReference, g_StartColour, g_EndColour); break;
    case DistancePlane:
      m_pPainter->CalcFalseColorDistPlane(m_pPlane->SelectedPlane(), g_StartColour, g_EndColour);
      break;
    // The painter expects the axis at right angles to the plane, not the plane's index: PlaneXZ,
    // which is 1, becomes axis 2.
    case DistanceAxisPlane: m_pPainter->CalcFalseColorDistXYZ(AxisOf(m_nAxisPlane), g_StartColour, g_EndColour); break;
    default: break;
  }
  m_pPainter->GlRedraw();
}

void CDlgCooFalseColor::OnQuantity(int quantity) {
  if (quantity < 0 || quantity > 4) return;
  // The button is set first because Apply takes the quantity from the checked button. This also
  // makes the method work when it is called from code and not by a click.
  m_pQuantity[quantity]->setChecked(true);
  Apply();
}

void CDlgCooFalseColor::OnAxisPlane(int plane) {
  if (plane < 0 || plane > 2) return;
  m_pAxis[plane]->setChecked(true);
  // Choosing a coordinate plane also selects the distance to it as the quantity, so the click
  // shows in the picture at once.
  m_pQuantity[DistanceAxisPlane]->setChecked(true);
  Apply();
}

void CDlgCooFalseColor::OnReferenceSpin(int delta) {
  // Takes over a number that was typed but not yet applied, so that the step starts from it.
  ReadData();
  const VxPointList* points = m_pPainter ? m_pPainter->GetCooList() : nullptr;
  // A negative delta moves to the successor in the point list, any other to the predecessor. The
  // step follows the points present and does not simply count by one.
  m_nReference = delta < 0 ? CDlgPointDistance::Successor(points, m_nReference)
                           : CDlgPointDistance::Predecessor(points, m_nReference);
  // Without this, the ReadData in Apply would read the old number from the field and undo the
  // step.
  ShowData();
  Apply();
}

// OK, Cancel and the close box all end here. After DetachPainter the painter is null and the
// colours are not reset, whatever the result.
void CDlgCooFalseColor::done(int result) {
  if (result != QDialog::Accepted && m_pPainter) {
    m_pPainter->ResetCooFalseColor();
    m_pPainter->GlRedraw();
  }
  // The place is saved only if OnInitDialog restored it before, so a dialog that was never set up
  // does not overwrite the stored place.
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

CDlgCooFalseColor* ShowCooFalseColorDialog(GlCoordPainter* painter) {
  QPointer<CDlgCooFalseColor>& open = OpenDialog();
  if (!open) {
    // Opened from a modal dialog's 3-D view it belongs to that dialog: a
    // window of its own would stay blocked while the modal dialog runs.
    open = new CDlgCooFalseColor(QApplication::activeModalWidget());
    // The painter must be known before OnInitDialog, which reads its lists and colours the points.
    // When a dialog is already open, the argument is not used and that dialog keeps its painter.
    open->SetPainter(painter);
    open->OnInitDialog();
  }
  open->show();
  open->raise();
  open->activateWindow();
  return open;
}

void CloseCooFalseColorDialog() {
  QPointer<CDlgCooFalseColor>& open = OpenDialog();
  if (!open) return;
  // Detaching comes first, because accept runs done, which must no longer reach the painter.
  open->DetachPainter();
  open->accept();
  // Qt deletes the closed dialog later, from the event loop. Clearing the pointer now keeps a
  // following ShowCooFalseColorDialog from picking up the dialog that is about to go.
  open = nullptr;
}

CDlgCooFalseColor* GetCooFalseColorDialog() { return OpenDialog(); }
