// The camera parameter export's five files byte for byte (CR LF, C-locale
// numbers, the fixed texts), its archive read back with minizip, a file
// that cannot be written, and the point file with normals.

#include "compute/project/VxProject.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "gui2/debug/VxCapExport.h"

#include <minizip/unzip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

// Reads in binary mode, so CR LF stays as it is on disk. A file that cannot be opened gives
// "<missing>", which keeps it apart from an empty file: the empty project's test expects "" and
// would fail on a file that was not written.
std::string ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

// Lets the expected texts be written with plain line feeds: "a\n" becomes "a\r\n". The input must
// not hold CR LF already, as "a\r\n" would come out as "a\r\r\n".
std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The format must hold one conversion for a double. The widest result of "%21.16g" has 23
// characters, such as a negative value with a three-digit exponent, so 64 bytes are enough.
std::string Printf(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Two photos (3 and 5, camera 7), three object points (control flags on
// the first), five measurements: two of photo 3, then three of photo 5.
void Fixture(VxProject& project, const QString& file) {
  // The export takes folder and base name from here: "Halle.pro" leads to "Halle.ext" and its
  // siblings and to "Halle-CAP.zip" beside it.
  project.SetProjectFilename(String(file.toUtf8().constData()));
  const VxCamera camera(7, 24.5, 0, 0, 0, 0, 14.0, "Feld");
  for (unsigned id : {3u, 5u}) {
    auto* photo = new VxPhoto(id, String("p.jpg"));
    photo->SetCamera(camera);
    // The definition file gives this region as left, top, width and height: "-18 12 36 24", with
    // 18 - (-18) = 36 and 12 - (-12) = 24.
    photo->SetBikoRegion(VxRegion(-18.0, -12.0, 18.0, 12.0));
    // Position and rotation depend on the number, so that exchanged photos show up in the text: X
    // is 4.5 for photo 3 and 7.5 for photo 5.
    photo->SetPosAOR(1.5 * id, -2.25, 10.125);
    photo->SetRotAOR(0.1, -0.2, 0.3 * id);
    photo->SetHasAOR(true);
    project.GetPhotoList()->Add(photo);
  }
  // The flags 7 are binary 111, and the expected "Halle.add" has three lines, one for each set
  // bit. The points with 0 add no line.
  project.GetCooList()->Add(new VxPoint(1, 1.0, 2.5, -3.0, 7));
  project.GetCooList()->Add(new VxPoint(2, 4.0, 5.5, 6.0, 0));
  project.GetCooList()->Add(new VxPoint(3, -1.25, 0.0, 2.0, 0));
  // Each row is photo, number, x and y. The rows are grouped by photo, as the expected text is.
  // Measurement 2 of photo 5 lies at 0, 0 and must be written like the others.
  const double imos[5][4] = {
      {3, 1, 1.5, -2.25}, {3, 2, 0.125, 3.0}, {5, 1, -7.5, 8.0}, {5, 2, 0.0, 0.0}, {5, 3, 10.0, -11.5}};
  for (const auto& m : imos) {
    auto* p = new VxPoint(static_cast<unsigned>(m[1]), m[2], m[3]);
    // The measurement goes into the project's list and not into a photo's own, so this field is
    // its link to the photo.
    p->PhotoId = static_cast<unsigned>(m[0]);
    project.GetImoList()->Add(p);
  }
}

// One line of the measurement file. The marker lines have the same columns as the measurements: a
// photo's number opens its group, -9 stands between two groups and -11 ends the file, each with
// zeros as coordinates.
std::string ImiLine(long long id, double a, double b) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, " %10lld %16.8g %16.8g %16.8g %16.8g %16.8g %16.8g\n", id, a, b, 0.02, 0.02, 1.0,
                1.0);
  return buffer;
}

// The object points as the point file writer puts them in the columns
// number, X, Y and Z.
const char* const kCorPoints =
    "          1                     1                   2.5                    -3\n"
    "          2                     4                   5.5                     6\n"
    "          3                 -1.25                     0                     2";

