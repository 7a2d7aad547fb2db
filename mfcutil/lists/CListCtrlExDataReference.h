#pragma once
// One row of an extended list: the caller's object it shows. The sort
// context (which list, column and direction) is shared by all lists; a
// sort runs to its end before the next starts.

class CListCtrlEx;

class CListCtrlExDataReference {
 public:
  CListCtrlExDataReference() = default;
  explicit CListCtrlExDataReference(const void* object) : m_pObject(object) {}
  CListCtrlExDataReference(const CListCtrlExDataReference&) = default;
  CListCtrlExDataReference& operator=(const CListCtrlExDataReference&) = default;
  virtual ~CListCtrlExDataReference() = default;

  const void* Object() const { return m_pObject; }

  static void InitSort(CListCtrlEx* list, int column, bool ascending);
  // The list's SortCompare of the two objects, negated when descending.
  int Compare(const CListCtrlExDataReference& other) const;
  bool operator==(const CListCtrlExDataReference& other) const { return m_pObject == other.m_pObject; }
  bool operator<(const CListCtrlExDataReference& other) const { return Compare(other) < 0; }
  bool operator<=(const CListCtrlExDataReference& other) const { return Compare(other) <= 0; }

  static CListCtrlEx* m_pListControlEx;
  static int m_iSortColumn;
  static bool m_bAsc;

 private:
  const void* m_pObject = nullptr;
};
