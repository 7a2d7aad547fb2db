// Reading a project: the dispatch by file kind, the project file with its
// side files, the conversion of the 5.0 layout, the special commands, the
// réseau search and the merge of a second project.
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "compute/project/VxHeXMLImport.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectReadErrors.h"
#include "compute/project/VxVirtualProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParser.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxUnits.h"

namespace {

// Per thread: a worker reading its own project does not replace what the
// GUI thread's reader left for its caller.
std::vector<VxProjectReadError>& LastReadErrors() {
  // Created at the thread's first call and destroyed when the thread ends, so a reference to it
  // must not outlive the thread.
  thread_local std::vector<VxProjectReadError> errors;
  return errors;
}

// Column layouts of the files and blocks a project reads.
const eVxPointRWMask kMeasurementsColumns[] = {VxRWPhotoId, VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
// Columns of the separate measurement file of the 5.0 layout; the MEASUREMENTS block of newer
// project files uses kMeasurementsColumns.
const eVxPointRWMask kImoColumns[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
const eVxPointRWMask kCooColumns[] = {VxRWAlphaId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
// These rows carry no X, Y, Z of their own. They are read into a temporary list and joined to the
// object points by MergeCooCoo2.
const eVxPointRWMask kCoo2Columns[] = {VxRWId,    VxRWName, VxRWDx,        VxRWDy,        VxRWDz,        VxRWFlag,
                                       VxRWColor, VxRWNImo, VxRWResidualX, VxRWResidualY, VxRWResidualZ, VxRWEnd};
const eVxPointRWMask kPhcColumns[] = {VxRWPhotoId, VxRWId,    VxRWX,    VxRWY,    VxRWDx,   VxRWDy,
                                      VxRWRedu1,   VxRWRedu2, VxRWSkip, VxRWSkip, VxRWSkip, VxRWEnd};

// Links hand their argument over as void*. The cast is unchecked, so the handlers below may only
// be linked where a reader object is passed.
VxReaderObject* AsReader(void* p) { return static_cast<VxReaderObject*>(p); }

// The handlers of the top-level keywords of a project file.
class ProjectFileHandlers : public LinkHdl {
 public:
  // Keeps a reference to the project, and the keyword table keeps the address of this object, so
  // both have to live until the reader has finished.
  explicit ProjectFileHandlers(VxProject& project) : m_Project(project) {}

  int LnkSettings(void* r) { return m_Project.GetProjectSettings().Read(AsReader(r)); }
  int LnkLokalSystem(void* r) { return m_Project.GetLokalSystem().Read(AsReader(r)); }
  int LnkAob(void* r) { return m_Project.GetAobList()->Read(AsReader(r)); }
  int LnkMeasurements(void* r) { return m_Project.GetImoList()->Read(AsReader(r)); }
  // AddPlane's outcome is not passed on; the handler reports 1 in either case, as do those for
  // spherons and meshes.
  int LnkSipPlane(void* r) {
    m_Project.GetSipList()->AddPlane(AsReader(r));
    return 1;
  }
  int LnkBundleIds(void* r) { return m_Project.GetBundleIdTable().Read(AsReader(r)); }
  int LnkSpheron(void* r) {
    m_Project.GetSpheronList()->AddSpheron(AsReader(r));
    return 1;
  }
  int LnkRelorPairs(void* r) { return m_Project.GetAutoOrientRelorPair().Read(AsReader(r)); }
  int LnkPhotoGrid(void* r) { return m_Project.GetAutoOrientPhotoGrid().Read(AsReader(r)); }
  int LnkMesh(void* r) {
    m_Project.GetMeshContainer().GetList().AddMesh(AsReader(r));
    return 1;
  }
  // Syntax errors are logged afterwards; reading goes on with the rest.
  int LnkGoOn(void*) { return 1; }

 private:
  VxProject& m_Project;
};

// The side file of a kind next to the project file, found the way stored
// paths are found (a project written on Windows may differ in case); empty
// when there is none.
String FindSideFile(const String& projectFile, eVexaFiletype kind) {
  String path = projectFile;
  VxChangeFileExtension(path, GetVxExtensionA(kind));
  return VxResolveStoredPath(path, VxGetPath(projectFile));
}

// The error_code overload does not throw. If the size cannot be determined the answer is false,
// and the caller's stream test has to decide.
bool IsEmptyFile(const char* fileName) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(fileName), ec);
  return !ec && size == 0;
}

}  // namespace

// The default constructor runs first, so Read finds an initialised project. A constructor cannot
// return the outcome; callers find it in m_nLastReadResult. The name is set beforehand and
// therefore stays even if reading fails.
VxProject::VxProject(const String& fileName) : VxProject() {
  m_ProjectFilename = fileName;
  m_nLastReadResult = Read(fileName.chars(), nullptr);
}

int VxProject::Read(const char* fileName, VxIdOffsets* offsets) {
  m_nLastReadErrorCount = 0;
  // Cleared before the first return, so a null name or a file of another kind does not leave the
  // errors of an earlier read for the caller.
  VxSetLastProjectReadErrors({});
  if (!fileName) return 0;
  const VxDetectVexaFiles kind(fileName);
  switch (kind.IsValidVexaFile()) {
    case VexaFilePro: return ReadVexaPro(fileName, offsets);
    case VexaFileXml: {
      // An instrument job; one whose document cannot be loaded reads as a
      // missing file. The job document is never a save target: the
      // project takes the job's name as a project file.
      bool loaded = false;
      VxImportHeXMLJob(*this, fileName, offsets, &loaded);
      String projectFile(fileName);
      VxChangeFileExtension(projectFile, GetVxExtensionA(VexaFilePro));
      // Set whether or not the job could be loaded.
      m_ProjectFilename = projectFile;
      return loaded ? 1 : 0;
    }
    default:
      // Every other kind is not a project.
      return 0;
  }
}

// Reads in a fixed order: the project file, its side files, the id offsets, clouds and meshes,
// then the distribution of the measurements to the photos and the special commands. Returns 0 for
// a missing name, an unreadable or empty file, or a failure of the input; syntax errors alone
// still give 1.
int VxProject::ReadVexaPro(const char* fileName, VxIdOffsets* offsets) {
  if (!fileName || !*fileName) return 0;
  const int photoIdOffset = offsets ? offsets->m_nPhotoIdOffset : 0;
  const int cloudIdOffset = offsets ? offsets->m_nPointCloudIdOffset : 0;
  // Stays 0.0 when the file has no VERSION line, which is how the 5.0 layout is recognised below.
  double version = 0.0;
  int unit = VxUnitMeter;
  int accuracyUnit = VxUnitMillimeter;
  int rolleiCleanup = 0;
  int oldCameraId = 0;
  int newCameraId = 0;

  VxReader reader(fileName);
  // Tested before any member is changed, so a failed open leaves the project's name and contents
  // as they were. A file of 0 bytes counts as unreadable, not as an empty project.
  if (!reader.GetStream() || IsEmptyFile(fileName)) {
    VxApplicationLogger::Log(2, "Project file %s could not be read", fileName);
    return 0;
  }
  m_ProjectFilename = fileName;
  // Must precede DoProcess: the MEASUREMENTS handler passes just the reader to the list, so the
  // columns have to be known already.
  m_ImoList.SetMask(VxPointList::Mask(kMeasurementsColumns));

  ProjectFileHandlers handlers(*this);
  reader.SetParserErrorHdl(Link(&handlers, &ProjectFileHandlers::LnkGoOn));
  VxReaderObject keywords[] = {
      VxReaderObject("VERSION", &version),
      VxReaderObject("UNIT", &unit),
      VxReaderObject("UNITACCURACY", &accuracyUnit),
      VxReaderObject("PROJECTSETTINGS", Link(&handlers, &ProjectFileHandlers::LnkSettings)),
      VxReaderObject("LOKALSYSTEM", Link(&handlers, &ProjectFileHandlers::LnkLokalSystem)),
      VxReaderObject("AOB", Link(&handlers, &ProjectFileHandlers::LnkAob)),
      VxReaderObject("RESEAUPATH", Link(&m_ReseauPathList, &VxStringList::LnkHdlAddString)),
      VxReaderObject("PHOTO", Link(&m_PhotoList, &VxPhotoList::LnkAddPhoto)),
      VxReaderObject("VIVAPANO", Link(&m_ZoriPanoList, &VxZoriPanoList::LnkAddPhoto)),
      VxReaderObject("MEASUREMENTS", Link(&handlers, &ProjectFileHandlers::LnkMeasurements)),
      VxReaderObject("SIPPLANE", Link(&handlers, &ProjectFileHandlers::LnkSipPlane)),
      VxReaderObject("ORTHOPHOTO", Link(&m_OrthoPhotoList, &VxOrthoPhotoList::LnkAddPhoto)),
      VxReaderObject("BUNDLEPHOTOSID", Link(&handlers, &ProjectFileHandlers::LnkBundleIds)),
      VxReaderObject("SPHERON", Link(&handlers, &ProjectFileHandlers::LnkSpheron)),
      VxReaderObject("AUTOORIENTRELOR", Link(&handlers, &ProjectFileHandlers::LnkRelorPairs)),
      VxReaderObject("AUTOORIENTGRID", Link(&handlers, &ProjectFileHandlers::LnkPhotoGrid)),
      VxReaderObject("CMD_REDO_RESEAU", &m_RedoReseauMeasurement),
      VxReaderObject("CMD_ROLLEI_CLEANUP", &rolleiCleanup),
      VxReaderObject("CMD_OLD_CAM_ID", &oldCameraId),
      VxReaderObject("CMD_NEW_CAM_ID", &newCameraId),
      VxReaderObject("PLYMESH", Link(&handlers, &ProjectFileHandlers::LnkMesh)),
  };
  for (VxReaderObject& k : keywords) reader.RegisterObject(k);
  // The entries point at the local variables and members above, which hold their defaults until
  // this call has run.
  reader.DoProcess(true);

  bool streamFailed = false;
  // The count starts with the errors of the project file. The measurement and coordinate side
  // files get its address below, while the error list holds those of the project file alone.
  m_nLastReadErrorCount = 0;
  std::vector<VxProjectReadError> errors;
  for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next()) {
    ++m_nLastReadErrorCount;
    errors.push_back({e->GetLine(), e->GetStatus(), e->GetDetail()});
    const char* detail = GetVxParserDetailTextA(e->GetDetail());
    VxApplicationLogger::Log(2, "Project File Read Error: Line #%5d %s%s%s", e->GetLine(),
                             GetVxParserStatusTextA(e->GetStatus()), *detail ? ", " : "", detail);
    // Only remembered here: the side files are still read and the partly filled project is kept,
    // but the method returns 0 at its end.
    if (e->IsInputFailure()) streamFailed = true;
  }
  VxSetLastProjectReadErrors(std::move(errors));