// The rest of the camera's block after the three lines with the fixture's values. Adjacent
// literals are joined, so the ten numbers of the irregular deformations form one line. The blank
// before the last line feed counts in the byte comparison.
const char* const kDefTail =
    "Principal_point_coordinates__:  0.0000 0.0000\n"
    "Radial-symmetric_distortion__:  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  14\n"
    "Tang._&_rad.-asym._distortion:  0.00000000000E+00  0.00000000000E+00\n"
    "Affinity_parameters__________:  0.00000000000E+00  0.00000000000E+00\n"
    "Platen_unflatness_parameters_:  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00\n"
    "Irregular_image_deformations_:  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  "
    "0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  0.00000000000E+00  "
    "0.00000000000E+00\n"
    "Camera_Type__________________: Axis\n"
    "Lens_Type____________________: Unknown\n"
    "Date_of_Calibration__________: 11.10.2011\n"
    "Focus_Setting________________: 3.000\n"
    "Reseau_Number_of_Rows________: 0\n"
    "Reseau_Number_of_Columns_____: 0\n"
    "Reseau_Mesh_Size_DX__________: 0\n"
    "Reseau_Mesh_Size_DY__________: 0\n"
    "File_with_Fiducial_Coord.____: NULL\n"
    ";;____________________________ \n";

// The archive's entries by name with their contents.
std::map<std::string, std::string> Unzip(const QString& path) {
  std::map<std::string, std::string> entries;
  unzFile zip = unzOpen64(path.toUtf8().constData());
  // An archive that cannot be opened gives an empty map, which the callers notice by the number of
  // entries.
  if (!zip) return entries;
  for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
    char name[256] = {};
    unz_file_info64 info;
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    // An EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a map.
    EXPECT_EQ(info.compression_method, 8u) << name;  // deflated
    // The size comes from the entry's header. If fewer bytes were read, the zeros left at the end
    // would make the comparison of the contents fail.
    std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
    unzOpenCurrentFile(zip);
    unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    // Two entries of the same name would collapse into one here, so a duplicate also shows as a
    // wrong count.
    entries[name] = bytes;
  }
  unzClose(zip);
  return entries;
}

}  // namespace

