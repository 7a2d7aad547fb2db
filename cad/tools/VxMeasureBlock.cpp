/*
 * Inserts block references in a loop: two picked points, optionally moved onto nearby curves, give
 * the frame in which the chosen block goes into the drawing. VxMeasureBlock makes the measure
 * object, whose Run fetches the shared dialog state through the singleton, fills its block list
 * and prompts until a point prompt fails. The dialog's window writes the user's choices straight
 * into that state, and Run reads them again at each step, so a change made while a prompt waits
 * counts for the next step. Closing the window cancels the command instead of hiding the window;
 * the dialog goes with the measure object.
 */
#include "cad/tools/VxMeasureBlock.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolSettings.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/arx/rxmfcapi.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/window/CWinPosSize.h"

namespace vexatools {

CDlgBlockInsert* CDlgBlockInsertSingleton::m_pDlg = nullptr;

namespace {

std::string Text(unsigned id) { return VexaToolResources().String(id).toStdString(); }

// "%1" replaced by the block name.
std::string WithName(unsigned id, const std::string& name) {
  // Replaces the first "%1" only; a text without it comes back unchanged.
  std::string text = Text(id);
  const std::size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string General(double value) {
  // "%g" of the C locale.
  char text[64];
  // Six significant digits with a decimal point whatever the locale: 0.1 gives "0.1", 1234567
  // gives "1.23457e+06".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// False as well when there is no application object or it is one without widgets, since
// qobject_cast then yields null.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

template <class T>
T* Named(T* widget, int id) {
  // An id of 7552 gives the object name "ctrl7552", under which findChild can reach the control.
  widget->setObjectName(QString("ctrl%1").arg(id));
  return widget;
}

// The curve kinds a measured point may snap to; circles and ellipses are not among them.
bool IsCurve(const AcDbEntity* entity) {
  return AcDbLine::cast(entity) || AcDbArc::cast(entity) || AcDbSpline::cast(entity) || AcDbPolyline::cast(entity) ||
         AcDb2dPolyline::cast(entity) || AcDb3dPolyline::cast(entity);
}

// The modeless window over the dialog's state.
class CBlockInsertWindow : public QDialog {
 public:
  explicit CBlockInsertWindow(CDlgBlockInsert& dlg) : QDialog(adsw_acadMainWnd(), Qt::Tool), m_Dlg(dlg) {
    setObjectName("CDlgBlockInsert");
    setWindowTitle(QString::fromUtf8("Block einmessen"));
    setModal(false);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QString::fromUtf8("Block auswählen:"), this));
    m_Combo = Named(new QComboBox(this), 7552);
    root->addWidget(m_Combo);
    m_Preview = Named(new QLabel(this), 7557);
    m_Preview->setFixedSize(96, 96);
    m_Preview->setAlignment(Qt::AlignCenter);
    m_Preview->setFrameShape(QFrame::Box);
    root->addWidget(m_Preview, 0, Qt::AlignHCenter);
    // Builds one group of snap controls. The pointers lead into the dialog state, which outlives
    // the window because ~CDlgBlockInsert deletes the window before its own members go.
    const auto group = [&](const char* title, int checkId, int editId, int* snap, double* distance) {
      auto* box = new QGroupBox(QString::fromUtf8(title), this);
      auto* grid = new QGridLayout(box);
      auto* check =
          Named(new QCheckBox(QString::fromUtf8("Auf das nächstgelegene Zeichenelement loten"), box), checkId);
      grid->addWidget(check, 0, 0, 1, 2);
      grid->addWidget(new QLabel(QString::fromUtf8("Maximale Distanz"), box), 1, 0);
      auto* edit = Named(new QLineEdit(box), editId);
      auto* validator = new QDoubleValidator(edit);
      // The field is checked and parsed with a decimal point, as Refresh writes it, whatever the
      // user's locale is.
      validator->setLocale(QLocale::c());
      edit->setValidator(validator);
      grid->addWidget(edit, 1, 1);
      root->addWidget(box);
      QObject::connect(check, &QCheckBox::toggled, this, [snap](bool on) { *snap = on ? 1 : 0; });
      // textEdited fires for typing but not for setText, so the rounded text that Refresh shows is
      // not read back: a distance of 0.1234 is displayed as 0.123 and stays 0.1234. Text that is
      // no finite number leaves the last good value in place.
      QObject::connect(edit, &QLineEdit::textEdited, this, [distance](const QString& text) {
        bool ok = false;
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok && std::isfinite(value)) *distance = value;
      });
      m_Checks.push_back(check);
      m_Edits.push_back(edit);
    };
    // Refresh relies on the order of these two calls: index 0 in m_Checks and m_Edits is the
    // insertion point, index 1 the X axis.
    group("Messung Einfügepunkt des Blockes", 7553, 7555, &m_Dlg.m_SnapOrigin, &m_Dlg.m_DistOrigin);
    group("Messung Ausrichtung der X Achse des Blockes", 7554, 7556, &m_Dlg.m_SnapXAxis, &m_Dlg.m_DistXAxis);
    QObject::connect(m_Combo, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (m_Refreshing) return;
      m_Dlg.SetSelection(index);
      ShowPreview();
    });
    m_Position = std::make_unique<CWinPosSize>(this, "CDlgBlockInsert");
    m_Position->WpsRestoreInfo();
    m_Position->WpsSetPosition();
  }
  ~CBlockInsertWindow() override { m_Position->WpsSaveInfo(); }

