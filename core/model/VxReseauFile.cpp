/*
 * Reads, builds, queries and writes réseaus, one by one or as a list. A réseau file passes from
 * ReadFile through a small handler to Read, while a digital camera file calls back into the list
 * once per entry, and each entry ends in CreateDigitalFormat. Both routes set m_bValid, which
 * callers must test because the reading methods return 1 either way. Writers put out the values in
 * the order in which the readers take them, and the column mask of the cross list governs reading
 * and writing alike. The sensor size has no field of its own: it is derived from the extent of the
 * crosses.
 */
#include "core/model/VxReseauFile.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "core/base/VxAtomicSave.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxPolygon.h"

namespace {

const char kVersionLine[] = "VEXAMETRIC 10 Version 8.205";

// The columns of one cross in file order, closed by VxRWEnd. The format text in WriteHeaderComment
// names the same four, so change both together.
const eVxPointRWMask kCrossColumns[] = {VxRWId, VxRWX, VxRWY, VxRWControlCode, VxRWEnd};

// A double truncated to int; 0 for NaN, the int limits beyond them.
int TruncateToInt(double v) {
  // NaN has to be caught first, since it fails both comparisons below and converting it to int is
  // undefined, as it is for values beyond the int range. In range the fraction is cut off: 4255.9
  // gives 4255.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The text in double quotes as one item, so that a field width pads the
// whole quoted text (the name inside the quotes stays as it is).
std::string Quoted(const String& text) { return "\"" + VxQuotableText(text.chars()) + "\""; }

}  // namespace

// ---------------------------------------------------------------------------
// VxReseauFile

VxReseauFile::VxReseauFile() { m_Crosses.SetMask(VxPointList::Mask(kCrossColumns)); }

// Delegating to the default constructor sets the column mask before the file is read, and Read
// needs that mask for each cross.
VxReseauFile::VxReseauFile(const String& path) : VxReseauFile() { ReadFile(path); }

VxReseauFile::VxReseauFile(const VxReseauFile& other) : VxListnode(other) { *this = other; }

VxReseauFile& VxReseauFile::operator=(const VxReseauFile& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  m_nSubId = other.m_nSubId;
  m_Comment = other.m_Comment;
  m_PhotoRegion = other.m_PhotoRegion;
  m_BoxRegion = other.m_BoxRegion;
  m_Crosses = other.m_Crosses;
  // The mask decides which columns Read and Write handle, so the copy must have the same one as
  // its source.
  m_Crosses.SetMask(other.m_Crosses.GetMask());
  m_bValid = other.m_bValid;
  m_nExifPixelWidth = other.m_nExifPixelWidth;
  m_nExifPixelHeight = other.m_nExifPixelHeight;
  return *this;
}

VxReseauFile::~VxReseauFile() = default;

namespace {

// Reads one réseau file through the catch-all handler.
struct ReseauFileReader : LinkHdl {
  VxReseauFile* reseau;
  explicit ReseauFileReader(VxReseauFile* r) : reseau(r) {}
  int OnBody(void* o) { return reseau->Read(static_cast<VxReaderObject*>(o)); }
};

}  // namespace

int VxReseauFile::ReadFile(const String& path) {
  // The name is set before the file is looked for, so a réseau whose file is missing still carries
  // the file name; only IsValid tells the two cases apart.
  SetName(VxGetFilename(path));
  if (!VxExistFile(path)) return 1;
  ReseauFileReader handler(this);
  VxReader reader(path.chars());
  VxReaderObject body(Link(&handler, &ReseauFileReader::OnBody));
  reader.RegisterObject(body);
  reader.DoProcess(true);
  reader.LogErrorsToApplicationLogger();
  return 1;
}

// Expects the comment, the photo region, the box region and then crosses up to the end of the
// file, each region and cross in its own block. A region or point leaves the closing token of its
// block current, which is why GetToken follows its Read without an Advance.
int VxReseauFile::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  // The text lives in the parser's line buffer: copy it before moving on.
  String comment(parser.GetTokenString());
  sp.Advance();
  VxRegion photo, box;
  parser.GetToken(VxTokenBlockBegin);
  sp.Advance();
  photo.Read(reader);
  parser.GetToken(VxTokenBlockEnd);
  sp.Advance();
  parser.GetToken(VxTokenBlockBegin);
  sp.Advance();
  box.Read(reader);
  parser.GetToken(VxTokenBlockEnd);
  // The members are set only after both regions have been read, so a wrong token further up does
  // not leave a mixture of old and new header values. From here on the réseau counts as valid,
  // even with no cross at all.
  m_Comment = comment;
  m_PhotoRegion = photo;
  m_BoxRegion = box;
  m_bValid = true;
  for (;;) {
    // The closing token of the previous block is still current on entry, both after the box region
    // and after each cross, so the loop starts by moving on.
    sp.Advance();
    if (parser.GetToken().GetType() == VxTokenEOF) return 1;
    parser.GetToken(VxTokenBlockBegin);
    sp.Advance();
    VxPoint cross;
    cross.Read(reader, m_Crosses.GetMask());
    parser.GetToken(VxTokenBlockEnd);
    m_Crosses.Add(cross);
  }
}

