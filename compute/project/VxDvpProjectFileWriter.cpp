/*
 * Turns two oriented photos of a project into the three text files of a stereo model. WriteModel
 * checks both photos, settles the file names, saves the model file and then has WritePhotoFile
 * save each photo's parameters. WritePhotoText composes those parameters in memory, drawing on
 * CalcAffine for the pixel transformation and on CalcPhotoScale with ScaleToInt for the scale
 * number. All text is built with plain '\n' and passes through SaveWithCrLf, the one place where
 * line ends are converted.
 */
#include "compute/project/VxDvpProjectFileWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "compute/project/VxProject.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxUnits.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxCalcTrafo2D.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// The plotter reads Windows text files: every '\n' becomes CR LF.
bool SaveWithCrLf(const String& path, const std::string& text) {
  // Binary mode matters: in text mode Windows would expand '\n' once more and give CR CR LF. The
  // returned stream state reports a failed write to the saving function.
  return VxSaveFileAtomic(
      path.chars(),
      [&text](std::ostream& os) {
        for (char ch : text) {
          if (ch == '\n') os.put('\r');
          os.put(ch);
        }
        return static_cast<bool>(os);
      },
      std::ios::out | std::ios::binary);
}

std::ostringstream MakeTextStream() {
  std::ostringstream os;
  // Fixes the number format to the writer's locale, so the global locale of the process does not
  // affect it.
  os.imbue(VxWriterLocale());
  return os;
}

