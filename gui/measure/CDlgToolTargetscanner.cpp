/*
 * Shows and edits the settings of the automatic target search and displays what a search found.
 * The controls write straight into the statics of VxTargetScannerState, from which Settings builds
 * the scanner's input, so the values survive the window. Results come back through ShowReport,
 * which feeds the clip display, the scan time and the page that fits the report.
 * CDlgTargetscannerSingleton owns the single window and opens it on demand; the object returned by
 * Dialog gives the image views access that opens it only through Dlg. Stored values are read while
 * the window is built and written back at the latest when it is destroyed.
 */
#include "gui/measure/CDlgToolTargetscanner.h"

#include "gui/common/VxGUIModule.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/measure/VxMeasureGUI.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "mfcutil/tabs/CXTabCtrl.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

// ---------------------------------------------------------------------------
// Settings that outlive the window

int VxTargetScannerState::m_eScanMode = eScanModeCircle;
// Detection strength and contrast have no part in the Read and Write functions below; they last as
// long as the process.
int VxTargetScannerState::m_iDetectMode = 0;
int VxTargetScannerState::m_bContrastAdjust = 0;
int VxTargetScannerState::m_nNbrLines = 4;
int VxTargetScannerState::m_nMinLineLength = 8;
int VxTargetScannerState::m_bFindNearestCorner = 1;

// The statics are not reset first, unlike in ReadScanMode, so values from an earlier window are
// what the stored ones are read over.
void VxTargetScannerState::ReadCornerValues() {
  const VxSettingsKey key;
  key.Read("LineScanMinLength", m_nMinLineLength);
  key.Read("LineScanNbrLines", m_nNbrLines);
  key.Read("FindNearestCorner", m_bFindNearestCorner);
}

void VxTargetScannerState::WriteCornerValues() {
  const VxSettingsKey key;
  key.Write("LineScanMinLength", m_nMinLineLength);
  key.Write("LineScanNbrLines", m_nNbrLines);
  key.Write("FindNearestCorner", m_bFindNearestCorner);
}

void VxTargetScannerState::ReadScanMode() {
  // Reset first, so that a mode left by an earlier window does not stand in for a missing value.
  m_eScanMode = eScanModeCircle;
  VxSettingsKey().Read("TargetScannerMode", m_eScanMode);
}

void VxTargetScannerState::WriteScanMode() { VxSettingsKey().Write("TargetScannerMode", m_eScanMode); }

// Returns a snapshot; a later change of a control reaches the scanner only with a new call.
VxTargetScanSettings VxTargetScannerState::Settings(int clipWidth, int clipHeight) {
  VxTargetScanSettings settings;
  settings.scanMode = m_eScanMode;
  settings.detectMode = m_iDetectMode;
  settings.contrastAdjust = m_bContrastAdjust != 0;
  settings.clipWidth = clipWidth;
  settings.clipHeight = clipHeight;
  settings.nbrLines = m_nNbrLines;
  settings.minLineLength = m_nMinLineLength;
  settings.findNearestCorner = m_bFindNearestCorner != 0;
  return settings;
}

namespace {

QString Text(unsigned id) { return VxGUIModule().String(id); }

// A COLORREF is laid out as 0x00BBGGRR, so this is pure green of strength 0x8F (143).
constexpr COLORREF kSelectedTabColour = 0x008F00;

}  // namespace

// ---------------------------------------------------------------------------
// Clip display

CHoughVexaGmImageCtrl::CHoughVexaGmImageCtrl(QWidget* parent) : QWidget(parent) {
  // The same size goes to the scanner as clip size in GetSettings, so one clip pixel covers one
  // widget pixel.
  setFixedSize(kClipSize, kClipSize);
  InitVexaGmImage();
}

void CHoughVexaGmImageCtrl::InitVexaGmImage() {
  m_Report.clip.Create(width(), height(), false);
  m_Report.clip.Fill(VxBgra{255, 255, 255, 255});
  update();
}

// Drops the found shapes but leaves the clip's pixels on display.
void CHoughVexaGmImageCtrl::ClearDrawEntities() {
  m_Report.ClearAllHoughEntities();
  update();
}