  // The reader fills plain int values, so the units are cast back here. Without a UNIT or
  // UNITACCURACY line they are metre and millimetre.
  m_Unit = static_cast<eVxUnit>(unit);
  m_AccuracyUnit = static_cast<eVxUnit>(accuracyUnit);
  String logName = m_ProjectFilename;
  VxChangeFileExtension(logName, GetVxExtensionA(VexaFileMlg));
  m_MeasureLog.SetFilename(logName);

  // An exact comparison works because 0.0 is the untouched start value, not a computed one. A file
  // that states VERSION 0 takes this path too.
  if (version == 0.0) {
    // The 5.0 layout kept measurements, planes and observations apart.
    const String imo = FindSideFile(m_ProjectFilename, VexaFileImo);
    if (!imo.empty()) m_ImoList.ReadFile(imo.chars(), VxPointList::Mask(kImoColumns), &m_nLastReadErrorCount);
    const String sip = FindSideFile(m_ProjectFilename, VexaFileSip);
    if (!sip.empty()) m_SipList.ReadFile(sip);
    const String aob = FindSideFile(m_ProjectFilename, VexaFileAob);
    if (!aob.empty()) m_AobList.ReadV50(aob);
    // Has to run before ReadReseauFiles, which needs bare file names in the photos and the folders
    // in the path list.
    ConvertV50ToV60();
  }

