/*
 * Keeps each active point cloud in two OpenGL buffers, positions and colours, and draws it from
 * them. Update has to run before Draw: it fetches the functions of the current context, compares
 * each active cloud with what its entry was built from, rebuilds what is stale and drops the other
 * entries. Positions are stored relative to an origin, which the caller of Draw gets from Origin
 * and has to add back. Points with a non-finite coordinate are left out of both buffers by the
 * same test, so position i and colour i belong to one point.
 */
#include "opengl/GlCloudBuffers.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/model/VxPointCloud.h"
#include "opengl/COpenGlReport.h"
#include "opengl/GlLevelOfDetail.h"

namespace {

constexpr size_t kPositionBytes = 3 * sizeof(float);
constexpr size_t kColourBytes = 4;
// Points written per chunk when a buffer cannot be mapped.
constexpr size_t kChunkPoints = 1u << 16;

bool IsFinite(const VxScanPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The packed value serves only for comparison: Update uses it to notice a changed selection
// colour. The bytes 1, 2, 3, 4 give 0x04030201.
uint32_t Pack(const unsigned char rgba[4]) {
  return static_cast<uint32_t>(rgba[0]) | static_cast<uint32_t>(rgba[1]) << 8 | static_cast<uint32_t>(rgba[2]) << 16 |
         static_cast<uint32_t>(rgba[3]) << 24;
}

// Walks the finite points of a cloud from the finite point `first` on.
class FinitePoints {
 public:
  explicit FinitePoints(const std::vector<VxScanPoint3d>& points) : m_Points(points) {}
  // The next finite point, null at the end.
  const VxScanPoint3d* Next() {
    while (m_Index < m_Points.size()) {
      const VxScanPoint3d& p = m_Points[m_Index++];
      if (IsFinite(p)) return &p;
    }
    return nullptr;
  }

 private:
  const std::vector<VxScanPoint3d>& m_Points;
  size_t m_Index = 0;
};

}  // namespace

unsigned char GlColorByte(unsigned int b) {
  b &= 0xFF;
  // Rounds b * 255 / 256: values up to 128 stay as they are and larger ones drop by one, so 200
  // gives 199 and 255 gives 254.
  return static_cast<unsigned char>((255 * b + 128) / 256);
}

unsigned char GlFloatColorByte(float channel) {
  // Written as a negation so that a NaN also gives 0.
  if (!(channel > 0.0f)) return 0;
  if (channel >= 1.0f) return 255;
  return static_cast<unsigned char>(std::lround(channel * 255.0f));
}

void GlCloudPointRgba(const VxScanPoint3d& p, int colorMode, unsigned int cloudId, const unsigned char selected[4],
                      unsigned char out[4]) {
  out[3] = 255;
  // Mode 2 is handled before the selection test, so selected points keep the tint of their cloud.
  if (colorMode == 2) {
    const unsigned char d = GlColorByte(static_cast<unsigned int>(p.GetIntensity()));
    const unsigned char e = GlColorByte(16);
    static const bool kTint[6][3] = {{true, true, false}, {false, false, true}, {false, true, false},
                                     {false, true, true}, {true, false, false}, {true, false, true}};
    // Cloud 7 takes row 1, so its points get the intensity in blue and 16 in red and green.
    const bool* tint = kTint[cloudId % 6];
    for (int i = 0; i < 3; ++i) out[i] = tint[i] ? d : e;
    return;
  }
  if (p.IsSelected()) {
    std::memcpy(out, selected, 3);
    return;
  }
  if (colorMode == 1) {
    out[0] = out[1] = out[2] = GlColorByte(static_cast<unsigned int>(p.GetIntensity()));
    return;
  }
  out[0] = GlColorByte(static_cast<unsigned int>(p.GetRed()));
  out[1] = GlColorByte(static_cast<unsigned int>(p.GetGreen()));
  out[2] = GlColorByte(static_cast<unsigned int>(p.GetBlue()));
}

GlCloudBuffers::~GlCloudBuffers() = default;

void GlCloudBuffers::MarkAll() { m_AllStale = true; }

void GlCloudBuffers::MarkCloud(const void* cloud) {
  if (Entry* entry = Find(cloud)) entry->stalePositions = entry->staleColours = true;
}

// A null cloud marks every entry. Positions stay as they are, so a pure colour change rewrites 4
// bytes per point instead of 16.
void GlCloudBuffers::MarkColours(const void* cloud) {
  for (Entry& entry : m_Entries)
    if (!cloud || entry.cloud == cloud) entry.staleColours = true;
}

GlCloudBuffers::Entry* GlCloudBuffers::Find(const void* cloud) {
  for (Entry& entry : m_Entries)
    if (entry.cloud == cloud) return &entry;
  return nullptr;
}

const GlCloudBuffers::Entry* GlCloudBuffers::Find(const void* cloud) const {
  for (const Entry& entry : m_Entries)
    if (entry.cloud == cloud) return &entry;
  return nullptr;
}

QOpenGLFunctions_1_5* GlCloudBuffers::Functions() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return nullptr;
  // The functions are looked up once per context. A failed lookup is kept as null and not tried
  // again until the context changes or Release runs.
  if (context != m_Context) {
    m_Context = context;
    m_Functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_5>(context);
    if (m_Functions && !m_Functions->initializeOpenGLFunctions()) m_Functions = nullptr;
    if (!m_Functions && !m_ReportedFailure) {
      m_ReportedFailure = true;
      GlLogText("OpenGL: no buffer objects, point clouds are not drawn");
    }
  }
  return m_Functions;
}

