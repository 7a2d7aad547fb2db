/*
 * Shows a photo's réseau cross measurements with their deviations and lets the user choose the
 * transformation, measure automatically and delete measurements. The VxReseaumessungGUI behind
 * m_pRm does the calculation and is not owned: handlers pass the user's choice to it, and Refresh
 * reads the resulting state back into the controls. The dialog also registers with the photo's
 * measure list, whose notifications lead to Refresh. OK and Cancel both finish through End, which
 * hides the window and lets the measurement go on from the event loop. Detach cuts the link, after
 * which the handlers find m_pRm null and do nothing to the measurement.
 */
#include "gui/measure/CDlgReseauMeasure.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace {

QLineEdit* Field(const char* id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(id));
  edit->setReadOnly(true);
  edit->setMaximumWidth(90);
  return edit;
}

// Lengths are kept in millimetres: 0.0125 becomes "12.50".
QString Micrometres(double mm) { return QString::asprintf("%.2f", mm * 1000.0); }

// The first measurement marked as the one with the largest deviation.
const VxPoint* MarkedMeasure(VxPhoto* photo) {
  // Null, for no photo or no marked point, makes Refresh show "-" and disable the delete button.
  if (!photo) return nullptr;
  for (const VxPoint* p = photo->GetMeasureList()->First(); p; p = p->Next())
    if (p->IsFlagSet(1)) return p;
  return nullptr;
}

}  // namespace