void VxReseauFile::WriteHeaderComment(std::ostream& os) const {
  os << VxComment << '\n';
  os << VxComment << kVersionLine << " Reseau File\n";
  os << VxComment << '\n';
  os << VxComment << "File Format:\n";
  os << VxComment << "\"Infotext\"         ... Commenttext displayed in a graphical view\n";
  os << VxComment << "{ x1, y1, x2, y2 } ... Size of Photo in Bikos [mm]\n";
  os << VxComment << "{ x1, y1, x2, y2 } ... Pos. and size of Commenttext\n";
  os << VxComment << "{ Id, x, y, Code } ... List of Reseaucrosses\n";
  os << VxComment << "            Code  Description\n";
  os << VxComment << "             0 .. Small Reseaucross\n";
  os << VxComment << "             1 .. Big Reseaucross\n";
  os << VxComment << "             2 .. Not really a cross, a Corner of the Picture\n";
  os << VxComment << '\n';
  os << '\n';
}

// Writes exactly the sequence that Read takes in. The crosses go out with the mask of their list,
// so the columns match those they were read with.
void VxReseauFile::Write(std::ostream& os) const {
  os << VxQuoted(m_Comment.chars()) << Vxendl;
  os << VxBeginBlock;
  m_PhotoRegion.Write(os);
  os << VxEndBlock << Vxendl;
  os << VxBeginBlock;
  m_BoxRegion.Write(os);
  os << VxEndBlock << '\n' << Vxendl;
  for (const VxPoint* p = m_Crosses.First(); p; p = p->Next()) {
    os << VxBeginBlock;
    p->Write(os, m_Crosses.GetMask());
    os << VxEndBlock << '\n';
  }
}

// All seven values are read into locals before any member changes, so the réseau keeps its old
// state until the closing token has been checked.
int VxReseauFile::ReadDigitalCameraFormat(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  parser.GetToken(VxTokenBlockBegin);
  sp.Advance();
  String type(parser.GetTokenString());
  sp.Advance();
  const unsigned int subId = parser.GetTokenUnsigned();
  sp.Advance();
  String comment(parser.GetTokenString());
  sp.Advance();
  const int pixelX = parser.GetTokenInt();
  sp.Advance();
  const int pixelY = parser.GetTokenInt();
  sp.Advance();
  const double ccdX = parser.GetTokenNumber();
  sp.Advance();
  const double ccdY = parser.GetTokenNumber();
  sp.Advance();
  parser.GetToken(VxTokenBlockEnd);
  SetName(type);
  m_nSubId = subId;
  m_Comment = comment;
  CreateDigitalFormat(pixelX, pixelY, ccdX, ccdY);
  return 1;
}

// The first digit of a number is the row from the top, the second the column: 11 and 12 lie at the
// upper edge y2, 21 and 22 at the lower edge y1. The old crosses are removed first, which keeps
// the count at the four that WriteDigitalCameraFormat asks for.
void VxReseauFile::MakeCornerCrosses(double x1, double y1, double x2, double y2) {
  m_Crosses.Destroy();
  m_Crosses.Add(new VxPoint(11, x1, y2, 0, VxReseauCrossCorner));
  m_Crosses.Add(new VxPoint(12, x2, y2, 0, VxReseauCrossCorner));
  m_Crosses.Add(new VxPoint(21, x1, y1, 0, VxReseauCrossCorner));
  m_Crosses.Add(new VxPoint(22, x2, y1, 0, VxReseauCrossCorner));
}

