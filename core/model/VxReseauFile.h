#pragma once
// Réseaus: the calibrated grid of crosses of a film camera, or the four image
// corners of a digital camera, that ties the pixel coordinates of a photo to
// image coordinates in mm.
//
// VxReseauFile holds one réseau: its crosses (number, X, Y and code in the
// point's ControlFlags: 0 small cross, 1 big cross, 2 a corner of the
// picture), the size of the photo and the place of a comment text. It is read
// from a réseau file (one réseau per file; Name is the file name) or from one
// entry of a digital camera réseau file (four corner crosses made from the
// sensor size; Name is the camera type).
//
// VxReseauDataDesc names the réseau of a photo (name and sub id);
// VxReseaufileList holds the réseaus of a project. Réseau names compare
// ignoring the case of ASCII letters and are kept as read.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPointList.h"

class VxPhoto;
class VxReaderObject;

// Cross codes.
enum eVxReseauCrossCode : int { VxReseauCrossSmall = 0, VxReseauCrossBig = 1, VxReseauCrossCorner = 2 };

class VxReseauFile : public VxListnode {
 public:
  // Empty and invalid; sub id and pixel sizes 0.
  VxReseauFile();
  // Empty, then ReadFile(path).
  explicit VxReseauFile(const String& path);
  // A réseau for a photo: comment := the photo's file name without folders
  // and extension, photo region := its image-coordinate region, EXIF pixel
  // size := extent of its digitizing region + 1; no crosses; valid. A null
  // photo gives an empty réseau.
  explicit VxReseauFile(const VxPhoto* photo);
  // Id, Name, sub id, comment, both regions, deep copies of the crosses
  // with their column set, valid and the pixel sizes.
  VxReseauFile(const VxReseauFile& other);
  VxReseauFile& operator=(const VxReseauFile& other);
  ~VxReseauFile() override;

  VxReseauFile* Next() const { return static_cast<VxReseauFile*>(VxListnode::Next()); }
  VxReseauFile* Previous() const { return static_cast<VxReseauFile*>(VxListnode::Previous()); }

  unsigned int GetSubId() const { return m_nSubId; }
  void SetSubId(unsigned int id) { m_nSubId = id; }
  const String& GetComment() const { return m_Comment; }
  void SetComment(const String& comment) { m_Comment = comment; }
  const VxRegion& GetPhotoRegion() const { return m_PhotoRegion; }
  void SetPhotoRegion(const VxRegion& region) { m_PhotoRegion = region; }
  const VxRegion& GetBoxRegion() const { return m_BoxRegion; }
  void SetBoxRegion(const VxRegion& region) { m_BoxRegion = region; }
  VxPointList& GetCrossList() { return m_Crosses; }
  const VxPointList& GetCrossList() const { return m_Crosses; }
  bool IsValid() const { return m_bValid; }
  int GetExifPixelWidth() const { return m_nExifPixelWidth; }
  int GetExifPixelHeight() const { return m_nExifPixelHeight; }

  // Name := the file name of path; reads the réseau file. Returns 1; a file
  // that cannot be read leaves the réseau invalid. Read errors go to the
  // application log with their line numbers.
  int ReadFile(const String& path);
  // The body of a réseau file from the reader's current token (the quoted
  // comment) to the end of the file. Returns 1 at the end of the file; a
  // wrong token raises the parser status (the crosses read before it stay).
  int Read(VxReaderObject* reader);
  // The body of a réseau file.
  void Write(std::ostream& os) const;
  // The header lines of a réseau file.
  void WriteHeaderComment(std::ostream& os) const;

  // One digital camera entry, the "{" current: camera type, sub id,
  // comment, pixel width and height, sensor width and height in mm, "}"
  // (left current). A wrong token raises the parser status.
  int ReadDigitalCameraFormat(VxReaderObject* reader);
  // One digital camera line; nothing unless there are exactly four crosses.
  void WriteDigitalCameraFormat(std::ostream& os) const;
  // A digital camera réseau from pixel counts and a sensor size in mm,
  // keeping Name, sub id and comment (the crosses are made anew).
  void CreateDigitalFormat(int pixelX, int pixelY, double ccdX, double ccdY);
  // Pixel sizes from a pixel region (no + 1), the photo region := sensor,
  // the four crosses at the sensor's corners (the crosses are made anew).
  void CreateDigitalFormat(const VxRegion& pixels, const VxRegion& sensor);
  // Nine dummy crosses and dummy regions; only for an invalid réseau.
  void GenerateDummyData();

