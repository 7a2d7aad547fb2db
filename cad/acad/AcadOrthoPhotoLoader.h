#pragma once
// The rectified images of the project's active rectification planes as
// raster images in the drawing. A texture is the rectified image of one
// plane (photo p, rectification t), written as "VXSP_<p>_<t>.<ext>" into the
// CAD image folder (GetCadImageFolder) and placed in the drawing on its
// plane.
//
//   AcadOrthoPhotoLoader loader(measure, true);
//   loader.LoadVxspImages(true, false);
//
// A run collects the keys of the active planes of the digital, selected
// photos (CollectNeededKeys) and of the textures already in the drawing
// (CollectPresentKeys: raster images whose file is a texture of the CAD
// image folder that still exists), drops those present, loads those whose
// orthophoto of the project still has its file and computes the others
// (SortKeys, ComputeTextures), then inserts what it has (LoadTextures;
// nothing with the images-only flag). A texture file of the same name that
// lies in another folder is not this project's and does not count.
//
// A texture that cannot be written is named on the command line and
// neither registered nor inserted. The folder is probed before the first
// texture (CheckWritableFolder); the user may fix the settings and try
// again, or skip the computation.

#include "core/base/String.h"
#include "core/base/TVxArray.h"
#include "core/base/VxIdTable.h"

#include <functional>
#include <string>

class VxMeasure;
class VxOrthoPhoto;
class VxProject;

namespace vexaacad {

// "VXSP_<photo>_<rectification>", and the file name with the extension.
std::wstring FormatTextureName(const VxIdPair& key);
std::wstring FormatTextureFileName(const VxIdPair& key, const std::wstring& extension);
// The key of a texture file (a path or a name): its base name, split at
// blanks and underscores, begins with "VXSP" (exactly so) and two ids.
bool ParseTextureName(const std::wstring& fileName, VxIdPair& key);
bool ParseTextureName(const std::string& fileName, VxIdPair& key);

// The extension of the project's image format setting (3 JPG, 4 TIFF,
// otherwise BMP).
std::wstring TextureExtension(const VxProject& project);

class AcadOrthoPhotoLoader {
 public:
  // standalone: built by the loading command itself (the rectification
  // shows its own progress), not by the face texture command.
  AcadOrthoPhotoLoader(VxMeasure* measure, bool standalone);
  AcadOrthoPhotoLoader(const AcadOrthoPhotoLoader&) = delete;
  AcadOrthoPhotoLoader& operator=(const AcadOrthoPhotoLoader&) = delete;
  virtual ~AcadOrthoPhotoLoader();

  // The whole run, with the plane selection dialog first when asked (any
  // answer but OK ends it). 0 without a measuring object, else 1.
  int LoadVxspImages(bool showDialog, bool imagesOnly);
  // The steps of a run (see the file comment); their counts.
  int CollectNeededKeys();
  int CollectPresentKeys();
  void ClearPresentKeys();
  int SortKeys();
  // The project's orthophoto whose file is the key's texture; its id or 0.
  unsigned int FindTextureOrthoPhoto(const VxIdPair& key) const;
  int ComputeTextures();
  int LoadTextures();

  // True when a probe file can be made in the folder. Otherwise message
  // 6012: Cancel gives false, OK opens the settings (the settings hook)
  // and tries again with the folder the settings give now.
  bool CheckWritableFolder(std::wstring& folder);

  void SetImagesOnly(bool on) { m_bImagesOnly = on; }
  bool IsImagesOnly() const { return m_bImagesOnly; }
  const TVxArray<VxIdPair>& GetPresentKeys() const { return m_PresentKeys; }
  const TVxArray<VxIdPair>& GetNeededKeys() const { return m_NeededKeys; }
  const TVxArray<unsigned int>& GetLoadIds() const { return m_LoadIds; }
  const TVxArray<VxIdPair>& GetComputeKeys() const { return m_ComputeKeys; }

  // What OK of the folder message opens (the framework's settings dialog
  // by default); process-wide, for tests.
  static void SetSettingsHook(std::function<void()> hook);

 private:
  VxProject* Project() const;

  TVxArray<String> m_ImageFiles;
  TVxArray<VxIdPair> m_PresentKeys;
  TVxArray<VxIdPair> m_NeededKeys;
  TVxArray<unsigned int> m_LoadIds;
  TVxArray<VxIdPair> m_ComputeKeys;
  VxMeasure* m_pMeasure;
  bool m_bStandalone;
  bool m_bImagesOnly = false;
};

}  // namespace vexaacad
