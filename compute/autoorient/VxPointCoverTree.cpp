/*
 * Finds the k nearest neighbours between two point trees. The smaller container asks, on a tie
 * this one, and m_bSearched is true when the other one asks.
 */
#include "compute/autoorient/VxPointCoverTree.h"

template <>
bool covertree_container<VxPoint*>::SearchTree(covertree_container<VxPoint*>& other, int k) {
  // No neighbours asked for: nothing to search.
  if (k < 1) return true;
  if (!HasTree() || !other.HasTree() || !m_Root.HasChildren() || !other.m_Root.HasChildren()) return true;
  m_bSearched = other.Size() < Size();
  const covertree_container& reference = m_bSearched ? *this : other;
  const covertree_container& query = m_bSearched ? other : *this;
  return SearchRuns(reference, query, k, m_Results);
}

template class covertree_container<VxPoint*>;
