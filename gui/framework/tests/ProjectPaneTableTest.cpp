// The project window's panes by tree class: every class the tree gives has
// its views, and the classes without a row leave the panes alone.

#include <gtest/gtest.h>

#include <string>

#include "gui/framework/views/VxProjectPaneTable.h"

namespace {

// Checks the table alone, without a window or a project. Each tree class from -1 to 30 is looked
// up and compared with the expected row, or with null where none is listed.
TEST(ProjectPaneTable, ViewsByTreeClass) {
  using L = VxLowerPane;
  using F = VxPanePhotoFilter;
  using M = VxThumbnailMode;
  struct Case {
    int treeClass;
    // True keeps the panes while the tree class stays the same; false recreates them on every
    // selection, as for a single photo.
    bool onlyWhenChanged;
    const char* upper;
    F filter;
    L lower;
    const char* lowerView;  // the 3-D view's filter as text, or the thumbnail view
    M mode;
  };
  // Classes 8, 9 and 22 are missing on purpose: Find must return null for them. For rows with
  // Keep, the last two columns are only placeholders and are not compared.
  const Case cases[] = {
      {1, true, "CProjectInfoListView", F::All, L::Keep, "", M::Photos},
      {2, true, "CPhotoListView", F::All, L::CooGraphic, "0", M::Photos},
      {3, false, "CPhotoDetailsView", F::All, L::Thumbnails, "CSingleThumbnailView", M::Photos},
      {4, true, "CPhotoListView", F::DigitalOnly, L::Thumbnails, "CThumbnailView", M::Panorama},
      {5, false, "CPhotoDetailsView", F::All, L::Keep, "", M::Photos},
      {6, true, "CPhotoListView", F::NotDigital, L::Keep, "", M::Photos},
      {7, true, "CPhotoListView", F::DigitalOnly, L::Thumbnails, "CThumbnailView", M::Photos},
      {10, false, "COrthoPhotoDetailsView", F::All, L::Thumbnails, "CSingleOrthoThumbnailView", M::Rectified},
      {11, false, "COrthoPhotoListView", F::All, L::Thumbnails, "CThumbnailView", M::Rectified},
      {12, true, "CImoListView", F::All, L::Keep, "", M::Photos},
      {13, true, "CCooListView", F::All, L::CooGraphic, "1", M::Photos},
      {14, false, "CPointCloudListView", F::All, L::CooGraphic, "1", M::Photos},
      {15, false, "CPointCloudPointListView", F::All, L::CooGraphic, "1", M::Photos},
      {16, false, "CMeshListView", F::All, L::CooGraphic, "0", M::Photos},
      {17, false, "CMeshListView", F::All, L::CooGraphic, "0", M::Photos},
      {18, true, "CCameraListView", F::All, L::Keep, "", M::Photos},
      {19, true, "CLokalsystemListView", F::All, L::Keep, "", M::Photos},
      {20, true, "CAobListView", F::All, L::Keep, "", M::Photos},
      {21, true, "CSipListView", F::All, L::CooGraphic, "2", M::Photos},
      {23, false, "CSpheronListView", F::All, L::CooGraphic, "1", M::Photos},
      {24, true, "CReseauListView", F::All, L::Keep, "", M::Photos},
  };
  int rows = 0;
  // Runs past both ends of the listed classes, 1 to 24, so that a surplus row next to them is
  // noticed.
  for (int treeClass = -1; treeClass <= 30; ++treeClass) {
    const VxProjectPaneRow* row = VxProjectPaneTable::Find(treeClass);
    const Case* expected = nullptr;
    for (const Case& c : cases)
      if (c.treeClass == treeClass) expected = &c;
    // Not listed above means no row, and there is then nothing to compare.
    if (expected == nullptr) {
      EXPECT_EQ(row, nullptr) << treeClass;
      continue;
    }
    ++rows;
    ASSERT_NE(row, nullptr) << treeClass;
    EXPECT_EQ(row->onlyWhenClassChanged, expected->onlyWhenChanged) << treeClass;
    EXPECT_STREQ(row->upperView, expected->upper) << treeClass;
    EXPECT_EQ(row->photoFilter, expected->filter) << treeClass;
    EXPECT_EQ(row->lower, expected->lower) << treeClass;
    // The filter is kept as text in the same column as the view name, so class 21 compares "2"
    // with its number 2.
    if (row->lower == L::CooGraphic) EXPECT_EQ(std::to_string(row->cooFilter), expected->lowerView) << treeClass;
    // The thumbnail columns are compared only where the lower pane shows thumbnails.
    if (row->lower == L::Thumbnails) {
      EXPECT_STREQ(row->thumbnailView, expected->lowerView) << treeClass;
      EXPECT_EQ(row->thumbnailMode, expected->mode) << treeClass;
    }
    // Only a single point cloud in the tree also selects that cloud.
    EXPECT_EQ(row->selectsPointCloud, treeClass == 15) << treeClass;
  }
  // Guards the expectations themselves: a class listed twice or lying outside the loop would give
  // fewer than 21.
  EXPECT_EQ(rows, 21);
}

}  // namespace