  // Extent of the crosses in X (Y); -20000 without crosses.
  double GetReseauWidth() const;
  double GetReseauHeight() const;
  double GetReseauArea() const;
  // mm per pixel: the mean over both axes of the réseau extent per pixel;
  // 1e-6 when a pixel count is 0.
  double GetCCDPixelSize() const;
  double GetCCDMPixel() const;
  // Name, " (sub id)" when it is not 0, " w * h Pixel" when both are set.
  String GetDescName() const;

  // The nearest cross (over X, Y, Z); null without crosses.
  VxPoint* FindNearest(const VxPoint& p, double* distance) const;
  // The numbers of the crosses nearest to the upper left (id1) and the
  // lower right (id2) corner of the photo region; false without crosses.
  bool FindCrossId(unsigned int& id1, unsigned int& id2) const;
  // Selects (flag 1) exactly the crosses with the given numbers; returns how
  // many of the numbers were found. 0 for a null array or n <= 0.
  int SelectCross(const unsigned int* ids, int n);
  // The numbers of the selected crosses in list order, at most n; returns
  // how many were written.
  int FindUserSelectedCrosses(unsigned int* ids, int n) const;

 private:
  void MakeCornerCrosses(double x1, double y1, double x2, double y2);

  unsigned int m_nSubId = 0;
  String m_Comment;
  VxRegion m_PhotoRegion;
  VxRegion m_BoxRegion;
  VxPointList m_Crosses;
  bool m_bValid = false;
  int m_nExifPixelWidth = 0;
  int m_nExifPixelHeight = 0;
};

// A reference to a réseau: its name and sub id, and the comment of the réseau
// it was taken from (carried along, never compared).
class VxReseauDataDesc {
 public:
  VxReseauDataDesc() = default;
  VxReseauDataDesc(const String& name, unsigned int subId) : m_Name(name), m_nSubId(subId) {}
  VxReseauDataDesc(const char* name, unsigned int subId) : m_Name(name ? name : ""), m_nSubId(subId) {}
  // Name, sub id and comment of the réseau (empty for null).
  explicit VxReseauDataDesc(const VxReseauFile* reseau) { Set(reseau); }
  // Name and sub id only.
  VxReseauDataDesc(const VxReseauDataDesc& other) : m_Name(other.m_Name), m_nSubId(other.m_nSubId) {}
  // Name, sub id and comment.
  VxReseauDataDesc& operator=(const VxReseauDataDesc& other);
  virtual ~VxReseauDataDesc();

  void Set(const String& name, unsigned int subId);
  void Set(const VxReseauFile* reseau);

  const String& GetName() const { return m_Name; }
  unsigned int GetId() const { return m_nSubId; }
  const String& GetComment() const { return m_Comment; }

  // Names equal ignoring ASCII case.
  bool Match(const VxReseauDataDesc& other) const;
  // Match and equal sub ids.
  bool ExactMatch(const VxReseauDataDesc& other) const;
  // ExactMatch when the other's sub id is not 0, else Match: an argument
  // with sub id 0 matches every sub id of its name, not the other way round.
  bool operator==(const VxReseauDataDesc& other) const;

 private:
  String m_Name;
  unsigned int m_nSubId = 0;
  String m_Comment;
};

class VxReseaufileList : public TVxListHeader<VxReseauFile>, public LinkHdl {
 public:
  VxReseaufileList() = default;
  VxReseaufileList(const VxReseaufileList& other) = default;
  VxReseaufileList& operator=(const VxReseaufileList& other) = default;
  ~VxReseaufileList() override;

  // Reads a réseau file (replacing a réseau of the same file name) or a
  // digital camera réseau file (appending its entries), by the file's
  // kind. False for a réseau file that does not read and for any other kind
  // of file (an empty or missing one included).
  bool ReadReseauFile(const String& path);
  // The first réseau whose name equals the description's ignoring ASCII case
  // and whose sub id equals the description's; null when none.
  VxReseauFile* FindReseauFile(const VxReseauDataDesc& desc) const;
  // The réseau of the photo's réseau description; null for a null photo.
  VxReseauFile* FindReseauFile(const VxPhoto* photo) const;
  // Reader callback per digital camera entry: appends a copy of a valid
  // entry. Returns 1.
  int ReadDigitalCameraFormat(VxReaderObject* reader);
  // Saves the digital camera réseau file; false when it cannot be written
  // (an existing file keeps its bytes).
  bool WriteDigitalCameraFormat(const String& path) const;
  // One line per réseau (réseaus without exactly four crosses write none).
  void WriteDigitalCameraFormat(std::ostream& os) const;
  void WriteDigitalCameraFormatHeaderComment(std::ostream& os) const;

 private:
  int LnkReadDigitalCameraFormat(void* reader);
};
