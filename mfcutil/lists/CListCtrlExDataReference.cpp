/*
 * Orders two row references by asking the list that InitSort stored, so InitSort has to run before
 * a sort compares anything.
 */
#include "mfcutil/lists/CListCtrlExDataReference.h"

#include "mfcutil/lists/CListCtrlEx.h"

CListCtrlEx* CListCtrlExDataReference::m_pListControlEx = nullptr;
int CListCtrlExDataReference::m_iSortColumn = 0;
bool CListCtrlExDataReference::m_bAsc = true;

void CListCtrlExDataReference::InitSort(CListCtrlEx* list, int column, bool ascending) {
  m_pListControlEx = list;
  m_iSortColumn = column;
  m_bAsc = ascending;
}

int CListCtrlExDataReference::Compare(const CListCtrlExDataReference& other) const {
  // Without a list all references compare equal.
  if (m_pListControlEx == nullptr) return 0;
  const int result = m_pListControlEx->CallSortCompare(m_iSortColumn, m_pObject, other.m_pObject);
  return m_bAsc ? result : -result;
}
