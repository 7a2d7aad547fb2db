// The result of a global orientation pass and its camera calibration.

#include "compute/orient/VxKalibCameraQualityInfo.h"
#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CAobListCtrl.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/labels/CGradientStatic.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The literals hold umlauts as UTF-8 bytes, so they are decoded with fromUtf8; fromLatin1 would
// turn each umlaut into two wrong characters.
QString Text(const char* key, const char* german) { return VxGUI2Module().Text(key, QString::fromUtf8(german)); }

// Returns the pointer it was given with its concrete type, so a widget can be created, named and
// assigned in one expression. The id becomes the Qt object name, which findChild and style sheet
// selectors match on.
template <class W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// Markers computed by PixelQualityMarker run from 0 for poor to 1 for good, hence red as the base
// colour and green as the gradient colour. Both dialogs use this one helper so that their bars
// read alike.
void StyleBar(CGradientStatic* bar) {
  bar->SetWindowText(QString());
  bar->SetTextAlign(1);
  bar->SetColor(DarkenColor(RGB(255, 0, 0), 0.08));
  bar->SetGradientColor(DarkenColor(RGB(0, 255, 0), 0.08));
}

}  // namespace

// Forwards one list's notifications to the dialog.
class CDlgGlobalResult::ListObserver : public VxObserver {
 public:
  // The number passed as which identifies the list: 1 for control points, 2 for distances, 3 for
  // image measurements. It comes from the index in the constructor's notifiers array and is what
  // m_nFocus later holds, so the two must stay in step.
  ListObserver(CDlgGlobalResult* dialog, int which) : m_pDialog(dialog), m_nWhich(which) {}

 protected:
  void Notify(VxNotifyEvent* event) override {
    // When the watched list goes away the observer only detaches itself. The dialog is not told,
    // so OnListNotified does not work on a list that is being torn down, and the observer object
    // itself stays alive until the dialog deletes it.
    if (event->GetKind() == eVxNotifyDestroyed) {
      RemoveFromNotifyParent();
      return;
    }
    m_pDialog->OnListNotified(m_nWhich, event);
  }

 private:
  CDlgGlobalResult* m_pDialog;
  int m_nWhich;
};

