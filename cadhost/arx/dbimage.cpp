/*
 * Manages raster image definitions, the images placed from them and the dictionary that lists the
 * definitions. A definition keeps a source path, an active path, a loaded flag and the size that
 * load() reads from the file. An image stores its definition's raw id and resolves it when the
 * size is asked for, so it sees the result of a later load(). Methods that change a definition or
 * an image check first and assign last, so a refused call leaves the object as it was. The two
 * ObjectAccess functions at the end write the fields directly, without a write check.
 */
#include "cadhost/arx/dbimage.h"

#include <filesystem>

#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"

using cadhost::ObjectAccess;

namespace {
constexpr const char* kImageDictionary = "ACAD_IMAGE_DICT";

AcDbObjectId toId(std::uint64_t raw) { return AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(raw)); }

// The file as it is, or with backslashes turned into slashes; "" when
// neither exists.
std::string findFile(const std::string& path) {
  // With an error_code, is_regular_file reports a failure as false and does not throw. The path is
  // tried unchanged first, since a backslash can be part of a file name on some systems; only then
  // does img\a.png become img/a.png.
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  return !slashed.empty() && std::filesystem::is_regular_file(slashed, ec) ? slashed : std::string();
}
}  // namespace

// ---- AcDbRasterImageDef ----

Acad::ErrorStatus AcDbRasterImageDef::setSourceFileName(const ACHAR* path) {
  if (!path || !*path) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // A new source also replaces the active path and drops the loaded state, so load() has to run
  // again. mSize keeps its old value until then.
  mSource = mActive = path;
  mLoaded = false;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImageDef::setActiveFileName(const ACHAR* path) {
  // Unlike the source, the active path may be empty; load() then goes back to the source path.
  if (!path) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mActive = path;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImageDef::load() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  const std::string found = findFile(mActive.empty() ? mSource : mActive);
  int width = 0, height = 0;
  // The order matters: the probe runs only for a file that was found, and width and height count
  // only once it has succeeded.
  if (found.empty() || !cadhost::Host::probeImage(found, width, height) || width <= 0 || height <= 0)
    return Acad::eFileAccessErr;
  // Keeps the spelling that was found, perhaps with slashes for backslashes; mSource stays as it
  // was set.
  mActive = found;
  mSize.set(width, height);
  mLoaded = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImageDef::unload(bool) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Paths and size stay, so imageSize() still answers and load() can be repeated.
  mLoaded = false;
  return Acad::eOk;
}

AcDbObjectId AcDbRasterImageDef::imageDictionary(AcDbDatabase* database) {
  if (!database) return AcDbObjectId::kNull;
  const auto* nod = AcDbDictionary::cast(
      ObjectAccess::find(static_cast<std::uint64_t>(database->namedObjectsDictionaryId().asOldId())));
  AcDbObjectId id;
  // The status is dropped because the id carries the answer: createImageDictionary takes a null id
  // to mean that there is no such dictionary yet.
  if (nod) nod->getAt(kImageDictionary, id);
  return id;
}

Acad::ErrorStatus AcDbRasterImageDef::createImageDictionary(AcDbDatabase* database, AcDbObjectId& dictionaryId) {
  dictionaryId = imageDictionary(database);
  // An existing dictionary is reused, so repeated calls give the same id.
  if (!dictionaryId.isNull()) return Acad::eOk;
  if (!database) return Acad::eNoDatabase;
  AcDbDictionary* nod = nullptr;
  if (const Acad::ErrorStatus es = database->getNamedObjectsDictionary(nod, AcDb::kForWrite); es != Acad::eOk)
    return es;
  auto* dictionary = new AcDbDictionary();
  const Acad::ErrorStatus es = nod->setAt(kImageDictionary, dictionary, dictionaryId);
  // Closed before the status is tested, so that neither path leaves the named objects dictionary
  // open.
  nod->close();
  if (es != Acad::eOk) {
    // A failed setAt leaves the new dictionary outside the drawing, so it still belongs to this
    // function.
    delete dictionary;
    return es;
  }
  // After a successful setAt the drawing owns the dictionary, but it is still open for write and
  // must be closed, not deleted.
  dictionary->close();
  return Acad::eOk;
}

// ---- AcDbRasterImage ----

AcDbObjectId AcDbRasterImage::imageDefId() const noexcept { return toId(mDef); }

Acad::ErrorStatus AcDbRasterImage::setImageDefId(AcDbObjectId imageId) {
  if (!AcDbRasterImageDef::cast(ObjectAccess::find(static_cast<std::uint64_t>(imageId.asOldId()))))
    return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mDef = static_cast<std::uint64_t>(imageId.asOldId());
  return Acad::eOk;
}

AcGeVector2d AcDbRasterImage::imageSize() const {
  const auto* def = AcDbRasterImageDef::cast(ObjectAccess::find(mDef));
  // A zero vector when the id does not lead to an image definition.
  return def ? def->size() : AcGeVector2d();
}

Acad::ErrorStatus AcDbRasterImage::setOrientation(const AcGePoint3d& origin, const AcGeVector3d& uCorner,
                                                  const AcGeVector3d& vOnPlane) {
  // The two vectors must span a plane. For example, (2,0,0) and (-4,0,0) are refused, since
  // opposite directions count as parallel.
  if (uCorner.isZeroLength() || vOnPlane.isZeroLength() || uCorner.isParallelTo(vOnPlane)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mOrigin = origin;
  mU = uCorner;
  mV = vOnPlane;
  return Acad::eOk;
}

void AcDbRasterImage::getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const {
  origin = mOrigin;
  u = mU;
  v = mV;
}

Acad::ErrorStatus AcDbRasterImage::setClipBoundary(ClipBoundaryType type, const AcGePoint2dArray& points) {
  // A rectangle takes exactly two points and a polygon at least three; other types are refused.
  if ((type == kRect && points.length() != 2) || (type == kPoly && points.length() < 3) ||
      (type != kRect && type != kPoly))
    return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mClipType = type;
  mClip = points;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool value) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Options are bits, so the others survive: with mOptions 5, clearing option 4 leaves 1, and
  // setting it again gives 5.
  mOptions = value ? (mOptions | option) : (mOptions & ~option);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRasterImage::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // transformBy changes its vector in place, so copies are mapped and the members stay intact if
  // the result is refused. With z scaled to 0, a v of (0,0,1) becomes zero and the call fails
  // before mOrigin moves.
  const AcGeVector3d u = AcGeVector3d(mU).transformBy(xform), v = AcGeVector3d(mV).transformBy(xform);
  if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return Acad::eInvalidInput;  // a map that flattens the image
  mOrigin.transformBy(xform);
  mU = u;
  mV = v;
  return Acad::eOk;
}

void cadhost::ObjectAccess::setImageDef(AcDbRasterImageDef& def, const std::string& source, const std::string& active,
                                        bool loaded, double width, double height) {
  def.mSource = source;
  def.mActive = active;
  def.mLoaded = loaded;
  def.mSize.set(width, height);
}

void cadhost::ObjectAccess::setImageDefOf(AcDbRasterImage& image, std::uint64_t def) noexcept { image.mDef = def; }
