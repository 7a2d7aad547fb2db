/*
 * Wraps a std::vector behind int indices and lengths, so callers never mix signed and unsigned
 * sizes. Changing calls other than append return the array itself and can be chained. Storage is
 * contiguous, and a call that makes it grow invalidates earlier pointers, references and
 * iterators.
 */
#pragma once
// AcArray: the growable array of the CAD interface, over std::vector.
// Indices are int; append returns the new element's index.

#include <algorithm>
#include <vector>

template <class T>
class AcArray {
 public:
  AcArray() = default;
  // A negative count becomes 0; converted to the vector's unsigned size it would be huge and make
  // reserve throw.
  explicit AcArray(int reserve) { mItems.reserve(reserve > 0 ? reserve : 0); }

  int append(const T& value) {
    mItems.push_back(value);
    return length() - 1;
  }
  AcArray& insertAt(int index, const T& value) {
    // index may run from 0 to length(); length() itself appends.
    mItems.insert(mItems.begin() + index, value);
    return *this;
  }
  AcArray& removeAt(int index) {
    mItems.erase(mItems.begin() + index);
    return *this;
  }
  AcArray& removeAll() {
    mItems.clear();
    return *this;
  }
  AcArray& setLogicalLength(int n) {
    // Growing adds value-initialised elements, null pointers in an AcDbVoidPtrArray; shrinking
    // drops the tail.
    mItems.resize(n > 0 ? n : 0);
    return *this;
  }
  int length() const { return static_cast<int>(mItems.size()); }
  int logicalLength() const { return length(); }
  bool isEmpty() const { return mItems.empty(); }
  bool contains(const T& value) const { return find(value) >= 0; }
  // The first index of the value, or -1.
  int find(const T& value) const {
    const auto it = std::find(mItems.begin(), mItems.end(), value);
    return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
  }
  // Unchecked, unlike at(), which throws std::out_of_range for a bad index.
  T& operator[](int i) { return mItems[i]; }
  const T& operator[](int i) const { return mItems[i]; }
  T& at(int i) { return mItems.at(i); }
  const T& at(int i) const { return mItems.at(i); }
  T& first() { return mItems.front(); }
  T& last() { return mItems.back(); }
  T* asArrayPtr() { return mItems.data(); }
  const T* asArrayPtr() const { return mItems.data(); }

  auto begin() { return mItems.begin(); }
  auto end() { return mItems.end(); }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }

 private:
  std::vector<T> mItems;
};

using AcDbVoidPtrArray = AcArray<void*>;