// Builds the widgets, connects them, then loads the driver's result into the three lists. The
// driver is dereferenced without a check and kept for all later handlers, so it must not be null
// and must outlive the dialog.
CDlgGlobalResult::CDlgGlobalResult(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalResult"), m_pDriver(driver) {
  setWindowTitle(Text("D3014.0", "Globale Orientierung - Ergebnis"));
  auto* top = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  top->addLayout(lists, 1);
  auto* imoColumn = new QVBoxLayout;
  imoColumn->addWidget(new QLabel(Text("D3014.10", "Bildkoordinaten (Bildmessungen)"), this));
  m_pImos = Named(new CCoordListCtrl(nullptr, this), "4309");
  m_pImos->setMinimumSize(420, 300);
  imoColumn->addWidget(m_pImos, 1);
  lists->addLayout(imoColumn, 1);
  auto* otherColumn = new QVBoxLayout;
  otherColumn->addWidget(new QLabel(Text("D3014.11", "Zusätzliche Beobachtungen"), this));
  m_pAob = Named(new CAobListCtrl(nullptr, this), "4192");
  otherColumn->addWidget(m_pAob, 1);
  otherColumn->addWidget(new QLabel(Text("D3014.12", "Abweichungen in den Passpunkten"), this));
  m_pControl = Named(new CCoordListCtrl(nullptr, this), "4196");
  otherColumn->addWidget(m_pControl, 1);
  lists->addLayout(otherColumn, 1);

  auto* middle = new QHBoxLayout;
  m_pKamera = Named(new QPushButton(Text("D3014.4118", "&Kamerakalib..."), this), "4118");
  m_pInfo = Named(new CStaticEx(this), "4289");
  m_pInfo->setWordWrap(true);
  middle->addWidget(m_pKamera);
  middle->addWidget(m_pInfo, 1);
  top->addLayout(middle);

  auto* bottom = new QHBoxLayout;
  top->addLayout(bottom);
  auto* actions = new QGridLayout;
  bottom->addLayout(actions, 1);
  auto* thresholdLabel = new QLabel(Text("D3014.13", "&Darstellungsschranke "), this);
  actions->addWidget(thresholdLabel, 0, 0);
  m_pThreshold = Named(new QLineEdit(this), "4165");
  thresholdLabel->setBuddy(m_pThreshold);
  actions->addWidget(m_pThreshold, 0, 1);
  auto* spin = new VxSpinArrows(QStringLiteral("4219"), this);
  actions->addWidget(spin, 0, 2);
  auto* deleteShown =
      Named(new QPushButton(Text("D3014.4055", "Alle angezeigten Bildmessungen löschen"), this), "4055");
  m_pDeleteSelected =
      Named(new QPushButton(Text("D3014.4286", "&Selektierte Bildmessungen oder Beobachtungen löschen"), this), "4286");
  m_pRecompute = Named(new QPushButton(Text("D3014.4298", "Neu &Berechnen"), this), "4298");
  auto* cancel = Named(new QPushButton(Text("D3014.2", "Cancel"), this), "2");
  auto* ok = Named(new QPushButton(Text("D3014.1", "OK"), this), "1");
  actions->addWidget(deleteShown, 1, 0, 1, 3);
  actions->addWidget(m_pDeleteSelected, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_pRecompute, cancel, ok}) {
    // Push buttons inside a QDialog are auto-default, so a focused one would take over the Enter
    // key. Switching that off for these three keeps Enter on OK, which is made the default below,
    // even while Recompute or Cancel has the focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  ok->setDefault(true);
  actions->addLayout(buttons, 3, 0, 1, 3);

  auto* info = new QGroupBox(Text("D3014.14", "Information"), this);
  auto* grid = new QGridLayout(info);
  const char* rows[6][2] = {{"D3014.15", "Genauigkeit"},          {"D3014.16", "Gesamt Genauigkeit"},
                            {"D3014.17", "Iterationen"},          {"D3014.18", "Anzahl Unbekannte"},
                            {"D3014.19", "Anzahl Informationen"}, {"D3014.20", "Stabilität"}};
  // The order here fixes the meaning of the m_pTexts indexes used in FillInformation: 0 and 3 are
  // precisions, 1 the iterations, 2 the unknowns, 4 the count of known values.
  const char* textIds[5] = {"4241", "4242", "4249", "4237", "4349"};
  for (int i = 0; i < 5; ++i) m_pTexts[i] = Named(new QLabel(info), textIds[i]);
  m_pBars[0] = Named(new CGradientStatic(info), "4352");
  m_pBars[1] = Named(new CGradientStatic(info), "4101");
  m_pBars[2] = Named(new CGradientStatic(info), "4350");
  // Maps grid rows to labels, since the rows do not follow the index order: row 0 shows
  // m_pTexts[3], row 1 shows m_pTexts[0], and so on. The last row has no label because its bar
  // spans both value columns.
  QWidget* values[6] = {m_pTexts[3], m_pTexts[0], m_pTexts[1], m_pTexts[2], m_pTexts[4], nullptr};
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(new QLabel(Text(rows[i][0], rows[i][1]), info), i, 0);
    if (values[i] != nullptr) grid->addWidget(values[i], i, 1);
  }
  grid->addWidget(m_pBars[0], 0, 2);
  grid->addWidget(m_pBars[1], 1, 2);
  grid->addWidget(m_pBars[2], 5, 1, 1, 2);
  for (CGradientStatic* bar : m_pBars) bar->setMinimumSize(120, 16);
  bottom->addWidget(info, 1);

  // Wide enough for the columns of the lists until the user sizes it.
  resize(1240, 720);
  // textEdited fires for typing but not for setText, so when UpdateData(false) rewrites the field
  // it does not call back into OnThresholdEdited.
  connect(m_pThreshold, &QLineEdit::textEdited, this, &CDlgGlobalResult::OnThresholdEdited);
  connect(spin, &VxSpinArrows::stepped, this, &CDlgGlobalResult::OnSpin);
  connect(deleteShown, &QPushButton::clicked, this, &CDlgGlobalResult::DeleteShown);
  connect(m_pDeleteSelected, &QPushButton::clicked, this, &CDlgGlobalResult::DeleteSelected);
  // Recompute and OK both close the dialog as accepted; m_nRecompute is what tells them apart. It
  // is set before accept so that it already holds when the dialog finishes.
  connect(m_pRecompute, &QPushButton::clicked, this, [this] {
    m_nRecompute = 1;
    accept();
  });
  connect(m_pKamera, &QPushButton::clicked, this, [this] { m_pDriver->DlgBundleKameraResult(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Opening.
  WpsRestoreInfo();
  // Comes after the resize above, so that a stored window size can replace the default one.
  WpsSetPosition();
  VxBundleAdjustResult& result = m_pDriver->GetResult();
  // Must precede the setup of the image list, because its filter reads this shared threshold as
  // soon as the list is filled. Each opening starts again from the precision of the current
  // result, whatever threshold an earlier dialog left behind.
  VxGlobalResultRules::SetDisplayThreshold(VxGlobalResultRules::ThresholdFromPrecision(result.m_dSigma0));
  const eVxUnit unit = m_pDriver->GetOrientProject()->GetUnit();

  static const eVxPointRWMask kImoColumns[] = {
      VxRWId, VxRWPhotoId, VxRWX, VxRWY, VxRWDx, VxRWDy, static_cast<eVxPointRWMask>(110), VxRWEnd};
  m_pImos->EnableInplaceEdit(0);
  m_pImos->SetFormat(kImoColumns);
  m_pImos->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pImos->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  // Residuals are held in millimetres, the unit in which PassesThreshold compares them, but are
  // shown in micrometres so that they can be read directly against the threshold field.
  m_pImos->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pImos->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  // Positions to 0.1 µm and residuals to 0.01 µm, whatever the column's width.
  m_pImos->SetAccuracyUnit(VxUnitMicrometer);
  // The filter is a plain function without state of its own. It looks up the shared threshold on
  // each call, so a new threshold needs no new filter, only a change notice on the list.
  m_pImos->SetFilter(new VxTestFilter(&VxGlobalResultRules::ImoThresholdFilter));
  m_pImos->SetCoordList(&result.m_ImageObservations, false);
  m_pImos->DoInitialUpdate();
  m_pImos->FitColumnsToContent();

  static const eVxPointRWMask kControlColumns[] = {VxRWId, VxRWControlText, VxRWX,         VxRWY,
                                                   VxRWZ,  VxRWResidualX,   VxRWResidualY, VxRWResidualZ,
                                                   VxRWSx, VxRWSy,          VxRWSz,        VxRWEnd};
  // Control points cannot be deleted here, which matches DeleteSelected: it has no branch for list
  // 1.
  m_pControl->SetDeleteMode(CListCtrlEx::eNoDelete);
  m_pControl->SetFormat(kControlColumns);
  // Coordinates, residuals and standard deviations of the control points share the project's unit
  // for both arguments, so no conversion takes place between them.
  for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ, VxRWResidualX, VxRWResidualY, VxRWResidualZ, VxRWSx, VxRWSy, VxRWSz})
    m_pControl->SetUnitFormat(code, unit, unit);
  m_pControl->SetAccuracyUnit(VxUnitMillimeter);
  m_pControl->SetCoordList(&result.m_ControlPoints, false);
  m_pControl->DoInitialUpdate();
  m_pControl->FitColumnsToContent();

  static const eVxAobDispFormat kAobColumns[] = {VxAobDispCode,  VxAobDispPoint1, VxAobDispPoint2,
                                                 VxAobDispValue, VxAobDispResult, VxAobDispEnd};
  m_pAob->EnableInplaceEdit(0);
  m_pAob->SetFormat(kAobColumns);
  m_pAob->SetUnitFormat(VxAobDispValue, unit, unit);
  m_pAob->SetUnitFormat(VxAobDispResult, unit, unit);
  m_pAob->SetAobList(&result.m_Distances);
  m_pAob->DoInitialUpdate();
  m_pAob->FitColumnsToContent();

  // The order defines the list numbers: index 0 becomes 1, index 1 becomes 2, index 2 becomes 3.
  // DeleteSelected, UpdateButtons and OnListNotified test for these numbers, so reordering the
  // array would make them act on the wrong list.
  VxStandardNotifier* notifiers[3] = {&result.m_ControlPoints, &result.m_Distances, &result.m_ImageObservations};
  for (int i = 0; i < 3; ++i) {
    m_pObservers[i] = new ListObserver(this, i + 1);
    // Attached only after the three controls are filled, so nothing sent during that setup reaches
    // OnListNotified.
    m_pObservers[i]->SetNotifyParent(notifiers[i]);
  }
  for (CGradientStatic* bar : m_pBars) StyleBar(bar);

  // Without a calibrated camera there is nothing for the camera dialog to show. Otherwise the
  // button stays enabled, and if the driver has an original project the calibration is also logged
  // as one line in a CSV file named after it. That happens on each opening, so cancelling the
  // dialog does not take the line back.
  if (m_pDriver->GetCameraKalibId() == 0 || !m_pDriver->GetKalibCamera().IsValid()) {
    m_pKamera->setEnabled(false);
  } else if (VxProject* project = m_pDriver->GetOriginalProject()) {
    const QString line = VxGlobalResultRules::CsvLine(
        KalibCameraLine(m_pDriver->GetKalibCamera(), m_pDriver->GetOrientPhotos()->First()));
    VxGlobalResultRules::AppendCsvLine(project->GetProjectFilename().chars(), line);
  }
  m_pInfo->SetTextColor(RGB(255, 0, 0));
  m_pInfo->SetText(QString());
  UpdateButtons();
  // Also puts the threshold into its field, through UpdateData(false) at its end.
  FillInformation();
}

