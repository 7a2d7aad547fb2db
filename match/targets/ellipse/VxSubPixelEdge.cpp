// Sub-pixel edge positions from the gradient magnitude.
#include "match/targets/ellipse/VxSubPixelEdge.h"

#include "match/maps/VxImageOps.h"

#include <cmath>

namespace {

// The weights of the edge map's Gaussian (sum 159).
constexpr int kGauss[5][5] = {{2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}};

// Sobel components at (i, j) of a 5 x 5 patch centred on index 2.
void SobelAt(const double s[5][5], int i, int j, double& gx, double& gy) {
  // Reads one cell around (i, j), so both indices must stay within 1 ... 3. Here gy is below minus
  // above, the opposite of VxGradientSectorOf's convention; Refine uses only absolute values and
  // magnitudes, so the sign does not matter.
  gx = 2.0 * (s[j][i + 1] - s[j][i - 1]) + s[j - 1][i + 1] + s[j + 1][i + 1] - s[j - 1][i - 1] - s[j + 1][i - 1];
  gy = 2.0 * (s[j + 1][i] - s[j - 1][i]) + s[j + 1][i - 1] + s[j + 1][i + 1] - s[j - 1][i - 1] - s[j - 1][i + 1];
}

double MagnitudeAt(const double s[5][5], int i, int j) {
  double gx = 0.0, gy = 0.0;
  SobelAt(s, i, j, gx, gy);
  return std::hypot(gx, gy);
}

}  // namespace

void VxSubPixelEdge::SetImage(const ImageMap<VxBgra>& image) {
  m_width = image.GetWidth();
  m_height = image.GetHeight();
  m_grey.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
  for (int y = 0; y < m_height; ++y) {
    const VxBgra* row = image.Row(y);
    unsigned char* out = m_grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    for (int x = 0; x < m_width; ++x) out[x] = VxGreyValue(row[x]);
  }
}

void VxSubPixelEdge::Clear() {
  m_grey.clear();
  m_grey.shrink_to_fit();
  // With both sizes 0, Refine's border test turns down every pixel, so the emptied grey map is
  // never read.
  m_width = m_height = 0;
}

// Has no bounds test of its own: a patch offset of 2 plus a kernel offset of 2 reads 4 pixels
// away, which is the kBorder that Refine checks before calling.
void VxSubPixelEdge::SmoothAround(int x, int y, double s[5][5]) const {
  const std::size_t w = static_cast<std::size_t>(m_width);
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) {
      int sum = 0;
      for (int v = -2; v <= 2; ++v) {
        const unsigned char* row =
            m_grey.data() + static_cast<std::size_t>(y + j + v) * w + static_cast<std::size_t>(x + i);
        for (int u = -2; u <= 2; ++u) sum += kGauss[v + 2][u + 2] * row[u];
      }
      s[j + 2][i + 2] = sum / 159.0;
    }
}

bool VxSubPixelEdge::Refine(int x, int y, VxPoint2f& p) const {
  if (x < kBorder || y < kBorder || x >= m_width - kBorder || y >= m_height - kBorder) return false;
  double s[5][5];
  SmoothAround(x, y, s);
  double gx = 0.0, gy = 0.0;
  SobelAt(s, 2, 2, gx, gy);
  if (gx == 0.0 && gy == 0.0) return false;
  // Equal components choose the x axis. The patch cells (1, 2) and (3, 2) are then the left and
  // right neighbours, otherwise (2, 1) and (2, 3) are those above and below.
  const bool alongX = std::fabs(gx) >= std::fabs(gy);
  const double m0 = std::hypot(gx, gy);
  const double before = alongX ? MagnitudeAt(s, 1, 2) : MagnitudeAt(s, 2, 1);
  const double after = alongX ? MagnitudeAt(s, 3, 2) : MagnitudeAt(s, 2, 3);
  // An edge exactly between two pixels gives them equal magnitudes: the
  // crossing belongs to the first of them.
  if (before <= 0.0 || after <= 0.0 || m0 <= before || m0 < after) return false;
  // The test above has excluded zero magnitudes, so all three logarithms are finite.
  const double a = std::log(before), b = std::log(m0), c = std::log(after);
  const double curvature = a - 2.0 * b + c;
  if (curvature >= 0.0) return false;
  // The top of the parabola through (-1, a), (0, b), (1, c). Magnitudes 50, 100, 80 give a
  // curvature of about -0.916 and t of about 0.26, towards the larger neighbour. As b is above a
  // and not below c, t stays within half a pixel, reaching 0.5 when the centre and the next
  // magnitude are equal.
  const double t = 0.5 * (a - c) / curvature;
  p.x = static_cast<float>(x + (alongX ? t : 0.0));
  p.y = static_cast<float>(y + (alongX ? 0.0 : t));
  return true;
}