// Copies the report into the control's own one, pixels included, so painting does not depend on
// the caller's buffer. The members are copied one by one; a member added to the report must be
// added here too in order to arrive.
void CHoughVexaGmImageCtrl::SetReport(const VxTargetScanReport& report) {
  const int w = report.clip.GetWidth();
  const int h = report.clip.GetHeight();
  m_Report.clip.Create(w, h, false);
  if (w > 0 && h > 0)
    std::copy(report.clip.GetData(), report.clip.GetData() + std::size_t(w) * h, m_Report.clip.GetData());
  m_Report.circles = report.circles;
  m_Report.regions = report.regions;
  m_Report.rawLines = report.rawLines;
  m_Report.lines = report.lines;
  m_Report.scanTime = report.scanTime;
  m_Report.userInfo = report.userInfo;
  update();
}

void CHoughVexaGmImageCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ImageMap<VxBgra>& clip = m_Report.clip;
  const int h = clip.GetHeight();
  if (clip.GetWidth() > 0 && h > 0) {
    // The QImage only wraps the clip's memory, so the clip must stay unchanged until drawImage is
    // done. The row length is passed explicitly: 160 pixels of 4 bytes make 640.
    const QImage image(reinterpret_cast<const uchar*>(clip.GetData()), clip.GetWidth(), h,
                       clip.GetWidth() * static_cast<int>(sizeof(VxBgra)), QImage::Format_ARGB32);
    painter.drawImage(0, 0, image);
  }
  // The clip's y-up positions on the screen's rows.
  auto at = [h](double x, double y) { return QPointF(x, h - y); };
  // No brush, so the shapes are drawn as outlines and the clip stays visible inside them.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  // This drawEllipse takes a centre and two radii, hence the halved diameter: 20 gives 10.
  for (const CShortCircle& c : m_Report.circles) painter.drawEllipse(at(c.x, c.y), c.diameter / 2.0, c.diameter / 2.0);
  painter.setPen(QPen(QColor(0, 0, 128), 1));
  for (const CShortRegion& region : m_Report.regions) {
    QPolygonF outline;
    for (const CShortPoint& p : region.points) outline << at(p.x, p.y);
    if (!outline.isEmpty()) painter.drawPolygon(outline);
  }
  painter.setPen(QPen(QColor(255, 128, 16), 1));
  for (const VxLine2d& line : m_Report.lines)
    painter.drawLine(at(line.start.x, line.start.y), at(line.end.x, line.end.y));
  painter.setPen(QPen(QColor(255, 16, 16), 1));
  // Drawn after the joined result in lines, so raw lines lie on top where both coincide.
  for (const VxLine2d& line : m_Report.rawLines)
    painter.drawLine(at(line.start.x, line.start.y), at(line.end.x, line.end.y));
}

// ---------------------------------------------------------------------------
// Circle sizes

CHoughCircleChecker::CHoughCircleChecker(QWidget* parent) : CCheckersCtrl(parent) {
  SetSizeLimits(7, 7);
  ReadFromRegistry();
  FillCells();
}

// The selection lives in ImgHoughCircle and not in the cells, so it can still be saved here.
// OnUninitCtrl writes the same text.
CHoughCircleChecker::~CHoughCircleChecker() { SaveToRegistry(); }

void CHoughCircleChecker::ReadFromRegistry() {
  std::string text;
  VxSettingsKey().ReadText("HoughCircleChecker", text);
  ImgHoughCircle::SetCircleDiameterSelectionText(text);
}

void CHoughCircleChecker::SaveToRegistry() {
  VxSettingsKey().Write("HoughCircleChecker", String(ImgHoughCircle::GetCircleDiameterSelectionText().c_str()));
}

// Cell i stands for index i of the flag array, and OnLeftClick and the tooltip rely on that match.
void CHoughCircleChecker::FillCells() {
  const int count = ImgHoughCircle::GetCircleDiameterDetectFlagArraySize();
  SetItemCount(count, 0, 0, std::nullopt, false);
  for (int i = 0; i < count; ++i) {
    SetItemData(i, i);
    SetItemState(i, ImgHoughCircle::GetCircleDiameterDetectFlag(i) ? 9 : 0, false);
  }
  Redraw();
}

void CHoughCircleChecker::OnInitCtrl() { FillCells(); }

void CHoughCircleChecker::OnUninitCtrl() { SaveToRegistry(); }

