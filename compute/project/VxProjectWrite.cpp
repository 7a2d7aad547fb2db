// Writing a project: the project file, the mirror of its reader, and the
// side files coo, coo2 and vxptc, saved as one set (VxProjectFileSet): every
// file is written out before anything is replaced, the project file is
// replaced last, and a failed replacement puts the previous set back.
// Changed meshes are written to their own files before the set.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectFileSet.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxWriter.h"

namespace {

// The layout read back by the reader: VERSION 0 or missing is the 5.0 layout.
constexpr int kFileVersion = 6;

const eVxPointRWMask kMeasurementsColumns[] = {VxRWPhotoId, VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
// Column 3 writes nothing, so the number goes out in column 1 and the
// reader's id-or-name column takes it back.
const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
const eVxPointRWMask kCoo2Columns[] = {VxRWId,    VxRWName, VxRWDx,        VxRWDy,        VxRWDz,        VxRWFlag,
                                       VxRWColor, VxRWNImo, VxRWResidualX, VxRWResidualY, VxRWResidualZ, VxRWEnd};

// The number format of the project text: the writer's locale, up to 16
// significant digits.
void SetTextFormat(std::ostream& os) {
  os.imbue(VxWriterLocale());
  os.precision(16);
}

// Passes a block's body on to the file without holding it: indented by one
// level at its start, its trailing blanks and line ends dropped, and nothing
// at all for a body of only those. The measurements of a large block come
// to hundreds of megabytes of text; they stream through a small buffer.
class BlockBodyBuffer : public std::streambuf {
 public:
  explicit BlockBodyBuffer(std::ostream& out) : m_Out(out), m_Buffer(1 << 16) {
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
  }
  // Passes on what is buffered; true when the body had text.
  bool Finish() {
    Drain();
    return m_Started;
  }

 protected:
  int_type overflow(int_type c) override {
    Drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Drain();
    return 0;
  }

 private:
  static bool IsTrailing(char c) { return c == ' ' || c == '\n' || c == '\r'; }

  // Text up to the last character that is not trailing goes out; the
  // trailing run waits for more text (or is dropped at the end).
  void Drain() {
    const char* begin = pbase();
    const char* end = pptr();
    const char* last = end;
    while (last != begin && IsTrailing(last[-1])) --last;
    if (last != begin) {
      if (!m_Started) m_Out << "    ";
      m_Started = true;
      m_Out.write(m_Pending.data(), static_cast<std::streamsize>(m_Pending.size()));
      m_Pending.clear();
      m_Out.write(begin, last - begin);
    }
    m_Pending.append(last, end);
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
  }

  std::ostream& m_Out;
  std::vector<char> m_Buffer;
  std::string m_Pending;
  bool m_Started = false;
};

// One block: the keyword, "{", the body indented by one level, "}". The
// body's last line end and indentation are dropped before the closing
// brace, whatever the element writer ends with.
void WriteBlock(std::ostream& os, const char* keyword, const std::function<void(std::ostream&)>& body) {
  os << s12 << keyword << w4 << '{' << '\n';
  BlockBodyBuffer buffer(os);
  {
    std::ostream inner(&buffer);
    SetTextFormat(inner);
    inner << VxTabPlus;
    body(inner);
    inner.flush();
  }
  if (buffer.Finish()) os << '\n';
  os << '}' << '\n';
}

// The points in the given columns, one per line (the list's own mask stays).
void WritePoints(std::ostream& os, const VxPointList& list, const eVxPointRWMask* columns) {
  const VxPointList::Mask mask(columns);
  for (const VxPoint* p = list.First(); p; p = p->Next()) {
    if (!VxPointList::CanWrite(*p, mask)) continue;
    p->Write(os, mask);
    os << '\n';
  }
}

String SideFileName(const String& projectFile, eVexaFiletype kind) {
  String path = projectFile;
  VxChangeFileExtension(path, GetVxExtensionA(kind));
  return path;
}

String BackupName(const String& projectFile) {
  String backup = projectFile;
  VxChangeFileExtension(backup, "bak");
  return backup;
}

// Copies the current project file to the backup name (saved atomically as
// well, and checked to hold every byte); true when there is nothing to keep.
bool KeepBackup(const String& projectFile) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(projectFile.chars()), ec)) return true;
  const String backup = BackupName(projectFile);
  if (VxCopyFileAtomic(projectFile.chars(), backup.chars())) return true;
  VxApplicationLogger::Log(1, "Backup %s could not be written", backup.chars());
  return false;
}

}  // namespace

int VxProject::Write(const char* fileName, bool keepBackup) {
  if (!fileName || !*fileName) return 0;
  const String target(fileName);
  // Only a project file is a save target: an instrument job or any other
  // document beside the project must never be written over.
  String extension = VxGetExtension(target);
  extension.downcase();
  if (!(extension == GetVxExtensionA(VexaFilePro))) {
    VxApplicationLogger::Log(1, "Project not saved: %s is not a project file (.%s)", fileName,
                             GetVxExtensionA(VexaFilePro));
    return 0;
  }
  // Changed meshes go to their own files first; one that cannot be
  // written makes the save fail, but the project file is still written.
  const bool meshesWritten = m_MeshContainer.WriteChangedPlyFiles(target);

  if (!SaveFileSet(target, keepBackup)) {
    VxApplicationLogger::Log(1, "Project file %s could not be written", fileName);
    return 0;
  }
  return meshesWritten ? 1 : 0;
}

