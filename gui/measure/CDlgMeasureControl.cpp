/*
 * Runs the measuring window, which shows the current result of a VxMeasureGUI and feeds edits back
 * into its VxMeasureResult. The measuring object pushes changes in through Display3D, UpdateTitle
 * and ProjectHasChanged; user actions run through the On... slots, which store into the result and
 * in most cases redraw from it. The result holds the values, so the widgets are a view that
 * RefreshDisplay, RefreshModeControls and WriteRoundEdits rewrite. Those rewrites fire textChanged
 * as typing does, and m_bUpdating is the flag that keeps them from being stored as user input. The
 * free functions ahead of the class work out texts, error status and rounding steps without
 * touching a widget.
 */
#include "gui/measure/CDlgMeasureControl.h"

#include "compute/project/VxProject.h"
#include "core/geometry/VxPlane.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxPlaneChoice.h"
#include "mfcutil/labels/CGradientStatic.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// One opener shared by all dialogs. It stays empty until SetMenuOpener is called, so OnMenu tests
// it before the call.
std::function<void(QWidget*, QPoint)>& MenuOpener() {
  static std::function<void(QWidget*, QPoint)> opener;
  return opener;
}

// Reads a number with a decimal point whatever the process locale is; plain strtod would stop at
// the point under a comma locale. Parsing ends at the first character that doesn't fit, so "1.5x"
// gives 1.5 and "1,5" gives 1. Empty text, text without a number, infinity and NaN give 0.
double CLocaleNumber(const QString& text) {
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  // The bytes need a named variable because end points into them and is compared after the call.
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) return 0.0;
  char* end = nullptr;
  const double value = strtod_l(bytes.constData(), &end, cLocale);
  return end == bytes.constData() || !std::isfinite(value) ? 0.0 : value;
}

// The modes that have an error to judge; the others get "--" from VxMeasureErrorStatusOf.
bool IsIntersectionType(int type) { return type == MeasMode2Pic || type == MeasModeNPic || type == MeasModeErgmess; }

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

// One arrow click changes the step by a tenth of its leading decimal place, but by no less than
// 0.001: 1.0 goes up to 1.1, 0.05 to 0.051. The result never falls below 0.
double VxRoundStepAfterSpin(double step, bool up) {
  // Zero and negative steps count as 0.001, since log10 has no finite value for them. From 0 a
  // click up therefore gives 0.002 and a click down gives 0.
  double s = step > 0.0 ? step : 0.001;
  // For 1.0 the exponent is 0 - 1 = -1, an increment of 0.1. For 0.05 it is -2 - 1 = -3, and the
  // lower bound of -2 keeps smaller steps at that same 0.001.
  const int e = std::max(static_cast<int>(std::floor(std::log10(s))), -2) - 1;
  const double increment = std::pow(10.0, e);
  s = up ? s + increment : s - increment;
  // Steps are shown with four decimals: drop the binary noise of the sum.
  s = std::round(s * 1e6) / 1e6;
  return s <= 0.0 ? 0.0 : s;
}

// VxUnitNone yields an empty label; other values are cast unchecked, so the caller must pass a
// valid eVxUnit.
QString VxMeasureUnitLabel(int unit) {
  if (unit == VxUnitNone) return QString();
  return QString::fromStdString(VxUnitHeaderSuffix(static_cast<eVxUnit>(unit)));
}

// The values come in the coordinate unit and are converted for display: 0.0012 with metres and
// millimetres reads 1.20000.
QString VxMeasureErrorText(double sigma0, double dx, double dy, double dz, eVxUnit coordinateUnit,
                           eVxUnit accuracyUnit) {
  auto convert = [&](double value) {
    ConvertUnit(&value, coordinateUnit, accuracyUnit);
    return value;
  };
  QString text = QString::asprintf("%.*f ", 5, convert(sigma0)) + VxMeasureUnitLabel(accuracyUnit);
  // The three deviations appear together as soon as one of them is non-zero, so a zero among them
  // is still printed.
  if (dx != 0.0 || dy != 0.0 || dz != 0.0)
    text += QString::asprintf("\ndx %.*f\ndy %.*f\ndz %.*f", 4, convert(dx), 4, convert(dy), 4, convert(dz));
  return text;
}

