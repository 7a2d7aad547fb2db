#pragma once
// The GeoTIFF fields of TIFF files on disk: read into an image's tag set
// when a TIFF is read, and added to a TIFF that the image class wrote.

#include <string>

class IGImageTagArray;

// Appends the GeoTIFF fields of the file's first directory (33550, 33922,
// 34264, 34735 … 34737) to tags. False when the file is no readable TIFF
// (tags unchanged); true, with nothing added, for a TIFF without them.
bool ReadGeoTiffTags(const std::string& path, IGImageTagArray& tags);

// Adds the GeoTIFF fields among tags to the first directory of the TIFF at
// path: a copy of the file gets them and replaces it, so a failure leaves
// the file as it was. False on failure.
bool WriteGeoTiffTags(const std::string& path, const IGImageTagArray& tags);