TEST(CapExport, FiveFilesByteForByteAndTheArchive) {
  QTemporaryDir dir;
  VxProject project;
  Fixture(project, dir.filePath("Halle.pro"));
  const VxCapExportResult result = VxWriteCapExport(project);
  ASSERT_TRUE(result.Complete()) << VxCapExportMessage(result).toStdString();
  EXPECT_TRUE(VxCapExportMessage(result).isEmpty());
  EXPECT_EQ(result.archive, dir.filePath("Halle-CAP.zip").toStdString());

  // The numbers are read back from the photos because 16 digits show rounding: 0.3 * 3 is
  // 0.8999999999999999 as a double, not 0.9.
  std::string ext;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    double a = 0, b = 0, c = 0;
    photo->GetRotAOR(&a, &b, &c);
    double x = 0, y = 0, z = 0;
    photo->GetPosAOR(&x, &y, &z);
    ext += "Image_id._&_camera_id._______:         " + std::to_string(photo->GetId()) + "       7\n";
    ext += "Image_skip_&_rotation_flag___:         0         0\n";
    ext += "Projection_centre_coordinates:";
    for (double v : {x, y, z}) ext += " " + Printf("%21.16g", v);
    ext += "\nRotation_parameters__________:";
    for (double v : {a, b, c}) ext += " " + Printf("%21.16g", v);
    ext += "\n;;____________________________\n";
  }
  // Photo 3 with two measurements, the separator, photo 5 with three, then the end mark. No -9
  // follows the last photo.
  const std::string imi = ImiLine(3, 0, 0) + ImiLine(1, 1.5, -2.25) + ImiLine(2, 0.125, 3.0) + ImiLine(-9, 0, 0) +
                          ImiLine(5, 0, 0) + ImiLine(1, -7.5, 8.0) + ImiLine(2, 0, 0) + ImiLine(3, 10.0, -11.5) +
                          ImiLine(-11, 0, 0);
  // The map is sorted by name, so its order is not the order of writing; that is checked through
  // the result's list. The same texts serve for the files on disk and for the archive.
  const std::map<std::string, std::string> golden = {
      {"Halle.ext", ext},
      {"Halle.cor", "-10          0.0000          0.0000          0.0000\n" + std::string(kCorPoints) +
                        "\n-11    0.00000 0.00000 0.0000\n"},
      {"Halle.add", "-1  1  1  0.001  0.00\n-1  1  2  0.001  0.00\n-1  1  3  0.001  0.00\n"},
      {"Halle.imi", imi},
      {"Halle.def", std::string("Camera_id.___________________:  7\n"
                                "Image_format_________________:  -18 12 36 24\n"
                                "Principal_distance___________:  -24.5\n") +
                        kDefTail},
  };
  for (const auto& [name, text] : golden)
    EXPECT_EQ(ReadBytes(dir.filePath(QString::fromStdString(name))), Crlf(text)) << name;
  // Written in this order, all five in the archive under plain names.
  ASSERT_EQ(result.written.size(), 5u);
  EXPECT_EQ(result.written[0], dir.filePath("Halle.ext").toStdString());
  EXPECT_EQ(result.written[4], dir.filePath("Halle.def").toStdString());
  const std::map<std::string, std::string> entries = Unzip(dir.filePath("Halle-CAP.zip"));
  ASSERT_EQ(entries.size(), 5u);
  for (const auto& [name, text] : golden) {
    // The name must be there before at(), which throws for a missing key. With five entries in all
    // and each of the five names found, the archive holds nothing else.
    ASSERT_EQ(entries.count(name), 1u) << name;
    EXPECT_EQ(entries.at(name), Crlf(text)) << name;
  }
}

TEST(CapExport, EmptyProjectAndAFileThatCannotBeWritten) {
  QTemporaryDir dir;
  VxProject empty;
  empty.SetProjectFilename(String(dir.filePath("Leer.pro").toUtf8().constData()));
  ASSERT_TRUE(VxWriteCapExport(empty).Complete());
  EXPECT_EQ(ReadBytes(dir.filePath("Leer.ext")), "");
  EXPECT_EQ(ReadBytes(dir.filePath("Leer.add")), "");
  EXPECT_EQ(ReadBytes(dir.filePath("Leer.def")), "");
  // The line end before -11 is written without points too, which leaves an empty line. With points
  // it closes the last point's line.
  EXPECT_EQ(ReadBytes(dir.filePath("Leer.cor")),
            "-10          0.0000          0.0000          0.0000\r\n\r\n-11    0.00000 0.00000 0.0000\r\n");
  EXPECT_EQ(ReadBytes(dir.filePath("Leer.imi")), Crlf(ImiLine(-11, 0, 0)));
  // Files without content get their entry as well.
  EXPECT_EQ(Unzip(dir.filePath("Leer-CAP.zip")).size(), 5u);

  // A folder in the way of "cor": the others are written and archived, the
  // message names the file, and the earlier files are replaced whole.
  VxProject project;
  Fixture(project, dir.filePath("Halle.pro"));
  // A folder of that name stops the writing even for a user whom file permissions would not hold
  // back.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Halle.cor"));
  const VxCapExportResult result = VxWriteCapExport(project);
  // An archive that was written does not mean a complete export: archiveWritten is true here
  // although one file is absent from it.
  EXPECT_FALSE(result.Complete());
  ASSERT_EQ(result.failed.size(), 1u);
  EXPECT_EQ(result.failed[0], dir.filePath("Halle.cor").toStdString());
  EXPECT_TRUE(result.archiveWritten);
  EXPECT_TRUE(VxCapExportMessage(result).contains(dir.filePath("Halle.cor")));
  const std::map<std::string, std::string> entries = Unzip(dir.filePath("Halle-CAP.zip"));
  EXPECT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.count("Halle.cor"), 0u);
  // No temporary file is left beside the project.
  for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

