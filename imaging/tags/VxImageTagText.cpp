/*
 * Turns image file tags into readable text: a tag id into a field name by a linear search of a
 * constant table, and a tag's raw bytes into text chosen by its TIFF field type. The value path
 * first asks for the byte size of one element, which also rejects unknown types, then divides the
 * tag's length by it and formats the elements one after another into a string. The two IGImageTag
 * members at the end forward to these free functions. Nothing here is changed after start-up, so
 * the functions share no mutable state.
 */
#include "imaging/tags/VxImageTagText.h"

#include "imaging/IGImageTag.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// One row of the name table. Several ids may share a name, such as WIDTH for 101 and 604, so a
// name alone does not lead back to its id.
struct TagName {
  std::uint32_t id;
  // Points to a string literal, so it stays valid for the whole run and the table needs no
  // construction.
  const char* name;
};

// Searched from the start: the first entry of an id wins.
constexpr TagName kTagNames[] = {
    {100, "SIZE"},
    {101, "WIDTH"},
    {102, "HEIGHT"},
    {103, "PLANES"},
    {104, "BITCOUNT"},
    {105, "COMPRESSION"},
    {106, "XPELSPERMETER"},
    {107, "YPELSPERMETER"},
    {108, "CLRUSED"},
    {109, "CLRIMPORTANT"},
    {110, "UNITS"},
    {111, "RECORDING"},
    {112, "RENDERING"},
    {113, "SIZE1"},
    {114, "SIZE2"},
    {115, "COLORENCODING"},
    {116, "IDENTIFIER"},
    {200, "JFIF_ID"},
    {201, "JFIF_VERSION"},
    {202, "JFIF_UNITS"},
    {203, "JFIF_X_RESOLUTION"},
    {204, "JFIF_Y_RESOLUTION"},
    {205, "JFIF_THUMBNAIL_WIDTH"},
    {206, "JFIF_THUMBNAIL_HEIGHT"},
    {207, "COMMENT"},
    {208, "QUANT1"},
    {209, "QUANT2"},
    {210, "QUANT3"},
    {211, "QUANT4"},
    {212, "FRAME_PRECISION"},
    {213, "FRAME_LINES"},
    {214, "FRAME_SAMPLES_PER_LINE"},
    {215, "FRAME_COMPONENTS"},
    {216, "FRAME_COMPID1"},
    {217, "FRAME_COMPID2"},
    {218, "FRAME_COMPID3"},
    {219, "FRAME_MCU_HV1"},
    {220, "FRAME_MCU_HV2"},
    {221, "FRAME_MCU_HV3"},
    {225, "FRAME_QUANT1"},
    {226, "FRAME_QUANT2"},
    {227, "FRAME_QUANT3"},
    {228, "SCAN_COMPONENTS"},
    {229, "SCAN_COMP_SELECT1"},
    {230, "SCAN_COMP_SELECT2"},
    {231, "SCAN_COMP_SELECT3"},
    {232, "SCAN_DC_AC1"},
    {233, "SCAN_DC_AC2"},
    {234, "SCAN_DC_AC3"},
    {235, "SCAN_SPECT_START"},
    {236, "SCAN_SPECT_END"},
    {237, "SCAN_AH_AL"},
    {238, "APPDATA"},
    {300, "SPECVERSION"},
    {301, "SRCDOCID"},
    {302, "DSTDOCID"},
    {303, "DATFILID"},
    {304, "MODULEID"},
    {305, "DTYPE"},
    {306, "RORIENT"},
    {307, "RPELCNT"},
    {308, "RDENSITY"},
    {309, "DIDID"},
    {310, "DOCCLS"},
    {311, "FOSIPUBID"},
    {312, "NOTES"},
    {400, "MANUFACTURER"},
    {401, "VERSION_INFO"},
    {402, "ENCODE"},
    {403, "BIT_PER_PLANE"},
    {404, "X1"},
    {405, "Y1"},
    {406, "X2"},
    {407, "Y2"},
    {408, "H_RES"},
    {409, "V_RES"},
    {410, "PALETTE_TABLE"},
    {411, "VIDEO_MODE"},
    {412, "NUM_OF_PLANES"},
    {413, "BYTES_PER_LINE"},
    {414, "PALETTE_INFO"},
    {415, "SCANNER_H_RES"},
    {416, "SCANNER_V_RES"},
    {417, "EXTRA"},
    {500, "MAGIC"},
    {501, "PAGE_LIST"},
    {600, "VERSION"},
    {601, "HEADERSIZE"},
    {602, "PLANES"},
    {603, "PATTERNLENGTH"},
    {604, "WIDTH"},
    {605, "HEIGHT"},
    {700, "VERSION"},
    {701, "WIDTH"},
    {702, "HEIGHT"},
    {703, "TITLE"},
    {704, "CREATOR"},
    {705, "BOUNDINGBOX"},
    {706, "TRANSLATE"},
    {707, "SCALE"},
    {708, "IMAGE"},
    {800, "WIDE"},
    {801, "HIGH"},
    {802, "XORG"},
    {803, "YORG"},
    {804, "PLANES"},
    {805, "MASK"},
    {806, "COMPRESSION"},
    {807, "TRAN_ASPT"},
    {808, "PAGE_W"},
    {809, "PAGE_H"},
    {810, "VIEW_MODE"},
    {900, "MANUFACTURER"},
    {901, "VERSION"},
    {902, "IMAGETYPE"},
    {903, "HORZRES"},
    {904, "VERTRES"},
    {905, "BITSPERPIXEL"},
    {906, "PIXELSPERLINE"},
    {907, "STORAGEFMT"},
    {908, "TRANSFMT"},
    {909, "PREVPAGE"},
    {910, "NEXTPAGE"},
    {911, "NUMLINES"},
    {1000, "TYPE"},
    {1001, "FMT"},
    {1002, "HEIGHT"},
    {1003, "WIDTH"},
    {1004, "RESOLUTION"},
    {1005, "BITSWAP"},
    {1006, "SWAB"},
    {1007, "INVERT"},
    {1100, "YORIGIN"},
    {1101, "XORIGIN"},
    {1102, "LINES"},
    {1103, "PIXELS"},
    {1104, "BITSPIX"},
    {1105, "COMPRESSION"},
    {1106, "BYTEFORMAT"},
    {1107, "COMPVERSION"},
    {1108, "YAXIS"},
    {1109, "XAXIS"},
    {1110, "NBLOCKTYPE"},
    {1111, "DISPLAYMETHOD"},
    {1112, "XSEPERATION"},
    {1113, "YSEPERATION"},
    {1114, "BLOCKLENGTH"},
    {1115, "TEXT"},
    {1200, "WIDTH"},
    {1201, "HEIGHT"},
    {1202, "DEPTH"},
    {1203, "XDPI"},
    {1204, "YDPI"},
    {1205, "BITORDER"},
    {1206, "BASE"},
    {1207, "COMPRESSION"},
    {1208, "FILLORDER"},
    {1300, "MAGIC"},
    {1301, "WIDTH"},
    {1302, "HEIGHT"},
    {1303, "DEPTH"},
    {1304, "LENGTH"},
    {1305, "TYPE"},
    {1306, "COLOR_MAP_TYPE"},
    {1307, "COLOR_MAP_LENGTH"},
    {1400, "MAGIC"},
    {1401, "STORAGE"},
    {1402, "BPC"},
    {1403, "DIMENSION"},
    {1404, "X_SIZE"},
    {1405, "Y_SIZE"},
    {1406, "Z_SIZE"},
    {1407, "PIX_MIN"},
    {1408, "PIX_MAX"},
    {1409, "DUMMY1"},
    {1410, "IMAGE_NAME"},
    {1411, "COLOR_MAP"},
    {1412, "DUMMY2"},
    {1501, "SCREEN_ASPECT"},
    {1502, "SCREEN_BG_COLOR"},
    {1503, "SCREEN_FLAGS"},
    {1504, "SCREEN_HEIGHT"},
    {1505, "SCREEN_WIDTH"},
    {1506, "SCREEN_PALETTE"},
    {1507, "IMAGE_LEFT"},
    {1508, "IMAGE_TOP"},
    {1509, "IMAGE_FLAGS"},
    {1510, "IMAGE_PALETTE"},
    {1511, "EXT_NUMBER_BEFORE_IMG"},
    {1512, "EXT_BEFORE_IMG"},
    {1513, "EXT_NUMBER_AFTER_IMG"},
    {1514, "EXT_AFTER_IMG"},
    {1601, "FH_KEY"},
    {1602, "FH_HANDLE"},
    {1603, "FH_LEFT"},
    {1604, "FH_TOP"},
    {1605, "FH_RIGHT"},
    {1606, "FH_BOTTOM"},
    {1607, "FH_INCH"},
    {1608, "FH_RESERVED"},
    {1620, "MH_FILE_TYPE"},
    {1621, "MH_HEADER_SIZE"},
    {1622, "MH_VERSION"},
    {1623, "MH_FILE_SIZE"},
    {1624, "MH_NUM_OBJECTS"},
    {1625, "MH_MAX_RECORD_SIZE"},
    {1626, "MH_NO_PARAMETERS"},
    {1701, "FILE_ID"},
    {1702, "FORMAT_COUNT"},
    {1800, "KEY1"},
    {1801, "KEY2"},
    {1802, "WIDTH"},
    {1803, "HEIGHT"},
    {1804, "X_AR_BITMAP"},
    {1805, "Y_AR_BITMAP"},
    {1806, "X_AR_PRINTER"},
    {1807, "Y_AR_PRINTER"},
    {1808, "X_PRINTER_WIDTH"},
    {1809, "Y_PRINTER_HEIGHT"},
    {1800, "X_ASPECT_CORR"},
    {1810, "Y_ASPECT_CORR"},
    {1811, "CHECKSUM"},
    {1812, "PADDING"},
    {1901, "ID"},
    {1902, "HDR_SIZE"},
    {1903, "HDR_VER"},
    {1904, "IMAGE_ID"},
    {1905, "WIDTH"},
    {1906, "LENGTH"},
    {1907, "FORMAT"},
    {1908, "BIT_SEX"},
    {1909, "COLOR"},
    {1910, "XRES"},
    {1911, "YRES"},
    {1912, "PLANES"},
    {1913, "BITS_PER_PIX"},
    {1914, "PAPER_SIZE"},
    {1915, "DATE_CRT"},
    {1916, "DATE_MOD"},
    {1917, "DATE_ACC"},
    {1918, "IDX_OFFSET"},
    {1919, "IDX_LEN"},
    {1920, "COM_OFFSET"},
    {1921, "COM_LEN"},
    {1922, "USER_OFFSET"},
    {1923, "USER_LEN"},
    {1924, "DATA_OFFSET"},
    {1925, "DATA_LEN"},
    {2001, "DATA_FORMAT"},
    {2002, "OPTIONS"},
    {2003, "ENCRYPTION"},
    {2004, "AUTHENTICATION"},
    {2005, "AUTH_MAC"},
    {2006, "DATA_SIZE"},
    {2007, "REAL_BPP"},
    {2008, "STORE_BPP"},
    {2009, "REAL_WIDTH"},
    {2010, "STORE_WIDTH"},
    {2011, "REAL_HEIGHT"},
    {2012, "STORE_HEIGHT"},
    {2013, "ORIENT"},
    {2014, "PMI"},
    {2015, "DATA_ENDIAN"},
    {2016, "FILL_ORDER"},
    {2017, "GRANULARITY"},
    {2018, "MIN_PIX_VALUE"},
    {2019, "MAX_PIX_VALUE"},
    {2020, "X_RES"},
    {2021, "Y_RES"},
    {2022, "RES_UNIT"},
    {2023, "ERROR"},
    {2100, "SIGNATURE"},
    {2101, "VERSION"},
    {2102, "ROWS"},
    {2103, "COLS"},
    {2104, "DEPTH"},
    {2105, "MODE"},
    {2106, "MODE_LEN"},
    {2107, "COMPRESSION"},
    {3000, "SIGNATURE"},
    {3001, "VER_MAJOR"},
    {3002, "VER_MINOR"},
    {3003, "VER_REV"},
    {3004, "VER_DEV"},
    {3005, "HDR_SIZE"},
    {3006, "CHK_SUM"},
    {3007, "TYPE"},
    {3008, "PRD_VER"},
    {3009, "ENC_METHOD"},
    {3010, "COMMENT"},
    {3011, "DATA_START"},
    {3012, "DATA_SIZE"},
    {3013, "RES"},
    {4000, "RESERVED"},
    {4001, "IMAGE_PACK_PARAMS"},
    {4002, "BASE4_STOP_OFFSET"},
    {4003, "BASE16_STOP_OFFSET"},
    {4004, "IPE_STOP_OFFSET"},
    {4005, "IP_INTERLEAVE_RATIO"},
    {4006, "SIGNATURE"},
    {4007, "VERSION_NUMBER"},
    {4008, "SOFTWARE_RELEASE"},
    {4009, "IMAGE_MAG_DESCRIPTION"},
    {4010, "IMAGE_SCAN_TIME"},
    {4011, "LAST_MODIFICATION_DATE"},
    {4012, "MED_ORIGINAL_RECORDING"},
    {4013, "TYPE_ORIGINAL_RECORDING"},
    {4014, "SCANNER_VENDOR"},
    {4015, "SCANNER_PRODUCT"},
    {4016, "SCANNER_FIRMWARE_LEVEL"},
    {4017, "SCANNER_FIRMWARE_DATE"},
    {4018, "SCANNER_SERIAL_NUMBER"},
    {4019, "SCANNER_PIXEL_SIZE"},
    {4020, "EQUIPMENT_MANUFACTURER"},
    {4021, "PHOTONAME_CHAR_SET"},
    {4022, "PHOTONAME_ESC_SEQ"},
    {4023, "PHOTONAME"},
    {4024, "SBA_DATA"},
    {4025, "COPYRIGHT_STATUS"},
    {4026, "COPYRIGHT_FILENAME"},
    {10254, "NEWSUBFILETYPE"},
    {10255, "SUBFILETYPE"},
    {10256, "IMAGEWIDTH"},
    {10257, "IMAGEHEIGHT"},
    {10258, "BITSPERSAMPLE"},
    {10259, "COMPRESSION"},
    {10262, "PHOTOMETRICINTERPRETATION"},
    {10263, "THRESHOLDING"},
    {10264, "CELLWIDTH"},
    {10265, "CELLLENGTH"},
    {10266, "FILLORDER"},
    {10269, "DOCUMENTNAME"},
    {10270, "IMAGEDESCRIPTION"},
    {10271, "MAKE"},
    {10272, "MODEL"},
    {10273, "STRIPOFFSETS"},
    {10274, "ORIENTATION"},
    {10277, "SAMPLESPERPIXEL"},
    {10278, "ROWSPERSTRIP"},
    {10279, "STRIPBYTECOUNTS"},
    {10280, "MINSAMPLEVALUE"},
    {10281, "MAXSAMPLEVALUE"},
    {10282, "XRESNUMERATOR"},
    {11282, "XRESDENOMINATOR"},
    {10283, "YRESNUMERATOR"},
    {11283, "YRESDENOMINATOR"},
    {10284, "PLANARCONFIGURATION"},
    {10285, "PAGENAME"},
    {10286, "XPOSITION"},
    {10287, "YPOSITION"},
    {10288, "FREEOFFSETS"},
    {10289, "FREEBYTECOUNTS"},
    {10290, "GRAYRESPONSEUNIT"},
    {10291, "GRAYRESPONSECURVE"},
    {10292, "T4OPTIONS"},
    {10293, "T6OPTIONS"},
    {10296, "RESOLUTIONUNIT"},
    {10297, "PAGENUMBER"},
    {10300, "COLORRESPONSEUNIT"},
    {10301, "TRANSFERFUNCTION"},
    {10305, "SOFTWARE"},
    {10306, "DATETIME"},
    {10315, "ARTIST"},
    {10316, "HOSTCOMPUTER"},
    {10317, "PREDICTOR"},
    {10318, "WHITPOINT"},
    {10319, "PRIMARYCHROMATICITIES"},
    {10320, "COLORMAP"},
    {10321, "HALFTONEHINTS"},
    {10322, "TILEWIDTH"},
    {10323, "TILELENGTH"},
    {10324, "TILEOFFSETS"},
    {10325, "TILEBYTECOUNTS"},
    {10326, "BADFAXLINES"},
    {10327, "CLEANFAXDATA"},
    {10328, "CONSECUTIVEBADFAXLINES"},
    {10332, "INKSET"},
    {10333, "INKNAMES"},
    {10334, "NUMBEROFINKS"},
    {10336, "DOTRANGE"},
    {10337, "TARGETPRINTER"},
    {10338, "EXTRASAMPLES"},
    {10339, "SAMPLEFORMAT"},
    {10340, "SMINSAMPLEVALUE"},
    {10341, "SMAXSAMPLEVALUE"},
    {10342, "TRANSFERRANGE"},
    {10512, "JPEGPROC"},
    {10513, "JPEGINTERCHANGEFORMAT"},
    {10514, "JPEGINTERCHANGEFORMATLENGTH"},
    {10515, "JPEGRESTARTINTERVAL"},
    {10517, "JPEGLOSSLESSPREDICCTORS"},
    {10518, "JPEGPOINTTRANSFORMS"},
    {10519, "JPEGQTABLES"},
    {10520, "JPEGDCTTABLES"},
    {10521, "JPEGACTTABLES"},
    {10529, "YCBCRCOEFFICIENTS"},
    {10530, "YCBCRSUBSAMPLING"},
    {10531, "YCBCRPOSITIONING"},
    {10532, "REFERENCEBLACKWHITE"},
    {33432, "COPYRIGHT"},
    {11256, "IMAGEWIDTH"},
    {11257, "IMAGEHEIGHT"},
    {33550, "ModelPixelScaleTag"},
    {34264, "ModelTransformationTag"},
    {33922, "ModelTiepointTag"},
    {34735, "GeoKeyDirectoryTag"},
    {34736, "GeoDoubleParamsTag"},
    {34737, "GeoAsciiParamsTag"},
};

