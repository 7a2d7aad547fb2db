/*
 * Turns the digits of a file name into a photo number and falls back to a free one when it is
 * taken.
 */
#include "compute/project/VxPhotoIdSuggestion.h"

#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"

unsigned int SuggestPhotoIdFromFilename(const String& path) {
  const String name = VxGetFilename(path);
  // The run saturates just above the limit, so any length stays in range.
  unsigned long long value = 0;
  for (const char* c = name.chars(); c && *c; ++c) {
    if (*c < '0' || *c > '9') continue;
    value = value * 10 + static_cast<unsigned>(*c - '0');
    // Clamping to 2^30 keeps the next product near 10 * 2^30, far inside 64 bits, and still fails
    // the range test below.
    if (value > kMaxSuggestedPhotoId) value = kMaxSuggestedPhotoId + 1ull;
  }
  return value >= 1 && value <= kMaxSuggestedPhotoId ? static_cast<unsigned int>(value) : 1u;
}

unsigned int VxNewPhotoIdForFile(const VxPhotoList& photos, const String& path) {
  const unsigned int suggested = SuggestPhotoIdFromFilename(path);
  return photos.Find(suggested) != nullptr ? photos.GetFreeId(0) : suggested;
}