// The dialog owns its observers for its whole life. A destroyed notice merely detaches them, so
// this is the one place where they are freed.
CDlgGlobalResult::~CDlgGlobalResult() {
  for (ListObserver* o : m_pObservers) delete o;
}

// QDialog's accept and reject both end up here, so saving the window placement at this point
// covers OK, Recompute and Cancel alike.
void CDlgGlobalResult::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// With save set, moves the field's number into the shared threshold; otherwise writes the shared
// threshold to the field. The threshold itself lives in VxGlobalResultRules and not in the dialog,
// because the list filter has to reach it.
void CDlgGlobalResult::UpdateData(bool save) {
  double threshold = VxGlobalResultRules::GetDisplayThreshold();
  if (save) {
    DDX_Text(true, m_pThreshold, threshold, "%.1f µm");
    VxGlobalResultRules::SetDisplayThreshold(threshold);
  } else {
    // The threshold is in micrometres and the pixel size in millimetres, hence the division by
    // 1000. For example 5 µm with a pixel size of 0.005 mm gives 5 / 0.005 / 1000 = 1.00 Pixel.
    // Needs m_dPixelSize from FillInformation.
    m_pThreshold->setText(QString::asprintf("%.1fµm  |  %.2f Pixel", threshold, threshold / m_dPixelSize / 1000.0));
  }
}

