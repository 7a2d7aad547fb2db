#pragma once
// What the photo property sheet decides without widgets: which pages a photo
// gets and where they sit, the image page's texts and its OK rule, and the
// points of the camera page's distortion curve.

#include "imaging/VexaGmImageTypes.h"

#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VxCamera;
class VxPhoto;

enum ePhotoPropPage : int {
  ePhotoPropGeneral = 0,  // the orthophoto page takes this place for orthophotos
  ePhotoPropExif = 1,
  ePhotoPropImage = 2,
  ePhotoPropImo = 3,
  ePhotoPropVxsp = 4,
  ePhotoPropCamera = 5,
  ePhotoPropGeoTiff = 6,
  ePhotoPropManipulation = 7,
};

// What decides a photo's pages.
struct VxPhotoPageFacts {
  bool orthophoto = false;
  bool zoriPanorama = false;
  bool digital = false;
  bool exif = false;     // an attribute named "Exif"
  bool geoTiff = false;  // a valid image with tag 34735 in its first or third tag set
};
VxPhotoPageFacts VxPhotoPageFactsOf(const VxPhoto& photo);

// The pages in sheet order; available tells whether a page can be made (the
// pages of other parts of the program need their factory).
std::vector<ePhotoPropPage> VxPhotoPropPages(const VxPhotoPageFacts& facts,
                                             const std::function<bool(ePhotoPropPage)>& available);

// Sheet positions by page; 0 for a page not added (and for the first page).
using VxPhotoPropIndexTable = std::array<int, 8>;
VxPhotoPropIndexTable VxPhotoPropIndex(const std::vector<ePhotoPropPage>& pages);
// The position SetActivePage activates: the recorded one, the first page for
// a value above 7 or a page not added.
int VxPhotoPropActivePosition(const VxPhotoPropIndexTable& table, int page);

// The image page's facts about the file.
struct VxImagePageInfo {
  int width = 0;
  int height = 0;
  int colourDepth = 0;
  std::vector<VexaGmImageInfo> pages;  // empty when the image was loaded
};
// The resolution line: "%d * %d Pixel;  %.1f MPixel" above half a million
// pixels, else "%d * %d Pixel;  %d Pixel".
QString VxImagePageResolution(int width, int height);
// The page combo's entries "%d  (%d*%d" (page from 1).
std::vector<QString> VxImagePageEntries(const std::vector<VexaGmImageInfo>& pages);
// The leading number of an entry ("2  (800*600" → 2); 0 without one.
int VxImagePageNumber(const QString& entry);
// The image page's facts of a photo: the loaded image's size and depth, else
// the file's largest page, or for an inactive-state-0 photo its digitizing
// region (right − left + 1, bottom − top + 1).
VxImagePageInfo VxImagePageInfoOf(VxPhoto& photo);
// OK of the image page: when the file (exact comparison) or the page
// differs, the photo takes them and its state becomes 1. True when it
// changed.
bool VxImagePageApply(VxPhoto& photo, const std::string& chosenFile, int selectedPage);

// The distortion curve: (r, dr) for r = 0, 0.25, … while r < b / 2 + 2;
// a1a2 uses the radial terms alone (after a photo change), else the curve
// of the graph.
std::vector<QPointF> VxDistortionCurve(const VxCamera& camera, double diagonal, bool a1a2);
