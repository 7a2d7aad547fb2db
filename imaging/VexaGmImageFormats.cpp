// The formats the image library can read and write, and the file dialog
// filters made from them.
#include "imaging/VexaGmImage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// Turns the library's format table into two sorted lists, one of readable and one of writeable
// formats, and answers lookups and dialog filters from them. The public functions reach the lists
// through EnsureCache, which holds this mutex only while it checks and fills them. Callers then
// read through plain references and pointers without the lock, so the lists must stay unchanged
// once filled. A rebuild runs only while both are empty, when no pointer to an entry can exist.
std::mutex gFormatsMutex;
std::vector<VexaGmImageFormat> gReadable;
std::vector<VexaGmImageFormat> gWriteable;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Names the library hides (TIF) or may not know (JPE) that users still give
// their files: listed with the entry of the format they stand for.
const char* AliasBase(const std::string& name) {
  // The match is case-sensitive and expects the library's upper-case names.
  if (name == "TIF") return "TIFF";
  if (name == "JPG" || name == "JPE") return "JPEG";
  return nullptr;
}

struct Candidate {
  std::string name;
  const MagickLib::MagickInfo* info;  // the entry whose flags count
};

void AddRecord(const Candidate& c, const char* base) {
  VexaGmImageFormat f;
  // An alias takes its base's type, so JPE sorts with JPEG and gets the same size limit below.
  f.type = VexaGmImage::GetGmImageTypeFromMagick(base ? base : c.name);
  f.name = Lower(c.name);
  f.description = c.info->description ? c.info->description : "";
  f.multiPage = c.info->adjoin != 0;
  // JPEG stores width and height in 16 bits each.
  if (f.type == GmTypeJPEG) f.maxWidth = f.maxHeight = 65535;
  // A format with both a decoder and an encoder lands in both lists, one with neither in none.
  if (c.info->decoder) gReadable.push_back(f);
  if (c.info->encoder) gWriteable.push_back(f);
}

// BMP, JPEG, TIFF and PCD first in that order, the others by description
// (byte order); equal keys keep the library's order.
bool Before(const VexaGmImageFormat& a, const VexaGmImageFormat& b) {
  // Relies on the enum keeping the leading formats from GmTypeBMP upward, in the wanted order.
  const bool namedA = a.type >= GmTypeBMP, namedB = b.type >= GmTypeBMP;
  if (namedA != namedB) return namedA;
  if (namedA) return a.type < b.type;
  return a.description < b.description;
}

// The caller must hold gFormatsMutex.
void BuildCache() {
  VexaGmImage::InitMagick();
  gReadable.clear();
  gWriteable.clear();
  MagickLib::ExceptionInfo exception;
  MagickLib::GetExceptionInfo(&exception);
  MagickLib::MagickInfo** entries = MagickLib::GetMagickInfoArray(&exception);
  std::vector<Candidate> candidates;
  std::vector<std::string> present;
  for (int i = 0; entries && entries[i]; ++i) {
    const MagickLib::MagickInfo* entry = entries[i];
    if (!entry->name) continue;
    const std::string name = entry->name;
    // Noted before the skips below, so the alias loop adds only names absent from the library's
    // table.
    present.push_back(name);
    const char* base = AliasBase(name);
    // Loads the format's module with its full description.
    const MagickLib::MagickInfo* full = MagickLib::GetMagickInfo(base ? base : name.c_str(), &exception);
    if (!full) continue;
    // A hidden TIF passes because it has a base, and is listed with TIFF's flags.
    if (entry->stealth && !base) continue;
    candidates.push_back({name, full});
  }
  for (const char* alias : {"TIF", "JPG", "JPE"}) {
    if (std::find(present.begin(), present.end(), alias) != present.end()) continue;
    if (const MagickLib::MagickInfo* full = MagickLib::GetMagickInfo(AliasBase(alias), &exception))
      candidates.push_back({alias, full});
  }
  gReadable.reserve(candidates.size());
  gWriteable.reserve(candidates.size());
  for (const Candidate& c : candidates) AddRecord(c, AliasBase(c.name));
  // Stability matters for equal keys: a JPE appended by the alias loop stays behind JPEG.
  std::stable_sort(gReadable.begin(), gReadable.end(), Before);
  std::stable_sort(gWriteable.begin(), gWriteable.end(), Before);
  // Numbered after sorting and per list, so one format can have different indexes for reading and
  // writing.
  for (std::size_t i = 0; i < gReadable.size(); ++i) gReadable[i].index = static_cast<int>(i);
  for (std::size_t i = 0; i < gWriteable.size(); ++i) gWriteable[i].index = static_cast<int>(i);
  // Frees the array only; the records hold their own copies of the strings.
  if (entries) MagickLib::MagickFree(entries);
  MagickLib::DestroyExceptionInfo(&exception);
}

// Both lists, built when empty (an empty table is tried again next time).
void EnsureCache() {
  std::lock_guard<std::mutex> lock(gFormatsMutex);
  if (gReadable.empty() && gWriteable.empty()) BuildCache();
}

const VexaGmImageFormat* At(const std::vector<VexaGmImageFormat>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? &list[i] : nullptr;
}

// For "jpg" this gives "*.jpg *.JPG", covering both spellings where file names are case-sensitive.
std::string Patterns(const VexaGmImageFormat& f) { return "*." + f.name + " *." + Upper(f.name); }

}  // namespace

const std::vector<VexaGmImageFormat>& VexaGmImage::GetReadableVexaGmImageFormats() {
  EnsureCache();
  return gReadable;
}

const std::vector<VexaGmImageFormat>& VexaGmImage::GetWriteableVexaGmImageFormats() {
  EnsureCache();
  return gWriteable;
}

const VexaGmImageFormat* VexaGmImage::GetReadFormatByIndex(int i) { return At(GetReadableVexaGmImageFormats(), i); }

const VexaGmImageFormat* VexaGmImage::GetWriteFormatByIndex(int i) { return At(GetWriteableVexaGmImageFormats(), i); }

// Expects the extension without its dot, in either case; a format that can only be written is not
// found.
const VexaGmImageFormat* VexaGmImage::GetFormatByExtension(const std::string& ext) {
  const std::string wanted = Lower(ext);
  for (const VexaGmImageFormat& f : GetReadableVexaGmImageFormats())
    if (f.name == wanted) return &f;
  return nullptr;
}

// Needs the exact text; where aliases share a description, the first in sorted order is returned.
const VexaGmImageFormat* VexaGmImage::GetFormatByDescription(const std::string& text) {
  for (const VexaGmImageFormat& f : GetReadableVexaGmImageFormats())
    if (f.description == text) return &f;
  return nullptr;
}

const VexaGmImageFormat* VexaGmImage::GetFormat(VexaGmImageType type) {
  for (const VexaGmImageFormat& f : GetReadableVexaGmImageFormats())
    if (f.type == type) return &f;
  return nullptr;
}

// When opening, a combined entry comes first, so format index 0 is at filters[1]; when saving it
// is at filters[0].
std::vector<std::string> VexaGmImage::MakeFilterList(bool open) {
  std::vector<std::string> filters;
  if (open) {
    std::string all;
    for (const VexaGmImageFormat& f : GetReadableVexaGmImageFormats()) all += (all.empty() ? "" : " ") + Patterns(f);
    filters.push_back("VEXAMETRIC 10 (" + all + ")");
  }
  for (const VexaGmImageFormat& f : open ? GetReadableVexaGmImageFormats() : GetWriteableVexaGmImageFormats())
    filters.push_back(f.description + " (" + Patterns(f) + ")");
  return filters;
}