// The field is not rewritten here, since that would replace the text while the user is still
// typing. The change notice carries no object because the whole list has to be filtered again, not
// one measurement.
void CDlgGlobalResult::OnThresholdEdited() {
  UpdateData(true);
  m_pDriver->GetResult().m_ImageObservations.NotifyChanged(nullptr, nullptr);
  m_pImos->FitColumnsToContent();
}

// Reads the field first so that the step starts from the number shown there, then steps, then
// writes the result back. The list is notified last, when the filter already sees the new
// threshold.
void CDlgGlobalResult::OnSpin(int step) {
  UpdateData(true);
  VxGlobalResultRules::SetDisplayThreshold(
      VxGlobalResultRules::StepThreshold(VxGlobalResultRules::GetDisplayThreshold(), step));
  UpdateData(false);
  m_pDriver->GetResult().m_ImageObservations.NotifyChanged(nullptr, nullptr);
  m_pImos->FitColumnsToContent();
}

// Applies the same test as the list's filter, so it removes what the filter lets through. At 2 µm
// a measurement with Dx 0.0021 mm goes and one with both residuals at 0.0019 mm stays. At 0 every
// finite residual passes, which empties the list.
void CDlgGlobalResult::DeleteShown() {
  VxPointList& list = m_pDriver->GetResult().m_ImageObservations;
  const double threshold = VxGlobalResultRules::GetDisplayThreshold();
  for (VxPoint* p = list.First(); p;) {
    // The successor is fetched before the point is unlinked and freed, as p can no longer be
    // followed after that.
    VxPoint* next = p->Next();
    if (VxGlobalResultRules::PassesThreshold(*p, threshold)) {
      list.Subtract(p);
      delete p;
    }
    p = next;
  }
}