// Largest extent along the given axes of the points of a list.
double Extent(const VxPointList& list, bool withZ) {
  const VxPoint* p = list.First();
  if (!p) return 0.0;
  // The limits start at the first point rather than at zero, so X values from 1000 to 1020 give an
  // extent of 20 and not 1020. A single point gives 0.
  double lo[3] = {p->X, p->Y, p->Z};
  double hi[3] = {p->X, p->Y, p->Z};
  for (; p; p = p->Next()) {
    const double v[3] = {p->X, p->Y, p->Z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  double e = std::max(hi[0] - lo[0], hi[1] - lo[1]);
  if (withZ) e = std::max(e, hi[2] - lo[2]);
  return e;
}

}  // namespace

VxDvpProjectFileWriter::VxDvpProjectFileWriter(VxProject* project, int id1, int id2)
    : m_pSourceProject(project),
      m_PhotoId1(static_cast<unsigned int>(id1)),
      m_PhotoId2(static_cast<unsigned int>(id2)) {}

VxDvpProjectFileWriter::~VxDvpProjectFileWriter() = default;

String VxDvpProjectFileWriter::GetProjectFolder() const {
  return m_pSourceProject ? VxGetPath(m_pSourceProject->GetProjectFilename()) : String();
}

String VxDvpProjectFileWriter::GetPhotoFileName(VxPhoto* photo) const {
  if (!photo) return String();
  // Just the file name of the image is kept and its folder is replaced by the project's, so images
  // of the same name from different folders get the same path here; WriteModel resolves that.
  String path = VxMakeFilename(GetProjectFolder(), VxGetFilename(photo->GetName()));
  VxChangeFileExtension(path, "par");
  return path;
}

String VxDvpProjectFileWriter::GetModelFileName() const {
  char name[64];
  // Ids 3 and 12 give "M03_12.par".
  std::snprintf(name, sizeof name, "M%02d_%02d.par", static_cast<int>(m_PhotoId1), static_cast<int>(m_PhotoId2));
  return VxMakeFilename(GetProjectFolder(), name);
}

int VxDvpProjectFileWriter::ScaleToInt(double scale) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for values an int cannot hold. 49.9 gives 49, and 3e9 gives INT_MAX.
  if (std::isnan(scale)) return 0;
  if (scale >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scale <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(scale);
}

double VxDvpProjectFileWriter::CalcPhotoScale(VxPhoto* photo) const {
  if (!photo) return 0.0;
  VxPointList common;
  if (m_pSourceProject) FindCommonVxPointById(*m_pSourceProject->GetCooList(), *photo->GetImoList(), &common);
  if (common.IsEmpty()) return photo->GetScale();
  // Object points count with their depth, image points with x and y alone. With metres as project
  // unit, a 20 m object extent over a 20 mm image extent is 20 / 0.02 = 1000.
  const double d1 = Extent(common, true);
  double d2 = Extent(*photo->GetImoList(), false);
  ConvertUnit(&d2, VxUnitMillimeter, GetProjectUnit(m_pSourceProject));
  // A lone measurement, or several at one position, has no extent; the tiny value avoids a
  // division by zero. The quotient can then be huge, which ScaleToInt clamps.
  if (d2 == 0.0) d2 = 1e-8;
  return d1 / d2;
}

void VxDvpProjectFileWriter::CalcAffine(VxMatrix* m, VxPhoto* photo) {
  if (!m || !photo) return;
  const VxRegion& biko = photo->GetBikoRegion();
  // The four corners and the image origin are five point pairs, ten equations for the six unknowns
  // of an affine transformation.
  const double corners[5][2] = {{biko.Left(), biko.Top()},
                                {biko.Right(), biko.Top()},
                                {biko.Left(), biko.Bottom()},
                                {biko.Right(), biko.Bottom()},
                                {0.0, 0.0}};
  VxPointList image;
  VxPointList pixel;
  for (int i = 0; i < 5; ++i) {
    VxPoint p(static_cast<unsigned int>(i + 1), corners[i][0], corners[i][1]);
    // Order matters: image takes the point in image coordinates before ConvertBiko changes p in
    // place to pixels. Both lists carry the same ids 1 to 5, which identify the pairs.
    image.Add(p);
    photo->ConvertBiko(&p, BikoToPixel);
    pixel.Add(p);
  }
  VxCalcTrafo2D trafo(&image);
  trafo.CalcTrafoAffin(&pixel);
  VxMatrix M(3, 3);
  trafo.BuildMatrix(&M);

  const VxRegion& digi = photo->GetDigiRegion();
  // Top and Bottom both count as rows of the area, hence the + 1: 3999 to 0 gives H = 4000.
  const double H = digi.Top() - digi.Bottom() + 1.0;
  // In the product below the rightmost matrix acts first: b negates the row, then a shifts, so
  // (column, row) becomes (column - 1, H - row) before M applies. With H = 4000, column 1 and row
  // 1 become pixel (0, 3999).
  const double a[9] = {1, 0, -1, 0, 1, H, 0, 0, 1};
  const double b[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
  *m = M * VxMatrix(a, 3, 3) * VxMatrix(b, 3, 3);
}

void VxDvpProjectFileWriter::WritePhotoText(std::ostream& os, VxPhoto* photo) {
  const VxRegion& digi = photo->GetDigiRegion();
  const VxCamera& cam = photo->GetCamera();
  VxMatrix F(3, 3);
  CalcAffine(&F, photo);
  // Inverted as a copy, because Invert works in place and F itself is still to be written.
  VxMatrix Finv(F);
  Finv.Invert();

  os << ".GLOBAL\n";
  os << "$FILE00      " << photo->GetName().chars() << '\n';
  os << "$PAGE00      " << photo->GetDigPictPage() << '\n';
  os << "$FSCALE00    " << ScaleToInt(CalcPhotoScale(photo)) << '\n';
  // Both edges belong to the picture, so 0 to 5999 is a width of 6000.
  os << "$FWIDTH00    " << static_cast<int>(digi.Right() - digi.Left()) + 1 << '\n';
  os << "$FHEIGHT00   " << static_cast<int>(digi.Top() - digi.Bottom()) + 1 << '\n';
  os << "$TYPE        "
     << "POK" << '\n';
  os << ".INTERIOR\n";
  os << "$PARAFFINE00 " << p16;
  // VxMatrix counts from 1. The third row is left out, being 0 0 1 for an affine transformation.
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) os << w16 << F[r][c];
  os << '\n';
  os << "$PARINVAFF00 " << p16;
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) os << w16 << Finv[r][c];
  os << '\n';
  os << "$FOC00       " << cam.c << '\n';
  os << ".EXTERIOR\n";

  VxPoint aor;
  photo->GetAOR(&aor, false);
  // The angles come in radians. aor is a local copy, so converting it leaves the photo's
  // orientation as it was.
  aor.Dx *= kRadToDeg;
  aor.Dy *= kRadToDeg;
  aor.Dz *= kRadToDeg;
  // VxRWEnd closes each table; a table without it would have no end mark.
  static const eVxPointRWMask kXyz[] = {VxRWX, VxRWY, VxRWZ, VxRWEnd};
  static const eVxPointRWMask kOpk[] = {VxRWDx, VxRWDy, VxRWDz, VxRWEnd};
  os << "$XYZ00       ";
  aor.Write(os, TVxFormatTable<eVxPointRWMask>(kXyz));
  os << '\n';
  os << "$OPK00       ";
  aor.Write(os, TVxFormatTable<eVxPointRWMask>(kOpk));
  os << '\n';

  os << ".CAMCOR00\n";
  os << "$NAME        " << cam.GetName().chars() << '\n';
  os << "$ENABLE      " << 1 << '\n';
  os << "$FOCAL       " << cam.c << '\n';
  os << "$FORM        " << 1 << '\n';
  os << "$V_R1        " << cam.a1 << '\n';
  os << "$V_R2        " << cam.a2 << '\n';
  os << "$V_r0        " << cam.r0 << '\n';
  os << "$X0          " << cam.xh << '\n';
  os << "$Y0          " << cam.yh << '\n';
  os << ".END\n";
}

