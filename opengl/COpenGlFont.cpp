/*
 * Keeps letter sets by id and draws text with the selected one. Adding a set does not select it,
 * so GlSelectFont has to come between creation and output. The string and printf forms all end in
 * CreateAndDisplayFonts, which turns the text into code points and calls one display list for
 * each. When the scene gives up its context, the release hook drops the letters but leaves the
 * sets and the selection in place.
 */
#include "opengl/COpenGlFont.h"

#include <GL/gl.h>

#include <QList>
#include <QString>

#include <cstdarg>
#include <vector>

#include "core/base/TextConversion.h"
#include "core/base/VxFormatText.h"

COpenGlFont::COpenGlFont() {
  // The hook captures this, so the object must stay at its address and the destructor must remove
  // the hook.
  m_ReleaseHook = GlAddReleaseHook([this](bool current) { ReleaseLetters(current); });
}

COpenGlFont::~COpenGlFont() { GlRemoveReleaseHook(m_ReleaseHook); }

int COpenGlFont::GlCreateBitmapFont(int id, const QFont* font) {
  if (!font) return 0;
  // The 1 marks a bitmap set; GlCreateFontOutline passes 0 in the same place.
  m_LetterSets.Add(new COpenGlLetters(static_cast<unsigned int>(id), *font, 1, 0.1f, 0.05f));
  return 1;
}

int COpenGlFont::GlCreateFontOutline(int id, const QFont* font, float extrusion, float deviation) {
  if (!font) return 0;
  m_LetterSets.Add(new COpenGlLetters(static_cast<unsigned int>(id), *font, 0, extrusion, deviation));
  return 1;
}

int COpenGlFont::GlSelectFont(int id) {
  m_pCurrentFont = m_LetterSets.Find(static_cast<unsigned int>(id));
  return m_pCurrentFont ? 1 : 0;
}

int COpenGlFont::GlExistFont(int id) { return m_LetterSets.Find(static_cast<unsigned int>(id)) ? 1 : 0; }

int COpenGlFont::Glputs(const char* text) { return CreateAndDisplayFonts(text); }

int COpenGlFont::Glputs(const wchar_t* text) {
  const UniToAnsi utf8(text);
  return CreateAndDisplayFonts(utf8());
}

int COpenGlFont::Glprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VxVFormatText(format, args);
  va_end(args);
  return CreateAndDisplayFonts(text.c_str());
}

int COpenGlFont::Glputc(int /*c*/) { return 0; }

void COpenGlFont::GlSetFontRendermode(int /*mode*/) {
  if (!GlWindowIsCurrent()) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
}

void COpenGlFont::GlRestoreOrgRendermode() {
  if (!GlWindowIsCurrent()) return;
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
}

int COpenGlFont::CreateAndDisplayFonts(const char* text) {
  if (!m_pCurrentFont || !text || !*text || !GlWindowIsCurrent()) return 0;
  const std::string utf8 = VxCp1252ToUtf8(text);
  // toUcs4 gives one entry per code point, so a character outside the basic plane asks for one
  // letter and counts once, not as two surrogates.
  const QList<uint> codes = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
  GLint renderMode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  if (renderMode == GL_SELECT) {
    // Selection passes emit the letters directly, not from their lists.
    for (uint code : codes) m_pCurrentFont->GlEmitLetter(static_cast<char32_t>(code));
    return static_cast<int>(codes.size());
  }
  std::vector<GLuint> lists;
  lists.reserve(static_cast<std::size_t>(codes.size()));
  // A letter that could not be made has list 0, which draws nothing.
  for (uint code : codes) lists.push_back(m_pCurrentFont->GlLetter(static_cast<char32_t>(code)));
  if (lists.empty()) return 0;
  // The names are absolute, whatever list base the caller set.
  glPushAttrib(GL_LIST_BIT);
  glListBase(0);
  glCallLists(static_cast<GLsizei>(lists.size()), GL_UNSIGNED_INT, lists.data());
  // This restores the list base alone. The raster position or translation left by the letters
  // stays, so a following text continues where this one ended.
  glPopAttrib();
  return static_cast<int>(lists.size());
}

void COpenGlFont::ReleaseLetters(bool contextCurrent) {
  // List names belong to a context: they can be deleted while it is current, otherwise the sets
  // just forget them.
  for (COpenGlLetters* set = m_LetterSets.First(); set; set = static_cast<COpenGlLetters*>(set->Next())) {
    if (contextCurrent)
      set->GlDeleteLetters();
    else
      set->ForgetLetters();
  }
}
