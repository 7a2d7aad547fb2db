/*
 * Finds the drawn objects under the mouse, either through OpenGL's selection buffer or through a
 * volume spanned by a rectangle. Positions are stored first, and GluPickMatrix then decides from
 * the number of stored corners which kind of pick follows. GlEnterSelectMode must run before the
 * painters draw and GlLeaveSelectMode after them. Both kinds share m_SelectVolume: while it is on,
 * the hit records are not read.
 */
#include "opengl/COpenGlSelect.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/base/VxSystemChecks.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/model/VxPointList.h"

namespace {

// Bottom entry of the name stack; ParseSelectHits drops it, so geometry drawn before any
// glLoadName does not count as selected.
constexpr unsigned int kNoName = 0xFFFFFFFFu;
constexpr double kPickRegion = 5.0;

}  // namespace

COpenGlSelect::COpenGlSelect() = default;

COpenGlSelect::~COpenGlSelect() = default;

int COpenGlSelect::GlOnSelect() {
  VexaBeep(1000, 100);
  return 0;
}

int COpenGlSelect::GlDeselect() {
  VexaBeep(1000, 100);
  return 0;
}

void COpenGlSelect::GlSetPickPos(const QPoint& p) {
  m_PickPos = GetWndPos(p);
  m_PickRect.clear();
}

void COpenGlSelect::GlSetPickRect(const QPoint& p) { m_PickRect.push_back(GetWndPos(p)); }

void COpenGlSelect::SetSelectBuffSize(int n) { m_SelectBuffSize = std::clamp(n, 10, 50); }

unsigned int COpenGlSelect::GetFirstSelectedId() const { return m_SelectedIds.empty() ? 0u : *m_SelectedIds.begin(); }

void COpenGlSelect::WindowViewport(int viewport[4]) const {
  viewport[0] = 0;
  viewport[1] = 0;
  viewport[2] = m_Width;
  viewport[3] = m_Height;
}

void COpenGlSelect::GlEnterSelectMode(int words) {
  const int n = words > 0 ? words : m_SelectBuffSize;
  m_SelectBuffer.assign(static_cast<size_t>(n), 0u);
  // OpenGL keeps this pointer and writes through it during the pass, so m_SelectBuffer must not be
  // resized until the mode is left. It has to be set before GL_SELECT is entered.
  glSelectBuffer(n, m_SelectBuffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // glLoadName is an error on an empty stack, so one entry must exist before the painters run.
  glPushName(kNoName);
  m_NbrHits = -1;
  m_SelectedIds.clear();
}

int COpenGlSelect::GlLeaveSelectMode() {
  m_NbrHits = glRenderMode(GL_RENDER);
  glPopName();
  int result = 0;
  // A rectangle pass returns 1 whatever the hit count and does not call GlOnSelect; stopping the
  // volume ends its effect with this pass.
  if (m_SelectVolume.IsModePyramid()) {
    m_SelectVolume.Stop();
    result = 1;
  } else if (m_NbrHits <= 0) {
    glGetError();
  } else if (ParseSelectHits(m_SelectBuffer.data(), static_cast<int>(m_SelectBuffer.size()), m_NbrHits) > 0) {
    GlOnSelect();
    result = 1;
  }
  m_SelectBuffer.clear();
  m_SelectBuffer.shrink_to_fit();
  return result;
}

// A record is the name count, two depth values and the names from bottom to top. For {1, zmin,
// zmax, 7}, names is 1, end is 4 and buffer[3] = 7 is inserted; the next record starts at 4.
int COpenGlSelect::ParseSelectHits(const unsigned int* buffer, int words, int hits) {
  m_SelectedIds.clear();
  size_t pos = 0;
  const size_t size = words > 0 ? static_cast<size_t>(words) : 0;
  for (int i = 0; i < hits && pos + 3 <= size; ++i) {
    const size_t names = buffer[pos];
    const size_t end = pos + 3 + names;
    if (end > size) break;
    if (names > 0) {
      const unsigned int name = buffer[end - 1];
      if (name != 0u && name != kNoName) m_SelectedIds.insert(name);
    }
    pos = end;
  }
  return static_cast<int>(m_SelectedIds.size());
}

COpenGlMatrixd COpenGlSelect::GluPickMatrix(const COpenGlMatrixd& modelView, const COpenGlMatrixd& projection) {
  int viewport[4];
  WindowViewport(viewport);
  if (m_PickRect.size() < 2) {
    m_RectSelect = 0;
    return COpenGlMatrixd::PickMatrix(m_PickPos.x(), m_PickPos.y(), kPickRegion, kPickRegion, viewport);
  }
  const QPoint a = m_PickRect[0];
  const QPoint b = m_PickRect[1];
  m_PickRect.clear();
  m_RectSelect = 1;
  BuildSelectVolume(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()),
                    modelView, projection);
  return {};
}

bool COpenGlSelect::BuildSelectVolume(int x0, int y0, int x1, int y1, const COpenGlMatrixd& modelView,
                                      const COpenGlMatrixd& projection) {
  // Switched off first, so each early return leaves no half-built volume active.
  m_SelectVolume.Stop();
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  int viewport[4];
  WindowViewport(viewport);
  // Entry 4 repeats corner 0 so that side i can use corners i and i + 1; entry 5 is the centre, x
  // = 20 for 10 to 30.
  const double wx[6] = {double(x0), double(x1), double(x1), double(x0), double(x0), (x0 + x1) / 2.0};
  const double wy[6] = {double(y0), double(y0), double(y1), double(y1), double(y0), (y0 + y1) / 2.0};
  for (int i = 0; i < 6; ++i) {
    double nearObj[3];
    double farObj[3];
    if (!COpenGlMatrixd::UnProject(wx[i], wy[i], 0.0, modelView, projection, viewport, nearObj) ||
        !COpenGlMatrixd::UnProject(wx[i], wy[i], 1.0, modelView, projection, viewport, farObj))
      return false;
    m_SelectVolume.nearPoints[i] = VxPoint(0, nearObj[0], nearObj[1], nearObj[2], 0);
    m_SelectVolume.farPoints[i] = VxPoint(0, farObj[0], farObj[1], farObj[2], 0);
  }
  double mid[3];
  if (!COpenGlMatrixd::UnProject(wx[5], wy[5], 0.5, modelView, projection, viewport, mid)) return false;
  for (int i = 0; i < 4; ++i) {
    VxPointList side;
    side.Add(m_SelectVolume.nearPoints[i]);
    side.Add(m_SelectVolume.nearPoints[i + 1]);
    side.Add(m_SelectVolume.farPoints[i]);
    side.Add(m_SelectVolume.farPoints[i + 1]);
    VxCalcPlane fit;
    if (!fit.CalcPlaneFromFilteredPoints(&side, false, false)) return false;
    VxPlane plane = fit.GetPlane();
    // A fitted plane may face either way; mirroring puts the centre on the non-negative side of
    // all four.
    if (plane.FastDist(mid[0], mid[1], mid[2]) < 0.0) plane.MirrorNormal();
    m_SelectVolume.planes[i] = plane;
  }
  m_SelectVolume.StartPyramid();
  return true;
}