void VxProject::WriteProjectText(std::ostream& pro) {
  SetTextFormat(pro);
  pro << s12 << "VERSION" << w4 << kFileVersion << '\n';
  pro << s12 << "UNIT" << w4 << static_cast<int>(m_Unit) << '\n';
  pro << s12 << "UNITACCURACY" << w4 << static_cast<int>(m_AccuracyUnit) << '\n';
  WriteBlock(pro, "PROJECTSETTINGS", [this](std::ostream& os) { m_Settings.Write(os); });
  // A block, also for the local system: its reader steps past its last
  // value, which only the closing brace makes harmless.
  WriteBlock(pro, "LOKALSYSTEM", [this](std::ostream& os) { m_LokalSystem.Write(os); });
  WriteBlock(pro, "AOB", [this](std::ostream& os) { m_AobList.Write(os); });
  for (const VxListnode* path = m_ReseauPathList.First(); path; path = path->Next())
    pro << s12 << "RESEAUPATH" << w4 << VxQuoted(path->GetName().chars()) << '\n';
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next())
    WriteBlock(pro, "PHOTO", [photo](std::ostream& os) { photo->Write(os); });
  for (const VxZarerUruzPano* pano = m_ZoriPanoList.First(); pano; pano = pano->Next())
    WriteBlock(pro, "VIVAPANO", [pano](std::ostream& os) { pano->Write(os); });
  WriteBlock(pro, "MEASUREMENTS",
             [this](std::ostream& os) { m_ImoList.Write(os, VxPointList::Mask(kMeasurementsColumns)); });
  for (const VxPlane* plane = m_SipList.First(); plane; plane = plane->Next())
    WriteBlock(pro, "SIPPLANE", [plane](std::ostream& os) { plane->Write(os); });
  for (const VxOrthoPhoto* ortho = m_OrthoPhotoList.First(); ortho; ortho = ortho->Next())
    WriteBlock(pro, "ORTHOPHOTO", [ortho](std::ostream& os) { ortho->Write(os); });
  WriteBlock(pro, "BUNDLEPHOTOSID", [this](std::ostream& os) { m_BundleIdTable.Write(os); });
  for (const VxSpheron* s = m_SpheronList.First(); s; s = s->Next())
    WriteBlock(pro, "SPHERON", [s](std::ostream& os) { s->Write(os); });
  WriteBlock(pro, "AUTOORIENTRELOR", [this](std::ostream& os) { m_AutoOrientRelorPair.Write(os); });
  WriteBlock(pro, "AUTOORIENTGRID", [this](std::ostream& os) { m_AutoOrientPhotoGrid.Write(os); });
  pro << s12 << "CMD_REDO_RESEAU" << w4 << m_RedoReseauMeasurement << '\n';
  for (const VxMesh* mesh = m_MeshContainer.First(); mesh; mesh = mesh->Next())
    WriteBlock(pro, "PLYMESH", [mesh](std::ostream& os) { mesh->Write(os); });
}

bool VxProject::SaveFileSet(const String& target, bool keepBackup) {
  // The whole set is written to temporary files first; the targets are
  // replaced afterwards in one sequence, the project file last, and a
  // failing step puts back what was replaced before it.
  VxProjectFileSet set;
  VxPointCloudContainer& clouds = m_PointCloudContainer;
  const String cloudFile = SideFileName(target, VexaFileVxptc);
  const int cloudsDirty = clouds.GetDirty();
  bool cloudsWritten = false;
  if (!clouds.GetList().First()) {
    // A cloud file left from an earlier save would bring deleted clouds
    // back on the next read.
    set.AddRemoval(cloudFile.chars());
  } else if (cloudsDirty != 0 || target != m_ProjectFilename || !VxExistFile(cloudFile)) {
    // The clouds are saved when they changed or when the project goes to
    // a file set that does not hold them yet.
    const std::string temp = VxProjectFileSet::TemporaryName(cloudFile.chars());
    if (clouds.Write(temp.c_str()) == 0) return false;
    set.AddWritten(cloudFile.chars(), temp);
    cloudsWritten = true;
  }
  VxAtomicFileWriter& coo = set.AddText(SideFileName(target, VexaFileCoo).chars());
  VxAtomicFileWriter& coo2 = set.AddText(SideFileName(target, VexaFileCoo2).chars());
  VxAtomicFileWriter& proFile = set.AddText(target.chars());
  bool ok = coo.IsOpen() && coo2.IsOpen() && proFile.IsOpen();
  if (ok) {
    coo.Stream().precision(16);
    WritePoints(coo.Stream(), m_CooList, kCooColumns);
    coo2.Stream().precision(16);
    WritePoints(coo2.Stream(), m_CooList, kCoo2Columns);
    WriteProjectText(proFile.Stream());
    // Every text reaches its temporary file before anything is
    // replaced; a full disk shows here.
    for (VxAtomicFileWriter* file : {&coo, &coo2, &proFile}) ok = static_cast<bool>(file->Stream().flush()) && ok;
  }
  // A backup that cannot be made whole fails the save before anything is
  // replaced. Without one, hidden files of killed backups go all the same.
  if (!keepBackup) VxRemoveStaleTemporaries(BackupName(target).chars());
  ok = ok && (!keepBackup || KeepBackup(target)) && set.Commit();
  if (!ok && cloudsWritten && cloudsDirty != 0) clouds.SetDirty();  // not saved after all
  return ok;
}
