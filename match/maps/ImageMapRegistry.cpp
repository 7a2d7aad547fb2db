/*
 * Holds the sets of live map addresses behind one mutex per set. Each member locks for a single
 * set operation, so what Contains or Count returns may be outdated by the time the caller uses it.
 */
#include "match/maps/ImageMapRegistry.h"

ImageMapRegistry& ImageMapRegistry::Instance(int type) {
  // Never destroyed: maps in static objects may outlive any registry object.
  static ImageMapRegistry* registries[3] = {new ImageMapRegistry, new ImageMapRegistry, new ImageMapRegistry};
  return *registries[type];
}

void ImageMapRegistry::Insert(const void* map) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Maps.insert(map);
}

void ImageMapRegistry::Erase(const void* map) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Maps.erase(map);
}

bool ImageMapRegistry::Contains(const void* map) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Maps.count(map) != 0;
}

std::size_t ImageMapRegistry::Count() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Maps.size();
}