bool CHoughCircleChecker::OnLeftClick(bool, unsigned, QPoint, int item, uint8_t, intptr_t) {
  // Clicks beside the cells count as handled but change nothing.
  if (item < 0 || item >= ImgHoughCircle::GetCircleDiameterDetectFlagArraySize()) return true;
  const bool detect = !ImgHoughCircle::GetCircleDiameterDetectFlag(item);
  // Flag and cell change together so that the display agrees with the selection. The registry is
  // not touched until SaveToRegistry.
  ImgHoughCircle::SetCircleDiameterDetectFlag(item, detect);
  SetItemState(item, detect ? 9 : 0);
  VxPrompts::Beep();
  return true;
}

bool CHoughCircleChecker::OnGetToolTipText(int item, uint8_t, intptr_t, QString& text) const {
  // The resource text holds a %d that is replaced as plain text by the diameter. Text 1149 follows
  // for a size that is detected, 1150 for one filtered out.
  text = Text(1148);
  text.replace(QStringLiteral("%d"), QString::number(ImgHoughCircle::GetCircleDiameter(item)));
  text += ImgHoughCircle::GetCircleDiameterDetectFlag(item) ? Text(1149) : Text(1150);
  return true;
}

// ---------------------------------------------------------------------------
// Spin edits of the corner page

CTargetscannerSpin::CTargetscannerSpin(int stepFloor, int typedMin, int typedMax, QWidget* parent)
    : QSpinBox(parent), m_nStepFloor(stepFloor), m_nTypedMin(typedMin), m_nTypedMax(typedMax) {
  // Wider than the typed limits on purpose of the two-stage clamp: the edit accepts a number
  // outside them, and ClampTyped corrects it when the edit ends.
  setRange(0, 99999);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

// Arrow and page steps both pass here and are held at the floor: with floor 8, a step of -10 from
// 12 gives 8, not 2. The typed maximum plays no part in stepping.
void CTargetscannerSpin::stepBy(int steps) { setValue(std::max(value() + steps, m_nStepFloor)); }

// Needs typedMin not above typedMax. With limits 0 and 10 a typed 25 becomes 10; with a minimum of
// 8 a typed 3 becomes 8.
int CTargetscannerSpin::ClampTyped(int value) const { return std::clamp(value, m_nTypedMin, m_nTypedMax); }

// ---------------------------------------------------------------------------
// Ellipse page

CPageTargetscannerEllipse::CPageTargetscannerEllipse(QWidget* parent) : QWidget(parent) {
  auto* layout = new QGridLayout(this);
  m_pCheck = new QCheckBox(QStringLiteral("Ellipsen suchen"), this);
  // Relies on the window having called ReadScanMode before it creates this page.
  m_pCheck->setChecked(VxTargetScannerState::m_eScanMode == eScanModeCircle);
  layout->addWidget(m_pCheck, 0, 0, 1, 3);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  // The range comes before the value, because setValue limits to the range in force.
  m_pSlider->setRange(0, VxTargetScanner::GetMaxDetectMode());
  m_pSlider->setValue(VxTargetScannerState::m_iDetectMode);
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  layout->addWidget(new QLabel(QStringLiteral("streng"), this), 1, 0);
  layout->addWidget(m_pSlider, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("empfindlich"), this), 1, 2);
  m_pChecker = new CHoughCircleChecker(this);
  m_pChecker->setFixedHeight(40);  // two rows of 7-pixel cells and the frame
  layout->addWidget(m_pChecker, 2, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("Zielmarken: "), this), 3, 0);
  m_pTargets = new QLabel(QStringLiteral("0"), this);
  layout->addWidget(m_pTargets, 3, 1);
  layout->addWidget(new QLabel(QStringLiteral("Ø [Pixel]:"), this), 4, 0);
  m_pDiameter = new QLabel(QStringLiteral("0"), this);
  layout->addWidget(m_pDiameter, 4, 1);
  layout->setRowStretch(5, 1);
  // Connected after the initial values are set, so building the page does not write to the shared
  // state.
  connect(m_pSlider, &QSlider::valueChanged, this, [](int value) { VxTargetScannerState::m_iDetectMode = value; });
  connect(m_pCheck, &QCheckBox::toggled, this, [this] { TakeScanMode(); });
  EnableForMode();
}

void CPageTargetscannerEllipse::TakeScanMode() {
  VxTargetScannerState::m_eScanMode = m_pCheck->isChecked() ? eScanModeCircle : eScanModeColorArea;
  EnableForMode();
}

