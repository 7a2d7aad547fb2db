#include "imaging/geotiff/VxGeoKeyNames.h"

#include <geotiff/geotiff.h>

#include <cstring>

namespace {
// The library answers "Unknown-<n>" for codes it has no name for.
std::string Known(const char* name) {
  if (name == nullptr || std::strncmp(name, "Unknown", 7) == 0) return {};
  return name;
}
}  // namespace

std::string VxGeoKeyName(unsigned short key) { return Known(GTIFKeyName(static_cast<geokey_t>(key))); }

std::string VxGeoKeyValueName(unsigned short key, int value) {
  return Known(GTIFValueName(static_cast<geokey_t>(key), value));
}