// Reads element number index from raw bytes. The copy through memcpy avoids a misaligned access,
// since nothing promises that the tag's data is aligned for T. The bytes are taken in the
// machine's own order, and the caller must keep (index + 1) * sizeof(T) within the data.
template <class T>
T Element(const std::uint8_t* data, unsigned long index) {
  T value;
  std::memcpy(&value, data + index * sizeof(T), sizeof(T));
  return value;
}

// Declared separately to carry the format attribute: argument 2 is the format and the values start
// at 3, so the compiler checks them against each other. A new call with a mismatched type then
// gives a warning instead of garbage text.
void Append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats one value, or one pair, and adds it to the end of text. Callers pass one element at a
// time, so the fixed buffer limits a single element and not the whole value.
void Append(std::string& text, const char* format, ...) {
  // Large enough for the formats used below. The longest is "%f " with the largest negative float:
  // a sign, 39 digits, the point, 6 decimals and the blank make 48 characters.
  char buffer[64];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, not what it stored, so the count is
  // capped at 63, the characters that fit before the closing zero. A negative result means a
  // formatting error and adds nothing.
  if (n > 0) text.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// Bytes per element of a field type, or 0 for a type it does not know. VxImageTagValueText relies
// on that 0 to stop before it divides, so a new type needs a size here as well as a case there.
unsigned long ElementSize(std::uint32_t type) {
  switch (type) {
    case VxTiffByte:
    case VxTiffAscii:
    case VxTiffSByte:
    case VxTiffUndefined:
    // Counted in single bytes because the value text below reads this type character by character,
    // not as 32-bit numbers.
    case VxTiffIfd: return 1;
    case VxTiffShort:
    case VxTiffSShort: return 2;
    case VxTiffLong:
    case VxTiffSLong:
    case VxTiffLong14:
    case VxTiffFloat: return 4;
    // A rational is two 32-bit numbers, numerator and denominator, and counts as one element of 8
    // bytes.
    case VxTiffRational:
    case VxTiffSRational:
    case VxTiffDouble: return 8;
    default: return 0;
  }
}

}  // namespace

