#pragma once
// The photo number a new photo takes from its image file's name: the digits
// of the file name (folder removed, extension kept) read in order as one
// number, when that lies from 1 to 2^30 - 1; otherwise 1. "IMG_0042.JPG"
// gives 42, "Bild12a3.tif" 123, "a.jp2" 2; a name without digits, or whose
// digits are too many, gives 1.

#include "core/base/String.h"

inline constexpr unsigned int kMaxSuggestedPhotoId = (1u << 30) - 1;

unsigned int SuggestPhotoIdFromFilename(const String& path);

class VxPhotoList;

// The suggestion for the file, or the list's free id (largest plus one) when
// a photo of the list already has it.
unsigned int VxNewPhotoIdForFile(const VxPhotoList& photos, const String& path);