  // A missing side file is no error; the step is skipped.
  const String coo = FindSideFile(m_ProjectFilename, VexaFileCoo);
  if (!coo.empty()) m_CooList.ReadFile(coo.chars(), VxPointList::Mask(kCooColumns), &m_nLastReadErrorCount);
  const String coo2 = FindSideFile(m_ProjectFilename, VexaFileCoo2);
  if (!coo2.empty()) {
    VxPointList extra;
    extra.ReadFile(coo2.chars(), VxPointList::Mask(kCoo2Columns), &m_nLastReadErrorCount);
    MergeCooCoo2(m_CooList, extra);
  }

  ReadReseauFiles();

  // Photos and measurements must get the same offset before CopyImoToPhoto matches them by photo
  // id. With an offset of 200, photo 3 becomes 203 and so do the photo ids of its measurements.
  // The whole lists are shifted, so reading with an offset needs a fresh project, as InsertProject
  // uses.
  if (photoIdOffset != 0) {
    const unsigned int shift = static_cast<unsigned int>(photoIdOffset);
    for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->SetId(photo->GetId() + shift);
    for (VxPoint* p = m_ImoList.First(); p; p = p->Next()) p->SetPhotoId(p->GetPhotoId() + shift);
  }

  const String cloudFile = FindSideFile(m_ProjectFilename, VexaFileVxptc);
  if (!cloudFile.empty()) {
    VxPointCloudList& clouds = m_PointCloudContainer.GetList();
    // Marks where the clouds read next begin, so that only these are shifted; null means the list
    // was empty and all of them are new. With an offset of 1000, a cloud read with id 2 becomes
    // 1002, while one already present keeps its id.
    VxPointCloud* lastBefore = clouds.Last();
    // The temporary converter lives until the call has returned, so its buffer stays valid for the
    // reader.
    m_PointCloudContainer.Read(AnsiToUni(cloudFile.chars())());
    if (cloudIdOffset != 0) {
      // Inserted clouds must not repeat the ids of the open project.
      const unsigned int shift = static_cast<unsigned int>(cloudIdOffset);
      for (VxPointCloud* c = lastBefore ? static_cast<VxPointCloud*>(lastBefore->Next()) : clouds.First(); c;
           c = static_cast<VxPointCloud*>(c->Next()))
        c->SetId(c->GetId() + shift);
    }
  }

