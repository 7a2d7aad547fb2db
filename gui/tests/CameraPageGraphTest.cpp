// The camera page's "Grafik..." opens the distortion dialog where one is
// built and is greyed where none is: never a button that does nothing.

#include "core/model/VxPhoto.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/images/properties/CPhotoPropSheet.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct DistortionServices : VxCameraPageServices {
  void ShowDistortionDialog(VxPhoto& photo, QWidget*) override { shown = photo.GetId(); }
  bool HasDistortionDialog() const override { return true; }
  unsigned shown = 0;
};

QPushButton* GraphButton(CPhotoPropSheet& sheet) {
  sheet.SetActivePage(ePhotoPropCamera);
  return sheet.Page(ePhotoPropCamera)->findChild<QPushButton*>("2259");
}

TEST(CameraPageGraph, GreyedWithoutADistortionDialogAndOpensItWhereThereIsOne) {
  VxPhoto photo(5, String("d.tif"));
  photo.SetType(Digital);
  {
    CPhotoPropSheet sheet(&photo);
    QPushButton* graph = GraphButton(sheet);
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->isEnabled());
  }
  DistortionServices services;
  VxSetCameraPageServices(&services);
  {
    CPhotoPropSheet sheet(&photo);
    QPushButton* graph = GraphButton(sheet);
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isEnabled());
    graph->click();
    EXPECT_EQ(services.shown, 5u);
  }
  VxSetCameraPageServices(nullptr);
}

}  // namespace
