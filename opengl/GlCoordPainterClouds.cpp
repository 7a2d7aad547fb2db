// The point-cloud pass of the coordinate painter: every active cloud from
// its buffer objects, thinned out while frames are slow; in a rubber-band
// pick the clouds select their points inside the volume.
#include <GL/gl.h>

#include <vector>

#include "core/base/VxDifftime.h"
#include "core/model/VxPointCloud.h"
#include "opengl/GlCoordPainter.h"
#include "opengl/GlLevelOfDetail.h"

int GlCoordPainter::RenderPointClouds(int mode) {
  if (!m_pPointCloud || m_pPointCloud->Size() == 0) {
    // Buffers of clouds that are gone are freed all the same.
    if (mode == 0 && GlIsCurrent() && !m_CloudBuffers.IsEmpty()) m_CloudBuffers.Update(m_pPointCloud, nullptr);
    return 1;
  }
  VxPointCloudList& clouds = m_pPointCloud->GetList();
  if (mode != 0) {
    // Single clicks never pick cloud points.
    if (!m_SelectVolume.IsModePyramid()) return 1;
    for (VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<VxPointCloud*>(cloud->Next()))
      if (cloud->IsActive()) {
        cloud->Select(m_SelectVolume);
        m_CloudBuffers.MarkColours(cloud);
      }
    return 1;
  }
  if (!GlIsCurrent()) return 1;
  unsigned char selected[4];
  for (int i = 0; i < 4; ++i) selected[i] = GlFloatColorByte(m_ColorSelected.RGBA()[i]);
  selected[3] = 255;
  GlPopPush();
  glDisable(GL_LIGHTING);
  m_CloudBuffers.Update(m_pPointCloud, selected);
  // Buffers made in this frame do not count as drawing time.
  VxDifftime watch;
  watch.Start();
  const VxPoint3d c = Centre();
  const double width = GetCoordDisplay().m_Width;
  size_t drawn = 0;
  std::vector<size_t> sizes;
  for (const VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<const VxPointCloud*>(cloud->Next())) {
    const VxPoint3d* origin = cloud->IsActive() ? m_CloudBuffers.Origin(cloud) : nullptr;
    if (!origin) continue;
    sizes.push_back(m_CloudBuffers.Vertices(cloud));
    glPointSize(static_cast<float>(cloud->IsFlagSet(1) ? width * 2.5 : width));
    // The cloud's origin relative to the scene centre, in double.
    GlPosition(origin->x - c.x, origin->y - c.y, origin->z - c.z);
    drawn += m_CloudBuffers.Draw(cloud, m_CloudDecimation);
  }
  // Timed with the drawing finished, so rasterisation counts.
  glFinish();
  const double seconds = watch.CurrentValue();
  if (seconds > kGlPartBudget) {
    m_CloudDecimation = GlNextDecimationStep(m_CloudDecimation, seconds, drawn, sizes);
    ++m_FullRenderRequest;
  }
  GlPopPush();
  glEnable(GL_LIGHTING);
  return 1;
}