  QComboBox* Combo() const { return m_Combo; }

  void Refresh() {
    // Clearing and filling the combo box emits currentIndexChanged. Without this flag the handler
    // would overwrite the selection in the dialog state, with -1 on clear and 0 on the first item,
    // before setCurrentIndex reads it.
    m_Refreshing = true;
    m_Combo->clear();
    for (const std::string& name : m_Dlg.BlockNames()) m_Combo->addItem(QString::fromStdString(name));
    m_Combo->setCurrentIndex(m_Dlg.GetSelection());
    m_Refreshing = false;
    m_Checks[0]->setChecked(m_Dlg.m_SnapOrigin != 0);
    m_Checks[1]->setChecked(m_Dlg.m_SnapXAxis != 0);
    m_Edits[0]->setText(VxFormatText("%.3f", m_Dlg.m_DistOrigin).c_str());
    m_Edits[1]->setText(VxFormatText("%.3f", m_Dlg.m_DistXAxis).c_str());
    ShowPreview();
  }

  void ShowPreview() {
    const std::string name = m_Dlg.GetSelBlockName();
    QImage image = name.empty() ? QImage() : AcDbGetBlockPreviewBitmap(name.c_str());
    // No preview of its own: the tool's block picture.
    if (image.isNull()) image = QImage(":/vexatool/icons/measure-block.png");
    // The label is 96 pixels square, so the picture is fitted into 92 by 92 with its proportions
    // kept: a 32 by 16 image becomes 92 by 46.
    m_Preview->setPixmap(QPixmap::fromImage(image.scaled(m_Preview->size() - QSize(4, 4), Qt::KeepAspectRatio)));
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Handled before QDialog sees the keys, since its own handling of Escape would hide the window
    // while the command still runs.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      m_Dlg.CancelCommand();
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window stays open here; it is deleted with the dialog state once the cancelled command
    // ends.
    event->ignore();
    m_Dlg.CancelCommand();
  }

 private:
  CDlgBlockInsert& m_Dlg;
  QComboBox* m_Combo = nullptr;
  QLabel* m_Preview = nullptr;
  std::vector<QCheckBox*> m_Checks;
  std::vector<QLineEdit*> m_Edits;
  std::unique_ptr<CWinPosSize> m_Position;
  bool m_Refreshing = false;
};

}  // namespace

// The settings are loaded first because MakeWindow fills the controls from them.
CDlgBlockInsert::CDlgBlockInsert() {
  Load();
  MakeWindow();
}

CDlgBlockInsert::~CDlgBlockInsert() {
  Save();
  delete m_pWindow;
}

void CDlgBlockInsert::Load() {
  LoadToolSetting("VexaToolsBlockSnapOrigin", m_SnapOrigin);
  LoadToolSetting("VexaToolsBlockSnapXAxis", m_SnapXAxis);
  LoadToolSetting("VexaToolsBlockDistOrigin", m_DistOrigin);
  LoadToolSetting("VexaToolsBlockDistXAxis", m_DistXAxis);
}

void CDlgBlockInsert::Save() const {
  SaveToolSetting("VexaToolsBlockSnapOrigin", std::to_string(m_SnapOrigin));
  SaveToolSetting("VexaToolsBlockSnapXAxis", std::to_string(m_SnapXAxis));
  SaveToolSetting("VexaToolsBlockDistOrigin", General(m_DistOrigin));
  SaveToolSetting("VexaToolsBlockDistXAxis", General(m_DistXAxis));
}

