/*
 * Places image files in the drawing and lists those already there. InsertImage loads a definition,
 * lets AcDbImageDirectory store it or find the stored one for the same file, and appends an image
 * entity that refers to it. LoadOrthoPhotoAsRasterImage builds on this: it takes the still open
 * image, orients it by the orthophoto's corners, clips it and closes it. Definitions are matched
 * by normalised source path, not by dictionary key, so both sides of a comparison have to pass
 * through NormalisedPath.
 */
#include "cad/acad/AcDbImageConnector.h"

#include <filesystem>
#include <string>

#include "cad/acad/VxAutoCad.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbdict.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxPolygon.h"
#include "core/model/VxOrthoPhoto.h"

namespace vexaacad {

namespace {

// The path as the dictionary compares files: absolute, '/' only, without
// "." and "..".
std::string NormalisedPath(const char* path) {
  // No path gives an empty string, which AddToImageDictionary treats as matching no entry.
  if (!path || !*path) return {};
  const std::string slashes(static_cast<const char*>(VxNormalizePath(String(path))));
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(slashes, error);
  // When no absolute path can be formed, the path as given is still tidied and compared.
  if (error) absolute = slashes;
  return absolute.lexically_normal().generic_string();
}

// The source file of the definition under the id; empty when it is none.
std::string SourceOf(AcDbObjectId id) {
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return {};
  std::string source;
  // The path is copied into a string before the object is closed, as the definition's own text
  // must not be used after that.
  if (const auto* definition = AcDbRasterImageDef::cast(object)) source = NormalisedPath(definition->sourceFileName());
  object->close();
  return source;
}

}  // namespace

AcDbImageConnector::AcDbImageConnector() : AcDbConnector(true) { LoadRasterImageSupport(); }

AcDbImageConnector::~AcDbImageConnector() = default;

// The new definition belongs to this method until the dictionary takes it; each way out before
// that deletes it. Once added it may only be closed, because the dictionary then owns it.
AcDbRasterImage* AcDbImageConnector::InsertImage(const char* path) {
  Reconnect();
  auto* definition = new AcDbRasterImageDef();
  if (!path || definition->setSourceFileName(path) != Acad::eOk) {
    delete definition;
    return nullptr;
  }
  if (definition->load() != Acad::eOk) {
    delete definition;
    acutPrintf("Can´t load %s\n", path);
    return nullptr;
  }
  // The key is the bare file name: "north" for "north.tif". "north.jpg" asks for the same key, and
  // AddToImageDictionary then tells the two apart by their paths.
  const std::string key(static_cast<const char*>(VxGetFilenameNoExt(String(path))));
  bool added = false;
  const AcDbObjectId id = AcDbImageDirectory(GetDatabase()).AddToImageDictionary(key.c_str(), definition, &added);
  if (id.isNull()) {
    acutPrintf("Can´t add to dictionary %s\n", key.c_str());
    if (!added) delete definition;
    return nullptr;
  }
  // When the definition was not taken, id names the entry already stored for this file, and the
  // new definition was needed only for the comparison.
  if (added)
    definition->close();
  else
    delete definition;
  auto* image = new AcDbRasterImage();
  if (image->setImageDefId(id) != Acad::eOk) {
    delete image;
    return nullptr;
  }
  // A failed append is reported by the connector, which erases the image.
  if (!AppendToModelSpace(image, false)) {
    delete image;
    return nullptr;
  }
  return image;
}

void AcDbImageConnector::ListImageFiles(TVxArray<String>& list) {
  resbuf filter{};
  // Group code 0 is the entity type, so the filter lets through entities of type IMAGE; "X"
  // searches the whole drawing instead of asking the user.
  filter.restype = 0;
  char type[] = "IMAGE";
  filter.resval.rstring = type;
  ads_name selection{};
  if (acedSSGet("X", nullptr, nullptr, &filter, selection) != RTNORM) return;
  Adesk::Int32 length = 0;
  acedSSLength(selection, &length);
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name{};
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    if (acedSSName(selection, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk ||
        acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) {
      acutPrintf("\nCannot open image object for read!");
      // Leaves the loop instead of the method so that the selection set is still freed below;
      // names gathered so far stay in the list.
      break;
    }
    const auto* image = AcDbRasterImage::cast(object);
    if (!image) {
      acutPrintf("\nObject is not an image!");
      object->close();
      break;
    }
    // The definition's id is taken while the image is open, since object is reused for the
    // definition next.
    const AcDbObjectId definitionId = image->imageDefId();
    object->close();
    if (acdbOpenObject(object, definitionId, AcDb::kForRead) != Acad::eOk) {
      acutPrintf("\nCannot open image definition object for read!");
      break;
    }
    const auto* definition = AcDbRasterImageDef::cast(object);
    if (!definition) {
      acutPrintf("\nObject is not an image definition!");
      object->close();
      break;
    }
    list.Add(String(definition->activeFileName()));
    object->close();
  }
  acedSSFree(selection);
}

AcDbImageDirectory::AcDbImageDirectory(AcDbDatabase* database)
    : m_pDatabase(database ? database : acdbHostApplicationServices()->workingDatabase()) {}

AcDbImageDirectory::~AcDbImageDirectory() = default;

AcDbDictionary* AcDbImageDirectory::GetImageDictionary() {
  AcDbObjectId id = AcDbRasterImageDef::imageDictionary(m_pDatabase);
  // createImageDictionary fills in id when the drawing had no dictionary yet.
  if (id.isNull() && AcDbRasterImageDef::createImageDictionary(m_pDatabase, id) != Acad::eOk) {
    acutPrintf("\nCould not create Image dictionary\n");
    return nullptr;
  }
  AcDbObject* object = nullptr;
  // Open for write because AddToImageDictionary may set an entry; the dictionary has to be closed
  // before it can be opened for write again.
  if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk) {
    acutPrintf("\nCould not open dictionary\n");
    return nullptr;
  }
  auto* dictionary = AcDbDictionary::cast(object);
  if (!dictionary) {
    object->close();
    acutPrintf("\nCould not open dictionary\n");
  }
  return dictionary;
}