bool VxDvpProjectFileWriter::WritePhotoFile(VxPhoto* photo, const String& path) {
  if (!photo) return false;
  std::ostringstream os = MakeTextStream();
  WritePhotoText(os, photo);
  return SaveWithCrLf(path, os.str());
}

bool VxDvpProjectFileWriter::WriteModel(String* modelFileName) {
  if (!m_pSourceProject) return false;
  VxPhoto* photo1 = m_pSourceProject->GetPhotoList()->Find(m_PhotoId1);
  VxPhoto* photo2 = m_pSourceProject->GetPhotoList()->Find(m_PhotoId2);
  // These checks stand before the first save, so a missing or unoriented photo leaves the folder
  // untouched.
  if (!photo1 || !photo2 || !photo1->HasAOR() || !photo2->HasAOR()) return false;

  const String file1 = GetPhotoFileName(photo1);
  String file2 = GetPhotoFileName(photo2);
  if (file2 == file1) {
    // Two images of the same name in different folders: the second
    // parameter file must not overwrite the first.
    file2 = VxMakeFilename(VxGetPath(file2), VxGetFilenameNoExt(file2));
    char suffix[24];
    // For photo 7 and "img.par" the second file becomes "img_7.par". The longest id has ten
    // digits, so 24 characters suffice.
    std::snprintf(suffix, sizeof suffix, "_%u.par", photo2->GetId());
    file2 += suffix;
  }

  const String model = GetModelFileName();
  std::ostringstream os = MakeTextStream();
  os << ".GLOBAL\n";
  os << "$FILE00  " << file1.chars() << '\n';
  os << "$FILE01  " << file2.chars() << '\n';
  os << "$TYPE STEREO\n";
  os << "$CLOSE 1\n";
  os << ".END\n";
  if (!SaveWithCrLf(model, os.str())) return false;
  if (!WritePhotoFile(photo1, file1) || !WritePhotoFile(photo2, file2)) return false;
  // The caller's string is set after all three saves have succeeded; on failure it keeps its old
  // value.
  if (modelFileName) *modelFileName = model;
  return true;
}

// Reports success as 1 and failure as 0. The ids pass through int and are turned back to unsigned
// in the constructor, so their values survive.
int VxProject::WriteDvpFile(unsigned int id1, unsigned int id2, String* modelFileName) {
  VxDvpProjectFileWriter writer(this, static_cast<int>(id1), static_cast<int>(id2));
  return writer.WriteModel(modelFileName) ? 1 : 0;
}
