// The mesh, point-cloud and cloud-point lists of the project window:
// columns and cell texts by code, selection-dependent counts and extents,
// the active check box, the display-mode drop-down, deletion (offscreen).

#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/framework/views/CPointCloudPointListCtrl.h"

#include <QAbstractItemModel>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the hooks of a list control to the tests, which can then call them directly in place of a
// click or an edit.
template <class Ctrl>
class Shown : public Ctrl {
 public:
  using Ctrl::DisplayChecked;
  using Ctrl::InplaceEditEnd;
  using Ctrl::InplaceEditFillComboBox;
  using Ctrl::NotifyCheckboxClicked;
  using Ctrl::NotifyInplaceEditStart;
  using Ctrl::NotifyRowDeleted;
  using Ctrl::SupportSortAtColumn;
  void Start() {
    // The base class depends on the template parameter, so its members are found only through
    // this.
    this->resize(900, 300);
    this->show();
    // The initial update comes last and works with what the list has been given, so format, unit
    // and container are set before Start.
    this->DoInitialUpdate();
  }
  std::string Text(int row, int column) {
    std::string text;
    this->GetItemTextEx(row, column, text);
    return text;
  }
  QString Header(int column) const { return this->model()->headerData(column, Qt::Horizontal).toString(); }
};

// Stands for another part of the program watching the same data. It counts change events; the
// comparison adds 1 for them and 0 for other kinds.
class CountingObserver : public VxObserver {
 public:
  explicit CountingObserver(VxStandardNotifier* notifier) : VxObserver(notifier) {}
  int changes = 0;

 protected:
  void Notify(VxNotifyEvent* event) override { changes += event->GetKind() == eVxNotifyChanged; }
};

VxMesh* AddMesh(VxMeshContainer& meshes, const char* name, int faces, double size) {
  VxMesh* mesh = meshes.AddMesh(name);
  mesh->m_vertices.resize(3);
  mesh->m_triangles.resize(faces);
  // The box is set by hand and does not fit the vertices: a size of 2 gives extents of 2 by 4 by
  // 0.5. The cells show the stored box, so this is enough.
  mesh->m_boundingBox = VxBoundingBox3d(0, 0, 0, size, 2 * size, 0.5);
  return mesh;
}

TEST(ModelLists, GroupedCountsUseACommaInTheCLocale) {
  EXPECT_EQ(VxGroupedCount(0), "0");
  EXPECT_EQ(VxGroupedCount(999), "999");
  EXPECT_EQ(VxGroupedCount(1234567), "1,234,567");
  // Five thousand million does not fit into 32 bits, so the count must not be narrowed on its way.
  EXPECT_EQ(VxGroupedCount(5000000000ull), "5,000,000,000");
}

TEST(ModelLists, MeshColumnsAndSelectionDependentCells) {
  VxMeshContainer meshes;
  VxMesh* mesh = AddMesh(meshes, "/data/wall.ply", 1234, 2.0);
  mesh->m_comments = {String("scanned"), String("cleaned")};
  // The end code closes the list and makes no column of its own, so ten codes give nine columns.
  const eVxMeshListDispFormat codes[] = {VxMeshListId,      VxMeshListFile,
                                         VxMeshListActive,  VxMeshListVertices,
                                         VxMeshListFaces,   VxMeshListFacesAndSelection,
                                         VxMeshListExtents, VxMeshListExtentsAndSelection,
                                         VxMeshListComment, VxMeshListEnd};
  Shown<CMeshListCtrl> list;
  list.SetFormat(codes);
  list.SetContainer(&meshes);
  list.Start();
  ASSERT_EQ(list.GetColumnCount(), 9);
  const char* headers[] = {"Nr.",      "Datei",   "Aktiv",   "Vertexe",  "Polygone",
                           "Polygone", "Abmasse", "Abmasse", "Kommentar"};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(list.Header(c), headers[c]) << c;
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.Text(0, 1), "/data/wall.ply");
  EXPECT_EQ(list.Text(0, 4), "1,234");
  // Without selected faces: the face count alone and the mesh's extents.
  EXPECT_EQ(list.Text(0, 5), "1,234");
  EXPECT_EQ(list.Text(0, 6), "2.000 * 4.000 * 0.500");
  EXPECT_EQ(list.Text(0, 7), "2.000 * 4.000 * 0.500");
  EXPECT_EQ(list.Text(0, 8), "scanned | cleaned");
  // The comment column cannot be sorted; the column with faces and selection can, although its
  // text changes with the selection.
  EXPECT_FALSE(list.SupportSortAtColumn(8));
  EXPECT_TRUE(list.SupportSortAtColumn(5));

  mesh->m_selection = {1, 2};
  mesh->m_selectionBox = VxBoundingBox3d(0, 0, 0, 1, 1, 1);
  // The selection was written straight into the mesh, which tells nobody. The container's list has
  // to pass the change on before the cells are read again.
  meshes.GetList().NotifyChanged(mesh, nullptr);
  EXPECT_EQ(list.Text(0, 5), "2 / 1,234");
  // The trailing star marks extents that belong to the selected faces and not to the whole mesh.
  EXPECT_EQ(list.Text(0, 7), "1.000 * 1.000 * 1.000 *");
  EXPECT_EQ(VxMeshCellText(*mesh, VxMeshListSelectedFaces), "2 *");
  // A comment longer than the cell is cut.
  EXPECT_EQ(VxMeshCellText(*mesh, VxMeshListComment, 9), "scanned |");
}