// Builds and connects the controls first, then fills them from the project and photo, restores the
// window place and ends with Refresh. A null measurement, project or photo leaves the view and
// list empty.
CDlgReseauMeasure::CDlgReseauMeasure(VxReseaumessungGUI* measurement, QWidget* parent)
    : QDialog(parent), m_pRm(measurement) {
  setObjectName(QStringLiteral("659"));
  setSizeGripEnabled(true);
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left, 1);
  m_pView = new CGLPhotoCtrl(this, 1757);
  m_pView->setObjectName(QStringLiteral("1757"));
  m_pView->setMinimumSize(320, 240);
  m_pView->SetModeReseaumeasurement();
  m_pView->OpenGlCtrlInit();
  left->addWidget(m_pView, 2);
  m_pList = new CCoordListCtrl(nullptr, this);
  m_pList->setObjectName(QStringLiteral("1729"));
  left->addWidget(m_pList, 1);

  auto* right = new QVBoxLayout;
  outer->addLayout(right);
  auto* trafo = new QGroupBox(QStringLiteral("Transformation"), this);
  auto* trafoLayout = new QVBoxLayout(trafo);
  m_pAuto = new QCheckBox(QStringLiteral("&Automatisch"), trafo);
  m_pAuto->setObjectName(QStringLiteral("1623"));
  trafoLayout->addWidget(m_pAuto);
  // The order of both arrays is binding: index t stands for transformation value t + 1 here and in
  // Refresh, so "&Projektiv" at index 2 selects value 3.
  static const char* const kTrafoTexts[] = {"&Helmert", "A&ffin", "&Projektiv", "Pol&ynomial"};
  static const int kTrafoIds[] = {1760, 1770, 1782, 1780};
  for (int t = 0; t < 4; ++t) {
    m_pTrafo[t] = new QRadioButton(QString::fromUtf8(kTrafoTexts[t]), trafo);
    m_pTrafo[t]->setObjectName(QString::number(kTrafoIds[t]));
    trafoLayout->addWidget(m_pTrafo[t]);
    // Uses clicked, which Qt emits for user action but not for setChecked, so the updates in
    // Refresh do not set a transformation.
    connect(m_pTrafo[t], &QRadioButton::clicked, this, [this, t] {
      if (!m_pRm || m_bRefreshing) return;
      m_pRm->SetActualTrafo(static_cast<eVxTrafo2DType>(t + 1));
      Refresh();
    });
  }
  right->addWidget(trafo);

  auto* mean = new QGroupBox(QStringLiteral("Mittlerer Fehler [µm]"), this);
  auto* meanLayout = new QFormLayout(mean);
  m_pMeanDx = Field("dx", mean);
  m_pMeanDy = Field("dy", mean);
  meanLayout->addRow(QStringLiteral("dX:"), m_pMeanDx);
  meanLayout->addRow(QStringLiteral("dY:"), m_pMeanDy);
  right->addWidget(mean);

  auto* worst = new QGroupBox(QStringLiteral("Punktabweichung"), this);
  auto* worstLayout = new QFormLayout(worst);
  m_pWorst = Field("1708", worst);
  m_pWorstDx = Field("2092", worst);
  m_pWorstDy = Field("2095", worst);
  worstLayout->addRow(QStringLiteral("Kreuz:"), m_pWorst);
  worstLayout->addRow(QStringLiteral("dX [µm]:"), m_pWorstDx);
  worstLayout->addRow(QStringLiteral("dY [µm]:"), m_pWorstDy);
  m_pDeleteShown = new QPushButton(QStringLiteral("Messung löschen"), worst);
  m_pDeleteShown->setObjectName(QStringLiteral("1564"));
  worstLayout->addRow(m_pDeleteShown);
  right->addWidget(worst);

  auto* boundRow = new QFormLayout;
  m_pBound = new QDoubleSpinBox(this);
  m_pBound->setObjectName(QStringLiteral("1700"));
  m_pBound->setDecimals(4);
  m_pBound->setRange(0.0, 1000.0);
  m_pBound->setSuffix(QStringLiteral(" mm"));
  boundRow->addRow(QStringLiteral("Vektorgrenze:"), m_pBound);
  right->addLayout(boundRow);
  m_pNumbers = new QCheckBox(QStringLiteral("Kreuze &numerieren"), this);
  m_pNumbers->setObjectName(QStringLiteral("1635"));
  right->addWidget(m_pNumbers);
  m_pFine = new QCheckBox(QStringLiteral("Automatisch feineinstellen"), this);
  m_pFine->setObjectName(QStringLiteral("1799"));
  right->addWidget(m_pFine);
  m_pAutoMeasure = new QPushButton(QStringLiteral("Automatisch messen"), this);
  m_pAutoMeasure->setObjectName(QStringLiteral("1554"));
  right->addWidget(m_pAutoMeasure);
  m_pDeleteLast = new QPushButton(this);
  m_pDeleteLast->setObjectName(QStringLiteral("1569"));
  right->addWidget(m_pDeleteLast);
  right->addStretch(1);
  auto* buttons = new QHBoxLayout;
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  for (QPushButton* button : {m_pOk, m_pCancel}) {
    // Without auto-default, Enter in another field does not end the dialog through one of these
    // two buttons.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  right->addLayout(buttons);

  connect(m_pAuto, &QCheckBox::clicked, this, [this](bool on) {
    if (!m_pRm || m_bRefreshing) return;
    // Switching on hands over VxTrafo2DNone in place of a particular transformation; switching off
    // hands over the one in force at that moment.
    m_pRm->SetActualTrafo(on ? VxTrafo2DNone : m_pRm->GetActualTrafo());
    Refresh();
  });
  // valueChanged also fires for setValue in code, so the flag keeps the initial fill below from
  // reaching SetBound.
  connect(m_pBound, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    if (!m_bRefreshing) SetBound(value);
  });
  connect(m_pNumbers, &QCheckBox::toggled, this, [this](bool on) {
    m_pView->SetNumberCross(on ? 1 : 0);
    m_pView->GlRedraw();
  });
  connect(m_pFine, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_pRm) return;
    if (on)
      m_pRm->StartAutoMeasureCrossBelowMouse();
    else
      m_pRm->StopAutoMeasureCrossBelowMouse();
  });
  connect(m_pAutoMeasure, &QPushButton::clicked, this, &CDlgReseauMeasure::OnAutoMeasure);
  connect(m_pDeleteShown, &QPushButton::clicked, this, &CDlgReseauMeasure::OnDeleteShown);
  connect(m_pDeleteLast, &QPushButton::clicked, this, &CDlgReseauMeasure::OnDeleteLast);
  connect(m_pOk, &QPushButton::clicked, this, &CDlgReseauMeasure::OnOk);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgReseauMeasure::OnCancel);

  // The photo, its crosses and the project's bound.
  VxPhoto* photo = m_pRm ? m_pRm->GetReseauPhoto() : nullptr;
  VxProject* project = m_pRm ? m_pRm->GetPhotoProject() : nullptr;
  const double bound = project ? project->GetProjectSettings().m_dReseauError : 0.0;
  m_bRefreshing = true;
  // One step is a tenth of the project's bound, for example 0.005 mm for 0.05 mm; without a
  // positive bound it is 0.1 mm.
  m_pBound->setSingleStep(bound > 0.0 ? bound / 10.0 : 0.1);
  m_pBound->setValue(std::max(0.0, bound));
  m_bRefreshing = false;
  // Reads the value back from the box, which has limited it to its range and rounded it to four
  // decimals, so view and box agree.
  m_pView->SetVectorLimit(m_pBound->value());
  m_pView->SetReseauList(project ? project->GetReseaufileList() : nullptr);
  m_pView->SetPhoto(photo);
  // VxRWEnd closes the column list.
  static const eVxPointRWMask columns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWDs, VxRWEnd};
  m_pList->SetCoordList(photo ? photo->GetMeasureList() : nullptr, false);
  m_pList->SetFormat(columns);
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  // Deviations are held in millimetres and displayed in micrometres, like the fields filled
  // through Micrometres.
  for (eVxPointRWMask code : {VxRWDx, VxRWDy, VxRWDs}) m_pList->SetUnitFormat(code, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
  // The list neither edits nor deletes, because a deletion has to go through DeleteMeasureOf,
  // which recalculates the réseau afterwards.
  m_pList->EnableInplaceEdit(0);
  m_pList->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pList->DoInitialUpdate();
  // From here on, changes in the measure list arrive in Notify; the destructor and Detach undo the
  // registration.
  if (photo) ChangeNotifyParent(photo->GetMeasureList());
  setWindowTitle(
      QStringLiteral("Réseaumessung") +
      (photo ? QStringLiteral(": ") + QString::fromLocal8Bit(VxPhotoGuiString(photo, false).chars()) : QString()));
  // This state is also the condition OnAutoMeasure tests, so a photo that is not digital is never
  // measured automatically.
  m_pAutoMeasure->setEnabled(photo && photo->IsDigital());

  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgReseauMeasure");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  Refresh();
  // Columns are fitted after the list is filled, and the minimum width below is taken from the
  // fitted header.
  FitColumns();
  // Every column in sight.
  m_pList->setMinimumWidth(m_pList->header()->length() + 2 * m_pList->frameWidth() +
                           m_pList->verticalScrollBar()->sizeHint().width());
}

