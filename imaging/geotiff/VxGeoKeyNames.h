#pragma once
// Names of GeoTIFF keys and of their values, from libgeotiff's tables, per
// key (a value's name depends on its key). Empty when there is none.
// GUI thread only: the library formats unknown values in a shared buffer.

#include <string>

std::string VxGeoKeyName(unsigned short key);
std::string VxGeoKeyValueName(unsigned short key, int value);
