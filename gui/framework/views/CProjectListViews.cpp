/*
 * Supplies the list views that fill the panes of a project window, one class for each kind of
 * project data. Every view wraps one list control, made in its constructor and handed to
 * CVexaListView, which lays it out and marks the project changed when the user edits.
 * OnInitialUpdate chooses columns and units, binds the project's data and ends in Refresh, so it
 * can be called again to rebuild the list. VxAddProjectListViews registers the classes by name for
 * the view factory that CProjectFrame uses.
 */
#include "gui/framework/views/CProjectListViews.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFormatText.h"
#include "core/geometry/VxLokalSystem.h"
#include "gui/common/VxGUIModule.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/documents/VxPhotoWindows.h"
#include "gui/framework/views/CCameraListViews.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/framework/views/CPointCloudPointListCtrl.h"
#include "gui/framework/views/CSingleThumbnailView.h"
#include "gui/framework/views/CThumbnailView.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/CPropValueListCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <QVBoxLayout>

namespace {

// Initial update of a control, or a rebuild when it had one.
void Refresh(CListCtrlEx& list) {
  // Data and format have to be set before this call. The test makes OnInitialUpdate repeatable:
  // the first call does the control's initial update, later ones only rebuild its rows.
  if (list.IsInitialUpdateDone())
    list.RebuildList(1);
  else
    list.DoInitialUpdate();
}

std::string Text(unsigned id) { return VxGUIModule().String(id).toStdString(); }

// The text resource must hold a place marker such as %1, which QString::arg replaces by the
// argument; with "X" the marker turns into the axis name.
std::string Numbered(unsigned id, const char* argument) {
  return VxGUIModule().String(id).arg(QString::fromUtf8(argument)).toStdString();
}

// An unknown mode gives "?" instead of null, since the result goes straight into QString::fromUtf8
// and the row should still appear.
const char* AxisName(int mode) {
  switch (mode) {
    case VxLokalSystem::AxisX: return "X";
    case VxLokalSystem::AxisY: return "Y";
    case VxLokalSystem::AxisZ: return "Z";
    default: return "?";
  }
}

const char* PlaneName(int mode) {
  switch (mode) {
    case VxLokalSystem::PlaneXY: return "XY";
    case VxLokalSystem::PlaneYZ: return "YZ";
    case VxLokalSystem::PlaneXZ: return "XZ";
    default: return "?";
  }
}

// The lambda captures nothing; the class is fixed by the template argument. View needs a
// constructor taking document and parent.
template <class View>
VxProjectViewFactory Factory() {
  return [](CVexaDoc* doc, QWidget* parent) -> CVexaView* { return new View(doc, parent); };
}

}  // namespace

// Accuracies are far smaller than coordinates, so the larger units drop to millimetres: a project
// in metres shows its accuracies in mm. Other units come back unchanged, so millimetres stay
// millimetres.
eVxUnit VxAccuracyUnit(eVxUnit unit) {
  switch (unit) {
    case VxUnitCentimeter:
    case VxUnitMeter:
    case VxUnitFoot:
    case VxUnitInch: return VxUnitMillimeter;
    default: return unit;
  }
}

std::vector<std::pair<std::string, std::string>> VxLokalSystemRows(const VxLokalSystem& system) {
  // These five rows are there for every system, even when the ids are 0; only the distances below
  // depend on the data.
  std::vector<std::pair<std::string, std::string>> rows{
      {Numbered(762, AxisName(system.m_nAxisMode)), std::to_string(system.m_nFirstId)},
      {Text(765), std::to_string(system.m_nSecondId)},
      {Numbered(764, PlaneName(system.m_nPlaneMode)), std::to_string(system.m_nThirdId)},
      {Text(761), std::to_string(system.m_nOriginId)},
      {Text(763), VxFormatText("(%g, %g, %g)", system.m_dOriginX, system.m_dOriginY, system.m_dOriginZ)},
  };
  // A distance counts only if both point ids are set. Points 12 and 15 with length 2.5 give "12 -
  // 15 : 2.5"; with 12 and 0 no row is added.
  for (const VxLokalSystem::Distance& d : system.m_Distance)
    if (d.m_nPointA != 0 && d.m_nPointB != 0)
      rows.emplace_back(Text(760), VxFormatText("%d - %d : %g", d.m_nPointA, d.m_nPointB, d.m_dLength));
  return rows;
}

// ---- base