CDlgReseauMeasure::~CDlgReseauMeasure() { RemoveFromNotifyParent(); }

// The window is shown first, so an automatic measurement demanded by the project setting runs with
// the dialog already open. A non-null photo implies that m_pRm is set.
void CDlgReseauMeasure::Open() {
  show();
  VxPhoto* photo = m_pRm ? m_pRm->GetReseauPhoto() : nullptr;
  if (photo && photo->IsDigital() && m_pRm->GetProjectSettingAutoMeasureCross() != 0) OnAutoMeasure();
}

// Clears m_pRm first, so that handlers triggered by the following steps return early. List and
// view then drop their pointers to the photo's data. The place is saved only while the window is
// visible; after End it has already been saved.
void CDlgReseauMeasure::Detach() {
  m_pRm = nullptr;
  RemoveFromNotifyParent();
  m_pList->SetCoordList(nullptr, false);
  m_pView->SetPhoto(nullptr);
  m_pView->SetReseauList(nullptr);
  if (isVisible()) m_pPlace->WpsSaveInfo();
  hide();
}

void CDlgReseauMeasure::Notify(VxNotifyEvent* event) {
  // The list is going away, so only the registration is dropped; a Refresh would read its points.
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    return;
  }
  Refresh();
}

// Rereads the state from the measurement rather than tracking changes, so it can be called after
// any action. m_bRefreshing stays set while the controls are written, which makes guarded handlers
// ignore these updates.
void CDlgReseauMeasure::Refresh() {
  if (!m_pRm) return;
  m_bRefreshing = true;
  // The suggestion decides which transformations can be chosen.
  const int suggested = m_pRm->SuggestReseautrafo();
  // For suggestion 3 the first three buttons (t = 0 to 2) are enabled and "Pol&ynomial" is not; a
  // value outside 1..4 disables all four.
  for (int t = 0; t < 4; ++t) m_pTrafo[t]->setEnabled(suggested >= 1 && suggested <= 4 && t < suggested);
  m_pAuto->setChecked(m_pRm->IsUserSelected() != 0);
  const int current = m_pRm->GetActualTrafo();
  for (int t = 0; t < 4; ++t) {
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Lifting the exclusivity
    // for the moment lets all four be cleared when the current transformation matches none of
    // them.
    m_pTrafo[t]->setAutoExclusive(false);
    m_pTrafo[t]->setChecked(current == t + 1);
    m_pTrafo[t]->setAutoExclusive(true);
  }
  double dx = 0.0, dy = 0.0;
  m_pRm->GetMediumError(dx, dy);
  m_pMeanDx->setText(Micrometres(dx));
  m_pMeanDy->setText(Micrometres(dy));
  VxPhoto* photo = m_pRm->GetReseauPhoto();
  const VxPoint* marked = MarkedMeasure(photo);
  m_pWorst->setText(marked ? QString::number(marked->GetId()) : QStringLiteral("-"));
  m_pWorstDx->setText(marked ? Micrometres(marked->Dx) : QStringLiteral("-"));
  m_pWorstDy->setText(marked ? Micrometres(marked->Dy) : QStringLiteral("-"));
  for (QWidget* field : {static_cast<QWidget*>(m_pWorst), static_cast<QWidget*>(m_pWorstDx),
                         static_cast<QWidget*>(m_pWorstDy), static_cast<QWidget*>(m_pDeleteShown)})
    field->setEnabled(marked != nullptr);
  const VxPoint* last = photo ? photo->LastMeasure() : nullptr;
  m_pDeleteLast->setText(
      QStringLiteral("Messung %1 &löschen").arg(last ? QString::number(last->GetId()) : QStringLiteral("-")));
  m_pDeleteLast->setEnabled(last != nullptr);
  m_bRefreshing = false;
  m_pView->GlRedraw();
}

