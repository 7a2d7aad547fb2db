/*
 * Plots a distortion curve for each camera of the measuring object's list. exec calls
 * OnInitDialog, which replaces the chart, samples each camera's curve out to a radius taken from
 * the project's photos and then fits the axes to the result. The wrapper creates the dialog on
 * first use and passes the measuring object on to it.
 */
#include "gui/measure/camera/CDlgCameraGraph.h"

#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// CurveColour wraps its index with a literal 12, so the table's length and that number must change
// together.
constexpr unsigned long kCurveColours[12] = {255,   65280, 16711680, 128,   32768,    8388608,
                                             33023, 65408, 16744448, 65535, 16776960, 16711935};

}  // namespace

CDlgCameraGraph::CDlgCameraGraph(QWidget* parent) : QDialog(parent), m_pFrame(new QFrame(this)) {
  setObjectName(QStringLiteral("1350"));
  setWindowTitle(QStringLiteral("Kamera Verzeichnungskurven"));
  m_pFrame->setObjectName(QStringLiteral("2054"));
  m_pFrame->setMinimumSize(560, 340);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pFrame, 1);
  layout->addWidget(buttons);
  // Passing the frame installs the layout on it; OnInitDialog later adds the chart there.
  new QVBoxLayout(m_pFrame);
  m_pFrame->layout()->setContentsMargins(0, 0, 0, 0);
}

CDlgCameraGraph::~CDlgCameraGraph() = default;

// The second modulus step keeps negative positions in range: 13 gives entry 1, and -1 gives -1 +
// 12 = 11.
QColor CDlgCameraGraph::CurveColour(int n) { return VxColorFromRef(kCurveColours[((n % 12) + 12) % 12]); }

double CDlgCameraGraph::CurveRadius(VxProject* project, const VxCamera& camera) {
  if (project == nullptr) return 20.0;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo != nullptr; photo = photo->Next()) {
    if (photo->GetCamera().GetId() != camera.GetId()) continue;
    const VxReseauFile* file = project->GetReseaufileList()->FindReseauFile(photo);
    const VxRegion region = file != nullptr ? file->GetPhotoRegion() : photo->GetBikoRegion();
    // The first photo with the camera's id decides. A region 36 wide and 24 high has a diagonal of
    // about 43.27 and gives a radius of about 21.63.
    return std::hypot(region.Width(), region.Height()) / 2.0;
  }
  return 20.0;
}

int CDlgCameraGraph::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CDlgCameraGraph::OnInitDialog() {
  // Each exec comes through here, so the previous chart is deleted first; that also takes it out
  // of the frame's layout. On the first call the pointer is null and delete does nothing.
  delete m_pChart;
  m_pChart = new CGraphWnd(32);
  m_pChart->Create(QStringLiteral("Graph Window"), m_pFrame->rect(), m_pFrame, 11000, true);
  m_pFrame->layout()->addWidget(m_pChart);
  m_pChart->SetAxisProps(QString::fromUtf8("Radius: sqrt(x² + y²)"), QString(), 4, 1, 1);
  m_pChart->SetAxisProps(QStringLiteral("Verzeichnung"), QString(), 4, 0, 1);
  // These starting bounds remain when there is no measuring object or GetBoundRect finds no range.
  m_pChart->SetGraphWorldCoords(0, 11, -1, 1, 1);
  if (m_pMeasure == nullptr) return;
  VxCameraList* cameras = m_pMeasure->GetCameraFile();
  VxProject* project = m_pMeasure->GetProject();
  int n = 0;
  for (const VxCamera* camera = cameras != nullptr ? cameras->First() : nullptr; camera != nullptr;
       camera = camera->Next(), ++n) {
    const double a = CurveRadius(project, *camera);
    // A full table refuses the graph; its points then go nowhere.
    const int graph =
        m_pChart->AddGraph(CurveColour(n), QString::fromStdString(VxCp1252ToUtf8(camera->GetName())), 1, 1, 0);
    // The radius is computed from an integer step, so no rounding error adds up. For a = 20 the
    // steps run from 0 to 83, and the last point lies at 20.75, just past the radius.
    for (int step = 0; step * 0.25 < a + 1; ++step) {
      const double r = step * 0.25;
      m_pChart->AddPoint(graph, r, camera->CalcdrA1A2(r, 0.0), 1);
    }
  }
  m_pChart->SetGraphFlags(eGraphAutoExtend | eGraphCursorTip | eGraphGrid, 1);
  double x0, x1, y0, y1;
  // The four bounds start uninitialised and are used only when the call reports success.
  if (m_pChart->GetBoundRect(&x0, &x1, &y0, &y1)) {
    // A camera without distortion has a flat curve: keep a usable height.
    CGraphPanel::WidenEmptyRange(x0, x1);
    CGraphPanel::WidenEmptyRange(y0, y1);
    m_pChart->SetGraphWorldCoords(x0, x1, y0, y1, 1);
  }
}

// Wrapper.

CDlgCameraGraphWrapper::CDlgCameraGraphWrapper() = default;
CDlgCameraGraphWrapper::~CDlgCameraGraphWrapper() = default;
// Copies nothing, as the dialog has a single owner; the measuring object must be set again on the
// copy.
CDlgCameraGraphWrapper::CDlgCameraGraphWrapper(const CDlgCameraGraphWrapper&) {}
CDlgCameraGraphWrapper& CDlgCameraGraphWrapper::operator=(const CDlgCameraGraphWrapper& other) {
  // Assignment takes nothing from the other wrapper. It drops this one's dialog together with the
  // measuring object set on it, while self-assignment keeps both.
  if (this != &other) m_pDialog.reset();
  return *this;
}

CDlgCameraGraph* CDlgCameraGraphWrapper::Instance() {
  // Made without a parent widget, so the unique_ptr is the dialog's only owner.
  if (!m_pDialog) m_pDialog = std::make_unique<CDlgCameraGraph>();
  return m_pDialog.get();
}

void CDlgCameraGraphWrapper::SetMeasure(VxMeasureGUI* measure) { Instance()->SetMeasure(measure); }

// SetMeasure must come first, or the chart opens with axes but no curves.
int CDlgCameraGraphWrapper::DoModal() { return Instance()->exec(); }
