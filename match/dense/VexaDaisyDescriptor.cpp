/*
 * Wraps a shared, immutable DAISY engine and controls how descriptors are fetched from it. Compute
 * builds the engine once and records the mode and image size; every getter then checks engine and
 * mode before reading. Dense fetches return pointers into the engine, while on-demand fetches go
 * through NewDescriptor into a fresh buffer, or through getDescriptorInto into the caller's. The
 * distance and print helpers work on plain float arrays and need no engine.
 */
#include "match/dense/VexaDaisyDescriptor.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPoint.h"
#include "match/dense/VxDaisyEngine.h"

#include <cstdio>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

VexaDaisyDescriptor::VexaDaisyDescriptor() = default;

VexaDaisyDescriptor::VexaDaisyDescriptor(const ImageMap<unsigned char>& image, eMode mode) { Compute(image, mode); }

VexaDaisyDescriptor::VexaDaisyDescriptor(const VexaDaisyDescriptor& other) = default;

VexaDaisyDescriptor& VexaDaisyDescriptor::operator=(const VexaDaisyDescriptor& other) = default;

VexaDaisyDescriptor::~VexaDaisyDescriptor() = default;

void VexaDaisyDescriptor::Compute(const ImageMap<unsigned char>& image, eMode mode) {
  VxProfiler profiler("VexaDaisyDescriptor::compute");
  // An existing engine is kept even if the image or mode differs, so call Release first to compute
  // another field.
  if (m_Engine || image.IsEmpty()) return;
  // The mode is stored before the build and the size only after it succeeds. A failed build
  // therefore leaves the new mode beside the old size, which is 0 x 0 on a new object.
  m_Mode = mode;
  std::size_t bytesNeeded = 0;
  m_Engine = VxDaisyEngine::Build(image, mode == eDenseField, bytesNeeded);
  if (!m_Engine) {
    VxApplicationLogger::Log(2,
                             "DAISY descriptor field of %d x %d pixels: %zu bytes needed, more than the memory allows",
                             image.GetWidth(), image.GetHeight(), bytesNeeded);
    return;
  }
  m_XWidth = image.GetWidth();
  m_YHeight = image.GetHeight();
}

// Pointers from the dense getter dangle once the last copy sharing the engine lets go of it.
void VexaDaisyDescriptor::Release() { m_Engine.reset(); }

int VexaDaisyDescriptor::getDescriptorSize() const { return m_Engine ? VxDaisyEngine::kDescriptorSize : 0; }

const float* VexaDaisyDescriptor::getDescriptor(int x, int y) const {
  if (!m_Engine || m_Mode != eDenseField) return nullptr;
  return m_Engine->DenseDescriptor(x, y);
}

const float* VexaDaisyDescriptor::getDescriptorSave(int x, int y) const {
  // The size outlives Release, so a pixel can pass this test without an engine; getDescriptor then
  // returns null.
  if (!IsInside(x, y)) return nullptr;
  return getDescriptor(x, y);
}

float* VexaDaisyDescriptor::NewDescriptor(double x, double y, int orientation, std::size_t alignment,
                                          bool normalize) const {
  if (!m_Engine || m_Mode != eOnDemand || alignment > kBufferAlignment) return nullptr;
  // Any alignment from 1 to 64 yields a 64-byte aligned buffer. The two branches need different
  // releases: delete[] for 0, freeDescriptor otherwise.
  float* out = alignment ? allocDescriptor(VxDaisyEngine::kDescriptorSize) : new float[VxDaisyEngine::kDescriptorSize];
  m_Engine->Descriptor(out, x, y, orientation, normalize);
  return out;
}

float* VexaDaisyDescriptor::getDescriptor(double x, double y, int orientation, std::size_t alignment) const {
  return NewDescriptor(x, y, orientation, alignment, true);
}

float* VexaDaisyDescriptor::getDescriptor(const VxPoint& p, int orientation, std::size_t alignment) const {
  return getDescriptor(p.X, p.Y, orientation, alignment);
}

float* VexaDaisyDescriptor::getUnnormalizedDescriptor(double x, double y, int orientation,
                                                      std::size_t alignment) const {
  return NewDescriptor(x, y, orientation, alignment, false);
}

float* VexaDaisyDescriptor::getDescriptorSave(double x, double y, int orientation, std::size_t alignment) const {
  if (!IsInside(x, y)) return nullptr;
  return getDescriptor(x, y, orientation, alignment);
}

float* VexaDaisyDescriptor::getDescriptorSave(const VxPoint& p, int orientation, std::size_t alignment) const {
  return getDescriptorSave(p.X, p.Y, orientation, alignment);
}

bool VexaDaisyDescriptor::getDescriptorInto(float* out, double x, double y, int orientation, bool normalize) const {
  if (!out || !m_Engine || m_Mode != eOnDemand) return false;
  m_Engine->Descriptor(out, x, y, orientation, normalize);
  return true;
}

float* VexaDaisyDescriptor::allocDescriptor(int size) {
  // A size of 0 or less still allocates one float; 200 floats take 800 bytes. Failure throws
  // std::bad_alloc instead of returning null.
  const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(size > 0 ? size : 1);
  return static_cast<float*>(::operator new(bytes, std::align_val_t(kBufferAlignment)));
}

void VexaDaisyDescriptor::freeDescriptor(float* descriptor) {
  if (descriptor) ::operator delete(descriptor, std::align_val_t(kBufferAlignment));
}

float VexaDaisyDescriptor::DistanceSq(const float* a, const float* b, int n) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
  }
  return sum;
}

float VexaDaisyDescriptor::DistanceSqSSE(const float* a, const float* b, int n) {
  if (n <= 0) return 0.0f;
  // For n = 10, blocks is 8: two rounds of four, then elements 8 and 9 in the tail loop.
  const int blocks = n / 4 * 4;
  float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
#if defined(__SSE2__)
  __m128 acc = _mm_setzero_ps();
  for (int i = 0; i < blocks; i += 4) {
    const __m128 d = _mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
    acc = _mm_add_ps(acc, _mm_mul_ps(d, d));
  }
  _mm_storeu_ps(lane, acc);
#else
  // Keeps the same four partial sums as the SSE2 branch, so both add in the same order.
  for (int i = 0; i < blocks; i += 4)
    for (int j = 0; j < 4; ++j) {
      const float d = a[i + j] - b[i + j];
      lane[j] += d * d;
    }
#endif
  // Adding by lanes rounds differently from DistanceSq, so the two results may differ in the last
  // bits.
  float sum = (lane[0] + lane[1]) + (lane[2] + lane[3]);
  for (int i = blocks; i < n; ++i) {
    const float d = a[i] - b[i];
    sum += d * d;
  }
  return sum;
}

void VexaDaisyDescriptor::DbgPrintf(const float* descriptor, const char* title) {
  if (title) dbgprintf("%s\n", title);
  if (!descriptor) {
    dbgprintf("Descriptor = NULL\n");
    return;
  }
  std::string line;
  char value[64];
  for (int i = 0; i < VxDaisyEngine::kDescriptorSize; ++i) {
    std::snprintf(value, sizeof value, "%f ", descriptor[i]);
    line += value;
    // Lines are flushed only after every tenth value; 200 values end exactly on a flush, at i =
    // 199.
    if (i % 10 == 9) {
      dbgprintf("%s\n", line.c_str());
      line.clear();
    }
  }
}