TEST(ModelLists, MeshCheckBoxAndDeletionReachTheContainer) {
  VxMeshContainer meshes;
  AddMesh(meshes, "a.ply", 1, 1);
  AddMesh(meshes, "b.ply", 2, 1);
  const eVxMeshListDispFormat codes[] = {VxMeshListId, VxMeshListActive, VxMeshListEnd};
  Shown<CMeshListCtrl> list;
  list.SetFormat(codes);
  list.SetContainer(&meshes);
  list.Start();
  // Registered after both meshes were added, so the additions do not count.
  CountingObserver other(&meshes.GetList());
  ASSERT_EQ(list.GetItemCount(), 2);
  VxMesh* first = list.GetElement(0);
  EXPECT_EQ(list.DisplayChecked(0, 1, nullptr), 0);
  EXPECT_EQ(list.NotifyCheckboxClicked(0, 1), 1);
  EXPECT_TRUE(first->IsActive());
  EXPECT_EQ(list.DisplayChecked(0, 1, nullptr), 1);
  // One click has to reach other observers as exactly one change.
  EXPECT_EQ(other.changes, 1);
  EXPECT_EQ(list.NotifyCheckboxClicked(0, 0), 0);  // not the check-box column
  // The result is 0 even though the mesh is gone from the container, so it must not be read as a
  // failure.
  EXPECT_EQ(list.NotifyRowDeleted(0), 0);
  EXPECT_EQ(meshes.Count(), 1);
  EXPECT_EQ(list.GetItemCount(), 1);  // the list follows the container
}

TEST(ModelLists, CloudCellsAndTheDisplayModeDropDown) {
  VxPointCloudContainer clouds;
  VxPointCloud* cloud = clouds.AddCloud();
  cloud->SetName("Scan 1");
  for (int i = 0; i < 3; ++i) cloud->AddPoint(VxScanPoint3d(i, 2 * i, 1, 0));
  // One of the three points is selected, which the points column shows as "1 / 3".
  cloud->Points()[1].SetSelected(true);
  VxScanDescriptor& desc = cloud->GetDescriptor();
  desc.AngleResolutionHz = 0.001;
  desc.MinDistance = 10;
  desc.MaxDistance = 42.5;
  // 7 is not a display mode of the drop-down. The list has to cope with such a value without
  // changing it by itself.
  cloud->SetColorMode(7);
  const eVxPointCloudDispFormat codes[] = {VxCloudListName,         VxCloudListOrigin,      VxCloudListPoints,
                                           VxCloudListResolutionHz, VxCloudListMaxDistance, VxCloudListDisplayMode,
                                           VxCloudListEnd};
  Shown<CPointCloudListCtrl> list;
  list.SetFormat(codes);
  list.SetContainer(&clouds);
  list.Start();
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.Header(3), QString::fromUtf8("Auflösung Horizontal"));
  EXPECT_EQ(list.Text(0, 0), "Scan 1");
  EXPECT_EQ(list.Text(0, 1), "0.000 ; 0.000 ; 1.000");
  EXPECT_EQ(list.Text(0, 2), "1 / 3");
  // The angle of 0.001 rad is shown as the point spacing at the minimum distance, 0.001 * 10 m =
  // 0.010 m, and in gon, 0.001 * 200 / pi = 0.0637.
  EXPECT_EQ(list.Text(0, 3), "0.010 m  [0.0637 Gon]");
  EXPECT_EQ(list.Text(0, 4), "42.500");
  EXPECT_EQ(list.Text(0, 5), "");  // a mode outside 0 … 2
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 5), CListCtrlEx::eComboBox);
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 0), CListCtrlEx::eNoEdit);
  QComboBox combo;
  ASSERT_EQ(list.InplaceEditFillComboBox(0, 5, &combo), 1);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(1), QString::fromUtf8("Intensität"));
  // With an invalid mode no entry is preselected, so the user does not see a mode that the cloud
  // does not have.
  EXPECT_EQ(combo.currentIndex(), -1);
  // Choosing an entry repairs the mode; an unknown text keeps it.
  EXPECT_EQ(list.InplaceEditEnd(0, 5, "Falschfarben"), 1);
  EXPECT_EQ(cloud->GetColorMode(), 2);
  // An unknown text also returns 1, so the result does not tell whether the mode was changed.
  EXPECT_EQ(list.InplaceEditEnd(0, 5, "Grau"), 1);
  EXPECT_EQ(cloud->GetColorMode(), 2);
  EXPECT_EQ(list.Text(0, 5), "Falschfarben");
}

