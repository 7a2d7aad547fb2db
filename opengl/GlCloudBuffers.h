#pragma once
// GlCloudBuffers: the OpenGL buffer objects through which the coordinate
// painter draws point clouds. Per active cloud two buffers: float positions
// relative to the cloud's own box centre (the origin, kept in double, so the
// painter places the cloud by one translation and a moved scene centre
// rebuilds nothing), and RGBA bytes by the cloud's colour mode. Points with
// a coordinate that is not finite are left out. Together 16 bytes per
// point, written straight into the mapped buffers.
//
// A cloud's buffers are rebuilt when it was marked, when the container's
// change counter, the cloud's point count or its point storage changed, and
// its colours when its colour mode or the selected colour changed. Clouds
// are identified by address only: an entry whose cloud is no longer in the
// container (or no longer active) is dropped at the next update without
// touching the cloud.
//
// Every operation except the marks and the helpers needs the scene's
// context current.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry/VxPoint3d.h"

class QOpenGLContext;
class QOpenGLFunctions_1_5;
class VxPointCloud;
class VxPointCloudContainer;
class VxScanPoint3d;

// A colour byte b as the framebuffer shows b / 256: round(255 * b / 256).
unsigned char GlColorByte(unsigned int b);
// A colour channel given as a float (0 ... 1) as a byte.
unsigned char GlFloatColorByte(float channel);
// The RGBA bytes of a cloud point. Mode 0: the point's colour, mode 1: grey
// by its intensity, each replaced by selected for a selected point; mode 2:
// the intensity tinted by the cloud's id modulo 6, selection not shown.
// Other modes are taken as 0.
void GlCloudPointRgba(const VxScanPoint3d& p, int colorMode, unsigned int cloudId, const unsigned char selected[4],
                      unsigned char out[4]);

class GlCloudBuffers {
 public:
  GlCloudBuffers() = default;
  GlCloudBuffers(const GlCloudBuffers&) = delete;
  GlCloudBuffers& operator=(const GlCloudBuffers&) = delete;
  // Forgets the buffers without OpenGL calls (Release runs before).
  ~GlCloudBuffers();

  // Rebuild marks for the next update: every cloud, one cloud, or only the
  // colours of one cloud (null: of every cloud).
  void MarkAll();
  void MarkCloud(const void* cloud);
  void MarkColours(const void* cloud);

  // Brings the buffers of every active cloud of container up to date and
  // deletes those of clouds gone or inactive (all of them without a
  // container or without selected). selected is the RGBA of selected
  // points. False when
  // OpenGL has no buffer objects (nothing can be drawn).
  bool Update(const VxPointCloudContainer* container, const unsigned char selected[4]);
  // Draws the cloud's points at the decimation step, positions relative to
  // Origin (the caller translates); returns the number drawn.
  size_t Draw(const VxPointCloud* cloud, int step);
  // The origin of the cloud's positions, null without buffers.
  const VxPoint3d* Origin(const VxPointCloud* cloud) const;
  // Points held for the cloud (its finite points).
  size_t Vertices(const VxPointCloud* cloud) const;
  // Buffer bytes held for all clouds.
  size_t Bytes() const;
  bool IsEmpty() const { return m_Entries.empty(); }
  // How many position and colour buffers were filled so far.
  int PositionBuilds() const { return m_PositionBuilds; }
  int ColourBuilds() const { return m_ColourBuilds; }

  // Deletes every buffer (with contextCurrent) or forgets them (the
  // context is gone).
  void Release(bool contextCurrent);

 private:
  struct Entry {
    const void* cloud = nullptr;
    unsigned int positions = 0;
    unsigned int colours = 0;
    size_t vertices = 0;
    VxPoint3d origin;
    size_t sourceCount = 0;
    const void* sourceData = nullptr;
    int containerDirty = 0;
    int colorMode = 0;
    uint32_t selected = 0;
    bool stalePositions = true;
    bool staleColours = true;
    bool seen = false;
  };

  QOpenGLFunctions_1_5* Functions();
  Entry* Find(const void* cloud);
  const Entry* Find(const void* cloud) const;
  bool BuildPositions(Entry& entry, const VxPointCloud& cloud);
  bool BuildColours(Entry& entry, const VxPointCloud& cloud, const unsigned char selected[4]);
  // Fills buffer with bytes bytes produced by fill(out, first, count) in
  // chunks of points.
  template <class Fill>
  bool FillBuffer(unsigned int& buffer, size_t points, size_t pointBytes, Fill fill);
  void DeleteBuffers(Entry& entry);

  std::vector<Entry> m_Entries;
  bool m_AllStale = true;
  QOpenGLContext* m_Context = nullptr;
  QOpenGLFunctions_1_5* m_Functions = nullptr;
  bool m_ReportedFailure = false;
  int m_PositionBuilds = 0;
  int m_ColourBuilds = 0;
};