void CDlgGlobalResult::DeleteSelected() {
  VxBundleAdjustResult& result = m_pDriver->GetResult();
  // m_nFocus is the list that sent the last notice, and only that list's selection is deleted. For
  // control points, number 1, nothing happens.
  if (m_nFocus == 2) {
    // The selection comes from the control, not from the result, so it is looked up in the result
    // list before it is unlinked and freed. Without that check a pointer the list does not hold
    // could be deleted.
    if (VxBundleAOB* aob = m_pAob->GetLastSelected(); aob != nullptr && result.m_Distances.Exist(aob)) {
      result.m_Distances.Subtract(aob);
      delete aob;
    }
  } else if (m_nFocus == 3) {
    if (VxPoint* p = m_pImos->GetSelCoord(); p != nullptr && result.m_ImageObservations.Exist(p)) {
      result.m_ImageObservations.Subtract(p);
      delete p;
    }
  }
}

// Runs for notices from all three lists. Whichever list reports last becomes the target of
// DeleteSelected, so the buttons are brought up to date on each call.
void CDlgGlobalResult::OnListNotified(int which, VxNotifyEvent* event) {
  m_nFocus = which;
  // The cast holds because observer 1 is attached to the control point list. Notices without an
  // object, such as those for a whole list, are skipped. The point is adjusted before
  // UpdateButtons asks the driver whether a recalculation is possible.
  if (which == 1 && event->GetObject() != nullptr && event->GetKind() == eVxNotifyChanged)
    m_pDriver->AdjustPPInfo(*static_cast<VxPoint*>(event->GetObject()));
  UpdateButtons();
  if (which == 3)
    if (const VxPoint* selected = m_pImos->GetSelCoord())
      VxGlobalResultRules::ShowResultMeasurement(s_MeasureSource ? s_MeasureSource() : nullptr,
                                                 m_pDriver->GetOriginalProject(), *selected, m_bSymbolsShown);
}

// By default the measuring window is the application's own. The pointer is static, so replacing it
// with SetMeasureSource affects all instances of the dialog, and setting it to null turns off the
// jump to the photo.
VxMeasure* (*CDlgGlobalResult::s_MeasureSource)() = []() -> VxMeasure* {
  return CVexaAppBaseStatic::GetMeasureObject();
};

void CDlgGlobalResult::SetMeasureSource(VxMeasure* (*source)()) { s_MeasureSource = source; }

