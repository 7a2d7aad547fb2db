/*
 * Keeps the display lists of one font's characters and makes each list the first time its letter
 * is asked for. GlLetter looks the code up in the table or the map, and on a miss MakeLetter
 * reserves a list and CompileLetter fills it with a bitmap or an outline glyph. A failure is
 * remembered beside the lists, so later frames skip that letter at the cost of a lookup.
 * GlDeleteLetters and ForgetLetters both return the set to its empty state.
 */
#include "opengl/COpenGlLetters.h"

#include <GL/gl.h>

#include <QString>

#include "core/base/VxFormatText.h"
#include "opengl/COpenGlGlyphLists.h"
#include "opengl/COpenGlGlyphs.h"
#include "opengl/COpenGlReport.h"

namespace {

// The character as UTF-8, for messages.
std::string CharText(char32_t code) { return QString::fromUcs4(&code, 1).toStdString(); }

}  // namespace

COpenGlLetters::COpenGlLetters() = default;

// Only a bitmap set converts the font to a pixel size; an outline set keeps it as given.
COpenGlLetters::COpenGlLetters(unsigned int id, const QFont& font, int bitmapFont, float extrusion, float deviation)
    : VxListnode(id),
      m_Font(bitmapFont ? GlPixelSizedFont(font) : font),
      m_HasFont(true),
      m_Bitmapfont(bitmapFont),
      m_Extrusion(extrusion),
      m_Deviation(deviation) {}

// The lists are not copied, because two sets holding the same list names would both delete them.
COpenGlLetters::COpenGlLetters(const COpenGlLetters& other) : VxListnode(other) {}

COpenGlLetters::~COpenGlLetters() = default;

unsigned int COpenGlLetters::GetGlLetter(char32_t code) const {
  if (code < kTableSize) return m_GlLetter[code];
  const auto it = m_ExtraLetters.find(code);
  return it == m_ExtraLetters.end() ? 0u : it->second;
}

bool COpenGlLetters::HasFailed(char32_t code) const {
  if (code < kTableSize) return m_TableFailed.test(code);
  const auto it = m_ExtraLetters.find(code);
  // In the map an entry of 0 means failed, while a code turned away by the size limit has no entry
  // and so does not count as failed.
  return it != m_ExtraLetters.end() && it->second == 0;
}

int COpenGlLetters::LetterCount() const {
  int count = 0;
  for (unsigned int list : m_GlLetter) count += list != 0;
  for (const auto& entry : m_ExtraLetters) count += entry.second != 0;
  return count;
}

unsigned int COpenGlLetters::GlLetter(char32_t code) {
  if (code < kTableSize) {
    // A 0 in the table can mean "not made yet" or "failed"; the bit tells them apart and stops a
    // new attempt on each call.
    if (m_GlLetter[code] || m_TableFailed.test(code)) return m_GlLetter[code];
    m_GlLetter[code] = MakeLetter(code);
    m_TableFailed.set(code, m_GlLetter[code] == 0);
    return m_GlLetter[code];
  }
  if (const auto it = m_ExtraLetters.find(code); it != m_ExtraLetters.end()) return it->second;
  // Beyond the limit new codes draw nothing.
  if (m_ExtraLetters.size() >= kMaxExtraLetters) return 0;
  const unsigned int list = MakeLetter(code);
  // A failed code is stored as 0 too, so it also counts towards the limit.
  m_ExtraLetters.emplace(code, list);
  return list;
}

unsigned int COpenGlLetters::MakeLetter(char32_t code) {
  if (!m_HasFont) return 0;
  const unsigned int list = glGenLists(1);
  if (list == 0) {
    const GLenum error = glGetError();
    ReportFailure(
        VxFormatText("CreateGlLetter: glGenList() failed (%d)\n%s", static_cast<int>(error), GlErrorText(error)));
    return 0;
  }
  std::string failure;
  if (CompileLetter(code, list, failure)) return list;
  // The reserved list name is given back, so a failed letter leaves nothing behind in the context.
  glDeleteLists(list, 1);
  const GLenum error = glGetError();
  const char* form = m_Bitmapfont ? "OpenGl: wglUseFontBitmaps('%s') failed (Error %d)\n%s\n%s"
                                  : "OpenGl: wglUseFontOutlines('%s') failed (%d)\n%s\n%s";
  ReportFailure(
      VxFormatText(form, CharText(code).c_str(), static_cast<int>(error), GlErrorText(error), failure.c_str()));
  return 0;
}

// A failure here is only returned: it is neither marked nor reported, unlike one in GlLetter.
bool COpenGlLetters::GlEmitLetter(char32_t code) {
  if (!m_HasFont || HasFailed(code)) return false;
  if (m_Bitmapfont) {
    GlEmitBitmapGlyph(GlRasteriseGlyph(m_Font, code));
    return true;
  }
  GlGlyphOutline outline;
  std::string failure;
  return GlOutlineGlyph(m_Font, code, m_Deviation, outline, failure) &&
         GlEmitOutlineGlyph(outline, m_Extrusion, failure);
}

bool COpenGlLetters::CompileLetter(char32_t code, unsigned int list, std::string& failure) {
  if (m_Bitmapfont) {
    const GlGlyphBitmap glyph = GlRasteriseGlyph(m_Font, code);
    glNewList(list, GL_COMPILE);
    GlEmitBitmapGlyph(glyph);
    glEndList();
    return true;
  }
  GlGlyphOutline outline;
  if (!GlOutlineGlyph(m_Font, code, m_Deviation, outline, failure)) return false;
  glNewList(list, GL_COMPILE);
  const bool ok = GlEmitOutlineGlyph(outline, m_Extrusion, failure);
  // The list is closed even when emitting failed; otherwise later commands would be compiled into
  // it instead of being carried out.
  glEndList();
  return ok;
}

void COpenGlLetters::ReportFailure(const std::string& text) {
  // Never a message box per letter and frame: the user hears of the first
  // failure of a set, the log of every one.
  if (m_FailureShown) {
    GlLogText(text);
    return;
  }
  m_FailureShown = true;
  GlShowError(text);
}

void COpenGlLetters::GlDeleteLetters() {
  for (unsigned int list : m_GlLetter)
    if (list) glDeleteLists(list, 1);
  for (const auto& entry : m_ExtraLetters)
    if (entry.second) glDeleteLists(entry.second, 1);
  ForgetLetters();
}

void COpenGlLetters::ForgetLetters() {
  std::fill(std::begin(m_GlLetter), std::end(m_GlLetter), 0u);
  m_TableFailed.reset();
  m_ExtraLetters.clear();
  m_FailureShown = false;
}