CVexaListView::CVexaListView(CVexaDoc* doc, QWidget* control, QWidget* parent)
    : CVexaView(doc, parent), m_pControl(control) {
  // The control arrives without a parent. Adding it to the layout makes it a child of this view,
  // which then deletes it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control);
  // What the user edits in a project list is a change of the project: the
  // title gets its star and closing asks to save.
  if (auto* list = qobject_cast<CListCtrlEx*>(control))
    connect(list, &CListCtrlEx::DataEdited, this, [this]() {
      // The project is looked up at the moment of the edit, not when connecting, so a document
      // without a project does no harm.
      if (VxProject* project = Project()) project->SetDirty(true);
    });
}

CVexaListView::~CVexaListView() = default;

// Null without a document as well as without a project; the views test this one result instead of
// both.
VxProject* CVexaListView::Project() const { return GetDocument() != nullptr ? GetDocument()->GetProject() : nullptr; }

// ---- object points and image measurements

CCooListView::CCooListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CCoordListCtrl, parent), m_pList(static_cast<CCoordListCtrl*>(Control())) {}

// Without a project nothing is bound, but the control still gets its initial update and shows an
// empty list.
void CCooListView::OnInitialUpdate() {
  if (VxProject* project = Project()) Bind(*project);
  Refresh(*m_pList);
}

void CCooListView::Bind(VxProject& project) {
  // VxRWEnd closes each column table, as no length is passed to SetFormat. This one has 15
  // columns, the plain one 11: the three residuals and code 108 make the difference.
  static const eVxPointRWMask withControl[] = {VxRWId,          VxRWName,
                                               VxRWControlText, VxRWX,
                                               VxRWY,           VxRWZ,
                                               VxRWSx,          VxRWSy,
                                               VxRWSz,          VxRWDs,
                                               VxRWResidualX,   VxRWResidualY,
                                               VxRWResidualZ,   static_cast<eVxPointRWMask>(108),
                                               VxRWNImo,        VxRWEnd};
  static const eVxPointRWMask plain[] = {VxRWId, VxRWName, VxRWControlText, VxRWX,  VxRWY,    VxRWZ,
                                         VxRWSx, VxRWSy,   VxRWSz,          VxRWDs, VxRWNImo, VxRWEnd};
  VxPointList* points = project.GetCooList();
  // Bound first; the choice of columns below depends on what this same list holds. As it is made
  // on every Bind, a later update picks up control points added or removed since.
  m_pList->SetCoordList(points, false);
  // The "Klaffung" columns only when there are control points now.
  m_pList->SetFormat(points->HasControlPoints() ? withControl : plain);
  const eVxUnit unit = GetProjectUnit(&project);
  const eVxUnit accuracy = VxAccuracyUnit(unit);
  // Cells show what the project's accuracy can tell, not what the width allows.
  m_pList->SetAccuracyUnit(project.GetAccuracyUnit());
  // Coordinates get the project unit on both sides of the pair, so they are shown as they are
  // stored.
  for (eVxPointRWMask code : {VxRWX, VxRWY, VxRWZ}) m_pList->SetUnitFormat(code, unit, unit);
  // These columns pair the project unit with the accuracy unit, (metre, millimetre) for a project
  // in metres. The pair for 108 is set even when the plain table leaves that column out.
  for (int code : {105, 106, 107, 16, 29, 30, 31, 108})
    m_pList->SetUnitFormat(static_cast<eVxPointRWMask>(code), unit, accuracy);
}

// Takes over the control and OnInitialUpdate of CCooListView; Bind alone makes the difference
// between the two lists.
CImoListView::CImoListView(CVexaDoc* doc, QWidget* parent) : CCooListView(doc, parent) {}

void CImoListView::Bind(VxProject& project) {
  static const eVxPointRWMask columns[] = {VxRWPhotoId, VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
  m_pList->SetCoordList(project.GetImoList(), false);
  m_pList->SetFormat(columns);
  // Image measurements have fixed units, whatever the project unit is: positions in millimetres,
  // the Dx and Dy columns in micrometres.
  m_pList->SetUnitFormat(VxRWX, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWY, VxUnitMillimeter, VxUnitMillimeter);
  m_pList->SetUnitFormat(VxRWDx, VxUnitMillimeter, VxUnitMicrometer);
  m_pList->SetUnitFormat(VxRWDy, VxUnitMillimeter, VxUnitMicrometer);
  // Image coordinates tell micrometres: 4 decimals in mm, 2 in µm.
  m_pList->SetAccuracyUnit(VxUnitMicrometer);
}

// ---- photos and spherical images

CPhotoListView::CPhotoListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CPhotoListCtrl, parent), m_pList(static_cast<CPhotoListCtrl*>(Control())) {
  connect(m_pList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    // Row data of this list is the photo itself. GetItemData returns it as const, while the
    // properties dialog needs a photo it can change.
    auto* photo = static_cast<VxPhoto*>(const_cast<void*>(m_pList->GetItemData(index.row())));
    if (photo != nullptr) PhotoPropertiesDlg(GetDocument(), photo);
  });
}

