#pragma once
// EXIF, GPS and IPTC data as text: the items by which cameras can be
// assigned (eExifTag) with their labels, the rows of a photo's EXIF list,
// the one-line summaries of the orientation wizards and the camera line
// that has the shape of an entry of the digital camera list.
// Labels come from the imaging texts (VxImagingText) with German defaults.

#include "imaging/exif/ExifInfo.h"

#include <string>
#include <utility>
#include <vector>

class VxPhoto;

enum eExifTag : int {
  ExifTagNone = 0,
  ExifTagVersion = 2,
  ExifTagDateTimeOriginal = 3,
  ExifTagCameraMake = 5,
  ExifTagCameraModel = 6,
  ExifTagSoftware = 7,
  ExifTagArtist = 8,
  ExifTagCopyright = 9,
  ExifTagDateTime = 10,
  ExifTagWidth = 11,
  ExifTagHeight = 12,
  ExifTagOrientation = 13,
  ExifTagColor = 14,
  ExifTagFlash = 16,
  ExifTagXResolution = 17,
  ExifTagYResolution = 18,
  ExifTagFocalLength = 23,
  ExifTagFocalLength35mm = 24,
  ExifTagBrightness = 25,
  ExifTagJpegQuality = 26,
  ExifTagExposureTime = 27,
  ExifTagAperture = 28,
  ExifTagDistance = 29,
  ExifTagCCDWidth = 30,
  ExifTagCCDHeight = 31,
  ExifTagExposureBias = 32,
  ExifTagMeteringMode = 35,
  ExifTagExposureProgram = 36,
  ExifTagExposureMode = 37,
  ExifTagISO = 38,
  ExifTagLightSource = 39,
  ExifTagComment = 41,
  ExifTagGpsLatitude = 51,
  ExifTagGpsLongitude = 52,
  ExifTagGpsAltitude = 53,
  ExifTagIptcVersion = 55,
  ExifTagIptcFirst = 56,  // 56 … 79: the IPTC texts in record order
  ExifTagIptcCaption = 58,
  ExifTagIptcLast = 79,
};

// A label by its text number (German when no language pack gives one).
std::string VxExifLabel(unsigned id);
// The label of an item; "" for a value without one.
std::string GetExifText(eExifTag tag);
// The items that the settings page offers for the camera assignment.
std::vector<eExifTag> VxExifAssignTags();

// The rows (label, value) of a photo's EXIF list, in list order.
using VxPropRows = std::vector<std::pair<std::string, std::string>>;
VxPropRows VxExifRows(const ExifInfo& info);

// "Kamera Modell <model>"; "" without a model.
std::string GetExifCameraModel(const ExifInfo* info);
// Focal length and 35 mm equivalent on two lines; "" without either.
std::string GetExifLensInfo(const ExifInfo* info);
// "CCD: w * h mm"; "" without a CCD height.
std::string GetExifCCDInfo(const ExifInfo* info);
// The same for a photo's "Exif" attribute ("" without one, or for null).
std::string GetExifCameraModel(const VxPhoto* photo);
std::string GetExifLensInfo(const VxPhoto* photo);
std::string GetExifCCDInfo(const VxPhoto* photo);

// The camera line { "model" 0 "model"   w   h  ccdw ccdh }, numbers with a
// decimal point whatever the process locale.
std::string VxExifCameraLine(const ExifInfo& info);

// The record's comment for display: UTF-16LE when the record says so, else
// UTF-8 or, when not valid UTF-8, Windows-1252; line feeds become blanks.
std::string VxExifCommentText(const ExifInfo& info);
