#pragma once
// COpenGlTextureManager: the textures of one OpenGL context, by the caller's
// key (for instance a photo id). Each texture is one texture object with its
// mipmaps, built once; the key's display list binds it and sets the filters,
// so a painter calls the list and then draws textured primitives.
//
// All operations except the counts need the context current; the context's
// owner calls ClearTextures before the context goes away.

#include <map>

class QImage;

class COpenGlTextureManager {
 public:
  COpenGlTextureManager() = default;
  COpenGlTextureManager(const COpenGlTextureManager&) = delete;
  COpenGlTextureManager& operator=(const COpenGlTextureManager&) = delete;
  // Forgets the entries without OpenGL calls (the context may be gone).
  virtual ~COpenGlTextureManager();

  // Builds the texture of image (converted to 32-bit BGRA, top row first,
  // so texture coordinate t = 0 is the image's top row) under key. An
  // existing key keeps its texture. Returns the number of textures, or -1
  // for a null image or when OpenGL has no list or texture left.
  int AddTextureAsMipmap(unsigned int key, const QImage& image);
  // The display list of key, 0 when there is none.
  unsigned int GetGLTextureId(unsigned int key) const;
  int NbrTextures() const { return static_cast<int>(m_Textures.size()); }
  // Deletes every list and texture object.
  void ClearTextures();
  // Forgets every entry without OpenGL calls, for a context that is gone.
  void ForgetTextures() { m_Textures.clear(); }

 private:
  struct Entry {
    unsigned int list = 0;
    unsigned int texture = 0;
  };
  std::map<unsigned int, Entry> m_Textures;
};