// The driver is asked again on each call, because deleting observations can leave too few for
// another adjustment. Recompute is then disabled and the reason shown in red beside the camera
// button.
void CDlgGlobalResult::UpdateButtons() {
  m_pDeleteSelected->setEnabled(m_nFocus == 2 || m_nFocus == 3);
  VXBundleAdjust::eRedoBundle reason = static_cast<VXBundleAdjust::eRedoBundle>(0);
  if (m_pDriver->CanRecalcBundle(&reason)) {
    m_pInfo->SetText(QString());
    m_pRecompute->setEnabled(true);
  } else {
    m_pRecompute->setEnabled(false);
    const QString text = VxGlobalResultRules::RecalcReasonText(static_cast<int>(reason));
    // Reasons other than 1 to 3 have no text; the label then keeps what it showed before.
    if (!text.isEmpty()) m_pInfo->SetText(text);
  }
}

void CDlgGlobalResult::FillInformation() {
  // Has to come first: the precision texts, the two pixel bars and the threshold field all divide
  // by this value. MeanPixelSize returns 1.0 instead of 0, so the divisions hold even without
  // usable photos.
  m_dPixelSize = VxGlobalResultRules::MeanPixelSize(m_pDriver->GetOrientPhotos());
  const VxBundleAdjustResult& result = m_pDriver->GetResult();
  const double t = result.m_dSigma0;
  const double p = result.m_dSigma0Photos;
  m_pTexts[3]->setText(VxGlobalResultRules::PrecisionText(t, m_dPixelSize));
  m_pTexts[0]->setText(VxGlobalResultRules::PrecisionText(p, m_dPixelSize));
  m_pTexts[1]->setText(QString::asprintf("%d", result.m_nIterations));
  m_pTexts[2]->setText(QString::asprintf("%d", result.m_nUnknowns));
  m_pTexts[4]->setText(QString::asprintf("%d", m_pDriver->CountNbrKnown()));
  m_pBars[2]->SetMarkerPos(m_pDriver->GetGlobalQuality());
  // The markers rate the precision in pixels, not in millimetres. For example 0.0025 mm at a pixel
  // size of 0.005 mm is 0.5 pixel, which puts the marker at 1 - 0.5 / 2 = 0.75.
  m_pBars[0]->SetMarkerPos(VxGlobalResultRules::PixelQualityMarker(t / m_dPixelSize));
  m_pBars[1]->SetMarkerPos(VxGlobalResultRules::PixelQualityMarker(p / m_dPixelSize));
  for (CGradientStatic* bar : m_pBars) bar->update();
  UpdateData(false);
}

// ---------------------------------------------------------------- camera

