#pragma once
// Growable array of values. Every element is a separate heap copy; the array
// keeps a buffer of pointers to them, so sorting, inserting and removing move
// pointers only. T needs a copy constructor, == and <.

#include <cassert>
#include <climits>
#include <new>

template <class T>
class TVxArray {
 public:
  TVxArray() { Init(256, true); }
  explicit TVxArray(int capacity) { Init(capacity < 0 ? 0 : capacity, true); }
  TVxArray(const TVxArray& other) {
    Init(other.m_nCapacity, true);
    *this = other;
  }
  virtual ~TVxArray() {
    DeleteElements();
    delete[] m_ppItems;
  }

  TVxArray& operator=(const TVxArray& other) {
    if (this == &other) return *this;
    DeleteElements();
    if (m_nCapacity != other.m_nCapacity) {
      delete[] m_ppItems;
      m_ppItems = nullptr;
      m_nCount = 0;
      Init(other.m_nCapacity, false);
    }
    for (int i = 0; i < other.m_nCount; ++i) {
      m_ppItems[i] = new T(*other.m_ppItems[i]);
      m_nCount = i + 1;
    }
    for (int i = m_nCount; i < m_nCapacity; ++i) m_ppItems[i] = nullptr;
    return *this;
  }

  bool operator==(const TVxArray& other) const {
    if (m_nCount != other.m_nCount) return false;
    for (int i = 0; i < m_nCount; ++i) {
      if (!(*m_ppItems[i] == *other.m_ppItems[i])) return false;
    }
    return true;
  }
  bool operator!=(const TVxArray& other) const { return !(*this == other); }

  // Appends a heap copy; a full buffer first grows to twice the count.
  void Add(const T& value) {
    T* copy = new T(value);
    GrowIfFull();
    m_ppItems[m_nCount++] = copy;
  }

  // Stores a heap copy at index (0 to count), moving later entries up.
  void Insert(const T& value, int index) {
    assert(index >= 0 && index <= m_nCount);
    T* copy = new T(value);
    GrowIfFull();
    for (int i = m_nCount; i > index; --i) m_ppItems[i] = m_ppItems[i - 1];
    m_ppItems[index] = copy;
    ++m_nCount;
  }

  // Deletes the element at index (0 to count-1), moving later entries down.
  void Remove(int index) {
    assert(index >= 0 && index < m_nCount);
    delete m_ppItems[index];
    for (int i = index; i < m_nCount - 1; ++i) m_ppItems[i] = m_ppItems[i + 1];
    --m_nCount;
    m_ppItems[m_nCount] = nullptr;
  }

  // Deletes every element and starts again with capacity 256.
  void Clear() {
    DeleteElements();
    delete[] m_ppItems;
    m_ppItems = nullptr;
    m_nCount = 0;
    Init(256, true);
  }

  T& operator[](int index) {
    assert(index >= 0 && index < m_nCount);
    return *m_ppItems[index];
  }
  const T& operator[](int index) const {
    assert(index >= 0 && index < m_nCount);
    return *m_ppItems[index];
  }

  int Size() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  int Capacity() const { return m_nCapacity; }

  // Ascending, not stable.
  void Sort() {
    if (m_nCount > 1) QuickSort(0, m_nCount - 1);
  }

  // First index in start to end-1 (end -1: to the end) holding value, or -1.
  int Search(const T& value, int start, int end = -1) const {
    if (end == -1 || end > m_nCount) end = m_nCount;
    if (start < 0) start = 0;
    for (int i = start; i < end; ++i) {
      if (*m_ppItems[i] == value) return i;
    }
    return -1;
  }

  // Index of an element equal to value in an array sorted ascending, or -1.
  int BinSearchUp(const T& value) const {
    int low = 0, high = m_nCount - 1;
    while (low <= high) {
      int mid = low + (high - low) / 2;
      const T& e = *m_ppItems[mid];
      if (e == value) return mid;
      if (e < value)
        low = mid + 1;
      else
        high = mid - 1;
    }
    return -1;
  }

  // The same for an array sorted descending.
  int BinSearchDown(const T& value) const {
    int low = 0, high = m_nCount - 1;
    while (low <= high) {
      int mid = low + (high - low) / 2;
      const T& e = *m_ppItems[mid];
      if (e == value) return mid;
      if (e < value)
        high = mid - 1;
      else
        low = mid + 1;
    }
    return -1;
  }