// Strength and circle sizes can be changed only while circles are searched; in colour area mode
// both are greyed out.
void CPageTargetscannerEllipse::EnableForMode() {
  const bool circles = VxTargetScannerState::m_eScanMode == eScanModeCircle;
  m_pSlider->setEnabled(circles);
  m_pChecker->setEnabled(circles);
}

void CPageTargetscannerEllipse::SetUserInfo(int circles, int diameter) {
  m_pTargets->setText(QString::asprintf("%d", circles));
  m_pDiameter->setText(QString::asprintf("%d", diameter));
}

// Coming back from the corner page leaves corner mode in the shared state; showing this page puts
// its own mode in again.
void CPageTargetscannerEllipse::showEvent(QShowEvent* event) {
  TakeScanMode();
  QWidget::showEvent(event);
}

// ---------------------------------------------------------------------------
// Corner page

CPageTargetscannerCorner::CPageTargetscannerCorner(QWidget* parent) : QWidget(parent) {
  // Has to precede the widgets, which take their starting values from these statics.
  VxTargetScannerState::ReadCornerValues();
  auto* layout = new QGridLayout(this);
  m_pLines = new CTargetscannerSpin(0, 0, 10, this);
  m_pLines->setValue(VxTargetScannerState::m_nNbrLines);
  m_pMinLength = new CTargetscannerSpin(8, 8, 99999, this);
  m_pMinLength->setSuffix(QStringLiteral(" Pixel"));
  m_pMinLength->setValue(VxTargetScannerState::m_nMinLineLength);
  m_pNearest = new QCheckBox(QStringLiteral("Nächste Ecke"), this);
  m_pNearest->setChecked(VxTargetScannerState::m_bFindNearestCorner != 0);
  layout->addWidget(new QLabel(QStringLiteral("Anzahl Linien"), this), 0, 0);
  layout->addWidget(m_pLines, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Minimale Länge"), this), 1, 0);
  layout->addWidget(m_pMinLength, 1, 1);
  layout->addWidget(m_pNearest, 2, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Gefundene Linien:"), this), 3, 0);
  m_pFound = new QLabel(QStringLiteral("0 (0)"), this);
  layout->addWidget(m_pFound, 3, 1);
  layout->setRowStretch(4, 1);

  // Typing is clamped when the edit ends; the arrows write at once.
  connect(m_pLines, &QSpinBox::editingFinished, this, [this] {
    // The setValue may already update the static through valueChanged, but that signal stays away
    // when the value does not change; the assignment below covers both cases.
    m_pLines->setValue(m_pLines->ClampTyped(m_pLines->value()));
    VxTargetScannerState::m_nNbrLines = m_pLines->value();
    VxTargetScannerState::WriteCornerValues();
  });
  connect(m_pMinLength, &QSpinBox::editingFinished, this, [this] {
    m_pMinLength->setValue(m_pMinLength->ClampTyped(m_pMinLength->value()));
    VxTargetScannerState::m_nMinLineLength = m_pMinLength->value();
    VxTargetScannerState::WriteCornerValues();
  });
  for (CTargetscannerSpin* spin : {m_pLines, m_pMinLength}) {
    // Keeps the statics in step with typing and arrows, so the next search uses them. The registry
    // follows when the edit ends, the page hides or the window goes. One handler serves both edits
    // and simply copies both values.
    connect(spin, &QSpinBox::valueChanged, this, [this] {
      VxTargetScannerState::m_nNbrLines = m_pLines->value();
      VxTargetScannerState::m_nMinLineLength = m_pMinLength->value();
    });
  }
  connect(m_pNearest, &QCheckBox::toggled, this,
          [](bool on) { VxTargetScannerState::m_bFindNearestCorner = on ? 1 : 0; });
}

// Raw lines first, the resulting lines in brackets: 12 and 4 show as "12 (4)".
void CPageTargetscannerCorner::SetUserInfo(int rawLines, int lines) {
  m_pFound->setText(QString::asprintf("%d (%d)", rawLines, lines));
}

void CPageTargetscannerCorner::showEvent(QShowEvent* event) {
  VxTargetScannerState::m_eScanMode = eScanModeCorner;
  QWidget::showEvent(event);
}

// Runs on a tab change as well as when the window closes, which also stores a change of the
// nearest-corner box.
void CPageTargetscannerCorner::hideEvent(QHideEvent* event) {
  VxTargetScannerState::WriteCornerValues();
  QWidget::hideEvent(event);
}

// ---------------------------------------------------------------------------
// The window

CDlgToolTargetscanner::CDlgToolTargetscanner(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Automatisch messen"));
  // Closing deletes the window, so the destructor is the place where settings are saved and the
  // singleton's pointer is cleared.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  VxTargetScannerState::ReadScanMode();
  // Remembered before the pages exist, as their show events overwrite the shared mode; it is put
  // back after the tab is selected.
  const int mode = VxTargetScannerState::m_eScanMode;

  auto* layout = new QVBoxLayout(this);
  m_pTabs = new CXTabCtrl(this);
  m_pTabs->SetSelectedColor(kSelectedTabColour);
  m_pEllipse = new CPageTargetscannerEllipse;
  m_pCorner = new CPageTargetscannerCorner;
  // The order fixes the tab indexes, 0 for ellipses and 1 for corners, which SelectTab and the
  // currentChanged handler use.
  m_pTabs->AddTab(m_pEllipse, Text(1248));
  m_pTabs->AddTab(m_pCorner, Text(1244));
  layout->addWidget(m_pTabs);
  auto* row = new QHBoxLayout;
  m_pImage = new CHoughVexaGmImageCtrl(this);
  row->addWidget(m_pImage);
  auto* side = new QVBoxLayout;
  m_pContrast = new QCheckBox(QStringLiteral("Hohe &Empfindlichkeit"), this);
  m_pContrast->setChecked(VxTargetScannerState::m_bContrastAdjust != 0);
  m_pScanTime = new QLabel(QStringLiteral("0.0 ms"), this);
  side->addWidget(m_pContrast);
  side->addWidget(m_pScanTime);
  side->addStretch(1);
  row->addLayout(side);
  layout->addLayout(row);
  connect(m_pContrast, &QCheckBox::toggled, this,
          [](bool on) { VxTargetScannerState::m_bContrastAdjust = on ? 1 : 0; });

  // The tab of the stored mode; showing a page takes its mode.
  m_pTabs->SelectTab(mode == eScanModeCorner ? 1 : 0);
  VxTargetScannerState::m_eScanMode = mode;
  // Connected after the first selection, so only later tab changes set the mode.
  connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1)
      VxTargetScannerState::m_eScanMode = eScanModeCorner;
    else
      m_pEllipse->TakeScanMode();
  });

  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgToolTargetscanner");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
}