void VxReseauFile::CreateDigitalFormat(int pixelX, int pixelY, double ccdX, double ccdY) {
  m_nExifPixelWidth = pixelX;
  m_nExifPixelHeight = pixelY;
  // The sensor is centred on the origin, so half sizes are used. For 36 x 24 mm, b = 18 and a =
  // 12, and with the margin m = 18.9 and o = 12.6.
  const double b = ccdX / 2.0, a = ccdY / 2.0;
  const double m = b + b / 20.0, o = a + a / 20.0;  // a margin of 5 %
  m_PhotoRegion = VxRegion(-m, -o, m, o);
  // The comment box sits in the lower right of the photo region. In the 36 x 24 mm case it runs
  // from (3.15, -12.6) to (18.9, -10.5).
  m_BoxRegion = VxRegion(m / 6.0, -o, m, o / 6.0 - o);
  // The crosses take the bare sensor size without the margin, so that GetReseauWidth and
  // GetReseauHeight give back ccdX and ccdY.
  MakeCornerCrosses(-b, -a, b, a);
  m_bValid = true;
}

// Unlike the version with a sensor size in mm, this one adds no margin to the photo region and
// leaves the box region as it was. A pixel region from -0.5 to 4255.5 gives 4256 pixels.
void VxReseauFile::CreateDigitalFormat(const VxRegion& pixels, const VxRegion& sensor) {
  m_nExifPixelWidth = TruncateToInt(pixels.GetUR().X - pixels.GetLL().X);
  m_nExifPixelHeight = TruncateToInt(pixels.GetUR().Y - pixels.GetLL().Y);
  m_PhotoRegion = sensor;
  MakeCornerCrosses(sensor.GetLL().X, sensor.GetLL().Y, sensor.GetUR().X, sensor.GetUR().Y);
  m_bValid = true;
}

void VxReseauFile::WriteDigitalCameraFormat(std::ostream& os) const {
  if (m_Crosses.Count() != 4) return;
  // The last two columns, the sensor width and height, are recovered from the extent of the corner
  // crosses.
  const VxPolygon extent(&m_Crosses);
  os << "{ " << w14 << left << Quoted(GetName()) << " " << w4 << m_nSubId << " " << w14 << left << Quoted(m_Comment)
     << " " << w6 << m_nExifPixelWidth << " " << w6 << m_nExifPixelHeight << " " << w6 << p6 << extent.Width() << " "
     << w6 << p6 << extent.Height() << " "
     << " }" << '\n';
}

void VxReseauFile::GenerateDummyData() {
  // Real data is left alone. As the call itself makes the réseau valid, a second call does nothing
  // and the nine crosses are not added twice.
  if (m_bValid) return;
  m_bValid = true;
  SetName(String(">>DUMMY DATA<<"));
  m_Comment = ">>DUMMY DATA<<";
  m_PhotoRegion = VxRegion(-20, -14, 20, 14);
  m_BoxRegion = VxRegion(2, -14, 20, -12);
  // Three rows of three crosses, 15 mm apart in X and 10 mm in Y, so the extent is 30 x 20 mm. The
  // first digit of a number again grows from top to bottom, the second from left to right.
  const struct {
    unsigned int id;
    double x, y;
  } crosses[] = {{11, -15, 10}, {14, 0, 10},    {17, 15, 10}, {31, -15, 0}, {34, 0, 0},
                 {37, 15, 0},   {51, -15, -10}, {54, 0, -10}, {57, 15, -10}};
  for (const auto& c : crosses) m_Crosses.Add(new VxPoint(c.id, c.x, c.y, 0, VxReseauCrossSmall));
}

double VxReseauFile::GetReseauWidth() const {
  // The start values lie outside the expected coordinates, so the first cross replaces both; the
  // result holds for coordinates within 10000 mm of the origin. A single cross gives 0.
  double lo = 10000.0, hi = -10000.0;
  for (const VxPoint* p = m_Crosses.First(); p; p = p->Next()) {
    if (p->X < lo) lo = p->X;
    if (p->X > hi) hi = p->X;
  }
  return hi - lo;
}

double VxReseauFile::GetReseauHeight() const {
  double lo = 10000.0, hi = -10000.0;
  for (const VxPoint* p = m_Crosses.First(); p; p = p->Next()) {
    if (p->Y < lo) lo = p->Y;
    if (p->Y > hi) hi = p->Y;
  }
  return hi - lo;
}

double VxReseauFile::GetReseauArea() const { return GetReseauWidth() * GetReseauHeight(); }