 protected:
  void Init(int capacity, bool clear) {
    m_nCapacity = capacity;
    m_nCount = 0;
    m_ppItems = new T*[capacity > 0 ? capacity : 1];
    if (clear) {
      for (int i = 0; i < capacity; ++i) m_ppItems[i] = nullptr;
    }
  }

  void Reallocate(int capacity) {
    T** items = new T*[capacity > 0 ? capacity : 1];
    int keep = m_nCount < capacity ? m_nCount : capacity;
    for (int i = 0; i < keep; ++i) items[i] = m_ppItems[i];
    for (int i = keep; i < capacity; ++i) items[i] = nullptr;
    delete[] m_ppItems;
    m_ppItems = items;
    m_nCapacity = capacity;
  }

  void Swap(int a, int b) {
    assert(a >= 0 && a < m_nCount && b >= 0 && b < m_nCount);
    T* t = m_ppItems[a];
    m_ppItems[a] = m_ppItems[b];
    m_ppItems[b] = t;
  }

  // Selection sort of first..last: the largest of first..k (the last of equal
  // largest ones) goes to k, for k from last down.
  void InsertSort(int first, int last) {
    for (int k = last; k > first; --k) {
      int largest = first;
      for (int m = first + 1; m <= k; ++m) {
        if (!(*m_ppItems[m] < *m_ppItems[largest])) largest = m;
      }
      Swap(largest, k);
    }
  }

  // Iterative quicksort with a 32-entry stack. The smaller part is always
  // sorted first and the larger one pushed, which bounds the stack depth by
  // log2 of the count. The partition scans stop at elements equal to the
  // pivot, so equal elements are spread over both parts: scanning over them
  // would peel one element per pass off ranges of few distinct values and
  // make such arrays sort in quadratic time.
  void QuickSort(int first, int last) {
    if (last - first + 1 < 2) return;
    struct Range {
      int first, last;
    };
    Range stack[32];
    int depth = 0;
    for (;;) {
      const int n = last - first + 1;
      bool haveRange = false;
      if (n <= 8) {
        InsertSort(first, last);
      } else {
        Swap(first + n / 2, first);
        const T& pivot = *m_ppItems[first];
        int i = first, j = last + 1;
        for (;;) {
          do {
            ++i;
          } while (i <= last && *m_ppItems[i] < pivot);
          do {
            --j;
          } while (j > first && pivot < *m_ppItems[j]);
          if (j < i) break;
          Swap(i, j);
        }
        Swap(first, j);
        const int leftFirst = first, leftLast = j - 1;
        const int rightFirst = i, rightLast = last;
        const int leftSize = leftLast - leftFirst + 1;
        const int rightSize = rightLast - rightFirst + 1;
        if (leftSize < rightSize) {
          if (rightSize >= 2) Push(stack, depth, rightFirst, rightLast);
          if (leftSize >= 2) {
            first = leftFirst;
            last = leftLast;
            haveRange = true;
          }
        } else {
          if (leftSize >= 2) Push(stack, depth, leftFirst, leftLast);
          if (rightSize >= 2) {
            first = rightFirst;
            last = rightLast;
            haveRange = true;
          }
        }
      }
      if (haveRange) continue;
      if (depth == 0) return;
      --depth;
      first = stack[depth].first;
      last = stack[depth].last;
    }
  }

 private:
  template <class Range>
  static void Push(Range* stack, int& depth, int first, int last) {
    assert(depth < 32);
    stack[depth].first = first;
    stack[depth].last = last;
    ++depth;
  }

  void GrowIfFull() {
    if (m_nCount < m_nCapacity) return;
    if (m_nCount > INT_MAX / 2) throw std::bad_alloc();
    Reallocate(m_nCount > 0 ? 2 * m_nCount : 1);
  }

  void DeleteElements() {
    for (int i = 0; i < m_nCount; ++i) {
      delete m_ppItems[i];
      m_ppItems[i] = nullptr;
    }
    m_nCount = 0;
  }

  T** m_ppItems = nullptr;
  int m_nCount = 0;
  int m_nCapacity = 0;
};
