#include "opengl/COpenGlTextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QImage>

namespace {

// The power of two nearest to n (the larger one on a tie), at most limit.
int NearestPowerOfTwo(int n, int limit) {
  int p = 1;
  while (p * 2 <= n && p < limit) p *= 2;
  if (p < limit && 2 * p - n <= n - p) p *= 2;
  return p;
}

}  // namespace

COpenGlTextureManager::~COpenGlTextureManager() = default;

int COpenGlTextureManager::AddTextureAsMipmap(unsigned int key, const QImage& image) {
  if (image.isNull()) return -1;
  if (m_Textures.count(key) != 0) return NbrTextures();
  // ARGB32 is stored as the bytes blue, green, red, alpha on little-endian
  // machines, with the top row first.
  // Sides that are not powers of two are scaled here, smoothly: GLU's own
  // scaling leaves a dark seam along one edge.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxSize = maxSize > 0 ? maxSize : 1024;
  const int width = NearestPowerOfTwo(image.width(), maxSize);
  const int height = NearestPowerOfTwo(image.height(), maxSize);
  QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
  if (width != bgra.width() || height != bgra.height())
    bgra = bgra.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const GLuint list = glGenLists(1);
  if (list == 0) return -1;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) {
    glDeleteLists(list, 1);
    return -1;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bgra.bytesPerLine() / 4));
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, bgra.width(), bgra.height(), GL_BGRA, GL_UNSIGNED_BYTE, bgra.constBits());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);

  glNewList(list, GL_COMPILE);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glEndList();
  m_Textures[key] = Entry{list, texture};
  return NbrTextures();
}

unsigned int COpenGlTextureManager::GetGLTextureId(unsigned int key) const {
  const auto it = m_Textures.find(key);
  return it == m_Textures.end() ? 0u : it->second.list;
}

void COpenGlTextureManager::ClearTextures() {
  for (const auto& [key, entry] : m_Textures) {
    glDeleteLists(entry.list, 1);
    glDeleteTextures(1, &entry.texture);
  }
  m_Textures.clear();
}