AcDbObjectId AcDbImageDirectory::AddToImageDictionary(const char* name, AcDbRasterImageDef* definition, bool* added) {
  if (added) *added = false;
  AcDbObjectId id;
  if (!name || !definition) return id;
  AcDbDictionary* dictionary = GetImageDictionary();
  if (!dictionary) return id;
  const std::string file = NormalisedPath(definition->sourceFileName());
  std::string key = name;
  // Looks through the keys until one is free or holds the same file. If "north" and "north_2"
  // belong to other files, the third pass tries "north_3". The suffix is put on name, not on the
  // last key, so suffixes do not pile up.
  for (int number = 2;; ++number) {
    AcDbObjectId entry;
    if (dictionary->getAt(key.c_str(), entry) != Acad::eOk) break;
    // An entry whose source cannot be read yields an empty string and counts as another file, so
    // its key is left alone.
    if (!file.empty() && SourceOf(entry) == file) {
      dictionary->close();
      return entry;
    }
    key = std::string(name) + "_" + std::to_string(number);
  }
  if (dictionary->setAt(key.c_str(), definition, id) == Acad::eOk) {
    if (added) *added = true;
  } else {
    acutPrintf("\nCould not set in dictionary: %s\n", key.c_str());
    id = AcDbObjectId::kNull;
  }
  dictionary->close();
  return id;
}

bool LoadOrthoPhotoAsRasterImage(VxOrthoPhoto* ortho) {
  if (!ortho) return false;
  const String file = ortho->GetName();
  if (!VxExistFile(file)) return false;
  AcDbImageConnector connector;
  AcDbRasterImage* image = connector.InsertImage(file);
  if (!image) {
    acutPrintf("\nError: LoadOrthoPhotoAsRasterImage() (%s) failed.", static_cast<const char*>(file));
    return false;
  }
  VxPoint c1, c2, c3, c4;
  ortho->GetImageCorners(&c1, &c2, &c3, &c4);
  const AcGePoint3d origin(c1.X, c1.Y, c1.Z);
  // The edges run from c1 to its two neighbours and carry the image's size as well as its
  // direction. With c1 (100, 200), c2 (150, 200) and c4 (100, 230), u is (50, 0) and v is (0, 30).
  const AcGeVector3d u(c2.X - c1.X, c2.Y - c1.Y, c2.Z - c1.Z);
  const AcGeVector3d v(c4.X - c1.X, c4.Y - c1.Y, c4.Z - c1.Z);
  if (image->setOrientation(origin, u, v) != Acad::eOk) {
    const AcGeVector2d size = image->imageSize();
    acutPrintf("\nError: AcDbRasterImage::setOrientation() (%s) failed.", static_cast<const char*>(file));
    acutPrintf("\n %.3f %.3f, %.3f | %.3f %.3f, %.3f | %.3f %.3f, %.3f | %d %d %d | %f %f", origin.x, origin.y,
               origin.z, u.x, u.y, u.z, v.x, v.y, v.z, int(u.isZeroLength()), int(v.isZeroLength()),
               int(u.isParallelTo(v)), size.x, size.y);
    // An image that cannot be placed does not stay in the drawing.
    image->erase();
    image->close();
    return false;
  }
  if (const VxVxspPlaneInfo* plane = ortho->VxspPlaneList()->First()) {
    // Plane outlines count y up from the image's lower edge, the clip
    // boundary counts pixels down from its upper edge.
    const double h = ortho->GetDigiRegion().Height();
    AcGePoint2dArray clip;
    for (const VxPoint* p = plane->GetRange().First(); p; p = p->Next()) clip.append(AcGePoint2d(p->X, h - p->Y));
    // Fewer than three points enclose no area; the image then stays unclipped and is still shown.
    if (clip.length() >= 3 && image->setClipBoundary(AcDbRasterImage::kPoly, clip) == Acad::eOk)
      image->setClipped(true);
  }
  image->setDisplayOpt(AcDbRasterImage::kShow, true);
  image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
  image->close();
  return true;
}

}  // namespace vexaacad
