// Side-file exports of a project: image measurements, exterior orientations,
// the point-cloud file, the merged PTS file and the merged mesh file.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"

namespace {

// Column order fixes the file layout. The arrays are handed on as bare pointers without a length,
// so VxRWEnd must stay the last entry.
const eVxPointRWMask kImoColumns[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
const eVxPointRWMask kAorColumns[] = {VxRWPhotoId, VxRWCameraId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWEnd};

// Writes a point file through a temporary file; 1 or 0.
int SavePoints(const char* path, const VxPointList& list, const eVxPointRWMask* columns) {
  if (!path || !*path) return 0;
  const VxPointList::Mask mask(columns);
  // The callback returns the stream state, so a write that fails part-way is reported as a failure
  // and not taken for a complete file.
  const bool ok = VxSaveFileAtomic(path, [&](std::ostream& os) {
    for (const VxPoint* p = list.First(); p; p = p->Next()) {
      p->Write(os, mask);
      // Line ends stand between points only: three points give two line ends and the last line has
      // none. An empty list gives an empty text.
      if (p->Next()) os << '\n';
    }
    return static_cast<bool>(os);
  });
  if (!ok) VxApplicationLogger::Log(1, "Point file %s could not be written", path);
  return ok ? 1 : 0;
}

}  // namespace

int VxProject::WriteImoFile(const char* fileName, bool selectedOnly) {
  if (!fileName) return 0;
  // First(1) is called on a node, so the list must be known to have one. If no point is selected,
  // the whole list is written even though selectedOnly is set.
  if (selectedOnly && m_ImoList.First() && m_ImoList.First()->First(1)) {
    VxPointList selected;
    // The selected points are copied into a list of their own because SavePoints walks every node
    // it is given and knows no selection.
    for (const VxPoint* p = m_ImoList.First()->First(1); p; p = p->Next(1)) selected.Add(*p);
    return SavePoints(fileName, selected, kImoColumns);
  }
  return SavePoints(fileName, m_ImoList, kImoColumns);
}

int VxProject::WriteImoFile(const wchar_t* fileName, bool selectedOnly) {
  if (!fileName) return 0;
  UniToAnsi narrow(fileName);
  return WriteImoFile(narrow(), selectedOnly);
}

int VxProject::WriteAorFile(const char* fileName, bool inGon, bool allPhotos) {
  if (!fileName) return 0;
  VxPointList aor;
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    // A photo without an orientation is skipped even with allPhotos; otherwise flag bit 1 decides.
    if (!photo->HasAOR() || (!allPhotos && !photo->IsFlagSet(1))) continue;
    VxPoint p;
    photo->GetAOR(&p, inGon);
    aor.Add(p);
  }
  // Leaves an existing file as it is when no photo qualifies, whereas WriteImoFile also saves an
  // empty list.
  if (aor.IsEmpty()) return 0;
  return SavePoints(fileName, aor, kAorColumns);
}

int VxProject::WriteAorFile(const wchar_t* fileName, bool inGon, bool allPhotos) {
  if (!fileName) return 0;
  UniToAnsi narrow(fileName);
  return WriteAorFile(narrow(), inGon, allPhotos);
}

int VxProject::WritePointCloud(int force) {
  // The mark is set before the checks below, so a forced call that returns early leaves the clouds
  // dirty and the next project save writes them.
  if (force != 0) m_PointCloudContainer.SetDirty();
  // Force overrides only the last of these conditions. 0 therefore also means that there was
  // nothing to write.
  if (m_ProjectFilename.empty() || !m_PointCloudContainer.GetList().First() || m_PointCloudContainer.GetDirty() == 0)
    return 0;
  // Works on a copy, since the extension is changed in place. The name is the one SaveFileSet
  // derives for the same project, so both write the same cloud file.
  String path = m_ProjectFilename;
  VxChangeFileExtension(path, GetVxExtensionA(VexaFileVxptc));
  return m_PointCloudContainer.Write(AnsiToUni(path.chars())());
}

// The last flag: all object points, or only those with the selection bit.
int VxProject::MergeAndWritePointCloud(const wchar_t* fileName, bool withObjectPoints, bool allObjectPoints) {
  if (!fileName) return 0;
  UniToAnsi narrow(fileName);
  String path(narrow());
  VxChangeFileExtension(path, GetVxExtensionA(VexaFilePts));

  // The object points written: all of them, or those with the selection bit.
  const auto written = [allObjectPoints](const VxPoint* p) { return allObjectPoints || p->IsFlagSet(1); };
  // The count heads the file, so it is taken in a pass of its own, with the same filters as the
  // writing loops below; change them together. Two selected object points and an active cloud of
  // 100 points give 102.
  unsigned long long total = 0;
  if (withObjectPoints)
    for (const VxPoint* p = m_CooList.First(); p; p = p->Next())
      if (written(p)) ++total;
  for (const VxPointCloud* c = m_PointCloudContainer.First(); c; c = static_cast<const VxPointCloud*>(c->Next()))
    if (c->IsActive()) total += c->Count();
  if (total == 0) return 0;

  // A temporary file beside the target, renamed over it when complete.
  static std::atomic<int> s_Serial{0};
  const std::filesystem::path target(path.chars());
  std::filesystem::path temp = target;
  // The process id and the serial keep simultaneous exports apart: for a.pts, process 41 and the
  // first call, the name is .a.pts.tmp-41-1. Staying in the target's folder lets the rename
  // replace the file in one step.
  temp.replace_filename("." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                        std::to_string(++s_Serial));
  FILE* file = std::fopen(temp.c_str(), "w");
  if (!file) {
    VxApplicationLogger::Log(1, "Point file %s could not be written", path.chars());
    return 0;
  }
  bool ok = true;
  {
    // Numbers need a decimal point whatever the user's locale is; the scope ends with the last
    // formatted line.
    VxCLocale cLocale(LC_ALL, "C");
    ok = std::fprintf(file, "%llu\n", total) > 0;
    if (withObjectPoints) {
      // The colour goes out low byte first: 0x030201 is written as 1 2 3. The loop stops at the
      // first failed line.
      for (const VxPoint* p = m_CooList.First(); p && ok; p = p->Next())
        if (written(p))
          ok = std::fprintf(file, "%18.9f %18.9f %18.9f 0 %3d %3d %3d\n", p->X, p->Y, p->Z, p->Color & 0xFF,
                            (p->Color >> 8) & 0xFF, (p->Color >> 16) & 0xFF) > 0;
    }
    for (const VxPointCloud* c = m_PointCloudContainer.First(); c && ok;
         c = static_cast<const VxPointCloud*>(c->Next()))
      if (c->IsActive()) ok = c->WritePtsFile(file, false) == c->Count() && !std::ferror(file);
  }
  // Buffered text may meet a full disk only here. The calls stand before "&& ok" so that they run,
  // and the file is closed, even after an earlier failure.
  ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
  ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    VxApplicationLogger::Log(1, "Point file %s could not be written", path.chars());
    return 0;
  }
  // The result is capped to fit an int: 3000000000 points return 2147483647, while the heading in
  // the file keeps the full number.
  return total > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(total);
}

int VxProject::MergeAndWriteMeshes(const wchar_t* fileName) { return m_MeshContainer.MergeAndWritePlyFile(fileName); }
