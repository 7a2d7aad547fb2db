/*
 * Brings the rectified textures of a project's active planes into the drawing. Each texture is
 * known by a pair of photo id and plane id, which is written into its file name and read back from
 * it. Keys that are needed are compared with those present in the drawing; the rest are split into
 * files ready to load and planes to compute. Computing adds its results to the load list, so the
 * steps have to run in the order LoadVxspImages shows. The key lists are members and carry the
 * state from one step to the next.
 */
#include "cad/acad/AcadOrthoPhotoLoader.h"

#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/acad/VxCadImageFolder.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxClock.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/VxFlatOrthoImage.h"
#include "imaging/ortho/VxOrthoProgress.h"
#include "mfcutil/helpers/VxFileNames.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vexaacad {

namespace {

std::string Text(unsigned id) { return VexaAcadResources().String(id).toStdString(); }

// The text of the id with its one "%s" filled in.
std::string WithText(unsigned id, const std::string& value) {
  // The value is put in by hand and not by printf, so percent signs in a path stay as they are.
  const std::string format = Text(id);
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + value + format.substr(at + 2);
}

// The text of the id with its one "%d" filled in.
std::string WithNumber(unsigned id, int value) {
  const std::string format = Text(id);
  const std::size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

std::function<void()>& SettingsHook() {
  // One hook shared by all loaders, created on first use; while it is empty, CheckWritableFolder
  // opens the standard settings.
  static std::function<void()> hook;
  return hook;
}

// The base name of a path that may hold '\', '/' and a drive colon.
std::string BaseName(const std::string& path) {
  std::size_t start = path.find_last_of("\\/");
  start = start == std::string::npos ? 0 : start + 1;
  // Covers a drive without a slash: "C:VXSP_1_2.bmp" gives "VXSP_1_2".
  if (start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
  std::string name = path.substr(start);
  // The extension is looked for after the folders are cut off, so a dot in a folder name does no
  // harm. Only the last dot counts: "a.b.jpg" gives "a.b".
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

bool ParseId(const std::string& token, unsigned int& id) {
  if (token.empty()) return false;
  const char* end = token.data() + token.size();
  const auto [at, error] = std::from_chars(token.data(), end, id);
  // The whole token has to be a number: "12a" stops before the end, "-3" is not accepted for an
  // unsigned value, and a number too large for the type reports an error.
  return error == std::errc() && at == end;
}

// The same folder, whatever the spelling ("..", a trailing '/').
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const fs::path x = fs::weakly_canonical(fs::absolute(a, error), error);
  // A path that cannot be resolved counts as a different folder, so its texture is not taken as
  // present.
  if (error) return false;
  const fs::path y = fs::weakly_canonical(fs::absolute(b, error), error);
  if (error) return false;
  return x.lexically_normal() == y.lexically_normal();
}

// A photo's image stays loaded while a window shows the photo.
void ReleaseImage(VxPhoto* photo) {
  if (photo && !VxAttributeGUI::Find(photo)) VxAttributeImage::Delete(photo);
}

// The rectification's name and the time of computation.
String TextureComment(const VxVxspTrafo* trafo) {
  const std::tm local = VxLocalTime(VxGetClock().WallNow());
  char stamp[128];
  // strftime returns 0 when the text does not fit and leaves the buffer undefined, so it is
  // emptied before use.
  if (std::strftime(stamp, sizeof stamp, "%A %d %B %Y %X", &local) == 0) stamp[0] = 0;
  // The plane's name comes first; an "EntId" in it thus reaches the orthophoto's comment.
  return String((std::string(trafo ? trafo->GetName().chars() : "") + " " + stamp).c_str());
}

// Saves the document of the project: the framework's current document when
// it holds the project, else the project's own file.
bool SaveProjectDocument(VxProject& project) {
  if (VxProject* current = CVexaAppBaseStatic::GetCurrentVexaProject(); current == &project)
    return CVexaAppBaseStatic::SaveCurrentVexaDocument();
  // A project without a file name has nowhere to be written, which counts as not saved.
  if (project.GetProjectFilename().length() == 0) return false;
  return project.Write() != 0;
}

}  // namespace

// ------------------------------------------------------------------ names

std::wstring FormatTextureName(const VxIdPair& key) {
  char name[64];
  // Photo 12 and plane 3 give "VXSP_12_3". ParseTextureName reads this form back, so a change here
  // has to be made there too.
  std::snprintf(name, sizeof name, "VXSP_%d_%d", int(key.GetFirst()), int(key.GetSecond()));
  return fs::path(name).wstring();
}

std::wstring FormatTextureFileName(const VxIdPair& key, const std::wstring& extension) {
  return FormatTextureName(key) + L"." + extension;
}

bool ParseTextureName(const std::string& fileName, VxIdPair& key) {
  // Reads the ids from the name alone: "C:\plans\VXSP_12_3.jpg" gives photo 12 and plane 3. Tokens
  // after the third are ignored, so "VXSP_12_3_2" gives the same key.
  const std::string base = BaseName(fileName);
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : base) {
    if (c == ' ' || c == '_') {
      if (!token.empty()) tokens.push_back(std::move(token));
      // After the move the token's content is unspecified; clearing it gives the next one a
      // defined start. Empty tokens are dropped, so doubled separators do not matter.
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  unsigned int photo = 0, trafo = 0;
  if (tokens.size() < 3 || tokens[0] != "VXSP" || !ParseId(tokens[1], photo) || !ParseId(tokens[2], trafo))
    return false;
  // Reached only when both ids were read, so key is unchanged on failure.
  key.Set(photo, trafo);
  return true;
}

bool ParseTextureName(const std::wstring& fileName, VxIdPair& key) {
  return ParseTextureName(fs::path(fileName).string(), key);
}

std::wstring TextureExtension(const VxProject& project) {
  const int format = const_cast<VxProject&>(project).GetProjectSettings().m_nCadVxspImageFormatV8;
  // Formats other than JPEG and TIFF fall back to BMP.
  const int type = format == GmTypeJPEG || format == GmTypeTIFF ? format : GmTypeBMP;
  return fs::path(VexaGmImage::GetExtension(VexaGmImageType(type))).wstring();
}

// ------------------------------------------------------------------ loader

AcadOrthoPhotoLoader::AcadOrthoPhotoLoader(VxMeasure* measure, bool standalone)
    : m_pMeasure(measure), m_bStandalone(standalone) {}

AcadOrthoPhotoLoader::~AcadOrthoPhotoLoader() = default;

void AcadOrthoPhotoLoader::SetSettingsHook(std::function<void()> hook) { SettingsHook() = std::move(hook); }

VxProject* AcadOrthoPhotoLoader::Project() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

// Returns 0 only without a measure; a missing project, or a dialog that is missing or not
// confirmed, also returns 1.
int AcadOrthoPhotoLoader::LoadVxspImages(bool showDialog, bool imagesOnly) {
  if (!m_pMeasure) return 0;
  VxProject* project = Project();
  if (!project) return 1;
  m_bImagesOnly = imagesOnly;
  if (showDialog) {
    if (!VxLaunch::DoDlgSelectVxspPlanes.IsSet()) return 1;
    // The dialog gets the caller's choice as its start value and m_bImagesOnly to write the user's
    // choice into.
    if (VxLaunch::DoDlgSelectVxspPlanes(project, imagesOnly, m_bImagesOnly, nullptr) != 1) return 1;
  }
  CollectNeededKeys();
  if (m_bImagesOnly)
    ClearPresentKeys();
  else
    CollectPresentKeys();
  SortKeys();
  ComputeTextures();
  LoadTextures();
  return 1;
}

int AcadOrthoPhotoLoader::CollectNeededKeys() {
  m_NeededKeys.Clear();
  VxProject* project = Project();
  if (!project) return 0;
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    // Planes count only for digital photos that have flag 2 set, and then only the active ones.
    if (!photo->IsDigital() || !photo->IsFlagSet(2)) continue;
    for (const VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next())
      if (trafo->IsActive()) m_NeededKeys.Add(VxIdPair(photo->GetId(), trafo->GetId()));
  }
  return m_NeededKeys.Size();
}

void AcadOrthoPhotoLoader::ClearPresentKeys() {
  m_ImageFiles.Clear();
  m_PresentKeys.Clear();
}

int AcadOrthoPhotoLoader::CollectPresentKeys() {
  // ListImageFiles appends, so names from an earlier call have to go first.
  ClearPresentKeys();
  AcDbImageConnector().ListImageFiles(m_ImageFiles);
  // Textures of another project in another folder are not these.
  const fs::path folder(GetCadImageFolder(m_pMeasure));
  for (int i = 0; i < m_ImageFiles.Size(); ++i) {
    const std::string file = m_ImageFiles[i].chars();
    VxIdPair key;
    // Images with other names are not textures of this program and are passed over.
    if (!ParseTextureName(file, key)) continue;
    std::error_code error;
    const fs::path path(file);
    // An image whose file is gone does not count as present, so SortKeys will have its texture
    // computed again.
    if (!fs::is_regular_file(path, error) || folder.empty() || !SameFolder(path.parent_path(), folder)) continue;
    // A texture that is in the drawing twice gives one key.
    if (m_PresentKeys.Search(key, 0) < 0) m_PresentKeys.Add(key);
  }
  // SortKeys finds keys by binary search, which needs them sorted.
  m_PresentKeys.Sort();
  return m_PresentKeys.Size();
}

unsigned int AcadOrthoPhotoLoader::FindTextureOrthoPhoto(const VxIdPair& key) const {
  VxProject* project = Project();
  if (!project) return 0;
  for (const VxOrthoPhoto* ortho = project->GetOrthoPhotoList()->First(); ortho; ortho = ortho->Next()) {
    VxIdPair found;
    // Matches by file name, not by comment or folder; 0 stands for no match, and the first match
    // in the list wins.
    if (ParseTextureName(std::string(ortho->GetName().chars()), found) && found == key) return ortho->GetId();
  }
  return 0;
}

int AcadOrthoPhotoLoader::SortKeys() {
  m_LoadIds.Clear();
  m_ComputeKeys.Clear();
  VxProject* project = Project();
  if (!project) return 0;
  VxOrthoPhotoList* orthos = project->GetOrthoPhotoList();
  for (int i = 0; i < m_NeededKeys.Size(); ++i) {
    const VxIdPair& key = m_NeededKeys[i];
    // Already in the drawing, so neither loaded nor computed.
    if (m_PresentKeys.BinSearchUp(key) >= 0) continue;
    const unsigned int id = FindTextureOrthoPhoto(key);
    if (id == 0) {
      m_ComputeKeys.Add(key);
      continue;
    }
    VxOrthoPhoto* ortho = orthos->Find(id);
    std::error_code error;
    if (ortho && fs::is_regular_file(fs::path(ortho->GetName().chars()), error)) {
      m_LoadIds.Add(id);
    } else {
      // The entry's file is missing. It is removed before the texture is computed anew, as
      // FindTextureOrthoPhoto would otherwise keep finding the old entry first.
      delete orthos->Subtract(ortho);
      project->SetDirty(true);
      m_ComputeKeys.Add(key);
    }
  }
  return m_ComputeKeys.Size();
}

// Repeats until the folder can be written or the user gives up. After OK the settings are opened
// and the folder is read again, so folder may differ from the one passed in.
bool AcadOrthoPhotoLoader::CheckWritableFolder(std::wstring& folder) {
  for (;;) {
    std::error_code error;
    // An error here is not looked at, because the write test on the next line decides.
    if (!folder.empty()) fs::create_directories(fs::path(folder), error);
    if (!folder.empty() && !VxTestWriteProtected(QString::fromStdWString(folder))) return true;
    cadhost::Editor* editor = cadhost::currentEditor();
    if (!editor) return false;
    const std::string text = WithText(kTextureFolderId, fs::path(folder).string());
    if (editor->ui().MessageBox(text, "VEXAMETRIC 10", cadhost::HostUi::Buttons::OkCancel) != cadhost::HostUi::kOk)
      return false;
    if (SettingsHook())
      SettingsHook()();
    else
      CVexaAppBaseStatic::ExecuteVexaSettings();
    folder = GetCadImageFolder(m_pMeasure);
  }
}

int AcadOrthoPhotoLoader::ComputeTextures() {
  VxProject* project = Project();
  if (!project || m_ComputeKeys.IsEmpty()) return 0;
  VxDigitalVxspGUI rectify(m_pMeasure);
  rectify.Antialaising() = project->GetProjectSettings().m_nCadVxspAntialias;
  rectify.SetShowProgress(m_bStandalone);
  std::wstring folder = GetCadImageFolder(m_pMeasure);
  // Asked before the progress window opens; without a folder nothing is computed and the project
  // is not saved.
  if (!CheckWritableFolder(folder)) return 0;

  const int count = m_ComputeKeys.Size();
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(1);
  progress->SetText(0, WithNumber(kComputeTexturesId, count));
  progress->Show();
  const std::wstring extension = TextureExtension(*project);
  const double pixelSize = project->GetProjectSettings().m_dCadVxspPixelSize;
  VxOrthoPhotoList* orthos = project->GetOrthoPhotoList();
  VxPhoto* loaded = nullptr;
  int handled = 0;
  for (int i = 0; i < count; ++i) {
    const VxIdPair key = m_ComputeKeys[i];
    VxPhoto* photo = project->GetPhotoList()->Find(key.GetFirst());
    // The keys were collected photo by photo, so a photo's image can serve all its planes and is
    // released when the next photo comes.
    if (photo != loaded) {
      ReleaseImage(loaded);
      loaded = photo;
      if (photo) VxAttributeImage::FindOrAdd(photo);
    }
    const fs::path path = fs::path(folder) / FormatTextureFileName(key, extension);
    acutPrintf("\n%s", path.string().c_str());
    VxVxspTrafo* trafo = photo ? photo->FindVxspTrafo(key.GetSecond()) : nullptr;
    // A photo or plane that no longer exists gives no orthophoto; the loop then only moves the
    // progress on.
    VxOrthoPhoto* ortho = trafo ? rectify.DoCalcSinglePlane(photo, key.GetSecond(), pixelSize) : nullptr;
    if (ortho) {
      ++handled;
      ortho->SetComment(TextureComment(trafo));
      VxAttributeImage* image = VxAttributeImage::Find(ortho);
      if (image && image->IsValid()) {
        if (VxWriteFlatOrthoImage(*image->GetImage(), path.string())) {
          // Named after the file only once it is written, which is also when the id joins the load
          // list. FindTextureOrthoPhoto recognises the texture by this name in later runs.
          ortho->SetName(String(path.string().c_str()));
          m_LoadIds.Add(ortho->GetId());
          // The pixels are in the file now, so the image need not stay in memory while further
          // planes are computed.
          VxAttributeImage::Delete(ortho);
        } else {
          // Nothing of a texture that was not written stays.
          acutPrintf("%s", WithText(kTextureWriteId, path.string()).c_str());
          delete orthos->Subtract(ortho);
        }
      }
      project->SetDirty(true);
      orthos->NotifyChanged(nullptr, nullptr);
    }
    progress->SetBars(VxOrthoPercent(i + 1, count), 0);
    CDlgTextProgressSingleton::PeekAndPumpMessages();
  }
  // Saved once after the loop, so that the project file knows the new textures.
  SaveProjectDocument(*project);
  progress->Close();
  return handled;
}

int AcadOrthoPhotoLoader::LoadTextures() {
  VxProject* project = Project();
  if (!project) return 0;
  const int count = m_LoadIds.Size();
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(1);
  progress->SetText(0, WithNumber(kLoadTexturesId, count));
  progress->Show();
  int handled = 0;
  for (int i = 0; i < count; ++i) {
    // Looked up by id, so an orthophoto removed from the project in the meantime is skipped.
    VxOrthoPhoto* ortho = project->GetOrthoPhotoList()->Find(m_LoadIds[i]);
    if (ortho) {
      ++handled;
      // With images only, the textures stay as files and project entries and are not inserted in
      // the drawing; they are counted all the same.
      if (!m_bImagesOnly) LoadOrthoPhotoAsRasterImage(ortho);
    }
    progress->SetBars(VxOrthoPercent(i + 1, count), 0);
  }
  progress->Close();
  return handled;
}

}  // namespace vexaacad
