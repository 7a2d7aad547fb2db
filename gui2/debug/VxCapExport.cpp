/*
 * Turns a project into two kinds of export. For the camera parameters, five functions build their
 * texts in memory, VxWriteCapExport writes each one beside the project file, and the files that
 * were written are then packed into the archive. The texts use plain line feeds; CrLf converts
 * them on the one path to disk. The binary point export is independent of this and streams its
 * records straight into an atomic writer.
 */
#include "gui2/debug/VxCapExport.h"

#include "compute/orient/VxCalcNormVectors.h"
#include "compute/project/VxProject.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"

#include <minizip/zip.h>

#include <QStringList>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

// A number in general notation with the given significant digits, as the
// C locale writes it ("%.<digits>g"), right-aligned in width characters.
std::string G(double value, int digits, int width = 0) {
  // to_chars ignores the locale, so a decimal comma cannot appear. A failed conversion becomes
  // "0". Longer text is never cut: G(0.02, 8, 16) gives twelve blanks and "0.02", while a text
  // wider than width pushes the rest of its line to the right.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::string Int(long long value, int width = 0) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

// One line of the measurement file: an integer in 10 characters, then six
// values in 16 characters with 8 significant digits.
std::string ImiLine(long long id, double a, double b, double c, double d, double e, double f) {
  // A line has 11 + 6 x 17 = 113 characters before its line end, as long as no number outgrows its
  // column.
  std::string line = " " + Int(id, 10);
  for (double value : {a, b, c, d, e, f}) line += " " + G(value, 8, 16);
  return line + "\n";
}

// The text must hold bare line feeds; one that already had CR LF would get a second CR.
std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the stream from translating the line ends that CrLf has already set.
  VxAtomicFileWriter file(path, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.Commit();
}

bool ReadAll(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream os;
  // An empty file still counts as read: inserting an empty buffer sets the failure state on os,
  // not on in.
  os << in.rdbuf();
  bytes = os.str();
  return static_cast<bool>(in) || in.eof();
}

// The archive into a temporary file beside it, renamed over it when whole.
bool WriteArchive(const std::string& archive, const std::vector<std::string>& files) {
  // The temporary file is placed by the archive's own path, so the rename stays within one folder.
  // For "job-CAP.zip" its name is ".job-CAP.zip.tmp".
  const std::string temp = VxGetPath(String(archive.c_str())).chars() + std::string(".") +
                           VxGetFilename(String(archive.c_str())).chars() + ".tmp";
  // Removes what an interrupted export may have left under this name.
  std::remove(temp.c_str());
  zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const std::string& file : files) {
    std::string bytes;
    if (!ReadAll(file, bytes)) {
      ok = false;
      break;
    }
    const std::string name = VxGetFilename(String(file.c_str())).chars();
    zip_fileinfo info;
    // Fields not set below must be zero; minizip would use a nonzero dosDate in place of tmz_date.
    std::memset(&info, 0, sizeof info);
    // The entries carry the time of the export.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<unsigned>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<unsigned>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<unsigned>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<unsigned>(local.tm_mday);
    // Months count from 0 on both sides and pass unchanged, while the year needs the 1900 added:
    // 124 becomes 2024.
    info.tmz_date.tm_mon = static_cast<unsigned>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<unsigned>(local.tm_year + 1900);
    // The last argument 0 stores the entry without zip64 sizes, so a single file must stay below 4
    // GiB.
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  // Runs after a failed entry too, because it releases the handle. It also writes the archive's
  // directory, so a failure here makes the whole archive unusable.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  // The rename is tried only for a complete archive; after any failure the temporary file goes and
  // an earlier archive stays as it was.
  if (ok && std::rename(temp.c_str(), archive.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

// One block of five lines per photo, in list order, each closed by the ";;" line. A project
// without photos gives an empty text.
std::string VxCapExtText(const VxProject& project) {
  std::string text;
  for (const VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next()) {
    text += "Image_id._&_camera_id._______:         " + Int(photo->GetId()) + "       " +
            Int(photo->GetCamera().GetId()) + "\n";
    text += "Image_skip_&_rotation_flag___:         0         0\n";
    double x = 0, y = 0, z = 0;
    photo->GetPosAOR(&x, &y, &z);
    text += "Projection_centre_coordinates:";
    for (double value : {x, y, z}) text += " " + G(value, 16, 21);
    text += "\n";
    double a = 0, b = 0, c = 0;
    photo->GetRotAOR(&a, &b, &c);
    text += "Rotation_parameters__________:";
    for (double value : {a, b, c}) text += " " + G(value, 16, 21);
    text += "\n";
    text += ";;____________________________\n";
  }
  return text;
}

std::string VxCapCorText(const VxProject& project) {
  std::ostringstream points;
  // VxRWEnd closes the table, which carries no length of its own.
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  VxPointList::Mask mask;
  mask.SetTable(kColumns);
  project.GetCooList()->Write(points, mask);
  // The lines -10 and -11 frame the points and are written for an empty list as well.
  return "-10          0.0000          0.0000          0.0000\n" + points.str() + "\n-11    0.00000 0.00000 0.0000\n";
}

std::string VxCapAddText(const VxProject& project) {
  std::string text;
  static const char* const kAxes[] = {"  1  0.001  0.00", "  2  0.001  0.00", "  3  0.001  0.00"};
  // Bits 0, 1 and 2 of the control flags stand for the axes 1, 2 and 3. Flags of 5 give a line for
  // axis 1 and one for axis 3; a point without these bits gives none.
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    for (int axis = 0; axis < 3; ++axis)
      if (p->GetControlFlags() & (1 << axis)) text += "-1  " + Int(p->GetId()) + kAxes[axis] + "\n";
  return text;
}

std::string VxCapImiText(const VxProject& project) {
  std::string text;
  unsigned int previous = 0;
  bool first = true;
  for (const VxPoint* p = const_cast<VxProject&>(project).GetImoList()->First(); p; p = p->Next()) {
    // A change of photo id closes the running group with -9 and opens the next with the new id.
    // Measurements of photos 3, 3, 5 give: 3, two points, -9, 5, one point, -11. The list should
    // therefore be grouped by photo, as a photo that comes up again later gets a second heading.
    if (p->PhotoId != previous) {
      if (!first) text += ImiLine(-9, 0, 0, 0.02, 0.02, 1, 1);
      text += ImiLine(p->PhotoId, 0, 0, 0.02, 0.02, 1, 1);
      previous = p->PhotoId;
      first = false;
    }
    text += ImiLine(p->GetId(), p->X, p->Y, 0.02, 0.02, 1, 1);
  }
  // The last group ends with -11 instead of -9; an empty list gives this line alone.
  return text + ImiLine(-11, 0, 0, 0.02, 0.02, 1, 1);
}

std::string VxCapDefText(const VxProject& project) {
  const VxPhoto* photo = project.GetPhotoList()->First();
  // Without a photo the text is empty, but VxWriteCapExport still writes the file and packs it.
  if (!photo) return std::string();
  const VxCamera& camera = photo->GetCamera();
  const VxRegion& region = photo->GetBikoRegion();
  // One zero field of the fixed-width parameter rows; zeros(3) strings three together. Distortion,
  // affinity and the other corrections are written as zeros whatever the camera holds.
  const std::string zero = "  0.00000000000E+00";
  auto zeros = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += zero;
    return s;
  };
  std::string text;
  text += "Camera_id.___________________:  " + Int(camera.GetId()) + "\n";
  text += "Image_format_________________:  " + G(region.Left(), 6) + " " + G(region.Top(), 6) + " " +
          G(region.Width(), 6) + " " + G(region.Height(), 6) + "\n";
  // The sign is turned for the export: a c of -50 is written as 50.
  text += "Principal_distance___________:  " + G(-camera.c, 6) + "\n";
  text += "Principal_point_coordinates__:  0.0000 0.0000\n";
  text += "Radial-symmetric_distortion__:" + zeros(3) + "  " + G(camera.r0, 6) + "\n";
  text += "Tang._&_rad.-asym._distortion:" + zeros(2) + "\n";
  text += "Affinity_parameters__________:" + zeros(2) + "\n";
  text += "Platen_unflatness_parameters_:" + zeros(3) + "\n";
  text += "Irregular_image_deformations_:" + zeros(10) + "\n";
  text += "Camera_Type__________________: Axis\n";
  text += "Lens_Type____________________: Unknown\n";
  text += "Date_of_Calibration__________: 11.10.2011\n";
  text += "Focus_Setting________________: 3.000\n";
  text += "Reseau_Number_of_Rows________: 0\n";
  text += "Reseau_Number_of_Columns_____: 0\n";
  text += "Reseau_Mesh_Size_DX__________: 0\n";
  text += "Reseau_Mesh_Size_DY__________: 0\n";
  text += "File_with_Fiducial_Coord.____: NULL\n";
  text += ";;____________________________ \n";
  return text;
}

const std::vector<std::string>& VxCapExtensions() {
  static const std::vector<std::string> kExtensions = {"ext", "cor", "add", "imi", "def"};
  return kExtensions;
}

VxCapExportResult VxWriteCapExport(const VxProject& project) {
  VxCapExportResult result;
  const String projectFile = project.GetProjectFilename();
  // Complete() is false for this result too, since archiveWritten keeps its initial value.
  if (projectFile.empty()) return result;
  using Text = std::string (*)(const VxProject&);
  // Paired by index with VxCapExtensions(), so a new extension needs its function at the same
  // position here; otherwise the loop would run past this table.
  static const Text kTexts[] = {&VxCapExtText, &VxCapCorText, &VxCapAddText, &VxCapImiText, &VxCapDefText};
  for (size_t i = 0; i < VxCapExtensions().size(); ++i) {
    String path = projectFile;
    VxChangeFileExtension(path, String(VxCapExtensions()[i].c_str()));
    const std::string file = path.chars();
    if (WriteAtomically(file, CrLf(kTexts[i](project))))
      result.written.push_back(file);
    else
      result.failed.push_back(file);
  }
  result.archive = VxMakeFilename(VxGetPath(projectFile), VxGetFilenameNoExt(projectFile) + String("-CAP.zip")).chars();
  // Only files written in this run go in, so an old file left on disk after a failure is not
  // packed as if it were current.
  result.archiveWritten = WriteArchive(result.archive, result.written);
  return result;
}

QString VxCapExportMessage(const VxCapExportResult& result) {
  if (result.Complete()) return QString();
  QStringList missing;
  for (const std::string& file : result.failed) missing << QString::fromStdString(file);
  if (!result.archiveWritten) missing << QString::fromStdString(result.archive);
  return QStringLiteral("CAP Export unvollständig. Nicht geschrieben:\n%1").arg(missing.join(QLatin1Char('\n')));
}

long long VxWriteBinPointsFile(VxProject& project, const std::string& path) {
  // Must come before the records are written, because they read DirX, DirY and DirZ from the
  // object points.
  const VxCalcNormVectors normals(&project);
  VxBoundingBox3d box = normals.GetBox();
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  // The active clouds widen the box before its corner is taken, so points and clouds are reduced
  // by the same origin and none of the reduced coordinates is negative.
  for (const VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<const VxPointCloud*>(cloud->Next()))
    if (cloud->IsActive())
      for (const VxScanPoint3d& p : cloud->Points()) box.Update(p.x, p.y, p.z);
  // Checked before the writer is opened, so an empty project does not touch an existing file.
  if (!box.IsValid()) return -1;
  const double xmin = box.Xmin(), ymin = box.Ymin(), zmin = box.Zmin();
  VxAtomicFileWriter file(path, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return -1;
  long long records = 0;
  auto record = [&](double x, double y, double z, float nx, float ny, float nz) {
    // Subtracting in double before the cast keeps the decimals: near 4500000 a float moves in
    // steps of 0.5, while the reduced 0.123 survives. The corner is not stored in the file.
    const float values[6] = {
        static_cast<float>(x - xmin), static_cast<float>(y - ymin), static_cast<float>(z - zmin), nx, ny, nz};
    for (float value : values) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      // Shifting the bytes out makes the order independent of the machine: 1.0 has the bits
      // 3F800000 and is written as 00 00 80 3F.
      const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                             static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
      file.Stream().write(bytes, 4);
    }
    ++records;
  };
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    if (p->DirX != 0 || p->DirY != 0 || p->DirZ != 0) record(p->X, p->Y, p->Z, p->DirX, p->DirY, p->DirZ);
  // Unlike object points, cloud points are written even when their normal is (0, 0, 0).
  for (const VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<const VxPointCloud*>(cloud->Next()))
    if (cloud->IsActive())
      for (const VxScanPoint3d& p : cloud->Points()) record(p.x, p.y, p.z, p.nx, p.ny, p.nz);
  // The count is reported only after a successful Commit. Each record takes 24 bytes, so 1000
  // records make 24000.
  return file.Commit() ? records : -1;
}

std::string VxBinPointsFilePath() { return VxGetDiagFilePath("Binpoints.bnpts"); }
