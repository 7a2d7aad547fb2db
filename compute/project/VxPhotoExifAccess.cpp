/*
 * Keeps the process-wide EXIF implementation in one atomic pointer; Read and Copy load it once and
 * test that same value before calling through it, so a concurrent Register cannot turn it null in
 * between.
 */
#include "compute/project/VxPhotoExifAccess.h"

#include <atomic>

namespace {
std::atomic<VxPhotoExifAccess*> g_Access{nullptr};
}  // namespace

VxPhotoExifAccess::~VxPhotoExifAccess() = default;

VxPhotoExifAccess* VxPhotoExifAccess::Register(VxPhotoExifAccess* access) { return g_Access.exchange(access); }

VxPhotoExifAccess* VxPhotoExifAccess::GetRegistered() { return g_Access.load(); }

VxPhotoExifForCamera VxPhotoExifAccess::Read(const VxPhoto* photo) {
  VxPhotoExifAccess* access = g_Access.load();
  return access && photo ? access->ReadForCamera(photo) : VxPhotoExifForCamera();
}

void VxPhotoExifAccess::Copy(const VxPhoto& from, VxPhoto& to) {
  if (VxPhotoExifAccess* access = g_Access.load()) access->CopyExif(from, to);
}