bool GlCloudBuffers::Update(const VxPointCloudContainer* container, const unsigned char selected[4]) {
  // Entries still unseen after the walk are dropped, so a null container, a null selected or
  // missing functions empty the whole cache.
  for (Entry& entry : m_Entries) entry.seen = false;
  QOpenGLFunctions_1_5* f = Functions();
  if (container && f && selected) {
    const uint32_t selectedColour = Pack(selected);
    for (const VxPointCloud* cloud = container->GetList().First(); cloud;
         cloud = static_cast<const VxPointCloud*>(cloud->Next())) {
      if (!cloud->IsActive()) continue;
      Entry* entry = Find(cloud);
      if (!entry) {
        // push_back may move the entries, so pointers into the vector are not kept from one cloud
        // to the next.
        m_Entries.push_back(Entry());
        entry = &m_Entries.back();
        entry->cloud = cloud;
      }
      entry->seen = true;
      // Count and data pointer catch added points and a reallocated vector. Values edited in place
      // show only through the container's dirty value or one of the Mark calls.
      if (m_AllStale || entry->sourceCount != cloud->Count() || entry->sourceData != cloud->Points().data() ||
          entry->containerDirty != container->GetDirty())
        entry->stalePositions = true;
      // New positions force new colours, since the set of finite points, and with it the pairing
      // by index, may have changed.
      if (entry->stalePositions || entry->colorMode != cloud->GetColorMode() || entry->selected != selectedColour)
        entry->staleColours = true;
      if (entry->stalePositions) {
        BuildPositions(*entry, *cloud);
        entry->sourceCount = cloud->Count();
        entry->sourceData = cloud->Points().data();
        entry->containerDirty = container->GetDirty();
        // Cleared even when the build failed, so a cloud that does not fit is not tried and logged
        // again on every update.
        entry->stalePositions = false;
      }
      if (entry->staleColours) {
        BuildColours(*entry, *cloud, selected);
        entry->colorMode = cloud->GetColorMode();
        entry->selected = selectedColour;
        entry->staleColours = false;
      }
    }
    m_AllStale = false;
  }
  // Clouds gone, inactive, or every cloud when nothing can be drawn.
  for (Entry& entry : m_Entries)
    if (!entry.seen) DeleteBuffers(entry);
  m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [](const Entry& entry) { return !entry.seen; }),
                  m_Entries.end());
  return f != nullptr;
}

template <class Fill>
bool GlCloudBuffers::FillBuffer(unsigned int& buffer, size_t points, size_t pointBytes, Fill fill) {
  QOpenGLFunctions_1_5* f = m_Functions;
  if (!buffer) f->glGenBuffers(1, &buffer);
  if (!buffer) return false;
  const size_t bytes = points * pointBytes;
  f->glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Old errors are drained first, so that the check below concerns glBufferData alone. The limit
  // of 16 keeps the loop finite should glGetError go on reporting.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
  f->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return false;
  }
  bool filled = false;
  if (bytes > 0) {
    if (void* mapped = f->glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY)) {
      unsigned char* out = static_cast<unsigned char*>(mapped);
      for (size_t first = 0; first < points; first += kChunkPoints) {
        // The last chunk may be short: 150000 points go out as 65536, 65536 and 18928.
        const size_t count = std::min(kChunkPoints, points - first);
        fill(out + first * pointBytes, first, count);
      }
      filled = f->glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    if (!filled) {
      // No mapping: the same chunks through a small staging block.
      std::vector<unsigned char> chunk(std::min(kChunkPoints, points) * pointBytes);
      for (size_t first = 0; first < points; first += kChunkPoints) {
        const size_t count = std::min(kChunkPoints, points - first);
        fill(chunk.data(), first, count);
        f->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * pointBytes),
                           static_cast<GLsizeiptr>(count * pointBytes), chunk.data());
      }
      filled = glGetError() == GL_NO_ERROR;
    }
  } else {
    filled = true;
  }
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  return filled;
}