// The child widgets are still alive here; they go with the base class afterwards, when the circle
// checker saves its sizes. The pointer test keeps a window created outside the singleton from
// clearing the singleton's pointer.
CDlgToolTargetscanner::~CDlgToolTargetscanner() {
  VxTargetScannerState::WriteScanMode();
  VxTargetScannerState::WriteCornerValues();
  m_pPlace->WpsSaveInfo();
  if (CDlgTargetscannerSingleton::m_pDlg == this) CDlgTargetscannerSingleton::DlgDestroyed();
}

// The figures go to one page according to fromLines, whichever tab is in front; the other page
// keeps its last figures.
void CDlgToolTargetscanner::ShowReport(const VxTargetScanReport& report) {
  m_pImage->SetReport(report);
  SetScanTime(report.scanTime);
  if (report.userInfo.fromLines)
    m_pCorner->SetUserInfo(report.userInfo.segments, report.userInfo.lines);
  else
    m_pEllipse->SetUserInfo(report.userInfo.circles, report.userInfo.diameter);
}

void CDlgToolTargetscanner::SetScanTime(double seconds) {
  // Converts seconds to milliseconds: 0.0123 shows as "12.3 ms".
  m_pScanTime->setText(QString::asprintf("%.1f ms", seconds * 1000.0));
}

bool CDlgToolTargetscanner::ToggleContrastAdjust() {
  // The box's toggled handler writes the static, so the line below already returns the new state:
  // 0 ticks the box, the handler stores 1, the result is true.
  m_pContrast->setChecked(VxTargetScannerState::m_bContrastAdjust == 0);
  return VxTargetScannerState::m_bContrastAdjust != 0;
}

// ---------------------------------------------------------------------------
// The singleton

CDlgToolTargetscanner* CDlgTargetscannerSingleton::m_pDlg = nullptr;