// CProjectFrame sets the filter after OnInitialUpdate, when the list is already filled. The photo
// list is therefore handed over again, so that the new filter is applied to it.
void CPhotoListView::SetFilter(VxFilter* filter) {
  m_pList->SetFilter(filter);
  if (VxProject* project = Project()) m_pList->SetPhotoList(project->GetPhotoList());
}

void CPhotoListView::OnInitialUpdate() {
  static const eVxPhotoDispFormat columns[] = {
      VxPhotoDispId,         VxPhotoDispPath,        VxPhotoDispComment,     VxPhotoDispState,    VxPhotoDispType,
      VxPhotoDispX,          VxPhotoDispY,           VxPhotoDispZ,           VxPhotoDispImoCount, VxPhotoDispScale,
      VxPhotoDispReseauFile, VxPhotoDispReseauTrafo, VxPhotoDispCameraFocal, VxPhotoDispEnd};
  // Format and units precede the photo list, so the columns are in place when the photos arrive.
  // Without a project none of this is set and only Refresh runs.
  if (VxProject* project = Project()) {
    m_pList->SetFormat(columns);
    const eVxUnit unit = GetProjectUnit(project);
    for (eVxPhotoDispFormat code : {VxPhotoDispX, VxPhotoDispY, VxPhotoDispZ}) m_pList->SetUnitFormat(code, unit, unit);
    m_pList->SetCameraList(project->GetCameraList());
    m_pList->SetPhotoList(project->GetPhotoList());
  }
  Refresh(*m_pList);
}

CSpheronListView::CSpheronListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CSpheronListCtrl, parent), m_pList(static_cast<CSpheronListCtrl*>(Control())) {}

// Same order as for photos: the filter first, then the list again.
void CSpheronListView::SetFilter(VxFilter* filter) {
  m_pList->SetFilter(filter);
  if (VxProject* project = Project()) m_pList->SetSpheronList(project->GetSpheronList());
}

void CSpheronListView::OnInitialUpdate() {
  static const eVxSpheronDispFormat columns[] = {
      static_cast<eVxSpheronDispFormat>(1), static_cast<eVxSpheronDispFormat>(2), static_cast<eVxSpheronDispFormat>(3),
      static_cast<eVxSpheronDispFormat>(4), VxSpheronDispEnd};
  if (VxProject* project = Project()) {
    m_pList->SetFormat(columns);
    m_pList->SetSpheronList(project->GetSpheronList());
  }
  Refresh(*m_pList);
}

// ---- meshes and point clouds

CMeshListView::CMeshListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CMeshListCtrl, parent), m_pList(static_cast<CMeshListCtrl*>(Control())) {}

void CMeshListView::OnInitialUpdate() {
  static const eVxMeshListDispFormat columns[] = {VxMeshListId,       VxMeshListFile,  VxMeshListActive,
                                                  VxMeshListVertices, VxMeshListFaces, VxMeshListExtents,
                                                  VxMeshListComment,  VxMeshListEnd};
  // The columns do not depend on a project, so the header is right even when there is none.
  m_pList->SetFormat(columns);
  if (VxProject* project = Project()) m_pList->SetContainer(&project->GetMeshContainer());
  Refresh(*m_pList);
}

CPointCloudListView::CPointCloudListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CPointCloudListCtrl, parent), m_pList(static_cast<CPointCloudListCtrl*>(Control())) {}

void CPointCloudListView::OnInitialUpdate() {
  static const eVxPointCloudDispFormat columns[] = {
      VxCloudListId,          VxCloudListName,        VxCloudListActive,      VxCloudListDisplayMode,
      VxCloudListPoints,      VxCloudListOrigin,      VxCloudListExtents,     VxCloudListResolutionHz,
      VxCloudListResolutionV, VxCloudListMinDistance, VxCloudListMaxDistance, VxCloudListEnd};
  m_pList->SetFormat(columns);
  // The list gets the address of the project's own container, so it works on the project's data
  // and not on a local copy.
  if (VxProject* project = Project()) m_pList->SetContainer(&project->GetPointCloudContainer());
  Refresh(*m_pList);
}

CPointCloudPointListView::CPointCloudPointListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CPointCloudPointListCtrl, parent),
      m_pList(static_cast<CPointCloudPointListCtrl*>(Control())) {}

