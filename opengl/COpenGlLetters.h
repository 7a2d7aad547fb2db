#pragma once
// COpenGlLetters: one letter set of a scene: a font and one display list per
// character, made on first use. Bitmap letters draw at the current raster
// position (facing the viewer, unlit); outline letters are filled polygons
// in model space, em height 1, optionally extruded towards -z. Each list ends
// by moving on by the character's advance, so a text is drawn by calling the
// lists one after the other. The id (of the list node) is the font id.
//
// Codes 0 to 511 have a table of their own; other codes get lists in a map
// beside it, at most kMaxExtraLetters per set. A letter that cannot be made
// is marked failed and never tried again; the first failure of a set is
// shown to the user (through the error hook), later ones are logged.
//
// The lists belong to the context that was current when they were made. The
// owner (COpenGlFont) releases them with that context current
// (GlDeleteLetters) or forgets them when it is gone (ForgetLetters); the
// destructor issues no OpenGL call.

#include <QFont>

#include <bitset>
#include <map>

#include "core/base/VxObject.h"

class COpenGlLetters : public VxListnode {
 public:
  static constexpr unsigned int kTableSize = 512;
  static constexpr std::size_t kMaxExtraLetters = 4096;

  // No font, bitmap letters, no letters.
  COpenGlLetters();
  // A set of its own copy of font (a point size becomes pixels at 96 dpi).
  COpenGlLetters(unsigned int id, const QFont& font, int bitmapFont, float extrusion, float deviation);
  // Like a default-constructed set (id and name kept): no font, no letters.
  COpenGlLetters(const COpenGlLetters& other);
  COpenGlLetters& operator=(const COpenGlLetters&) = delete;
  ~COpenGlLetters() override;

  int IsBitmapfont() const { return m_Bitmapfont; }
  float GetExtrusion() const { return m_Extrusion; }
  float GetDeviation() const { return m_Deviation; }
  bool HasFont() const { return m_HasFont; }
  const QFont& GetFont() const { return m_Font; }

  // The display list of code, made now when it is missing (the context
  // must be current); 0 when it cannot be made.
  unsigned int GlLetter(char32_t code);
  // Emits the letter's OpenGL commands directly, without its list (for
  // selection passes: Mesa's software renderer can crash replaying lists
  // of tessellated polygons in selection mode). False when it cannot be
  // made.
  bool GlEmitLetter(char32_t code);
  // The list of code made so far, 0 when none.
  unsigned int GetGlLetter(char32_t code) const;
  // Whether making code failed.
  bool HasFailed(char32_t code) const;
  // Number of lists made.
  int LetterCount() const;

  // Deletes the lists (the context that made them must be current) and
  // starts again empty.
  void GlDeleteLetters();
  // Starts again empty without OpenGL calls (the context is gone).
  void ForgetLetters();

 private:
  unsigned int MakeLetter(char32_t code);
  // Compiles code's letter into list; false with the reason in failure.
  bool CompileLetter(char32_t code, unsigned int list, std::string& failure);
  void ReportFailure(const std::string& text);

  QFont m_Font;
  bool m_HasFont = false;
  int m_Bitmapfont = 1;
  float m_Extrusion = 0.0f;
  float m_Deviation = 0.0f;
  unsigned int m_GlLetter[kTableSize] = {};
  std::bitset<kTableSize> m_TableFailed;
  // Codes beyond the table: their list, 0 for a failed one.
  std::map<char32_t, unsigned int> m_ExtraLetters;
  bool m_FailureShown = false;
};