CDlgGlobalResultKamera::CDlgGlobalResultKamera(VXBundleAdjustGUI* driver, QWidget* parent)
    : QDialog(parent), CWinPosSize(this, "CDlgGlobalResultKamera"), m_pDriver(driver) {
  setWindowTitle(Text("D3010.0", "Globale Orientierung - Ergebnis Kamerakalibrierung"));
  auto* top = new QVBoxLayout(this);
  // The labels receive formatted copies of these values while the dialog is built, so later
  // changes to the calibration do not show in an open dialog.
  VXKalibCamera& k = m_pDriver->GetKalibCamera();
  const VxCamera& c = k.GetAdjustedCamera();
  const VxCamera& s = k.GetSigmaCamera();
  const VxCamera& d = k.GetCorrectionCamera();

  auto* data = new QGroupBox(Text("D3010.10", "Kameradaten"), this);
  auto* grid = new QGridLayout(data);
  const char* heads[5][2] = {{"D3010.11", "Parameter"},
                             {"D3010.12", "Wert [mm]"},
                             {"D3010.13", "Genauigkeit [mm]"},
                             {"D3010.14", "Verbesserung [mm]"},
                             {"D3010.15", "Vorgabe"}};
  for (int i = 0; i < 5; ++i) grid->addWidget(new QLabel(Text(heads[i][0], heads[i][1]), data), 0, i);
  // A field is greyed out, not hidden, when its parameter was not part of the calibration, so the
  // table keeps its shape.
  auto field = [&](int row, int column, const char* id, const QString& text, bool enabled) {
    auto* label = Named(new QLabel(text, data), id);
    label->setEnabled(enabled);
    grid->addWidget(label, row, column);
  };
  // Nine decimals keep small polynomial coefficients visible: 0.00001 reads 0.000010000 here,
  // while two decimals would show 0.00. The two-decimal form serves the distance r0 and the preset
  // column.
  const auto f9 = [](double v) { return QString::asprintf("%.9f", v); };
  const auto f2 = [](double v) { return QString::asprintf("%.2f", v); };
  grid->addWidget(new QLabel(Text("D3010.16", "2. Nulldurchgang der Verzeichnung"), data), 1, 0);
  field(1, 1, "4282", f2(c.r0), true);
  // The four ids belong to the columns in the order value, sigma, correction, given, the same
  // order as the numbers that follow.
  struct Row {
    const char* key;
    const char* name;
    const char* ids[4];
    double value, sigma, correction, given;
    bool on;
  };
  // There are three switches for five rows. Both principal point coordinates share one switch and
  // one preset, and so do both radial coefficients.
  const bool onC = k.m_nPrincipalDistance != 0, onP = k.m_nPrincipalPoint != 0, onR = k.m_nRadial != 0;
  const Row rows[5] = {{"D3010.17",
                        "Kamerakonstante c",
                        {"4231", "4233", "4041", "4270"},
                        c.c,
                        s.c,
                        d.c,
                        k.m_dSigmaPrincipalDistance,
                        onC},
                       {"D3010.18",
                        "Hauptpunktlage xH",
                        {"4283", "4239", "4319", "4271"},
                        c.xh,
                        s.xh,
                        d.xh,
                        k.m_dSigmaPrincipalPoint,
                        onP},
                       {"D3010.19",
                        "Hauptpunktlage yH",
                        {"4284", "4240", "4035", "4272"},
                        c.yh,
                        s.yh,
                        d.yh,
                        k.m_dSigmaPrincipalPoint,
                        onP},
                       {"D3010.20",
                        "Polynom- Koeff. R1 (3. Grades)",
                        {"4262", "4169", "4037", "4027"},
                        c.a1,
                        s.a1,
                        d.a1,
                        k.m_dSigmaRadial,
                        onR},
                       {"D3010.21",
                        "Polynom- Koeff. R2 (5. Grades)",
                        {"4266", "4238", "4039", "4029"},
                        c.a2,
                        s.a2,
                        d.a2,
                        k.m_dSigmaRadial,
                        onR}};
  for (int i = 0; i < 5; ++i) {
    const Row& r = rows[i];
    grid->addWidget(new QLabel(Text(r.key, r.name), data), i + 2, 0);
    // Rows start at 2 because row 0 holds the headings and row 1 the zero crossing of the
    // distortion.
    field(i + 2, 1, r.ids[0], f9(r.value), r.on);
    field(i + 2, 2, r.ids[1], f9(r.sigma), r.on);
    field(i + 2, 3, r.ids[2], f9(r.correction), r.on);
    field(i + 2, 4, r.ids[3], f2(r.given), r.on);
  }
  top->addWidget(data);

  auto* correlations = new QGroupBox(Text("D3010.22", "Korrelationen"), this);
  auto* correlationLayout = new QVBoxLayout(correlations);
  auto* matrix = Named(new CStaticEx(correlations), "4244");
  // The matrix arrives as plain text with one line per row, so its columns line up only in a
  // fixed-width font.
  matrix->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  matrix->SetText(QString::fromUtf8(k.GetCorrelationMatrix(String("\n")).chars()));
  correlationLayout->addWidget(matrix);
  top->addWidget(correlations);

  // Must be calculated before the bar table below, which copies the results. It is a member and
  // not a local because the photo control is given the address of its m_Photo and goes on using it
  // while the dialog is open.
  VxKalibCameraQualityInfo& quality = m_Quality;
  quality.CalcQuality(m_pDriver);
  auto* interpretation = new QGroupBox(Text("D3010.23", "Interpretation der Ergebnisse"), this);
  auto* bars = new QGridLayout(interpretation);
  struct Bar {
    const char* key;
    const char* text;
    const char* id;
    double marker;
  };
  const Bar list[5] = {{"D3010.24", "Punktverteilung Bildmessungen:", "4353", quality.m_dPointDistribution},
                       {"D3010.25", "Genauigkeit der Kameradaten:", "4097", quality.m_dCameraValues},
                       {"D3010.26", "Korrelationen:", "4099", quality.m_dCorrelations},
                       {"D3010.27", "Stabilität Globale Orientierung:", "4354", m_pDriver->GetGlobalQuality()},
                       {"D3010.28", "Güte der Kamerakalibrierung:", "4101", quality.m_dTotal}};
  // The distribution of the image measurements in the image format beside
  // the first bar, the bars below it.
  m_pPhoto = new CGLPhotoCtrl(interpretation, 4048);
  m_pPhoto->setObjectName(QStringLiteral("4048"));
  m_pPhoto->setMinimumSize(200, 150);
  for (int i = 0; i < 5; ++i) {
    // Leaves grid row 1 free for the photo control: bar 0 goes to row 0, bars 1 to 4 to rows 2 to
    // 5.
    const int row = i == 0 ? 0 : i + 1;
    bars->addWidget(new QLabel(Text(list[i].key, list[i].text), interpretation), row, 0);
    auto* bar = Named(new CGradientStatic(interpretation), list[i].id);
    bar->setMinimumSize(160, 16);
    StyleBar(bar);
    bar->SetMarkerPos(list[i].marker);
    bars->addWidget(bar, row, 1);
    if (i == 0) bars->addWidget(m_pPhoto, 1, 0, 1, 2);
  }
  top->addWidget(interpretation);
  m_pPhoto->SetNumberImo(0);
  VxProject* user = m_pDriver->GetOriginalProject();
  // A run without an original project has no reseau files to offer, so the control gets null.
  m_pPhoto->SetReseauList(user != nullptr ? user->GetReseaufileList() : nullptr);
  m_pPhoto->SetModeOrientMeasurement();
  m_pPhoto->SetPhoto(&m_Quality.m_Photo);
  m_pPhoto->OpenGlCtrlInit();
  m_pPhoto->update();
  auto* ok = Named(new QPushButton(Text("D3010.1", "OK"), this), "1");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  top->addLayout(row);
  WpsRestoreInfo();
  WpsSetPosition();
}

// The photo control is a child widget, deleted by the base class destructor only after the members
// are gone. Detaching it here, while m_Quality still exists, keeps it from holding a pointer into
// a destroyed photo.
CDlgGlobalResultKamera::~CDlgGlobalResultKamera() { m_pPhoto->SetPhoto(nullptr); }

// Saves the placement for accept and reject alike, under this dialog's own name, so it does not
// mix with that of the result dialog.
void CDlgGlobalResultKamera::done(int result) {
  WpsSaveInfo();
  QDialog::done(result);
}

// The line does not go through CsvLine, so any tabs in it stay and a spreadsheet can split it into
// cells on pasting. No photo is passed, unlike for the line appended to the CSV file.
void CDlgGlobalResultKamera::CopyLine() {
  if (QClipboard* clipboard = QApplication::clipboard())
    clipboard->setText(KalibCameraLine(m_pDriver->GetKalibCamera(), nullptr));
}

// Qt passes a double click up to the dialog when the child under the mouse ignores it, so clicking
// on plain labels works too.
void CDlgGlobalResultKamera::mouseDoubleClickEvent(QMouseEvent*) { CopyLine(); }