TEST(ModelLists, CloudListWithoutContainerHasNoRows) {
  const eVxPointCloudDispFormat codes[] = {VxCloudListId, VxCloudListEnd};
  Shown<CPointCloudListCtrl> list;
  list.SetFormat(codes);
  list.Start();
  // The container is not set at all, and the first update has to accept that and leave the list
  // empty.
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(ModelLists, CloudPointsWithUnitsFlagsAndColours) {
  VxPointCloud cloud;
  // The lowest byte of the colour is red: 0x00030201 gives 1, 2 and 3, shown with three digits
  // each.
  VxScanPoint3d p(1.5, 2.25, -3, 0x00030201u);
  p.dx = 0.5f;
  p.nz = 1.0f;
  p.aux = 2;
  // The two bytes share one column, with the flags as the upper one: 1 * 256 + 2 = 258.
  p.flags = 1;
  cloud.AddPoint(p);
  cloud.AddPoint(VxScanPoint3d(4, 5, 6, 0));
  // Declared after the cloud and so destroyed before it; the list must not outlast the points it
  // shows.
  Shown<CPointCloudPointListCtrl> list;
  list.SetPointCloud(&cloud);
  list.SetUnit(VxUnitMicrometer);
  list.Start();
  ASSERT_EQ(list.GetColumnCount(), 11);
  EXPECT_EQ(list.Header(0), QString::fromUtf8("X [µm]"));
  EXPECT_EQ(list.Header(5), QString::fromUtf8("dz [µm]"));
  // Coordinates and their deviations carry the unit in the header, the components of the normal do
  // not.
  EXPECT_EQ(list.Header(6), "nx");
  EXPECT_EQ(list.Header(10), "R G B");
  ASSERT_EQ(list.GetItemCount(), 2);
  // The decimals depend on the column width, so the expected text is built from the width the list
  // reports and not written out as a fixed number.
  const int decimals = list.GetColumnWidthInCharUnits(0, 6, 19) - 3;
  EXPECT_EQ(list.Text(0, 0), VxCloudPointCellText(p, 0, decimals));
  EXPECT_EQ(list.Text(0, 3), "0.500");
  EXPECT_EQ(list.Text(0, 8), "1.000");
  EXPECT_EQ(list.Text(0, 9), "258");
  EXPECT_EQ(list.Text(0, 10), "001 002 003");
}

TEST(ModelLists, DeletingCloudPointRowsDeletesEverySelectedPoint) {
  VxPointCloud cloud;
  for (int i = 0; i < 4; ++i) cloud.AddPoint(VxScanPoint3d(i, 0, 0, 0));
  cloud.Points()[0].SetSelected(true);
  cloud.Points()[2].SetSelected(true);
  Shown<CPointCloudPointListCtrl> list;
  list.SetPointCloud(&cloud);
  list.Start();
  // Only row 0 is named, but points 0 and 2 are selected and both go, which leaves two of four.
  EXPECT_EQ(list.NotifyRowDeleted(0), 1);
  EXPECT_EQ(cloud.Count(), 2u);
  // The rows are rebuilt by an explicit call before they are counted, whereas the mesh list above
  // follows its container without one.
  list.RebuildList(0);
  EXPECT_EQ(list.GetItemCount(), 2);

  Shown<CPointCloudPointListCtrl> empty;
  empty.Start();
  EXPECT_EQ(empty.GetItemCount(), 0);
}

}  // namespace