CDlgToolTargetscanner* CDlgTargetscannerSingleton::Dlg() {
  if (!m_pDlg) {
    // The pointer is set before show, so code that runs during showing finds this window instead
    // of creating a second one.
    m_pDlg = new CDlgToolTargetscanner(nullptr);
    m_pDlg->show();
  }
  return m_pDlg;
}

bool CDlgTargetscannerSingleton::IsDlgRunning() { return m_pDlg != nullptr; }

// The destructor resets m_pDlg through DlgDestroyed. With no window open this deletes null, which
// does nothing.
void CDlgTargetscannerSingleton::DestroyWindow() { delete m_pDlg; }

void CDlgTargetscannerSingleton::DlgDestroyed() {
  // Cleared first, so IsDlgRunning already says false while the suggestions are being removed.
  m_pDlg = nullptr;
  // The cast gives null when the measure instance is missing or not the GUI one; there are no
  // symbols to remove then.
  if (auto* measure = dynamic_cast<VxMeasureGUI*>(VxMeasure::GetInstance()))
    measure->DeleteSuggestDrawItemSymbol(0, nullptr, true);
}

int CDlgTargetscannerSingleton::GetScanMode() {
  // Opening the window loads the stored mode, so Dlg must run before the static is read. The other
  // getters follow the same order.
  Dlg();
  return VxTargetScannerState::m_eScanMode;
}

int CDlgTargetscannerSingleton::GetDetectMode() {
  Dlg();
  return VxTargetScannerState::m_iDetectMode;
}

bool CDlgTargetscannerSingleton::GetContrastAdjust() {
  Dlg();
  return VxTargetScannerState::m_bContrastAdjust != 0;
}

bool CDlgTargetscannerSingleton::ToggleContrastAdjust() { return Dlg()->ToggleContrastAdjust(); }

int CDlgTargetscannerSingleton::GetNbrLines() {
  Dlg();
  return VxTargetScannerState::m_nNbrLines;
}

int CDlgTargetscannerSingleton::GetMinLineLenght() {
  // The corner page's constructor loads this value; read without a window it could still be the
  // initial 8.
  Dlg();
  return VxTargetScannerState::m_nMinLineLength;
}

bool CDlgTargetscannerSingleton::GetFindNearestCorner() {
  Dlg();
  return VxTargetScannerState::m_bFindNearestCorner != 0;
}

void CDlgTargetscannerSingleton::SetScanTime(double seconds) { Dlg()->SetScanTime(seconds); }

// Fills the ellipse page only; line counts reach the corner page through ShowReport.
void CDlgTargetscannerSingleton::SetUserInfo(int circles, int diameter) {
  Dlg()->EllipsePage()->SetUserInfo(circles, diameter);
}

void CDlgTargetscannerSingleton::ClearAllHoughEntities() { Dlg()->ImageCtrl()->ClearDrawEntities(); }

void CDlgTargetscannerSingleton::RedrawImages() { Dlg()->ImageCtrl()->update(); }

namespace {

// The window for the image views: asking never opens it.
class TargetScanDialogPort : public VxTargetScanDialog {
 public:
  bool IsDlgRunning() const override { return CDlgTargetscannerSingleton::IsDlgRunning(); }
  VxTargetScanSettings GetSettings() const override {
    // Reads the statics as they are and not the registry; until a window has loaded the stored
    // values these are the initial ones.
    return VxTargetScannerState::Settings(CHoughVexaGmImageCtrl::kClipSize, CHoughVexaGmImageCtrl::kClipSize);
  }
  void ShowReport(const VxTargetScanReport& report) override {
    // A report that arrives after the window was closed is dropped; without the test Dlg would
    // open it again.
    if (CDlgTargetscannerSingleton::IsDlgRunning()) CDlgTargetscannerSingleton::Dlg()->ShowReport(report);
  }
  void Dlg() override {
    CDlgToolTargetscanner* dialog = CDlgTargetscannerSingleton::Dlg();
    // An existing window may lie behind others, so it is brought to the front as well.
    dialog->raise();
    dialog->activateWindow();
  }
};

}  // namespace

VxTargetScanDialog* CDlgTargetscannerSingleton::Dialog() {
  // Created on the first call and kept until the process ends. Callers may hold the pointer while
  // windows come and go, and must not delete it.
  static TargetScanDialogPort port;
  return &port;
}