// Changes only how the view draws its vectors; the project's setting is not written here. Negative
// bounds become 0.
void CDlgReseauMeasure::SetBound(double bound) {
  bound = std::max(0.0, bound);
  m_pView->SetVectorLimit(bound);
  m_pView->GlRedraw();
}

void CDlgReseauMeasure::FitColumns() {
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
}

void CDlgReseauMeasure::OnAutoMeasure() {
  // Open calls this directly, not through a click, so the button's state has to be tested here as
  // well.
  if (!m_pRm || !m_pAutoMeasure->isEnabled()) return;
  // Qt keeps override cursors on a stack, so each set needs its restore; keep early returns out of
  // the lines between.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_pRm->DoAutoMeasureCross();
  m_pRm->DeleteWrongMeasuredCrosses();
  QApplication::restoreOverrideCursor();
  // Crosses were added and removed, so the list is rebuilt before its columns are fitted to the
  // new texts.
  m_pList->DoInitialUpdate();
  FitColumns();
  Refresh();
}

// Takes the number by value because the point it came from is deleted here. An unknown number
// changes nothing.
void CDlgReseauMeasure::DeleteMeasureOf(unsigned int cross) {
  VxPhoto* photo = m_pRm ? m_pRm->GetReseauPhoto() : nullptr;
  if (!photo || !photo->FindMeasure(cross)) return;
  // SubtractMeasure takes the point out of the photo and hands it over, so it must be deleted
  // here. The recalculation follows, so that Refresh shows errors and the marked cross without
  // this measurement.
  delete photo->SubtractMeasure(cross);
  m_pRm->CalcMainReseau();
  Refresh();
}

