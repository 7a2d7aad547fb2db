// Frames drawn under a real context: background, point placement against the
// CPU matrices, zoom-all, context handling.
#include <GL/gl.h>

#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

#include "opengl/tests/GlTestSupport.h"

using gltest::Grab;
using gltest::NearPixel;
using gltest::Rgb;
using gltest::SceneWidget;
using gltest::ShowScene;

namespace {

const QColor kBackground(20, 50, 30);

// Draws one unlit point of 3 pixels at p (drawing coordinates) in red.
void DrawPoint(const double p[3])
{
    glDisable(GL_LIGHTING);
    glPointSize(3.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex3d(p[0], p[1], p[2]);
    glEnd();
    glEnable(GL_LIGHTING);
}

}  // namespace

TEST(CtxFrame, DefaultAndWhiteBackground)
{
    auto scene = ShowScene(120, 80);
    const QImage image = Grab(*scene);
    EXPECT_TRUE(NearPixel(image, 60, 40, kBackground)) << Rgb(image, 60, 40).name().toStdString();
    EXPECT_TRUE(NearPixel(image, 0, 0, kBackground));

    scene->makeCurrent();
    scene->GlClearColor(0x00FFFFFFu);
    scene->doneCurrent();
    const QImage white = Grab(*scene);
    // 255 / 256 of full intensity.
    EXPECT_TRUE(NearPixel(white, 60, 40, QColor(254, 254, 254)))
        << Rgb(white, 60, 40).name().toStdString();
}