  m_MeshContainer.ReadPlyFiles(VxGetPath(m_ProjectFilename));

  // Comes after the offset, so the photos' copies carry the final photo ids, and before the réseau
  // command, which converts these copies.
  CopyImoToPhoto(true);

  // Converts the measurements in the photos' own lists; the project list is left as read.
  if (m_RedoReseauMeasurement != 0) {
    VxApplicationLogger::Log(2, "Special Command: Repeat Réseaumeasurement");
    for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
      photo->ConvertList(photo->GetImoList(), BikoToPixel);
      photo->SetActiveFlag(1);
    }
  }

  SetPhotoBikoRegions();

  if (rolleiCleanup != 0) FixRolleiMetricBullshit();

  // Both ids must be given and the new camera must be in the camera list, otherwise nothing is
  // replaced. With old id 3 and new id 7, each photo using camera 3 gets camera 7.
  if (newCameraId != 0 && oldCameraId != 0) {
    if (VxCamera* camera = m_CameraList.Find(static_cast<unsigned int>(newCameraId))) {
      VxApplicationLogger::Log(3, "Replace Camera %d with Camera %d", oldCameraId, newCameraId);
      for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next())
        if (photo->GetCamera().GetId() == static_cast<unsigned int>(oldCameraId)) photo->SetCamera(camera);
    }
  }
  return streamFailed ? 0 : 1;
}

// Keeps the path list free of repeats. An empty folder must stay out: one entry is enough to make
// ReadReseauFiles search the listed folders instead of resolving the bare name.
void VxProject::AddReseauPath(String& folder) {
  if (folder.empty()) return;
  if (m_ReseauPathList.Find(folder, false)) return;
  m_ReseauPathList.AddStr(folder);
}

// Splits each stored réseau path: "scan/a.res" leaves the name "a.res" in the photo and hands the
// folder part to the path list.
void VxProject::ConvertV50ToV60() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    // A copy, because SetReseauData replaces the photo's data while the name is still in use.
    const String stored = photo->GetReseauData().GetName();
    String folder = VxGetPath(stored);
    photo->SetReseauData(VxReseauDataDesc(VxGetFilename(stored), 0));
    AddReseauPath(folder);
  }
}

int VxProject::ReadReseauFiles() {
  const String projectFolder = VxGetPath(m_ProjectFilename);
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    // Photos often share a réseau file; once it is loaded for one photo, the following ones are
    // skipped here.
    if (m_ReseaufileList.FindReseauFile(photo)) continue;
    const String& name = photo->GetReseauData().GetName();
    if (name.empty()) continue;
    // Without listed folders the stored name is resolved against the project folder alone.
    if (m_ReseauPathList.IsEmpty()) {
      const String found = VxResolveStoredPath(name, projectFolder);
      if (!found.empty()) ReadReseauFile(found);
      continue;
    }
    // Every folder that holds the file is read, not only the first.
    for (VxListnode* folder = m_ReseauPathList.First(); folder; folder = folder->Next()) {
      const String found = VxResolveStoredPath(VxMakeFilename(folder->GetName(), name), projectFolder);
      if (!found.empty()) ReadReseauFile(found);
    }
  }
  return 0;
}