void CDlgReseauMeasure::OnDeleteShown() {
  if (!m_pRm) return;
  if (const VxPoint* marked = MarkedMeasure(m_pRm->GetReseauPhoto())) DeleteMeasureOf(marked->GetId());
}

void CDlgReseauMeasure::OnDeleteLast() {
  VxPhoto* photo = m_pRm ? m_pRm->GetReseauPhoto() : nullptr;
  if (const VxPoint* last = photo ? photo->LastMeasure() : nullptr) DeleteMeasureOf(last->GetId());
}

// Mean errors of 0.0032 and 0.0041 mm end the line with "dx 3.20 µm   dy 4.10 µm". The
// four-argument arg replaces all places in one pass, so a "%2" inside a photo name stays as it is.
QString CDlgReseauMeasure::ClipboardLine() const {
  if (!m_pRm) return {};
  const VxPhoto* photo = m_pRm->GetReseauPhoto();
  double dx = 0.0, dy = 0.0;
  m_pRm->GetMediumError(dx, dy);
  const QString name = photo ? QString::fromLocal8Bit(photo->GetName().chars()) : QString();
  const QString trafo = QString::fromLatin1(VxTrafo2d::GetTrafoName(m_pRm->GetActualTrafo()));
  return QStringLiteral("%1 | %2 | dx %3 µm   dy %4 µm").arg(name, trafo, Micrometres(dx), Micrometres(dy));
}

// Qt passes a double click up to the dialog only where no child control has accepted it.
void CDlgReseauMeasure::mouseDoubleClickEvent(QMouseEvent* event) {
  QDialog::mouseDoubleClickEvent(event);
  if (m_pRm) QApplication::clipboard()->setText(ClipboardLine());
}

// The photo is finished before End, because the next step of the measurement follows from there.
void CDlgReseauMeasure::OnOk() {
  if (m_pRm) m_pRm->FinishPhotoInProject();
  End(true);
}

// Discards the measurements, including those from an automatic run, before the measurement goes
// on.
void CDlgReseauMeasure::OnCancel() {
  if (m_pRm) m_pRm->DeleteMeasures();
  End(false);
}

// Escape arrives here in a QDialog; sending it to OnCancel keeps it from merely hiding the window.
void CDlgReseauMeasure::reject() { OnCancel(); }

void CDlgReseauMeasure::closeEvent(QCloseEvent* event) {
  // The event is refused so that Qt does not close the window itself; End hides it after the
  // cancel has run.
  event->ignore();
  OnCancel();
}

void CDlgReseauMeasure::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitColumns();
}

// The argument is unused: OK and Cancel differ only in what they did before. Without a measurement
// there is nothing to continue, so the call returns at once.
void CDlgReseauMeasure::End(bool /*finish*/) {
  VxReseaumessungGUI* rm = m_pRm;
  if (!rm) return;
  m_pPlace->WpsSaveInfo();
  hide();
  // Once the window is gone, the measurement goes on (and closes it).
  QTimer::singleShot(0, this, [this, rm] {
    if (m_pRm == rm) rm->NextStep();
  });
}
