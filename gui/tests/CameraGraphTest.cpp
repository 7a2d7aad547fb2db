// "Kamera Verzeichnungskurven" over the measuring object's cameras, and the
// camera page's distortion chart.

#include "compute/project/VxProject.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CDlgCameraGraph.h"
#include "gui/measure/camera/VxCameraGuiServices.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills a project with a chosen number of cameras, lets the distortion dialog draw them and reads
// the curves back from its chart. The project reaches the dialog through a VxMeasureGUI, which
// must be set before OnInitDialog, where the curves are made; the fixture is declared first so
// that the project outlives both. The camera list is emptied beforehand, so that the counts depend
// on the fixture alone, and the first distortion coefficient grows with the index to keep the
// curves distinct. The last test leaves the dialog out and draws single curves through the camera
// page's services.
struct Cameras {
  explicit Cameras(int count) {
    project.GetCameraList()->Destroy();
    for (int i = 0; i < count; ++i) {
      const std::string name = "Cam " + std::to_string(i + 1);
      project.GetCameraList()->Add(new VxCamera(i + 1, 24.0, 0.0, 0.0, 1e-4 * (i + 1), 0.0, 0.0, name.c_str()));
    }
  }
  VxProject project;
};

TEST(CameraGraph, ThirteenCamerasReuseTheFirstColourAndTheRangeFitsTheCurves) {
  Cameras cameras(13);
  VxMeasureGUI measure;
  measure.SetProject(&cameras.project);
  CDlgCameraGraph dialog;
  dialog.SetMeasure(&measure);
  dialog.OnInitDialog();
  CGraphWnd* chart = dialog.GetChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->GetGraphCount(), 13);
  EXPECT_EQ(chart->GetGraph(0)->GetColor(), QColor(255, 0, 0));
  EXPECT_EQ(chart->GetGraph(2)->GetColor(), QColor(0, 0, 255));
  // The thirteenth curve starts the colours over: index 12 gets the red of index 0.
  EXPECT_EQ(chart->GetGraph(12)->GetColor(), chart->GetGraph(0)->GetColor());
  EXPECT_EQ(chart->GetGraph(4)->GetTitle(), "Cam 5");
  EXPECT_EQ(chart->GetGraphFlags(), 13u);
  EXPECT_EQ(chart->GetAxisProps(1)->GetTitle(), QString::fromUtf8("Radius: sqrt(x² + y²)"));
  // Without photos the curves run to radius 21 (below 20 + 1).
  const GraphPointSeries& series = chart->GetGraph(0)->Series();
  // Points lie 0.25 apart from radius 0, and the limit itself is left out: 21 / 0.25 = 84 points,
  // the last at 83 * 0.25 = 20.75.
  EXPECT_EQ(series.GetCount(), 84);
  EXPECT_DOUBLE_EQ(series.GetAt(83).x(), 20.75);
  double x1, x2, y1, y2;
  chart->GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(x1, 0);
  // The x range ends at the last point, not at the limit of 21.
  EXPECT_DOUBLE_EQ(x2, 20.75);
  // -1 and 1 are the bounds of a chart without curves, so other values show that the y range was
  // fitted to the data.
  EXPECT_NE(y1, -1);
  EXPECT_NE(y2, 1);
  // Every opening builds the chart anew.
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.GetChart()->GetGraphCount(), 13);
}

TEST(CameraGraph, MoreCamerasThanTheTableHoldsAndAPhotoRegion) {
  Cameras cameras(33);
  VxPhoto* photo = new VxPhoto(7, String("p.tif"));
  // The curves reach as far as the photo's image region demands, so the photo needs a camera as
  // well as a region.
  photo->SetCamera(cameras.project.GetCameraList()->First());
  photo->SetBikoRegion(VxRegion(-18, -12, 18, 12));
  cameras.project.GetPhotoList()->Add(photo);
  VxMeasureGUI measure;
  measure.SetProject(&cameras.project);
  CDlgCameraGraphWrapper wrapper;
  wrapper.SetMeasure(&measure);
  CDlgCameraGraph* dialog = wrapper.Instance();
  dialog->OnInitDialog();
  CGraphWnd* chart = dialog->GetChart();
  // One camera more than the dialog draws: the 33rd is left out without an error.
  EXPECT_EQ(chart->GetGraphCount(), 32);
  // 36 × 24 mm: half the diagonal 21.63, points below 22.63 in 0.25 steps.
  const GraphPointSeries& first = chart->GetGraph(0)->Series();
  EXPECT_EQ(first.GetCount(), 91);
  EXPECT_DOUBLE_EQ(first.GetAt(90).x(), 22.5);
  // Index 4 is radius 4 * 0.25 = 1.0, so the curve's height must equal the camera's own distortion
  // there.
  EXPECT_DOUBLE_EQ(first.GetAt(4).y(), cameras.project.GetCameraList()->First()->CalcdrA1A2(1.0, 0.0));
  // A copy of the wrapper makes its own dialog.
  CDlgCameraGraphWrapper copy(wrapper);
  EXPECT_NE(copy.Instance(), dialog);
  // The copy does not take over the measuring object either; it needs its own SetMeasure before
  // its dialog can show cameras.
  EXPECT_EQ(copy.Instance()->GetMeasure(), nullptr);
}

TEST(CameraGraph, WithoutMeasuringObjectEmptyAxesAndTheInitialRange) {
  CDlgCameraGraph dialog;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.GetChart()->GetGraphCount(), 0);
  double x1, x2, y1, y2;
  dialog.GetChart()->GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  // Compared as one vector in the order x1, x2, y1, y2, so a failure prints all four bounds
  // together.
  EXPECT_EQ(std::vector<double>({x1, x2, y1, y2}), std::vector<double>({0, 11, -1, 1}));
}

TEST(CameraGraph, CameraPageChartShowsOneRedCurveAndKeepsAFlatOneVisible) {
  VxCameraGuiServices services;
  QWidget frame;
  frame.resize(300, 200);
  QWidget* widget = services.CreateChart(&frame);
  auto* chart = qobject_cast<CGraphWnd*>(widget);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->objectName(), "11000");
  services.ShowCurve(chart, "Wide", {{0, 0}, {1, 0.01}, {2, 0.03}});
  // A second call replaces the curve instead of adding one, and the range follows: y ends at 0.02,
  // not at the 0.03 of "Wide".
  services.ShowCurve(chart, "Body", {{0, 0}, {1, 0.02}});
  ASSERT_EQ(chart->GetGraphCount(), 1);
  int position = -1;
  const CGraphProps* graph = chart->GetFirstGraph(&position);
  EXPECT_EQ(graph->GetTitle(), "Body");
  EXPECT_EQ(graph->GetColor(), QColor(255, 0, 0));
  EXPECT_EQ(chart->GetAxisProps(0)->GetTitle(), "Verzeichnung");
  double x1, x2, y1, y2;
  chart->GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(x2, 1);
  EXPECT_DOUBLE_EQ(y2, 0.02);
  // A camera without distortion: a flat curve in a range of some height.
  services.ShowCurve(chart, "Pinhole", {{0, 0}, {1, 0}});
  chart->GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_LT(y1, y2);
  // An empty list of points clears the chart, leaving no curve behind.
  services.ShowCurve(chart, QString(), {});
  EXPECT_EQ(chart->GetGraphCount(), 0);
}

}  // namespace
