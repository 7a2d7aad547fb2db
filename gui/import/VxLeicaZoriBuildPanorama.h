#pragma once
// The panorama mosaics of an imported Zori job. The instrument records a
// panorama as a grid of tile photos (recognised by VxZoriPanoInfo from
// their file names) and a scan with it. The builder groups the project's
// tiles into panoramas, composes each into one TIFF beside the project file
// ("VexaPanoramaMosaik_XXxYY_first-last.tiff", tiles separated by a gap of
// kPixelFrame pixels), registers it as a panorama photo of the project,
// colours the scan points that the tiles see, and saves the project.
//
// Tiles are ordered by date, time, row, column and photo id; a tile at
// column 0, row 0 starts the next panorama. A mosaic file that exists is
// not composed again; a run on a project whose panoramas were built only
// registers the panorama photos that are missing.
//
// GUI thread; the per-point loops run on VxParallelFor. Tile images not
// loaded before are loaded one at a time and released right after use.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class VexaGmImage;
class VxIdTable2D;
class VxPhoto;
class VxPointCloud;
class VxProject;
class VxZarerUruzPano;

class VxLeicaZoriBuildPanorama {
 public:
  // The gap between the tiles of a mosaic, in pixels.
  static constexpr int kPixelFrame = 1;
  // The cloud flag that keeps a cloud out of the colouring.
  static constexpr int kNoColouringFlag = 0x1000;

  explicit VxLeicaZoriBuildPanorama(VxProject* project);
  virtual ~VxLeicaZoriBuildPanorama();
  VxLeicaZoriBuildPanorama(const VxLeicaZoriBuildPanorama&) = delete;
  VxLeicaZoriBuildPanorama& operator=(const VxLeicaZoriBuildPanorama&) = delete;

  // Some photo of the project is a panorama tile.
  bool ContainsPanoramas() const;
  // Builds every panorama of the project, then clears the project's Zori
  // mark and saves it (also without tiles). The number of panorama starts
  // found; 0 when the progress window cannot start.
  int BuildPanorama();
  // Builds the panorama of one layout (columns x rows of photo ids); false
  // when it is not built (no tile size, no first tile, no memory).
  bool BuildPanorama(const VxIdTable2D& table);

  // The mosaic file of a layout; empty when the first tile is not a photo
  // of the project.
  QString GetPanoramaFilename(const VxIdTable2D& table) const;
  // Makes that name the current file; true when the file exists.
  bool ExistCurrentPanoramaFile(const VxIdTable2D& table);
  // The first cloud, in list order, that may be coloured and of whose photo
  // ids at least one, and at least half, lie in the layout.
  VxPointCloud* FindPointCloud(const VxIdTable2D& table);
  // Assigns each point of the cloud the last of the cloud's photos that
  // sees it, with its pixel position there.
  void CalcPointCloudColorPixels(VxPointCloud* cloud);
  // Colours the points assigned to the photo and not coloured yet from its
  // image; false without cloud or image.
  bool ColorizeScan(VxPointCloud* cloud, VxPhoto* photo, VexaGmImage* image);
  // The largest digitizing region of the layout's tiles; a tile without
  // region counts with the size of its image file less one pixel (the
  // region of its pixel frame).
  void GetImgMaxXY(const VxIdTable2D& table);

  bool Startprocessing();
  void EndProcsssing();

  int GetPanoramaCount() const { return m_nPanoramaCount; }
  int GetTileWidth() const { return m_nTileWidth; }
  int GetTileHeight() const { return m_nTileHeight; }
  const QString& GetCurrentFile() const { return m_CurrentFile; }

 protected:
  // The working values of one cloud point while its panorama is built.
  struct PointWork {
    float imageX = 0;
    float imageY = 0;
    unsigned int photoId = 0;
    int colourCount = 0;
  };
  // Working values for every point of the cloud, all 0 (none for null).
  void ResetWork(const VxPointCloud* cloud);
  PointWork& WorkAt(size_t index) { return m_Work[index]; }
  void ShowProgress();

 private:
  // Registers the mosaic of the current file as a panorama photo.
  VxZarerUruzPano* AddPanoramaPhoto(const VxIdTable2D& table);

  VxProject* m_pProject;
  int m_nPanoramaCount = 0;
  int m_nProgressTotal = 0;
  int m_nProgressDone = 0;
  QString m_CurrentFile;
  int m_nTileWidth = 0;
  int m_nTileHeight = 0;
  bool m_bProgressShown = false;
  std::vector<PointWork> m_Work;
  const VxPointCloud* m_pWorkCloud = nullptr;
};
