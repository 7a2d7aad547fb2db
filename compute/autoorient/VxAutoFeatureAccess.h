#pragma once
// VxAutoFeatureAccess: how every stage of the automatic orientation gets a
// working photo's feature points. A photo's features come from, in order:
// its feature attribute (read again when it holds fewer descriptor levels
// than asked: a keypoint without descriptor would match everything), its
// keypoint file when that reads with the levels asked, or detection on the
// photo's image (through VxMatchPhotoServices), which writes the keypoint
// file; the image is released afterwards.
//
//   VxAutoFeatureAccess access;
//   access.Pin(photo1, photo2);                       // kept while the pair runs
//   if (access.Load(photo1, eKpLevel0, false) == VxAutoFeatureAccess::Loaded) ...
//
// The features with descriptors stay within a byte budget: when a load
// passes it, the least recently used photos outside the pinned pair lose
// their feature attribute (the next load reads the keypoint file again, so
// results do not depend on the budget). Only working photos get attributes,
// and one thread (the stage's) uses an access at a time.

#include <cstddef>
#include <list>
#include <map>
#include <set>

class VxAttributeImgFeature;
class VxAttributeImgFeature_NoDesc;
class VxPhoto;
class VxPhotoList;

class VxAutoFeatureAccess {
 public:
  enum eResult : int {
    Loaded = 0,
    Missing = 1,      // no attribute, no readable keypoint file, no image
    OutOfMemory = 2,  // memory ran out while the features were read or detected
  };
  // Descriptor level that stands for all three levels.
  static constexpr int kAllLevels = 3;

  VxAutoFeatureAccess();
  VxAutoFeatureAccess(const VxAutoFeatureAccess&) = delete;
  VxAutoFeatureAccess& operator=(const VxAutoFeatureAccess&) = delete;
  virtual ~VxAutoFeatureAccess();

  // The photo's features with descriptors of levels 0 to level; the
  // attribute is found through VxAttributeImgFeature::Find afterwards.
  eResult Load(VxPhoto* photo, int level, bool lowContrast);
  // Both photos; the first failure.
  eResult LoadPair(VxPhoto* photo1, VxPhoto* photo2, int level, bool lowContrast);
  // The photo's positions without descriptors (all levels), from the
  // attribute or the keypoint file; outside the budget.
  eResult LoadPositions(VxPhoto* photo);

  // The photos that eviction leaves alone (null: none).
  void Pin(const VxPhoto* photo1, const VxPhoto* photo2 = nullptr);
  // Photos that eviction leaves alone besides the pinned pair, while a
  // window of pairs works on their features (empty: none). The budget
  // holds again for the photos no longer pinned.
  void PinWindow(std::set<const VxPhoto*> photos);
  // Deletes the photo's feature attribute (with descriptors).
  void Release(const VxPhoto* photo);
  // Deletes the feature attribute of every photo of the list.
  void ReleaseAll(VxPhotoList* photos);
  // Forgets a photo that is about to be deleted.
  void Forget(const VxPhoto* photo);

  // Bytes of descriptor-carrying features held at most at once; 0: no
  // limit.
  void SetBudget(std::size_t bytes) { m_nBudget = bytes; }
  std::size_t GetBudget() const { return m_nBudget; }
  // min(2 GiB, a quarter of the large-buffer commit limit).
  static std::size_t DefaultBudget();
  std::size_t GetHeldBytes() const { return m_nHeld; }
  std::size_t GetPeakBytes() const { return m_nPeak; }
  int GetEvictions() const { return m_nEvictions; }
  // The bytes a feature attribute occupies (keypoints and descriptors).
  static std::size_t BytesOf(const VxAttributeImgFeature& features);

  // For tests: the next count loads fail as if memory ran out.
  void InjectMemoryFailures(int count) { m_nInjectedFailures = count; }

 private:
  eResult LoadUncounted(VxPhoto* photo, int level, bool lowContrast);
  void Account(const VxPhoto* photo);
  void Evict();
  void Drop(const VxPhoto* photo);

  std::size_t m_nBudget;
  std::size_t m_nHeld = 0;
  std::size_t m_nPeak = 0;
  int m_nEvictions = 0;
  int m_nInjectedFailures = 0;
  // Least recently used first.
  std::list<const VxPhoto*> m_Recent;
  std::map<const VxPhoto*, std::size_t> m_Bytes;
  const VxPhoto* m_Pinned[2] = {nullptr, nullptr};
  std::set<const VxPhoto*> m_WindowPinned;
};
