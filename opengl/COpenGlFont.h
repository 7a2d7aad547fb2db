#pragma once
// COpenGlFont: the letter sets of a scene (COpenGlLetters), each under a
// small integer id, and text output with the selected set. A virtual base of
// the painters and of the OpenGL controls and view; it shares the window
// link (COpenGlWindowAPI) with the scene and releases its letters through
// the scene's release hook.
//
// Texts are UTF-8; bytes that are not valid UTF-8 are read as Windows code
// page 1252. Bitmap text is drawn at the current raster position (set with
// glRasterPos3d, which also latches the colour; nothing is drawn while that
// position is invalid), outline text in the current model-view coordinates.
// Every output needs the scene's context to be current; without it nothing
// is drawn and 0 is returned.

#include <QFont>

#include <string>

#include "core/base/TVxListHeader.h"
#include "opengl/COpenGlLetters.h"
#include "opengl/COpenGlWindowAPI.h"

class COpenGlLetterList : public TVxListHeader<COpenGlLetters> {};

class COpenGlFont : public virtual COpenGlWindowAPI {
 public:
  COpenGlFont();
  COpenGlFont(const COpenGlFont&) = delete;
  COpenGlFont& operator=(const COpenGlFont&) = delete;
  virtual ~COpenGlFont();

  // Adds a bitmap letter set made from a copy of font under id; returns 1
  // (0 for a null font). A set with the same id is not replaced: selecting
  // finds the first one.
  int GlCreateBitmapFont(int id, const QFont* font);
  // Adds an outline letter set: extrusion depth towards -z and the largest
  // distance of a flattened curve from the outline (0: Qt's flattening),
  // both in em units.
  int GlCreateFontOutline(int id, const QFont* font, float extrusion, float deviation);
  // Selects the set with id: 1, or 0 (and no set selected) when there is
  // none.
  int GlSelectFont(int id);
  int GlExistFont(int id);
  COpenGlLetters* GlGetCurrentFont() const { return m_pCurrentFont; }
  COpenGlLetterList& GetLetterSets() { return m_LetterSets; }

  // Draws text with the selected set; returns the number of characters,
  // 0 without a set or without the context.
  int Glputs(const char* text);
  int Glputs(const std::string& text) { return Glputs(text.c_str()); }
  // Wide text (UTF-32).
  int Glputs(const wchar_t* text);
  // Formats (printf rules, however long) and draws as Glputs.
  [[gnu::format(printf, 2, 3)]] int Glprintf(const char* format, ...);
  // Draws nothing; returns 0.
  int Glputc(int c);

  // Text unlit and on top: lighting and depth test off (the mode is not
  // used). GlRestoreOrgRendermode turns both on again.
  void GlSetFontRendermode(int mode);
  void GlRestoreOrgRendermode();

 protected:
  // Makes the missing letters of text and calls their lists.
  int CreateAndDisplayFonts(const char* text);

  COpenGlLetters* m_pCurrentFont = nullptr;

 private:
  void ReleaseLetters(bool contextCurrent);

  COpenGlLetterList m_LetterSets;
  int m_ReleaseHook = 0;
};