void CDlgBlockInsert::MakeWindow() {
  // Without widgets the window and combo pointers stay null and the state works on its own with
  // the loaded options.
  if (!HaveWidgets()) return;
  CResourceDll guard(VexaToolResources());
  auto* window = new CBlockInsertWindow(*this);
  m_pWindow = window;
  m_pCombo = window->Combo();
  window->Refresh();
  window->show();
}

void CDlgBlockInsert::Refresh() {
  if (auto* window = static_cast<CBlockInsertWindow*>(m_pWindow)) window->Refresh();
}

int CDlgBlockInsert::FillBlockList() {
  std::vector<std::string> names;
  AcDbGetBlockNames(names);
  m_Blocks.clear();
  // Layout and anonymous blocks cannot be inserted.
  for (const std::string& name : names)
    if (!name.empty() && name[0] != '*') m_Blocks.push_back(name);
  // Each fill drops the earlier choice. From "*Model_Space", "Tree" and "*U1" only "Tree" remains,
  // at index 0; with nothing left the selection is -1.
  m_Selection = m_Blocks.empty() ? -1 : 0;
  Refresh();
  return static_cast<int>(m_Blocks.size());
}

void CDlgBlockInsert::SetSelection(int index) {
  // An index outside the list becomes -1, which GetSelBlockName turns into an empty name. The
  // combo box reports -1 itself when it has no current item.
  m_Selection = index >= 0 && index < static_cast<int>(m_Blocks.size()) ? index : -1;
}

std::string CDlgBlockInsert::GetSelBlockName() const {
  return m_Selection >= 0 && m_Selection < static_cast<int>(m_Blocks.size()) ? m_Blocks[m_Selection] : std::string();
}

void CDlgBlockInsert::CancelCommand() const {
  if (m_pMeasure) AcEdCancelCommand();
}

CDlgBlockInsert* CDlgBlockInsertSingleton::Dlg(AcUiMeasureBlock* measure) {
  if (!m_pDlg) m_pDlg = new CDlgBlockInsert;
  // A call without a measure object keeps the existing binding, so the plain accessors do not
  // unbind a running command.
  if (measure) m_pDlg->Bind(measure);
  return m_pDlg;
}

void CDlgBlockInsertSingleton::DestroyDlg() {
  CDlgBlockInsert* dlg = m_pDlg;
  // The shared pointer is cleared before the delete, so IsDlg already answers false while the
  // destructor saves the settings and removes the window. With no dialog both steps do nothing.
  DlgDestroyed();
  delete dlg;
}

std::string CDlgBlockInsertSingleton::GetSelBlockName() { return Dlg()->GetSelBlockName(); }

QComboBox* CDlgBlockInsertSingleton::GetBlockCombobox() { return Dlg()->Combo(); }

AcUiMeasureBlock::~AcUiMeasureBlock() {
  // IsDlg has to come first, because Dlg() would make a new dialog when there is none. A dialog
  // bound to another measure object is left alone.
  if (CDlgBlockInsertSingleton::IsDlg() && CDlgBlockInsertSingleton::Dlg()->Measure() == this)
    CDlgBlockInsertSingleton::DestroyDlg();
}

// Works in two passes: the first collects the usable curves and the size of the drawing, the
// second looks for the nearest foot. When the result is false, curve is null, while nearest and
// distance keep what the caller put in.
bool AcUiMeasureBlock::FindNearestCurve(const AcGePoint3d& point, AcDbObjectId& curve, AcGePoint3d& nearest,
                                        double& distance) {
  curve = AcDbObjectId();
  std::vector<AcDbObjectId> ids;
  {
    AcDbConnector connector;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    if (!connector.GetModelSpace() || connector.GetModelSpace()->newIterator(iterator) != Acad::eOk || !iterator)
      return false;
    for (iterator->start(); !iterator->done(); iterator->step()) {
      AcDbObjectId id;
      if (iterator->getEntityId(id) == Acad::eOk) ids.push_back(id);
    }
    delete iterator;
  }
  // The curves and their ends: the drawing's extent that the comparison of
  // the two feet is relative to.
  std::vector<AcDbObjectId> curves;
  // The box starts at the measured point, so its diagonal also covers a point far from the curves.
  AcGePoint3d low = point, high = point;
  for (const AcDbObjectId id : ids) {
    AcDbCurve* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (IsCurve(entity) && !AcDbIsFrozenOrInInvisibleLayer(entity)) {
      curves.push_back(id);
      AcGePoint3d ends[2];
      entity->getStartPoint(ends[0]);
      entity->getEndPoint(ends[1]);
      for (const AcGePoint3d& p : ends) {
        low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
      }
    }
    entity->close();
  }
  // Scales with the coordinates, because rounding errors do: a diagonal of 50000 allows 5e-6, and
  // a drawing smaller than 1 still gets 1e-10.
  const double tolerance = 1e-10 * std::max(1.0, low.distanceTo(high));
  double best = std::numeric_limits<double>::max();
  for (const AcDbObjectId id : curves) {
    AcDbCurve* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    AcGePoint3d onCurve, onExtension;
    // For a line from (0,0) to (10,0) and the point (12,3), the nearest point on the line is its
    // end at distance 3.606, but on the extension it is (12,0) at distance 3. The two differ, so
    // the line is passed over. At equal distances the curve met first wins.
    if (entity->getClosestPointTo(point, onCurve, false) == Acad::eOk) {
      const double h = point.distanceTo(onCurve);
      // The foot counts only when it lies on the curve, not on its
      // extension; the two routines may differ in their last bits.
      if (h < best && entity->getClosestPointTo(point, onExtension, true) == Acad::eOk &&
          std::abs(point.distanceTo(onExtension) - h) <= tolerance) {
        curve = id;
        nearest = onCurve;
        distance = h;
        best = h;
      }
    }
    entity->close();
  }
  return !curve.isNull();
}