double VxReseauFile::GetCCDPixelSize() const {
  // Guards the divisions below. A réseau read from a réseau file ends up here, because Read does
  // not set pixel counts. With 36 x 24 mm and 6000 x 4000 pixels both axes give 0.006 mm, and so
  // does their mean.
  if (m_nExifPixelWidth == 0 || m_nExifPixelHeight == 0) return 1e-6;
  return (GetReseauWidth() / m_nExifPixelWidth + GetReseauHeight() / m_nExifPixelHeight) / 2.0;
}

double VxReseauFile::GetCCDMPixel() const {
  // Converting before multiplying avoids int overflow: 50000 * 50000 is 2500000000, more than a
  // 32-bit int holds. The result is the plain number of pixels, not millions of them.
  return static_cast<double>(m_nExifPixelWidth) * static_cast<double>(m_nExifPixelHeight);
}

String VxReseauFile::GetDescName() const {
  std::string s = GetName().chars();
  // The buffer takes only the short numeric parts; the name goes straight into the string, so its
  // length is not limited by it.
  char buffer[64];
  if (m_nSubId != 0) {
    std::snprintf(buffer, sizeof buffer, " (%d)", static_cast<int>(m_nSubId));
    s += buffer;
  }
  if (m_nExifPixelWidth != 0 && m_nExifPixelHeight != 0) {
    std::snprintf(buffer, sizeof buffer, " %d * %d Pixel", m_nExifPixelWidth, m_nExifPixelHeight);
    s += buffer;
  }
  return String(s.c_str());
}

VxPoint* VxReseauFile::FindNearest(const VxPoint& p, double* distance) const {
  return m_Crosses.FindNearest(p, distance);
}

bool VxReseauFile::FindCrossId(unsigned int& id1, unsigned int& id2) const {
  // Y grows upwards, so the upper left corner combines the lower X with the higher Y. For a 36 x
  // 24 mm digital réseau the corner (-18.9, 12.6) is nearest to cross 11 at (-18, 12), and the
  // opposite corner to cross 22.
  const VxPoint upperLeft(0, m_PhotoRegion.GetLL().X, m_PhotoRegion.GetUR().Y);
  const VxPoint lowerRight(0, m_PhotoRegion.GetUR().X, m_PhotoRegion.GetLL().Y);
  const VxPoint* a = m_Crosses.FindNearest(upperLeft, nullptr);
  const VxPoint* b = m_Crosses.FindNearest(lowerRight, nullptr);
  // The two ids are written only when both searches succeed; otherwise the caller's values stay.
  // With a single cross both ids are the same.
  if (!a || !b) return false;
  id1 = a->GetId();
  id2 = b->GetId();
  return true;
}

int VxReseauFile::SelectCross(const unsigned int* ids, int n) {
  // Returns before any flag is cleared, so a null array or a count of 0 keeps the earlier
  // selection instead of emptying it.
  if (!ids || n <= 0) return 0;
  for (VxPoint* p = m_Crosses.First(); p; p = p->Next()) p->ClearFlag(1);
  int found = 0;
  for (int k = 0; k < n; ++k) {
    if (VxPoint* p = m_Crosses.Find(ids[k])) {
      p->SetFlag(1);
      // Counts entries of the array, not crosses: a number given twice is found twice, though only
      // one cross is selected.
      ++found;
    }
  }
  return found;
}

int VxReseauFile::FindUserSelectedCrosses(unsigned int* ids, int n) const {
  if (!ids) return 0;
  int count = 0;
  // Reads the flag that SelectCross sets. The test against n comes before each write, so the array
  // needs room for n numbers and no more.
  for (const VxPoint* p = m_Crosses.First(); p && count < n; p = p->Next()) {
    if (p->IsFlagSet(1)) ids[count++] = p->GetId();
  }
  return count;
}

// ---------------------------------------------------------------------------
// VxReseauDataDesc

VxReseauDataDesc& VxReseauDataDesc::operator=(const VxReseauDataDesc& other) {
  // Carries the comment along, which the copy constructor leaves out; a description copied by
  // construction therefore has an empty comment until it is set or assigned.
  m_Name = other.m_Name;
  m_nSubId = other.m_nSubId;
  m_Comment = other.m_Comment;
  return *this;
}

VxReseauDataDesc::~VxReseauDataDesc() = default;

// The comment is not touched and may still belong to the réseau named before.
void VxReseauDataDesc::Set(const String& name, unsigned int subId) {
  m_Name = name;
  m_nSubId = subId;
}

void VxReseauDataDesc::Set(const VxReseauFile* reseau) {
  if (!reseau) {
    m_Name = "";
    m_nSubId = 0;
    m_Comment = "";
    return;
  }
  m_Name = reseau->GetName();
  m_nSubId = reseau->GetSubId();
  m_Comment = reseau->GetComment();
}

