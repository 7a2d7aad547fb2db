#pragma once
// The process-wide registries of live pixel maps: one for each of the cell
// types unsigned char, int and float, created on first use and never
// destroyed. Each is a set of map addresses guarded by a mutex, so maps may
// be created and destroyed on several threads at once. Nothing walks the
// registries; they only record which maps are alive.

#include <cstddef>
#include <mutex>
#include <set>
#include <type_traits>

class ImageMapRegistry {
 public:
  // The registry of maps with cells of type T, or null for a type that has
  // none.
  template <class T>
  static ImageMapRegistry* For() {
    if constexpr (std::is_same_v<T, unsigned char>)
      return &Instance(0);
    else if constexpr (std::is_same_v<T, int>)
      return &Instance(1);
    else if constexpr (std::is_same_v<T, float>)
      return &Instance(2);
    else
      return nullptr;
  }

  void Insert(const void* map);
  // Nothing for an address that is not registered.
  void Erase(const void* map);
  bool Contains(const void* map) const;
  std::size_t Count() const;

 private:
  ImageMapRegistry() = default;
  static ImageMapRegistry& Instance(int type);

  mutable std::mutex m_Mutex;
  std::set<const void*> m_Maps;
};