AcGePoint3d AcUiMeasureBlock::Snap(const AcGePoint3d& point, bool snap, double maxDistance) {
  if (!snap) return point;
  AcDbObjectId curve;
  AcGePoint3d nearest;
  double distance = 0.0;
  if (!FindNearestCurve(point, curve, nearest, distance)) return point;
  // The limit is taken without its sign and is exclusive: with 0.1, a foot at 0.08 is used and one
  // at exactly 0.1 is not.
  if (maxDistance == 0.0 || std::abs(maxDistance) > distance) return nearest;
  return point;
}

AcGeMatrix3d AcUiMeasureBlock::BlockFrame(const AcGePoint3d& p, const AcGePoint3d& q) {
  // For p at the origin and q at (0,2,0), x is (0,1,0), up is world Z, y becomes (-1,0,0) and z is
  // (0,0,1).
  AcGeVector3d x = q - p;
  // Two equal points give no direction: the block keeps the world X axis.
  x = x.length() > 0.0 ? x.normal() : AcGeVector3d(1, 0, 0);
  const AcGeVector3d up =
      std::abs(x.x) < 1.0 / 64 && std::abs(x.y) < 1.0 / 64 ? AcGeVector3d(0, 1, 0) : AcGeVector3d(0, 0, 1);
  // The choice of up keeps it from being parallel to x, where the cross product would vanish and
  // have no direction. The z axis needs no normalising, as x and y are perpendicular unit vectors.
  const AcGeVector3d y = up.crossProduct(x).normal();
  const AcGeVector3d z = x.crossProduct(y);
  AcGeMatrix3d frame;
  frame.setCoordSystem(p, x, y, z);
  return frame;
}

void AcUiMeasureBlock::Run() {
  CResourceDll guard(VexaToolResources());
  CDlgBlockInsert* dlg = CDlgBlockInsertSingleton::Dlg(this);
  if (dlg->FillBlockList() == 0) {
    acedAlert(Text(7121).c_str());
    return;
  }
  for (;;) {
    AcGePoint3d p;
    // The name is fetched for each prompt, since the user may pick another block in the modeless
    // window meanwhile.
    if (!AcEdGetPoint(WithName(7119, dlg->GetSelBlockName()).c_str(), p)) return;
    p = Snap(p, dlg->m_SnapOrigin != 0, dlg->m_DistOrigin);
    AcGePoint3d q;
    if (!AcEdGetPoint(WithName(7120, dlg->GetSelBlockName()).c_str(), q)) return;
    q = Snap(q, dlg->m_SnapXAxis != 0, dlg->m_DistXAxis);
    // The block chosen at this moment.
    const std::string name = dlg->GetSelBlockName();
    // With no block selected nothing is inserted, and the loop asks for the next insertion point.
    if (!name.empty()) AcDbInsertBlock(name.c_str(), BlockFrame(p, q));
  }
}

void VxMeasureBlock() {
  {
    // The inner braces end the measure object first; its destructor already removes the dialog
    // bound to it, and DestroyDlg below then finds a null pointer.
    AcUiMeasureBlock measure;
    measure.Run();
  }
  CDlgBlockInsertSingleton::DestroyDlg();
}

}  // namespace vexatools
