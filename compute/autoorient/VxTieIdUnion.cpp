/*
 * A union-find over sets of keypoints: the map leads from a keypoint to the set it first joined,
 * and the parent links lead on to the root, whose id counts for the whole set. Match grows the map
 * and the links, while IdOf just follows them.
 */
#include "compute/autoorient/VxTieIdUnion.h"

int VxTieIdUnion::SetOf(std::uint64_t key) const {
  const auto it = m_SetOfKeypoint.find(key);
  return it == m_SetOfKeypoint.end() ? -1 : Root(it->second);
}

int VxTieIdUnion::Root(int set) const {
  while (m_Parent[set] != set) set = m_Parent[set];
  return set;
}

int VxTieIdUnion::CompressedSetOf(std::uint64_t key) {
  const auto it = m_SetOfKeypoint.find(key);
  if (it == m_SetOfKeypoint.end()) return -1;
  int set = it->second;
  const int root = Root(set);
  // Stops at the root or at its direct child, as both have the root as parent.
  while (m_Parent[set] != root) {  // path compression
    const int next = m_Parent[set];
    m_Parent[set] = root;
    set = next;
  }
  return root;
}

int VxTieIdUnion::NewSet(unsigned int id) {
  const int set = static_cast<int>(m_Parent.size());
  m_Parent.push_back(set);
  m_Id.push_back(id);
  return set;
}

void VxTieIdUnion::Match(Keypoint a, Keypoint b) {
  const std::uint64_t keyA = Key(a), keyB = Key(b);
  const int setA = CompressedSetOf(keyA);
  const int setB = CompressedSetOf(keyB);
  if (setA < 0 && setB < 0) {
    // The counter only rises, so an id lost in a merge is not handed out again.
    const int set = NewSet(m_nNextId++);
    m_SetOfKeypoint[keyA] = set;
    m_SetOfKeypoint[keyB] = set;
  } else if (setA < 0) {
    m_SetOfKeypoint[keyA] = setB;
  } else if (setB < 0) {
    m_SetOfKeypoint[keyB] = setA;
  } else if (setA != setB) {
    // b's keypoints join a's set and keep a's id.
    m_Parent[setB] = setA;
  }
}

unsigned int VxTieIdUnion::IdOf(Keypoint keypoint) const {
  const int set = SetOf(Key(keypoint));
  return set < 0 ? 0 : m_Id[set];
}
