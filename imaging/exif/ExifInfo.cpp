/*
 * Links three numberings of the same text fields: the record order, the IPTC dataset numbers and
 * the codes of the tag list. The table and the switch in GetIptcText share one index, so an entry
 * must move in both together, and GetExifTagString reaches the same switch by subtracting 56.
 */
#include "imaging/exif/ExifInfo.h"

// Dataset 90 stands at index 13, which GetIptcText maps to City and the tag list calls 56 + 13 =
// 69.
const int kExifIptcDatasets[kExifIptcTextCount] = {20, 25, 120, 122, 105, 40, 15, 80,  85, 110, 115, 116,
                                                   5,  90, 95,  101, 103, 55, 10, 100, 45, 60,  92,  130};

char* GetIptcText(ExifInfo& e, int i) {
  switch (i) {
    case 0: return e.SuplementalCategories;
    case 1: return e.Keywords;
    case 2: return e.Caption;
    case 3: return e.Author;
    case 4: return e.Headline;
    case 5: return e.SpecialInstructions;
    case 6: return e.Category;
    case 7: return e.Byline;
    case 8: return e.BylineTitle;
    case 9: return e.Credit;
    case 10: return e.Source;
    case 11: return e.CopyrightNotice;
    case 12: return e.ObjectName;
    case 13: return e.City;
    case 14: return e.State;
    case 15: return e.Country;
    case 16: return e.OriginalTransmissionReference;
    case 17: return e.DateCreated;
    case 18: return e.CopyrightFlag;
    case 19: return e.CountryCode;
    case 20: return e.RefService;
    case 21: return e.TimeCreated;
    case 22: return e.SubLocation;
    case 23: return e.ImageType;
    default: return nullptr;
  }
}

// The cast is harmless because the switch just picks an address, which becomes const again on
// return.
const char* GetIptcText(const ExifInfo& info, int i) { return GetIptcText(const_cast<ExifInfo&>(info), i); }

const char* GetExifTagString(const ExifInfo& info, int tag) {
  switch (tag) {
    case 2: return info.Version;
    case 5: return info.CameraMake;
    case 6: return info.CameraModel;
    case 7: return info.Software;
    case 8: return info.Artist;
    case 9: return info.Copyright;
    case 10: return info.DateTime;
    case 41: return info.Comments;
    case 51: return info.GpsLat;
    case 52: return info.GpsLong;
    case 53: return info.GpsAlt;
    default: return tag >= 56 && tag <= 79 ? GetIptcText(info, tag - 56) : nullptr;
  }
}
