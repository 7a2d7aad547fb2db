#pragma once
// Test support for the photo painter: a painter that counts its redraw
// requests, the painter on an OpenGL control (as the GUI's photo control
// combines them), and a photo with a réseau, measurements, image
// measurements and two rectifications.

#include <gtest/gtest.h>

#include <memory>

#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "core/model/VxVxspTrafo.h"
#include "opengl/COpenGlCtrl.h"
#include "opengl/GlPhotoPainter.h"
#include "opengl/tests/GlTestSupport.h"

namespace gltest {

class TestPhotoPainter : public GlPhotoPainter {
 public:
  TestPhotoPainter() {
    App();
    GlSetDC(&m_Surface);
    GlOnSize(0, 400, 300);
  }
  ~TestPhotoPainter() override { GlSetDC(nullptr); }
  int Redraws() const { return m_Surface.m_Updates; }

  CountingSurface m_Surface;
};

class PhotoCtrl : public COpenGlCtrl, public GlPhotoPainter {
 public:
  explicit PhotoCtrl(QWidget* parent = nullptr) : COpenGlCtrl(parent) {}
};

// A photo of 24 x 18 mm with a réseau of 5 x 4 crosses (ids 1 to 20, rows
// from the bottom, 5 mm apart in x and y; the four outer corners are picture
// corners, crosses 7 to 9 and 12 to 14 big crosses), a comment box in the
// upper left, measurements of crosses 1 to 6 with residuals, three image
// measurements, and two rectifications: an inactive one and an active one
// that overlaps it.
struct PhotoScene {
  PhotoScene() {
    auto* reseau = new VxReseauFile();
    reseau->SetName("R1");
    reseau->SetComment("Test R1");
    reseau->SetPhotoRegion(VxRegion(-12, -9, 12, 9));
    reseau->SetBoxRegion(VxRegion(-11, 5, -1, 8));
    unsigned int id = 1;
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column, ++id) {
        auto* cross = new VxPoint(id, -10.0 + 5.0 * column, -7.5 + 5.0 * row, 0.0);
        const bool corner = (row == 0 || row == 3) && (column == 0 || column == 4);
        const bool big = (row == 1 || row == 2) && column >= 1 && column <= 3;
        cross->SetControlFlags(static_cast<short>(corner ? 2 : big ? 1 : 0));
        reseau->GetCrossList().Add(cross);
      }
    reseaus.Add(reseau);
    photo = std::make_unique<VxPhoto>(7, String("photo.jpg"));
    photo->SetActiveFlag(0);
    photo->SetReseauData(VxReseauDataDesc("R1", 0));
    photo->SetBikoRegion(VxRegion(-12, -9, 12, 9));
    for (unsigned int c = 1; c <= 6; ++c) {
      const VxPoint* cross = reseau->GetCrossList().Find(c);
      VxPoint m(c, cross->X, cross->Y);
      m.Dx = 0.001 * c;
      m.Dy = 0.002;
      photo->AddMeasure(m, NoBikoConversion);
    }
    const struct {
      unsigned int id;
      double x, y;
      int flags;
    } imos[] = {{31, -6, 1, 0}, {32, 0, 1, 0x40}, {33, 6, 1, 0x400}};
    for (const auto& i : imos) {
      VxPoint p(i.id, i.x, i.y);
      p.SetFlag(i.flags);
      p.Dx = 0.003;
      photo->AddImo(p, NoBikoConversion);
    }
    AddRectification(false, 0.0);
    AddRectification(true, 3.0);
  }

  // A square region of 8 mm from (x0, -6) with its image points and one
  // definition line between its first two points.
  VxVxspTrafo* AddRectification(bool active, double x0) {
    VxVxspTrafo t;
    t.SetActive(active);
    const double corners[4][2] = {{x0 - 8, -6}, {x0, -6}, {x0, 2}, {x0 - 8, 2}};
    for (unsigned int i = 0; i < 4; ++i) {
      VxPoint p(i + 1, corners[i][0], corners[i][1]);
      t.GetBikoList().AddPoint(p);
      if (i == 3) p.SetFlag(0x2);
      t.GetRegion().AddPoint(p);
    }
    t.GetParallelDef().MakeDefLine(1, 2);
    return photo->AddVxspTrafo(t, true);
  }

  VxReseauFile* Reseau() { return reseaus.First(); }

  VxReseaufileList reseaus;
  std::unique_ptr<VxPhoto> photo;
};

}  // namespace gltest
