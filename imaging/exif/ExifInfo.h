#pragma once
// The camera metadata of one image file: EXIF tags (with the GPS directory
// and a Canon maker note), the IPTC datasets of a Photoshop block and the
// JPEG comment. A plain value; all zero unless read from a file. Texts are
// zero-terminated bytes in the file's own encoding (callers that show them
// decode UTF-8, else CP1252); the UTF-16 comment (CommentWidthchars != 0)
// keeps its raw bytes. Floats are 32-bit as in the files' rationals.

struct ExifInfo {
  unsigned char IsExif = 0;
  char Version[10] = {};
  char CameraMake[32] = {};
  char CameraModel[40] = {};
  char Software[120] = {};
  char Artist[120] = {};
  char Copyright[120] = {};
  char DateTime[20] = {};
  int Height = 0;
  int Width = 0;
  int Orientation = 0;
  int IsColor = 0;
  int Process = 0;
  int FlashUsed = 0;
  float XResolution = 0;
  float YResolution = 0;
  float ResolutionUnit = 0;  // millimetres per unit
  float FocalPlaneXRes = 0;
  float FocalPlaneYRes = 0;
  float FocalPlaneUnits = 0;  // millimetres per unit
  float FocalLength = 0;      // mm
  float FocalLength35mmEquiv = 0;
  float Brightness = 0;
  int CompressionLevel = 0;
  float ExposureTime = 0;  // s
  float ApertureFNumber = 0;
  float Distance = 0;  // m; -1 = infinity
  float CCDWidth = 0;  // mm
  float CCDHeight = 0;
  float ExposureBias = 0;
  float DigitalZoomRatio = 0;
  int Whitebalance = 0;
  int MeteringMode = 0;
  int ExposureProgram = 0;
  int ExposureMode = 0;
  int ISOequivalent = 0;
  int LightSource = 0;
  int DistanceRange = 0;
  char Comments[2000] = {};
  int CommentWidthchars = 0;
  unsigned ThumbnailOffset = 0;
  unsigned ThumbnailSize = 0;
  unsigned LargestExifOffset = 0;
  unsigned char ThumbnailAtEnd = 0;
  int ThumbnailSizeOffset = 0;
  int DateTimeOffsets[10] = {};
  int numDateTimeTags = 0;
  unsigned char GpsInfoPresent = 0;
  char GpsLat[120] = {};
  char GpsLong[120] = {};
  char GpsAlt[120] = {};
  double GpsLatDeg = 0, GpsLatMin = 0, GpsLatSec = 0;
  double GpsLongDeg = 0, GpsLongMin = 0, GpsLongSec = 0;
  double GpsAltitude = 0;  // m, unsigned; the sign is in GpsAlt
  unsigned char IptcPresent = 0;
  int IptcVersion = 0;
  // The IPTC texts (record 2), in this order.
  char SuplementalCategories[120] = {};
  char Keywords[120] = {};
  char Caption[120] = {};
  char Author[120] = {};
  char Headline[120] = {};
  char SpecialInstructions[120] = {};
  char Category[120] = {};
  char Byline[120] = {};
  char BylineTitle[120] = {};
  char Credit[120] = {};
  char Source[120] = {};
  char CopyrightNotice[120] = {};
  char ObjectName[120] = {};
  char City[120] = {};
  char State[120] = {};
  char Country[120] = {};
  char OriginalTransmissionReference[120] = {};
  char DateCreated[120] = {};
  char CopyrightFlag[120] = {};
  char CountryCode[120] = {};
  char RefService[120] = {};
  char TimeCreated[120] = {};
  char SubLocation[120] = {};
  char ImageType[120] = {};
};

// Number of IPTC texts and the dataset (record 2) of each, in record order.
constexpr int kExifIptcTextCount = 24;
extern const int kExifIptcDatasets[kExifIptcTextCount];
// The i-th IPTC text of the record (record order); null outside 0..23.
char* GetIptcText(ExifInfo& info, int i);
const char* GetIptcText(const ExifInfo& info, int i);

// The text field that holds an item of the EXIF and IPTC tag list, by its
// code: 2 Version, 5 CameraMake, 6 CameraModel, 7 Software, 8 Artist,
// 9 Copyright, 10 DateTime, 41 Comments, 51 GpsLat, 52 GpsLong, 53 GpsAlt,
// 56 … 79 the IPTC texts in record order; null for every other code.
const char* GetExifTagString(const ExifInfo& info, int tag);