bool VxReseauDataDesc::Match(const VxReseauDataDesc& other) const { return fcompare(m_Name, other.m_Name) == 0; }

bool VxReseauDataDesc::ExactMatch(const VxReseauDataDesc& other) const {
  return Match(other) && m_nSubId == other.m_nSubId;
}

bool VxReseauDataDesc::operator==(const VxReseauDataDesc& other) const {
  // The order of the operands matters. With equal names, sub id 3 on the left and 0 on the right
  // compare equal, but 0 on the left and 3 on the right do not.
  return other.m_nSubId != 0 ? ExactMatch(other) : Match(other);
}

// ---------------------------------------------------------------------------
// VxReseaufileList

VxReseaufileList::~VxReseaufileList() = default;

// Each entry is read into a fresh réseau, so nothing carries over from the entry before. The list
// receives its own copy, and the temporary one is freed on return.
int VxReseaufileList::ReadDigitalCameraFormat(VxReaderObject* reader) {
  auto reseau = std::make_unique<VxReseauFile>();
  reseau->ReadDigitalCameraFormat(reader);
  if (reseau->IsValid()) Add(*reseau);
  return 1;
}

// Link calls back with a void pointer, so this only restores the type and passes the reader on.
int VxReseaufileList::LnkReadDigitalCameraFormat(void* reader) {
  return ReadDigitalCameraFormat(static_cast<VxReaderObject*>(reader));
}

bool VxReseaufileList::ReadReseauFile(const String& path) {
  switch (VxDetectVexaFiles(path.chars()).IsValidVexaFile()) {
    case VexaFileRes: {
      VxReseauFile reseau(path);
      if (!reseau.IsValid()) return false;
      // The old réseau goes only after the new file has proved valid, so a failed read leaves the
      // list as it was. The name holds no folders, so a file of the same name from another folder
      // replaces it too.
      delete Subtract(Find(reseau.GetName(), false));
      Add(reseau);
      return true;
    }
    case VexaFileDres: {
      VxReader reader(path.chars());
      // The callback runs once per entry and appends, so reading the same camera file twice gives
      // its entries twice. Errors in entries go to the log and do not change the result.
      VxReaderObject entry(Link(this, &VxReseaufileList::LnkReadDigitalCameraFormat));
      reader.RegisterObject(entry);
      reader.DoProcess(true);
      reader.LogErrorsToApplicationLogger();
      return true;
    }
    default: return false;
  }
}

VxReseauFile* VxReseaufileList::FindReseauFile(const VxReseauDataDesc& desc) const {
  for (VxReseauFile* r = First(); r; r = r->Next()) {
    // Stricter than the == of the descriptions: sub id 0 finds only a réseau whose own sub id is
    // 0, not just any one of that name.
    if (fcompare(r->GetName(), desc.GetName()) == 0 && r->GetSubId() == desc.GetId()) return r;
  }
  return nullptr;
}

void VxReseaufileList::WriteDigitalCameraFormatHeaderComment(std::ostream& os) const {
  os << VxComment << '\n';
  os << VxComment << kVersionLine << " Digital Camera Reseau File\n";
  os << VxComment << '\n';
  os << VxComment << "File Format:\n";
  // The column titles follow the order in which VxReseauFile::WriteDigitalCameraFormat writes the
  // values and ReadDigitalCameraFormat takes them, so a new column has to be added in all three
  // places.
  os << VxComment << " { \"ExifKameraType\"  SubId \"Comment\"              Pixel_X  Pixel_Y   CCD_X    CCD_Y    }\n";
  os << VxComment << '\n';
  os << '\n';
}

void VxReseaufileList::WriteDigitalCameraFormat(std::ostream& os) const {
  for (const VxReseauFile* r = First(); r; r = r->Next()) r->WriteDigitalCameraFormat(os);
}

bool VxReseaufileList::WriteDigitalCameraFormat(const String& path) const {
  // The callback writes to the stream it is handed and not to the path, which is how an existing
  // file can survive a failed save. The closing EOF mark is written as a comment line, not as an
  // entry.
  return VxSaveFileAtomic(path.chars(), [this](std::ostream& os) {
    WriteDigitalCameraFormatHeaderComment(os);
    WriteDigitalCameraFormat(os);
    os << '\n' << VxComment << "EOF" << '\n';
    return true;
  });
}