// Turns an error into status text, colour and a bar position from 0 to 1. With a threshold of
// 0.005, an error of 0.002 puts the marker at 0.4, while 0.007 turns the text red and pins the
// marker at 1. An error equal to the threshold also sits at 1 but is not red.
VxMeasureErrorStatus VxMeasureErrorStatusOf(int type, double error, double threshold, const QString& errorText) {
  VxMeasureErrorStatus status;
  // The bar fields keep their defaults here; the caller looks at the marker's sign before using
  // it.
  if (!IsIntersectionType(type)) {
    status.text = QStringLiteral("--");
    return status;
  }
  // A zero threshold would divide by zero below, so a tiny one takes its place; an error of 0 then
  // still gives marker 0.
  if (threshold == 0.0) threshold = 1e-6;
  status.text = errorText;
  status.barOn = true;
  if (error > threshold) {
    status.red = true;
    status.marker = 1.0;
  } else {
    status.marker = error / threshold;
  }
  return status;
}

// Modes 0 to 9 and 11 hide the window. Negative modes count as shown, though VxMeasureModeText has
// no text for them.
bool VxMeasureControlShownFor(int type) { return type > 11 || type == 10 || type < 0; }

QString VxMeasureModeText(int type, const VxProject* project) {
  switch (type) {
    case MeasModeVxsp: return QStringLiteral("Entzerrung");
    case MeasModeSip: {
      QString text = QStringLiteral("Einbildmessung");
      const VxPlane* active = nullptr;
      int count = 0;
      if (project) {
        for (const VxPlane* plane = const_cast<VxProject*>(project)->GetSipList()->First(); plane;
             plane = plane->Next())
          if (plane->IsActive()) {
            ++count;
            active = plane;
          }
      }
      if (count == 1)
        return text + QString::asprintf(": %d - ", static_cast<int>(active->GetId())) +
               QString::fromUtf8(active->GetName().chars());
      return text + QStringLiteral(": ???");
    }
    case MeasMode2Pic: return QStringLiteral("Zweibildmessung");
    case MeasModeNPic: return QStringLiteral("Mehrbildmessung");
    case MeasModeSipMesh: {
      QString text = QStringLiteral("Einbildmessung Vermaschung");
      std::vector<unsigned int> ids;
      if (project) const_cast<VxProject*>(project)->GetMeshContainer().CountActiveMeshes(&ids);
      // Unlike planes, several active meshes are fine and are listed as in ": 2, 5".
      if (ids.empty()) return text + QStringLiteral(": ???");
      QStringList numbers;
      for (unsigned id : ids) numbers << QString::number(id);
      return text + QStringLiteral(": ") + numbers.join(QStringLiteral(", "));
    }
    default: return QString();
  }
}

// ---------------------------------------------------------------------------