// Counts table rows, not distinct ids: an id that is listed twice counts twice.
int VxImageTagNameCount() { return static_cast<int>(std::size(kTagNames)); }

std::string VxImageTagName(std::uint32_t id) {
  for (const TagName& entry : kTagNames)
    if (entry.id == id) return entry.name;
  char buffer[32];
  // The longest text is 15 characters, a 10-digit id plus the brackets, the blank and the question
  // marks, so the buffer cannot cut it.
  std::snprintf(buffer, sizeof buffer, "(%" PRIu32 ") ??", id);
  return buffer;
}

// Formats the whole value by type. Number types go through Element and Append once per element,
// while text types copy bytes up to their end condition.
std::string VxImageTagValueText(const IGImageTag& tag) {
  const std::uint8_t* data = tag.GetData();
  const std::uint32_t type = tag.GetType();
  const unsigned long size = ElementSize(type);
  // Must come before the division below: an unknown type has size 0. Tags without data leave here
  // too, so the cases can read from data freely within the length.
  if (data == nullptr || size == 0) return {};
  const unsigned long length = tag.GetLength();
  // Whole elements only. With 7 bytes of 16-bit values count is 3 and the last byte is ignored, so
  // no element reads past the end.
  const unsigned long count = length / size;
  std::string text;
  switch (type) {
    case VxTiffAscii:
    case VxTiffSByte:
    case VxTiffUndefined:
      // The search for the closing zero is bounded by length, because a text field may fill its
      // bytes without one. Then the whole length is taken.
      text.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length));
      break;
    case VxTiffIfd:
      // Ends at the first byte of 128 or above, or at the length. Unlike the text types above, a
      // zero byte does not end it and is copied into the string.
      for (unsigned long i = 0; i < length && data[i] < 128; ++i) text += static_cast<char>(data[i]);
      break;
    case VxTiffByte:
      // The byte is promoted to int on its way into the variable arguments, so it prints as a
      // number: the bytes 1 and 2 give "1 2 ".
      for (unsigned long i = 0; i < count; ++i) Append(text, "%d ", data[i]);
      break;
    case VxTiffShort:
      // The unsigned element type decides the result: the bytes FF FF give 65535 here and -1 in
      // the signed case below. Both are promoted to int, which fits %d.
      for (unsigned long i = 0; i < count; ++i) Append(text, "%d ", Element<std::uint16_t>(data, i));
      break;
    case VxTiffSShort:
      for (unsigned long i = 0; i < count; ++i) Append(text, "%d ", Element<std::int16_t>(data, i));
      break;
    case VxTiffLong:
    case VxTiffLong14:
      // Type 14 is read exactly like an unsigned 32-bit number. The PRIu32 macro keeps the format
      // right whatever basic type stands behind uint32_t.
      for (unsigned long i = 0; i < count; ++i) Append(text, "%" PRIu32 " ", Element<std::uint32_t>(data, i));
      break;
    case VxTiffSLong:
      for (unsigned long i = 0; i < count; ++i) Append(text, "%" PRId32 " ", Element<std::int32_t>(data, i));
      break;
    case VxTiffRational:
      // Element counts in 32-bit steps while count is in pairs, hence 2 * i and 2 * i + 1. With 16
      // bytes count is 2 and the indexes 0 to 3 are read. The pair 72 and 1 gives "72 1  ";
      // nothing is divided, so a zero denominator is harmless.
      for (unsigned long i = 0; i < count; ++i)
        Append(text, "%" PRIu32 " %" PRIu32 "  ", Element<std::uint32_t>(data, 2 * i),
               Element<std::uint32_t>(data, 2 * i + 1));
      break;
    case VxTiffSRational:
      // The same pairing with signed halves, so either number may carry a minus sign.
      for (unsigned long i = 0; i < count; ++i)
        Append(text, "%" PRId32 " %" PRId32 "  ", Element<std::int32_t>(data, 2 * i),
               Element<std::int32_t>(data, 2 * i + 1));
      break;
    case VxTiffFloat:
      // Fixed notation with six decimals: 0.5 gives "0.500000 ", and a value below half a
      // millionth shows as zero.
      for (unsigned long i = 0; i < count; ++i) Append(text, "%f ", static_cast<double>(Element<float>(data, i)));
      break;
    case VxTiffDouble:
      // %g keeps six significant digits and switches to an exponent when needed: 1234567 gives
      // "1.23457e+06 ". The text is for reading, and the number cannot be recovered from it in
      // full.
      for (unsigned long i = 0; i < count; ++i) Append(text, "%g ", Element<double>(data, i));
      break;
    // Not reached in practice: a type without a case has size 0 and has already returned above.
    default: break;
  }
  // The blank after the last number stays in the text, so a caller that compares or joins values
  // has to expect it.
  return text;
}

// Defined here rather than with the rest of the class, so the name table stays private to this
// source file.
std::string IGImageTag::GetTagName() const { return VxImageTagName(m_Id); }

// Passes the whole tag, since the text depends on its data, type and length together.
std::string IGImageTag::GetValueText() const { return VxImageTagValueText(*this); }
