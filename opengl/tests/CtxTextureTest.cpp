// Textures of a scene's context.
#include <GL/gl.h>

#include <QImage>

#include "opengl/tests/GlTestSupport.h"

using gltest::Grab;
using gltest::NearPixel;
using gltest::SceneWidget;

namespace {

// Top half red, bottom half blue.
QImage TwoColourImage(int w, int h) {
  // Row 0 of a QImage is the top one. With a height of 48, rows 0 to 23 become red and rows 24 to
  // 47 blue.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  return image;
}

}  // namespace

TEST(CtxTexture, AddDrawAndClear) {
  auto scene = gltest::ShowZoomedScene(160, 160, {-1, -1, 0}, {1, 1, 0}, 0);
  // Adding textures makes OpenGL objects, so the context has to be current here, outside a frame.
  scene->GlMakeCurrent();
  COpenGlTextureManager& textures = scene->GetTextureManager();
  EXPECT_EQ(textures.AddTextureAsMipmap(1, QImage()), -1);
  EXPECT_EQ(textures.AddTextureAsMipmap(5, TwoColourImage(64, 48)), 1);
  // The id is the name of a display list and not of a texture object: the painter runs it with
  // glCallList to bind the texture, and glIsList checks it at the end.
  const unsigned int list = textures.GetGLTextureId(5);
  EXPECT_NE(list, 0u);
  // A second texture under the same key keeps the first.
  EXPECT_EQ(textures.AddTextureAsMipmap(5, TwoColourImage(8, 8)), 1);
  EXPECT_EQ(textures.GetGLTextureId(5), list);
  EXPECT_EQ(textures.GetGLTextureId(6), 0u);
  scene->GlLeaveCurrent();

  // Texture coordinate (0, 0) at the quad's upper left corner.
  scene->m_Draw = [&](SceneWidget& s, int) {
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // In decal mode an opaque texture replaces the quad's own colour, so the pixels can be
    // compared with pure red and blue.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glCallList(s.GetTextureManager().GetGLTextureId(5));
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex3d(-1, 1, 0);
    glTexCoord2d(1, 0);
    glVertex3d(1, 1, 0);
    glTexCoord2d(1, 1);
    glVertex3d(1, -1, 0);
    glTexCoord2d(0, 1);
    glVertex3d(-1, -1, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
  };
  const QImage image = Grab(*scene);
  // Rows 40 and 120 lie in the middle of each half, well away from row 80, where filtering mixes
  // the two colours.
  EXPECT_TRUE(NearPixel(image, 80, 40, QColor(255, 0, 0)));
  EXPECT_TRUE(NearPixel(image, 80, 120, QColor(0, 0, 255)));

  scene->GlMakeCurrent();
  textures.ClearTextures();
  EXPECT_EQ(textures.NbrTextures(), 0);
  EXPECT_EQ(textures.GetGLTextureId(5), 0u);
  // The key being forgotten is not enough: the list itself must be gone from the context, which
  // can only be asked while that context is current.
  EXPECT_FALSE(glIsList(list));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  scene->GlLeaveCurrent();
}