CRoundStepSpin::CRoundStepSpin(QWidget* parent) : QDoubleSpinBox(parent) {
  // The C locale makes the box accept the decimal point that the dialog writes and that
  // CLocaleNumber reads.
  setLocale(QLocale::c());
  setDecimals(4);
  // With Qt's default minimum of 0 the down arrow would be disabled at 0. The wide range keeps
  // both arrows usable and leaves the lower limit to VxRoundStepAfterSpin.
  setRange(-1e9, 1e9);
  setKeyboardTracking(true);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

// The base class is deliberately not called: it would add a fixed single step, whereas the
// increment here depends on the current value. The handler computes the new step and writes the
// text, and without a handler the arrows do nothing.
void CRoundStepSpin::stepBy(int steps) {
  if (onStep) onStep(steps);
}

// ---------------------------------------------------------------------------

void CDlgMeasureControl::SetMenuOpener(std::function<void(QWidget*, QPoint)> opener) {
  MenuOpener() = std::move(opener);
}

// Builds the widgets, connects them and then fills them from the measuring object, which may be
// null. The window flags ask for a title bar without a close button. Widgets belong to their Qt
// parents; only m_pPlace is held by a smart pointer.
CDlgMeasureControl::CDlgMeasureControl(VxMeasureGUI* measure, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_pMeasure(measure) {
  setWindowTitle(QStringLiteral("Messfenster"));
  setObjectName(QStringLiteral("CDlgMeasureControl"));
  auto* outer = new QHBoxLayout(this);
  // The window always follows the layout's size hint, so it grows and shrinks as the settings
  // panel is shown or hidden.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Left: the result.
  auto* left = new QVBoxLayout;
  auto* values = new QGridLayout;
  m_pRawRadio = new QRadioButton(QStringLiteral("&Rohwert:"), this);
  m_pProcessedRadio = new QRadioButton(QStringLiteral("&Verarbeitet:"), this);
  m_pRawEdit = new CVxCoordEdit(this);
  m_pProcessedEdit = new CVxCoordEdit(this);
  for (CVxCoordEdit* edit : {m_pRawEdit, m_pProcessedEdit})
    edit->setMinimumWidth(
        edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000000.0000, -0000000.0000, -0000.0000 [mm]")));
  values->addWidget(m_pRawRadio, 0, 0);
  values->addWidget(m_pRawEdit, 0, 1);
  values->addWidget(m_pProcessedRadio, 1, 0);
  values->addWidget(m_pProcessedEdit, 1, 1);
  left->addLayout(values);
  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setMinimumHeight(110);
  left->addWidget(m_pList);
  auto* status = new QHBoxLayout;
  m_pStatus = new CStaticEx(this);
  m_pStatus->SetLink(0);
  m_pStatus->setMinimumWidth(m_pStatus->fontMetrics().horizontalAdvance(QStringLiteral("0000.00000 [mm]")) + 8);
  // The label's mouse presses are picked up in eventFilter.
  m_pStatus->installEventFilter(this);
  m_pBar = new CGradientStatic(this);
  m_pBar->setMinimumSize(120, 18);
  status->addWidget(m_pStatus);
  status->addWidget(m_pBar, 1);
  left->addLayout(status);
  auto* buttons = new QHBoxLayout;
  m_pPanelButton = new QPushButton(QStringLiteral(">>"), this);
  m_pCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
  m_pMenu = new QPushButton(QStringLiteral("&Menu..."), this);
  m_pDelete = new QPushButton(QStringLiteral("&Löschen"), this);
  m_pAccept = new QPushButton(QStringLiteral("A&kzeptieren"), this);
  for (QPushButton* button : {m_pPanelButton, m_pCancel, m_pMenu, m_pDelete, m_pAccept}) {
    // Push buttons in a QDialog are auto-default otherwise, and Enter in one of the edits would
    // press one of them.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  m_pPanelButton->setMaximumWidth(m_pPanelButton->fontMetrics().horizontalAdvance(QStringLiteral("<<<<")) + 16);
  left->addLayout(buttons);
  outer->addLayout(left);

  // Right: the processing settings, starting with the separator.
  m_pPanel = new QWidget(this);
  auto* panel = new QHBoxLayout(m_pPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  m_pSeparator = new QFrame(m_pPanel);
  m_pSeparator->setFrameShape(QFrame::VLine);
  m_pSeparator->setFrameShadow(QFrame::Sunken);
  panel->addWidget(m_pSeparator);
  auto* settings = new QVBoxLayout;
  auto* planeGroup = new QGroupBox(QStringLiteral("Projektionsebene"), m_pPanel);
  auto* planeLayout = new QVBoxLayout(planeGroup);
  m_pPlanes = VxMakePlaneChoice(planeGroup);
  m_pPlanes->Widget()->setMinimumWidth(160);
  planeLayout->addWidget(m_pPlanes->Widget());
  m_pProject = new QCheckBox(QStringLiteral("Messwerte auf Ebene &projezieren"), planeGroup);
  planeLayout->addWidget(m_pProject);
  settings->addWidget(planeGroup);
  auto* roundGroup = new QGroupBox(QStringLiteral("Einstellungen Runden"), m_pPanel);
  auto* roundLayout = new QGridLayout(roundGroup);
  m_pRounding = new QCheckBox(QStringLiteral("Messwerte R&unden"), roundGroup);
  roundLayout->addWidget(m_pRounding, 0, 0, 1, 2);
  const char* axes[3] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    roundLayout->addWidget(new QLabel(QString::fromLatin1(axes[axis]), roundGroup), axis + 1, 0);
    m_pRound[axis] = new CRoundStepSpin(roundGroup);
    roundLayout->addWidget(m_pRound[axis], axis + 1, 1);
  }
  m_pAllSame = new QCheckBox(QStringLiteral("Alle &gleich Runden"), roundGroup);
  roundLayout->addWidget(m_pAllSame, 4, 0, 1, 2);
  settings->addWidget(roundGroup);
  settings->addStretch(1);
  panel->addLayout(settings);
  outer->addWidget(m_pPanel);

  auto* modes = new QButtonGroup(this);
  modes->addButton(m_pRawRadio, 0);
  modes->addButton(m_pProcessedRadio, 1);
  // textChanged also fires when the program sets the text, hence the m_bUpdating test in the slot.
  // The clicked and activated signals below come from the user only, so RefreshModeControls can
  // set checks without calling the slots again.
  connect(m_pRawEdit, &QLineEdit::textChanged, this, &CDlgMeasureControl::OnRawEdited);
  connect(m_pRawRadio, &QRadioButton::clicked, this, [this] { OnProcessMode(0); });
  connect(m_pProcessedRadio, &QRadioButton::clicked, this, [this] { OnProcessMode(1); });
  connect(m_pProject, &QCheckBox::clicked, this, &CDlgMeasureControl::OnProjectCheck);
  connect(m_pRounding, &QCheckBox::clicked, this, &CDlgMeasureControl::OnRoundingCheck);
  connect(m_pPlanes->Widget(), &QComboBox::activated, this, &CDlgMeasureControl::OnPlaneChosen);
  for (int axis = 0; axis < 3; ++axis) {
    // Typing and arrow clicks take separate ways: typing arrives through the inner line edit,
    // clicks through onStep.
    connect(m_pRound[axis]->Edit(), &QLineEdit::textChanged, this, [this, axis] { OnRoundEdited(axis); });
    m_pRound[axis]->onStep = [this, axis](int steps) { OnRoundSpin(axis, steps); };
  }
  connect(m_pPanelButton, &QPushButton::clicked, this, &CDlgMeasureControl::TogglePanel);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgMeasureControl::OnCancel);
  connect(m_pMenu, &QPushButton::clicked, this, &CDlgMeasureControl::OnMenu);
  connect(m_pDelete, &QPushButton::clicked, this, &CDlgMeasureControl::OnDelete);
  connect(m_pAccept, &QPushButton::clicked, this, &CDlgMeasureControl::OnAccept);

  // Initialisation.
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgMeasureControl");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  // The bare title is kept because UpdateTitle appends the mode to it each time; appending to
  // windowTitle() would pile up the modes.
  m_strBaseCaption = windowTitle();
  m_pStatus->SetText(QStringLiteral("--"));
  // The zero entry ends the column list, as SetFormat is given no count.
  static const eVxPointRWMask columns[] = {VxRWPhotoId, VxRWX, VxRWY, VxRWDx, VxRWDy, static_cast<eVxPointRWMask>(0)};
  m_pList->SetCoordList(m_pMeasure ? &m_pMeasure->GetVwsBikoList() : nullptr, false);
  m_pList->SetFormat(columns);
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  // Decimals down to the micrometre.
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
  m_pList->EnableInplaceEdit(0);
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pList->DoInitialUpdate();
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  // Every column in sight.
  m_pList->setMinimumWidth(m_pList->header()->length() + 2 * m_pList->frameWidth() +
                           m_pList->verticalScrollBar()->sizeHint().width());
  m_pBar->SetWindowText(QString());
  m_pBar->SetTextAlign(1);
  SetBarColours(false);
  FillPlaneCombo();
  // Comes before RefreshModeControls, which reads m_bPanelShown and leaves the panel's widgets
  // alone while it is hidden.
  SetPanel(false);
  RefreshModeControls();
  m_pAllSame->setChecked(true);
}

// A hidden dialog has had its position saved by hideEvent. A visible one must save here, because
// once this destructor is done a hide no longer reaches the override.
CDlgMeasureControl::~CDlgMeasureControl() {
  if (isVisible()) m_pPlace->WpsSaveInfo();
}

// Null without a measuring object or a valid project, so callers have to test it.
VxProject* CDlgMeasureControl::Project() const {
  return m_pMeasure && m_pMeasure->IsProjectValid() ? m_pMeasure->GetProject() : nullptr;
}

QComboBox* CDlgMeasureControl::PlaneCombo() const { return m_pPlanes->Widget(); }
QString CDlgMeasureControl::StatusText() const { return m_pStatus->text(); }
COLORREF CDlgMeasureControl::StatusTextColor() const { return m_pStatus->GetTextColor(); }

// Requests to close the window are refused; UpdateTitle hides it according to the mode.
void CDlgMeasureControl::closeEvent(QCloseEvent* event) { event->ignore(); }

// Saves the position whenever the program hides the window. For a hide that comes from the window
// system, such as minimising, it saves only while Qt still regards the dialog as visible.
void CDlgMeasureControl::hideEvent(QHideEvent* event) {
  if (isVisible() || !event->spontaneous()) m_pPlace->WpsSaveInfo();
  QDialog::hideEvent(event);
}

// A press on the status label beeps and is then passed on, not consumed.
bool CDlgMeasureControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pStatus && event->type() == QEvent::MouseButtonPress && m_pMeasure)
    m_pMeasure->PlatformBeep(1000, 100);
  return QDialog::eventFilter(watched, event);
}

// ---- the measuring object's calls

void CDlgMeasureControl::Display3D() {
  show();
  m_bUpdating = true;
  RefreshDisplay();
  m_bUpdating = false;
}

// Hides the window for modes without a display and otherwise shows it with the mode in the title.
// The single-picture modes and the rectification have no error to show, so status and bar are
// neutralised; the remaining modes get the coloured bar.
void CDlgMeasureControl::UpdateTitle() {
  if (!m_pMeasure) return;
  const int type = m_pMeasure->GetControl().GetMode();
  if (!VxMeasureControlShownFor(type) && type >= 0 && type <= 11) {
    hide();
    return;
  }
  show();
  setWindowTitle(m_strBaseCaption + QStringLiteral(" - ") + VxMeasureModeText(type, Project()));
  if (type == MeasModeVxsp || type == MeasModeSip || type == MeasModeSipMesh) {
    m_pStatus->SetText(QStringLiteral("-"));
    m_pStatus->SetTextColor(kBlack);
    SetBarColours(false);
  } else {
    m_pBar->setEnabled(true);
    SetBarColours(true);
  }
}

void CDlgMeasureControl::ProjectHasChanged() {
  UpdateTitle();
  FillPlaneCombo();
  RefreshModeControls();
  // Needed besides RefreshModeControls, which returns before the rounding edits while the panel is
  // hidden.
  WriteRoundEdits();
}

// ---- display

void CDlgMeasureControl::FillPlaneCombo() {
  // Without a project the choice is emptied, so that it offers no planes of a previous one.
  VxProject* project = Project();
  if (!project) {
    m_pPlanes->SetPlanes(nullptr);
    return;
  }
  m_pPlanes->SetPlanes(project->GetSipList());
  if (m_pMeasure) m_pPlanes->SelectPlane(m_pMeasure->GetMeasureResult().GetProjectPlane());
}

// Brings radios, checks and enabled states in line with the result. The processed value is
// read-only in either mode, as it is derived from the raw one.
void CDlgMeasureControl::RefreshModeControls() {
  if (!m_pMeasure) return;
  VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  const bool process = result.IsProcessMode() != 0;
  m_pRawRadio->setChecked(!process);
  m_pProcessedRadio->setChecked(process);
  m_pProcessedEdit->setEnabled(process);
  m_pProcessedEdit->setReadOnly(true);
  // The panel's widgets may be out of date while hidden; TogglePanel calls this again after
  // showing them.
  if (!m_bPanelShown) return;
  const bool projecting = result.IsProjectedMode() != 0;
  const bool rounding = result.IsRoundingMode() != 0;
  m_pProject->setChecked(projecting);
  m_pRounding->setChecked(rounding);
  m_pPlanes->Widget()->setEnabled(projecting);
  for (CRoundStepSpin* spin : m_pRound) spin->setEnabled(rounding);
  m_pAllSame->setEnabled(rounding);
  WriteRoundEdits();
}

// Shows the three stored steps with four decimals. Without the flag, setting the first text would
// run OnRoundEdited, which would store the other two edits' old texts and, with equal rounding on,
// copy the first step over them.
void CDlgMeasureControl::WriteRoundEdits() {
  if (!m_pMeasure) return;
  const VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  const double steps[3] = {result.GetRoundX(), result.GetRoundY(), result.GetRoundZ()};
  // The former value is put back afterwards, since the call may come from within an update that
  // still needs the flag set.
  const bool wasUpdating = m_bUpdating;
  m_bUpdating = true;
  for (int axis = 0; axis < 3; ++axis) m_pRound[axis]->Edit()->setText(QString::asprintf("%.*f", 4, steps[axis]));
  m_bUpdating = wasUpdating;
}

// Off means both ends of the gradient take the button face colour, so the bar blends into the
// dialog.
void CDlgMeasureControl::SetBarColours(bool on) {
  if (on) {
    m_pBar->SetColor(DarkenColor(RGB(0, 255, 0), 0.08));
    m_pBar->SetGradientColor(DarkenColor(RGB(255, 0, 0), 0.08));
  } else {
    m_pBar->SetColor(GetSysColor(COLOR_BTNFACE));
    m_pBar->SetGradientColor(GetSysColor(COLOR_BTNFACE));
  }
  m_pBar->update();
}

// Redraws values, error status and point list from the result. Without a project it falls back to
// metres and millimetres and leaves the edits' unit labels as they are.
void CDlgMeasureControl::RefreshDisplay() {
  if (!m_pMeasure) return;
  eVxUnit unit = VxUnitMeter;
  eVxUnit accuracy = VxUnitMillimeter;
  VxProject* project = Project();
  if (project) {
    unit = project->GetUnit();
    accuracy = project->GetAccuracyUnit();
    m_pRawEdit->m_strUnit = VxMeasureUnitLabel(unit);
    m_pProcessedEdit->m_strUnit = m_pRawEdit->m_strUnit;
  }
  const VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  const bool wasUpdating = m_bUpdating;
  // Writing the raw edit would otherwise reach OnRawEdited and store the displayed, shortened
  // number as the new raw value.
  m_bUpdating = true;
  m_pRawEdit->Write(result.GetRawValue());
  m_pProcessedEdit->Write(result.GetProcessedValue());
  m_bUpdating = wasUpdating;
  const double error = result.GetSigma0();
  const QString text = VxMeasureErrorText(error, result.Get_dx(), result.Get_dy(), result.Get_dz(), unit, accuracy);
  const int type = m_pMeasure->GetControl().GetMode();
  // Without a project the error serves as its own threshold, so the text can't turn red.
  const double threshold = project ? project->GetProjectSettings().m_dMeasureError : error;
  const VxMeasureErrorStatus status = VxMeasureErrorStatusOf(type, error, threshold, text);
  m_pStatus->SetText(status.text);
  m_pStatus->SetTextColor(status.red ? kRed : kBlack);
  // A negative marker means there is no position to show, and the bar keeps its last one.
  if (status.marker >= 0.0) m_pBar->SetMarkerPos(status.marker);
  SetBarColours(status.barOn);
  m_pList->RebuildList(0);
}

// ---- user actions

void CDlgMeasureControl::OnRawEdited() {
  if (m_bUpdating || !m_pMeasure) return;
  VxPoint point;
  m_pRawEdit->Read(point);
  m_pMeasure->GetMeasureResult().SetRawValue(point);
  // A plain reset to false is enough below, because the slot returns at the top if the flag was
  // already set.
  m_bUpdating = true;
  RefreshDisplay();
  m_bUpdating = false;
}

void CDlgMeasureControl::OnProcessMode(int mode) {
  if (!m_pMeasure) return;
  QRadioButton* radio = mode == 0 ? m_pRawRadio : m_pProcessedRadio;
  if (!radio->isChecked()) return;
  m_pMeasure->GetMeasureResult().SetProcessMode(mode);
  RefreshModeControls();
  RefreshDisplay();
}

// The planes are reloaded first, so the choice is current by the time RefreshModeControls enables
// it.
void CDlgMeasureControl::OnProjectCheck() {
  if (!m_pMeasure) return;
  FillPlaneCombo();
  m_pMeasure->GetMeasureResult().SetProjectedMode(m_pProject->isChecked() ? 1 : 0);
  RefreshModeControls();
  RefreshDisplay();
}

void CDlgMeasureControl::OnRoundingCheck() {
  if (!m_pMeasure) return;
  m_pMeasure->GetMeasureResult().SetRoundingMode(m_pRounding->isChecked() ? 1 : 0);
  RefreshModeControls();
  RefreshDisplay();
}

void CDlgMeasureControl::OnPlaneChosen() {
  if (!m_pMeasure) return;
  m_pMeasure->GetMeasureResult().SetProjectPlane(m_pPlanes->SelectedPlane());
  RefreshDisplay();
}

// Takes all three steps from the edit texts, not from the spin boxes' own values. The sign is
// dropped, so "-0.05" stores 0.05, and unreadable text stores 0. Callers must have checked
// m_pMeasure.
void CDlgMeasureControl::StoreRoundSteps() {
  VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  result.SetRoundX(std::fabs(CLocaleNumber(m_pRound[0]->Edit()->text())));
  result.SetRoundY(std::fabs(CLocaleNumber(m_pRound[1]->Edit()->text())));
  result.SetRoundZ(std::fabs(CLocaleNumber(m_pRound[2]->Edit()->text())));
}

// Stores the typed step and, with equal rounding on, carries it to the other axes: 0.05 typed for
// Y shows as 0.0500 in X and Z.
void CDlgMeasureControl::OnRoundEdited(int axis) {
  if (m_bUpdating || !m_pMeasure) return;
  StoreRoundSteps();
  if (!m_pAllSame->isChecked()) return;
  VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  // Read back from the result and not from the text, so the step copied to the other axes is
  // already parsed and without sign.
  const double step = axis == 0 ? result.GetRoundX() : axis == 1 ? result.GetRoundY() : result.GetRoundZ();
  result.SetRoundX(step);
  result.SetRoundY(step);
  result.SetRoundZ(step);
  // The edit being typed in keeps its text (a rewrite would break the
  // number while it is typed); the other two show the step.
  m_bUpdating = true;
  for (int other = 0; other < 3; ++other)
    if (other != axis) m_pRound[other]->Edit()->setText(QString::asprintf("%.*f", 4, step));
  RefreshDisplay();
  m_bUpdating = false;
}

// Handles arrow clicks; steps is negative for down and may be more than one.
void CDlgMeasureControl::OnRoundSpin(int axis, int steps) {
  if (!m_pMeasure || steps == 0) return;
  // Takes over what is in the edits first, so that the click continues from the typed number.
  StoreRoundSteps();
  VxMeasureResult& result = m_pMeasure->GetMeasureResult();
  double step = axis == 0 ? result.GetRoundX() : axis == 1 ? result.GetRoundY() : result.GetRoundZ();
  // Goes click by click because the increment shrinks or grows with the value: two steps down from
  // 1.0 give 0.9 and then 0.89, not 0.8.
  for (int i = 0; i < std::abs(steps); ++i) step = VxRoundStepAfterSpin(step, steps > 0);
  if (m_pAllSame->isChecked() || axis == 0) result.SetRoundX(step);
  if (m_pAllSame->isChecked() || axis == 1) result.SetRoundY(step);
  if (m_pAllSame->isChecked() || axis == 2) result.SetRoundZ(step);
  // All three edits may be rewritten here, unlike in OnRoundEdited, since nobody is in the middle
  // of typing a number.
  WriteRoundEdits();
  m_bUpdating = true;
  RefreshDisplay();
  m_bUpdating = false;
}

void CDlgMeasureControl::OnDelete() {
  if (!m_pMeasure) return;
  const VxPoint* point = m_pList->GetSelCoord();
  if (!point) return;
  // Both ids are copied before the deletion, as point refers to the very measurement being removed
  // and must not be used afterwards.
  const unsigned photoId = point->PhotoId;
  const unsigned id = point->GetId();
  m_pMeasure->DeleteMeasurement(photoId, id);
  // The result has to be recalculated from the remaining measurements before the list is rebuilt
  // to show them.
  m_pMeasure->RecalcMeasureResult();
  m_pList->RebuildList(0);
}

void CDlgMeasureControl::OnAccept() {
  if (m_pMeasure) m_pMeasure->SendResult();
}

void CDlgMeasureControl::OnCancel() {
  if (m_pMeasure) m_pMeasure->CancelMeasure();
}

void CDlgMeasureControl::OnMenu() {
  // The menu position is the window's upper right corner on screen, frame included.
  if (MenuOpener()) MenuOpener()(this, frameGeometry().topRight());
}

// ---- the settings panel

void CDlgMeasureControl::SetPanel(bool shown) {
  m_bPanelShown = shown;
  m_pPanel->setEnabled(shown);
  m_pPanel->setVisible(shown);
  m_pPanelButton->setText(shown ? QStringLiteral("<<") : QStringLiteral(">>"));
  adjustSize();
}

void CDlgMeasureControl::TogglePanel() {
  SetPanel(!m_bPanelShown);
  // Has to follow SetPanel: with the flag still false the freshly opened panel would not be
  // filled.
  RefreshModeControls();
}