bool GlCloudBuffers::BuildPositions(Entry& entry, const VxPointCloud& cloud) {
  ++m_PositionBuilds;
  VxBoundingBox3d box;
  size_t finite = 0;
  // This pass uses the same test as FinitePoints, so finite is the number of points one walk
  // yields and the size the buffer needs.
  for (const VxScanPoint3d& p : cloud.Points())
    if (IsFinite(p)) {
      box.Update(p.x, p.y, p.z);
      ++finite;
    }
  entry.origin = box.IsValid() ? box.Center() : VxPoint3d(0.0, 0.0, 0.0);
  const VxPoint3d origin = entry.origin;
  // The walk continues from chunk to chunk, in order.
  FinitePoints walk(cloud.Points());
  const bool ok = FillBuffer(entry.positions, finite, kPositionBytes, [&](unsigned char* out, size_t, size_t count) {
    float* xyz = reinterpret_cast<float*>(out);
    for (size_t i = 0; i < count; ++i) {
      const VxScanPoint3d* p = walk.Next();
      // Subtracting in double before narrowing keeps detail that a float loses far from zero: near
      // 5000000 floats are 0.5 apart, so 5000000.2 would become 5000000, while its offset of 0.2
      // from an origin at 5000000 is kept.
      xyz[3 * i] = static_cast<float>(p->x - origin.x);
      xyz[3 * i + 1] = static_cast<float>(p->y - origin.y);
      xyz[3 * i + 2] = static_cast<float>(p->z - origin.z);
    }
  });
  entry.vertices = ok ? finite : 0;
  if (!ok) {
    DeleteBuffers(entry);
    GlLogText("OpenGL: no memory for the buffers of a point cloud");
  }
  return ok;
}

bool GlCloudBuffers::BuildColours(Entry& entry, const VxPointCloud& cloud, const unsigned char selected[4]) {
  // Relies on BuildPositions having run for the same points: its vertex count sizes the colour
  // buffer.
  if (entry.vertices == 0) return false;
  ++m_ColourBuilds;
  const int mode = cloud.GetColorMode();
  const unsigned int id = cloud.GetId();
  FinitePoints walk(cloud.Points());
  const bool ok =
      FillBuffer(entry.colours, entry.vertices, kColourBytes, [&](unsigned char* out, size_t, size_t count) {
        for (size_t i = 0; i < count; ++i) GlCloudPointRgba(*walk.Next(), mode, id, selected, out + kColourBytes * i);
      });
  if (!ok) {
    DeleteBuffers(entry);
    GlLogText("OpenGL: no memory for the buffers of a point cloud");
  }
  return ok;
}

size_t GlCloudBuffers::Draw(const VxPointCloud* cloud, int step) {
  const Entry* entry = Find(cloud);
  QOpenGLFunctions_1_5* f = m_Functions;
  if (!entry || !f || !entry->positions || !entry->colours || step < 0) return 0;
  const size_t count = GlDecimatedCount(entry->vertices, step);
  // step points are skipped before each drawn one: step 2 gives a stride of 3 points (36 bytes of
  // positions) starting at byte 24, so points 2, 5, 8 and so on are drawn.
  const size_t stride = static_cast<size_t>(step) + 1;
  if (count == 0 || stride > static_cast<size_t>(INT32_MAX) / kPositionBytes) return 0;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  f->glBindBuffer(GL_ARRAY_BUFFER, entry->positions);
  // With a buffer bound, the pointer argument is a byte offset into it. The call remembers that
  // buffer, so binding the colours next does not disturb the positions.
  glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride * kPositionBytes),
                  reinterpret_cast<const void*>(static_cast<size_t>(step) * kPositionBytes));
  f->glBindBuffer(GL_ARRAY_BUFFER, entry->colours);
  glColorPointer(4, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride * kColourBytes),
                 reinterpret_cast<const void*>(static_cast<size_t>(step) * kColourBytes));
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(std::min<size_t>(count, INT32_MAX)));
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  return count;
}

const VxPoint3d* GlCloudBuffers::Origin(const VxPointCloud* cloud) const {
  const Entry* entry = Find(cloud);
  // The pointer refers into m_Entries, so it must not be kept across an Update or Release, which
  // may move or remove entries.
  return entry && entry->positions ? &entry->origin : nullptr;
}

size_t GlCloudBuffers::Vertices(const VxPointCloud* cloud) const {
  const Entry* entry = Find(cloud);
  return entry ? entry->vertices : 0;
}

size_t GlCloudBuffers::Bytes() const {
  size_t bytes = 0;
  for (const Entry& entry : m_Entries) bytes += entry.vertices * (kPositionBytes + kColourBytes);
  return bytes;
}

void GlCloudBuffers::DeleteBuffers(Entry& entry) {
  // Buffer names belong to the context they were made in; under another one the same number could
  // be a different buffer, so they are then only forgotten.
  if (m_Functions && QOpenGLContext::currentContext() == m_Context) {
    if (entry.positions) m_Functions->glDeleteBuffers(1, &entry.positions);
    if (entry.colours) m_Functions->glDeleteBuffers(1, &entry.colours);
  }
  entry.positions = entry.colours = 0;
  entry.vertices = 0;
}

void GlCloudBuffers::Release(bool contextCurrent) {
  if (contextCurrent) {
    for (Entry& entry : m_Entries) DeleteBuffers(entry);
  }
  m_Entries.clear();
  m_AllStale = true;
  // Makes Functions look everything up anew, even if the next context happens to get the same
  // address.
  m_Context = nullptr;
  m_Functions = nullptr;
}
