#pragma once
// The outcome of one pair of the automatic orientation's correlation, as the
// progress page shows it, and the queue that carries these records from the
// worker to the page.

#include <deque>
#include <mutex>

struct VxOrientKorrelResult {
  int m_NbrImos = 0;      // image measurements of the pair; 0: the pair failed
  double m_Sigma0 = 0.0;  // of its relative orientation
  int m_Status = 0;       // eOrientStat of its relative orientation
};

// A first-in first-out queue shared by one writer and one reader thread.
template <class T>
class VxThreadSaveQueue {
 public:
  VxThreadSaveQueue() = default;
  // The copy takes the records and has a lock of its own.
  VxThreadSaveQueue(const VxThreadSaveQueue& other) : m_Items(other.Snapshot()) {}
  VxThreadSaveQueue& operator=(const VxThreadSaveQueue& other) {
    if (this != &other) {
      std::deque<T> items = other.Snapshot();
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Items = std::move(items);
    }
    return *this;
  }
  virtual ~VxThreadSaveQueue() = default;

  void Push(const T& item) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Items.push_back(item);
  }
  // The oldest record, taken out; a default record when the queue is
  // empty.
  T Pop() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Items.empty()) return T();
    T item = m_Items.front();
    m_Items.pop_front();
    return item;
  }
  std::size_t Size() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Items.size();
  }

 private:
  std::deque<T> Snapshot() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Items;
  }
  mutable std::mutex m_Mutex;
  std::deque<T> m_Items;
};