void CPointCloudPointListView::OnInitialUpdate() {
  // The cloud is bound only once. A later call rebuilds the rows of that same cloud even if the
  // document's current one has changed; showing another cloud takes a new view, which ShowPanes
  // creates after setting the current cloud.
  if (!m_pList->IsInitialUpdateDone()) {
    if (VxProject* project = Project()) {
      // The unit is set before the cloud, so the first rows already appear in project units.
      m_pList->SetUnit(GetProjectUnit(project));
      m_pList->SetPointCloud(GetDocument()->GetCurrentPointCloud());
    }
  }
  Refresh(*m_pList);
}

// ---- details

CPhotoDetailsView::CPhotoDetailsView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CPhotoDetailsCtrl, parent), m_pList(static_cast<CPhotoDetailsCtrl*>(Control())) {}

// The id is kept instead of a pointer, so each call looks the photo up afresh and a photo removed
// meanwhile is simply not found. Id 0 means no photo.
void CPhotoDetailsView::Show(unsigned photoId) {
  m_nPhotoId = photoId;
  // Cleared before the lookup: if no photo is found, the table stays empty instead of showing the
  // previous one.
  m_pList->DeleteRows();
  VxProject* project = Project();
  if (VxPhoto* photo = project != nullptr && photoId != 0 ? project->FindPhoto(photoId) : nullptr)
    m_pList->SetPhoto(photo);
  Refresh(*m_pList);
}

void CPhotoDetailsView::OnInitialUpdate() {
  // A project implies a document, so GetDocument() can be used without a further test.
  const VxPhoto* current = Project() != nullptr ? GetDocument()->GetCurrentPhoto() : nullptr;
  Show(current != nullptr ? current->GetId() : 0);
}

void CPhotoDetailsView::OnUpdate(QWidget*, long lHint, CVxHint* hint) {
  // Only updates with lHint 1 and a hint object count. The type 5 hints of CProjectFrame are sent
  // with lHint 0 and end here.
  if (lHint != 1 || hint == nullptr) return;
  const auto* photo = static_cast<const VxPhoto*>(hint->GetObject());
  switch (hint->GetHintType()) {
    case 2:
      // Another photo's change is ignored. With photo 7 on show, a hint for 9 does nothing and a
      // hint for 7 builds the table anew.
      if (photo != nullptr && photo->GetId() == m_nPhotoId) Show(m_nPhotoId);
      break;
    case 3:
    // Switches to the photo of the hint, whichever was shown before; a hint without an object
    // empties the table.
    case 4: Show(photo != nullptr ? photo->GetId() : 0); break;
    default: break;
  }
}

CProjectInfoListView::CProjectInfoListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CProjectDetailsCtrl, parent), m_pList(static_cast<CProjectDetailsCtrl*>(Control())) {}

void CProjectInfoListView::OnInitialUpdate() {
  m_pList->SetProject(Project());
  Refresh(*m_pList);
}

CLokalsystemListView::CLokalsystemListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CPropValueListCtrl, parent), m_pList(static_cast<CPropValueListCtrl*>(Control())) {}

void CLokalsystemListView::OnInitialUpdate() {
  // The rows are added by hand and not read from a bound list, so a second call would double them
  // without this.
  m_pList->DeleteRows();
  if (VxProject* project = Project()) {
    const VxLokalSystem system = project->GetLokalSystem();
    for (const auto& [text, value] : VxLokalSystemRows(system)) m_pList->AddItem(text, value);
  }
  Refresh(*m_pList);
  // Done last, when the rows are in the list and their texts can decide the width.
  m_pList->MaximizeColumn(0);
}

// The strings are the keys by which views are asked for, for example "CPhotoDetailsView" and
// "CThumbnailView" in the constructor of CProjectFrame. Renaming a class means changing its string
// here and wherever it is requested. The thumbnail views and, through the last call, the camera
// lists are registered here too.
void VxAddProjectListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add) {
  add("CCooListView", Factory<CCooListView>());
  add("CImoListView", Factory<CImoListView>());
  add("CPhotoListView", Factory<CPhotoListView>());
  add("CSpheronListView", Factory<CSpheronListView>());
  add("CMeshListView", Factory<CMeshListView>());
  add("CPointCloudListView", Factory<CPointCloudListView>());
  add("CPointCloudPointListView", Factory<CPointCloudPointListView>());
  add("CPhotoDetailsView", Factory<CPhotoDetailsView>());
  add("CProjectInfoListView", Factory<CProjectInfoListView>());
  add("CLokalsystemListView", Factory<CLokalsystemListView>());
  add("CThumbnailView", Factory<CThumbnailView>());
  add("CSingleThumbnailView", Factory<CSingleThumbnailView>());
  add("CSingleOrthoThumbnailView", Factory<CSingleOrthoThumbnailView>());
  VxAddCameraListViews(add);
}
