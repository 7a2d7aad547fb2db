// Point files: the text reader and writer of point lists by columns, and the
// GSI reader.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxLogger.h"
#include "core/model/VxGsiDataItem.h"
#include "core/model/VxPointList.h"

namespace {

// Removes the line end (any trailing CR and LF) in place; returns the length.
size_t StripLineEnd(char* line) {
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  return n;
}

// Reads up to and including the next line end (or to the end of the file).
void SkipRestOfLine(FILE* file) {
  for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {}
}

}  // namespace

int VxPointList::ReadFile(FILE* file, const Mask& mask, const char* name, int* refused) {
  if (!file) return 0;
  VxCLocale cLocale(LC_ALL, "C");
  SetMask(mask);
  const Mask& columns = GetMask();
  // Pieces of at most 1999 characters: a longer line arrives as several.
  char line[2000];
  int lineNumber = 0;
  bool lineStart = true;
  while (std::fgets(line, sizeof line, file)) {
    if (lineStart) ++lineNumber;
    lineStart = std::strchr(line, '\n') != nullptr;
    if (StripLineEnd(line) == 0) continue;
    VxPoint p;
    if (p.Read(line, columns) <= 0 || p.GetId() == 0) continue;
    if (!p.HasFiniteValues(columns)) {
      // "1e999", "inf" or "nan": no position. Kept, the point would
      // vanish without a word at the next save.
      VxApplicationLogger::Log(2, "Point file %s, line %d: point %u is not read, a value is not a finite number",
                               name ? name : "", lineNumber, p.GetId());
      if (refused) ++*refused;
      continue;
    }
    Add(p);
  }
  return Count();
}

int VxPointList::ReadFile(const char* path, const Mask& mask, int* refused) {
  if (!path || !*path) return 0;
  FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  const int n = ReadFile(file, mask, path, refused);
  std::fclose(file);
  return n;
}

int VxPointList::ReadFile(const wchar_t* path, const Mask& mask, int* refused) {
  UniToAnsi narrow(path);
  return ReadFile(narrow(), mask, refused);
}

int VxPointList::WriteFile(const char* path) const {
  if (!path || !*path) {
    VxApplicationLogger::Log(1, "Point file without a name cannot be written");
    return 0;
  }
  const bool ok = VxSaveFileAtomic(path, [this](std::ostream& os) {
    Write(os);
    return static_cast<bool>(os);
  });
  if (!ok) {
    VxApplicationLogger::Log(1, "Point file %s could not be written", path);
    return 0;
  }
  return 1;
}

int VxPointList::WriteFile(const wchar_t* path) const {
  UniToAnsi narrow(path);
  return WriteFile(narrow());
}

int VxPointList::WriteFile(const char* path, const Mask& mask) {
  SetMask(mask);
  return WriteFile(path);
}

int VxPointList::WriteFile(const wchar_t* path, const Mask& mask) {
  SetMask(mask);
  return WriteFile(path);
}

int VxPointList::ReadGsiFile(FILE* file, bool setControlFlags, eVxUnit unit) {
  if (!file) return 0;
  int count = 0;
  int lineNumber = 0;
  char line[2048];
  while (std::fgets(line, sizeof line, file)) {
    ++lineNumber;
    // The item looks at the first 1499 characters of a line; the rest of
    // a longer physical line is passed over, never read as a line of its
    // own.
    if (!std::strchr(line, '\n')) SkipRestOfLine(file);
    const VxGsiDataItem item(line);
    if (!item.MaskData(GsiBitEasting | GsiBitNorthing | GsiBitHeight)) continue;
    VxPoint p(static_cast<unsigned int>(item.GetPointNumber()));
    p.SetName(item.GetPointText());
    p.X = item.GetData(GsiBitEasting, unit);
    p.Y = item.GetData(GsiBitNorthing, unit);
    p.Z = item.GetData(GsiBitHeight, unit);
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
      VxApplicationLogger::Log(2, "GSI file line %d: point %u is not read, a coordinate is not a finite number",
                               lineNumber, p.GetId());
      continue;
    }
    if (setControlFlags) {
      short flags = 0;
      if (item.MaskData(GsiBitEasting)) flags |= 1;
      if (item.MaskData(GsiBitNorthing)) flags |= 2;
      if (item.MaskData(GsiBitHeight)) flags |= 4;
      p.ControlFlags = flags;
    }
    Add(p);
    ++count;
  }
  return count;
}

int VxPointList::ReadGsiFile(const char* path, bool setControlFlags, eVxUnit unit) {
  if (!path || !*path) return 0;
  FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  const int n = ReadGsiFile(file, setControlFlags, unit);
  std::fclose(file);
  return n;
}

int VxPointList::ReadGsiFile(const wchar_t* path, bool setControlFlags, eVxUnit unit) {
  UniToAnsi narrow(path);
  return ReadGsiFile(narrow(), setControlFlags, unit);
}