// Looks among the loaded files first, then reads from disk and looks again. Returns null if the
// file is not found or reading it added no match.
VxReseauFile* VxProject::FindOrReadReseauFile(const VxReseauDataDesc& desc) {
  if (VxReseauFile* loaded = m_ReseaufileList.FindReseauFile(desc)) return loaded;
  const String& stored = desc.GetName();
  const String found = VxResolveStoredPath(stored, VxGetPath(m_ProjectFilename));
  if (!found.empty()) ReadReseauFile(found);
  // The second lookup uses the bare file name with 0, the same form ConvertV50ToV60 gives the
  // photos, instead of the caller's description.
  VxReseauFile* read = m_ReseaufileList.FindReseauFile(VxReseauDataDesc(VxGetFilename(stored), 0));
  // The folder is added only after a successful read, so failed requests do not lengthen the
  // search.
  if (read) {
    String folder = VxGetPath(stored);
    AddReseauPath(folder);
  }
  return read;
}

// Changes something only if the project has no measurements: it then takes them from the PHC file
// beside the project. If there are any, just the two log lines are written.
void VxProject::FixRolleiMetricBullshit() {
  VxApplicationLogger::Log(3, "RolleiMetric...");
  if (m_ImoList.IsEmpty()) {
    String phc = m_ProjectFilename;
    VxChangeFileExtension(phc, "PHC");
    const String found = VxResolveStoredPath(phc, VxGetPath(m_ProjectFilename));
    VxPointList measurements;
    // No error counter is passed, so errors in this file do not show in m_nLastReadErrorCount.
    if (!found.empty()) measurements.ReadFile(found.chars(), VxPointList::Mask(kPhcColumns));
    if (!measurements.IsEmpty()) {
      measurements.MoveTo(&m_ImoList);
      // The distribution in ReadVexaPro ran while the project list was still empty, so it is
      // repeated for the new measurements.
      CopyImoToPhoto(true);
    }
  }
  VxApplicationLogger::Log(3, "...End");
}

// Reads the second project into a temporary one and moves its photos, measurements, clouds and
// object points over. What is not moved, such as its settings, is destroyed with it. The return
// value is 0 in each case and says nothing about the read.
int VxProject::InsertProject(const char* fileName) {
  VxIdOffsets offsets;
  // One copy for both decisions, so a change by another thread cannot fall between them.
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  // The offset is derived from this project's first free photo id. It is handed to Read, so photos
  // and measurements are renumbered together before they arrive here.
  if (settings.m_nInsertNewPhotoIds)
    offsets.m_nPhotoIdOffset = static_cast<int32_t>(RoundValue(m_PhotoList.GetFreeId(0), 100.0, 1));
  if (settings.m_nInsertNewCloudIds)
    offsets.m_nPointCloudIdOffset =
        static_cast<int32_t>(RoundValue(m_PointCloudContainer.GetList().GetFreeId(0), 1000.0, 1));

  auto other = std::make_unique<VxProject>();
  other->Read(fileName, &offsets);

  // Stays off until the other lists have been moved too, so listeners of the photo list are called
  // when the measurements and object points are in place.
  m_PhotoList.SetNotify(false);
  other->m_PhotoList.MoveTo(&m_PhotoList);
  other->m_ImoList.MoveTo(&m_ImoList);
  VxPointCloudList& inserted = other->m_PointCloudContainer.GetList();
  if (!inserted.IsEmpty()) {
    // Must come before MoveTo, which takes the clouds out of the list this loop walks.
    for (VxPointCloud* c = inserted.First(); c; c = static_cast<VxPointCloud*>(c->Next()))
      m_PointCloudContainer.UpdateCenterAndBox(c);
    inserted.MoveTo(&m_PointCloudContainer.GetList());
    // The inserted clouds are not in this project's cloud file yet.
    m_PointCloudContainer.SetDirty();
  }
  other->m_CooList.MoveTo(&m_CooList);
  m_LeicaZoriDBX += other->m_LeicaZoriDBX;
  m_PhotoList.SetNotify(true);
  m_PhotoList.NotifyChanged(nullptr, nullptr);
  return 0;
}

int VxProject::InsertProject(const wchar_t* fileName) {
  // Owns the converted name, so it has to outlive the call below.
  UniToAnsi narrow(fileName);
  return InsertProject(narrow());
}

VxReseauFile* VxVirtualProject::FindOrReadReseauFile(const VxReseauDataDesc& desc) {
  return Checked("FindOrReadReseauFile")->FindOrReadReseauFile(desc);
}

int VxVirtualProject::InsertProject(const char* fileName) { return Checked("InsertProject")->InsertProject(fileName); }

// The reference shows the live list of the calling thread. Copy it to keep the errors beyond the
// next read or to hand them to another thread.
const std::vector<VxProjectReadError>& VxLastProjectReadErrors() { return LastReadErrors(); }

void VxSetLastProjectReadErrors(std::vector<VxProjectReadError> errors) { LastReadErrors() = std::move(errors); }
