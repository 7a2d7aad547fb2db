#pragma once
// VxTieIdUnion: the numbering of tie points from pairwise keypoint matches.
// Each keypoint is (photo id, index in the photo's full-resolution level).
// Matches are taken in order: two keypoints without id get the next free
// id; a keypoint without id takes its partner's; two different ids merge,
// and every keypoint of the second id takes the first's. The result equals
// renaming the second id to the first in every photo at each merge, at the
// cost of a union-find step instead of a pass over all keypoints.
//
//   VxTieIdUnion ids(10000);
//   ids.Match({photoA, 17}, {photoB, 4});
//   unsigned id = ids.IdOf({photoA, 17});      // 0: no id

#include <cstdint>
#include <unordered_map>
#include <vector>

class VxTieIdUnion {
 public:
  struct Keypoint {
    unsigned int photoId;
    std::uint32_t index;
  };

  explicit VxTieIdUnion(unsigned int startId) : m_nNextId(startId) {}

  void Match(Keypoint a, Keypoint b);
  // The keypoint's id; 0 when it has none. Reads only, so several
  // threads may ask at once (while nobody matches).
  unsigned int IdOf(Keypoint keypoint) const;
  unsigned int GetNextId() const { return m_nNextId; }

 private:
  static std::uint64_t Key(Keypoint k) { return (std::uint64_t(k.photoId) << 32) | k.index; }
  // The set of a keypoint, -1 when it has none; the second form shortens
  // the paths it walks (matching only).
  int SetOf(std::uint64_t key) const;
  int CompressedSetOf(std::uint64_t key);
  int Root(int set) const;
  int NewSet(unsigned int id);

  std::unordered_map<std::uint64_t, int> m_SetOfKeypoint;
  // Per set: its parent (itself at a root) and, at roots, its id.
  std::vector<int> m_Parent;
  std::vector<unsigned int> m_Id;
  unsigned int m_nNextId;
};