TEST(BinPointsFile, RecordsOfTheNormalsAndTheActiveCloud) {
  QTemporaryDir dir;
  VxProject project;
  // Two object points seen by an oriented photo looking down its axis.
  auto* photo = new VxPhoto(1, String("p.jpg"));
  // The photo stands at height 10 and the points at height 5. Point and measurement belong
  // together by their number, and here the measurements go into the photo's own list.
  photo->SetPosAOR(0, 0, 10);
  photo->SetRotAOR(0, 0, 0);
  photo->SetHasAOR(true);
  project.GetPhotoList()->Add(photo);
  for (unsigned id : {1u, 2u}) {
    project.GetCooList()->Add(new VxPoint(id, 100.0 + id, 200.0, 5.0));
    auto* imo = new VxPoint(id, 0.0, 0.0);
    imo->PhotoId = 1;
    photo->GetImoList()->Add(imo);
  }
  VxPointCloud* active = project.GetPointCloudContainer().AddCloud(3, "aktiv");
  ASSERT_NE(active, nullptr);
  // The record count below relies on the cloud holding just the three points added here.
  active->Points().clear();
  // The first point has the smallest value on each axis, so it is the corner of the box and its
  // own record starts with zeros.
  VxScanPoint3d a(99.0, 199.5, 4.0, 0), b(103.0, 201.0, 6.0, 0), c(101.0, 200.0, 5.0, 0);
  a.nz = 1.0f;
  for (const VxScanPoint3d& p : {a, b, c}) active->AddPoint(p);
  VxPointCloud* inactive = project.GetPointCloudContainer().AddCloud(1, "aus");
  inactive->Points().clear();
  // Far outside on purpose: if this cloud counted, the corner would move to -50 and the first
  // value would be 151 instead of 2.
  inactive->AddPoint(VxScanPoint3d(-50.0, -50.0, -50.0, 0));
  inactive->ClearFlag(2);

  const std::string path = dir.filePath("Binpoints.bnpts").toStdString();
  const long long records = VxWriteBinPointsFile(project, path);
  ASSERT_EQ(records, 5);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two object points and three cloud points, each with six floats of four bytes, make 120 bytes,
  // so there is no room for a header.
  ASSERT_EQ(bytes.size(), 5u * 6u * 4u);
  // The index counts floats, so record r starts at 6 * r. The bytes are put together lowest first,
  // which makes the check independent of the machine's byte order.
  auto value = [&](size_t i) {
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
    const std::uint32_t bits = u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  // The first record: point 1 less the box's minimum corner (99, 199.5, 4),
  // then its normal.
  EXPECT_FLOAT_EQ(value(0), 2.0f);
  EXPECT_FLOAT_EQ(value(1), 0.5f);
  EXPECT_FLOAT_EQ(value(2), 1.0f);
  // The normal is checked for unit length and not for its direction.
  const float nx = value(3), ny = value(4), nz = value(5);
  EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1.0f, 1e-5f);
  // The cloud's first point follows the two object points.
  EXPECT_FLOAT_EQ(value(12), 0.0f);
  // Record 2 starts at value 12, and its sixth value is the nz set on the cloud's first point.
  EXPECT_FLOAT_EQ(value(17), 1.0f);
  EXPECT_EQ(VxBinPointsFilePath().substr(VxBinPointsFilePath().size() - 16), "/Binpoints.bnpts");

  VxProject nothing;
  // A project without points gives -1 and not a count of 0.
  EXPECT_EQ(VxWriteBinPointsFile(nothing, path), -1);
}
