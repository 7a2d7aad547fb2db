#pragma once
// COpenGlSelect: picking of drawn objects with the mouse.
//
// A point pick is a second rendering pass in OpenGL's selection mode,
// restricted to 5 x 5 pixels around the mouse: the painters give every
// pickable object a 32-bit name (glLoadName; never 0 or 0xFFFFFFFF) and every
// named object drawn in that region, hidden ones included, ends up in
// m_SelectedIds. A rectangle pick instead builds a selection volume (the four
// side planes through the rectangle) that the painters test their points
// against during the pass.
//
// The scene base (COpenGl::GlDoSelect) runs the pass; this class holds the
// pick state and computes the pick matrix and the volume on the CPU.

#include <QPoint>

#include <set>
#include <vector>

#include "core/geometry/Vx3dSelectVolume.h"
#include "opengl/COpenGlMatrixd.h"
#include "opengl/CWindowInfo.h"

class COpenGlSelect : public virtual CWindowInfo {
 public:
  // Buffer sizes (in words) of a selection pass: a pass that overflows is
  // run again with a buffer kGrowth times larger, up to kMaxBuffSize.
  static constexpr int kGrowth = 16;
  static constexpr int kMaxBuffSize = 4 * 1024 * 1024;

  COpenGlSelect();
  COpenGlSelect(const COpenGlSelect&) = default;
  COpenGlSelect& operator=(const COpenGlSelect&) = default;
  virtual ~COpenGlSelect();

  // Called after a pass that hit named objects; the painters override it.
  virtual int GlOnSelect();
  // Called when the user cancels a selection (Escape).
  virtual int GlDeselect();

  // A point pick at window position p (y down): stored with y up; pending
  // rectangle corners are dropped.
  void GlSetPickPos(const QPoint& p);
  // The next rectangle corner at window position p (y down), stored y up.
  void GlSetPickRect(const QPoint& p);
  // True while exactly one rectangle corner is stored.
  bool IsRectanglePending() const { return m_PickRect.size() == 1; }
  // n limited to 10 .. 50 words.
  void SetSelectBuffSize(int n);
  int GetSelectBuffSize() const { return m_SelectBuffSize; }
  // The smallest selected name, 0 when nothing is selected.
  unsigned int GetFirstSelectedId() const;
  const std::set<unsigned int>& GetSelectedIds() const { return m_SelectedIds; }

  // Puts the current context into selection mode with a buffer of words
  // words (0: the set buffer size).
  void GlEnterSelectMode(int words = 0);
  // Back to rendering mode: 1 after a rectangle pass or when named objects
  // were hit (GlOnSelect has then been called), otherwise 0. m_NbrHits is
  // -1 when the buffer overflowed.
  int GlLeaveSelectMode();

  // The matrix to put in front of the projection for the coming pass.
  // Point pick: the 5 x 5 pick matrix around m_PickPos. Rectangle (two
  // corners stored): builds the selection volume from the ordinary
  // model-view and projection and returns the identity.
  COpenGlMatrixd GluPickMatrix(const COpenGlMatrixd& modelView, const COpenGlMatrixd& projection);
  // The selection volume of the window rectangle (x0, y0)-(x1, y1) (y up):
  // the four planes through the rectangle's sides, each oriented so that
  // the rectangle's centre at mid depth lies inside. Works for both
  // projections. False (volume off) when the rectangle is less than one
  // pixel wide or high or the matrices are singular.
  bool BuildSelectVolume(int x0, int y0, int x1, int y1, const COpenGlMatrixd& modelView,
                         const COpenGlMatrixd& projection);
  // Reads the hit records of a pass: every record's top name except 0 and
  // 0xFFFFFFFF goes into m_SelectedIds. hits <= 0 (nothing, or an
  // overflow) reads nothing. Records that reach past words are ignored.
  // Returns the number of selected ids.
  int ParseSelectHits(const unsigned int* buffer, int words, int hits);

  std::vector<unsigned int> m_SelectBuffer;
  int m_SelectBuffSize = 1000;
  int m_NbrHits = -1;
  QPoint m_PickPos;
  std::vector<QPoint> m_PickRect;
  QPoint m_RectEnd;
  std::set<unsigned int> m_SelectedIds;
  int m_RectSelect = 0;
  Vx3dSelectVolume m_SelectVolume;

 protected:
  void WindowViewport(int viewport[4]) const;
};
