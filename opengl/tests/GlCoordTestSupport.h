#pragma once
// Test support for the coordinate painter: a painter that records its
// hooks, the painter on an OpenGL control (as the GUI's coordinate control
// combines them), point and photo factories, the sample project, and a
// clock that advances on every reading.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointCloud.h"
#include "opengl/CGlKeyParam.h"
#include "opengl/COpenGlCtrl.h"
#include "opengl/GlCoordPainter.h"
#include "opengl/tests/GlCtrlTestSupport.h"
#include "opengl/tests/GlTestSupport.h"

namespace gltest {

// The hooks' calls and chosen results.
struct PainterHooks {
  int cooClickedResult = 0;
  int photoClickedResult = 0;
  std::vector<unsigned int> cooClicked;
  std::vector<unsigned int> photoClicked;
  int loadTextures = 0;
  int falseColorDialogs = 0;
  int deselectMeshes = 0;
};

// What a GUI class overrides, recorded.
template <class Base>
class HookedPainter : public Base {
 public:
  using Base::Base;

  int OnCooClicked(VxPoint* point) override {
    m_Hooks.cooClicked.push_back(point->GetId());
    return m_Hooks.cooClickedResult;
  }
  int OnPhotoClicked(VxPhoto* photo) override {
    m_Hooks.photoClicked.push_back(photo->GetId());
    return m_Hooks.photoClickedResult;
  }
  void LoadTextures() override { ++m_Hooks.loadTextures; }
  bool DlgSelectFalseColorMode() override {
    ++m_Hooks.falseColorDialogs;
    return false;
  }
  void DeselectMeshes() override { ++m_Hooks.deselectMeshes; }

  PainterHooks m_Hooks;
};

// A painter without a window whose redraw requests are counted.
class TestPainter : public HookedPainter<GlCoordPainter> {
 public:
  TestPainter() {
    App();
    GlSetDC(&m_Surface);
    GlOnSize(0, 400, 300);
  }
  ~TestPainter() override { GlSetDC(nullptr); }

  int Redraws() const { return m_Surface.m_Updates; }

  CountingSurface m_Surface;
};

// The painter on an OpenGL control, its keys going to the painter and the
// navigation's size keys to the painter's sizes.
class CoordCtrlBase : public COpenGlCtrl, public GlCoordPainter {
 public:
  explicit CoordCtrlBase(QWidget* parent = nullptr, int id = 0) : COpenGlCtrl(parent, id) {
    SetLnkHdlIncDecObjecSize(&m_LnkIncreaseObjectSizes, &m_LnkDecreaseObjectSizes);
  }
  int GlDoUserKey(CGlKeyParam* param) override { return GlCoordPainter::GlDoUserKey(param); }
};
using CoordCtrl = HookedPainter<CoordCtrlBase>;

// Shows a control of w x h pixels with its context made; setup runs before
// the first frame (which fits the view to the scene).
inline std::unique_ptr<CoordCtrl> ShowCoordCtrl(int w, int h, const std::function<void(CoordCtrl&)>& setup = {}) {
  App();
  auto ctrl = std::make_unique<CoordCtrl>();
  if (setup) setup(*ctrl);
  ctrl->resize(w, h);
  ctrl->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  QApplication::processEvents();
  return ctrl;
}

inline VxPoint* AddPoint(VxPointList& list, unsigned int id, double x, double y, double z, int flags = 0) {
  auto* p = new VxPoint(id, x, y, z);
  p->SetFlag(flags);
  list.Add(p);
  return p;
}

// An oriented photo at (x, y, z) looking down the -z axis with a region of
// w x h image units.
inline VxPhoto* AddPhoto(VxPhotoList& list, unsigned int id, double x, double y, double z, double w = 24.0,
                         double h = 16.0) {
  auto* photo = new VxPhoto(id);
  photo->SetRotAOR(0.0, 0.0, 0.0);
  photo->SetPosAOR(x, y, z);
  photo->SetHasAOR(true);
  photo->SetBikoRegion(VxRegion(-w / 2, -h / 2, w / 2, h / 2));
  list.Add(photo);
  return photo;
}

// The sample project of the repository.
inline std::unique_ptr<VxProject> LoadSample() {
  auto project = std::make_unique<VxProject>();
  const std::string path = std::string(VEXA_SOURCE_DIR) + "/examples/small-block/small-block.pro";
  EXPECT_EQ(project->Read(path.c_str()), 1);
  return project;
}

// Shows the project's lists in the painter.
inline void ShowProject(GlCoordPainter& painter, VxProject& project) {
  painter.SetCooList(project.GetCooList());
  painter.SetAorList(project.GetPhotoList());
  painter.SetSipList(project.GetSipList());
  painter.SetPointCloud(&project.GetPointCloudContainer());
}

// A clock whose steady time advances by step on every reading, installed
// for the life of the object.
class SteppingClock : public VxClock {
 public:
  explicit SteppingClock(double stepSeconds)
      : m_Step(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(stepSeconds))),
        m_Previous(VxSetClock(this)) {}
  ~SteppingClock() override { VxSetClock(m_Previous); }
  SteppingClock(const SteppingClock&) = delete;
  SteppingClock& operator=(const SteppingClock&) = delete;

  std::chrono::steady_clock::time_point SteadyNow() const override {
    m_Now += m_Step;
    return m_Now;
  }

 private:
  std::chrono::steady_clock::duration m_Step;
  mutable std::chrono::steady_clock::time_point m_Now{};
  VxClock* m_Previous;
};

}  // namespace gltest
