#include "adjust/ksetup/KavrinPhotoOrder.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

using Graph = std::vector<std::vector<int32_t>>;

// The arrangement with its inverse and the weights of the running pass.
class Arrangement {
 public:
  Arrangement(const Graph& g, int32_t n) : g_(g), n_(n), order_(n), pos_(n), inRest_(n), weight_(n) {
    for (int32_t p = 0; p < n; ++p) order_[p] = pos_[p] = p;
  }

  const std::vector<int32_t>& Order() const { return order_; }

  int32_t Band() const {
    int32_t widest = 0;
    for (int32_t p = 0; p < n_; ++p)
      for (int32_t q : g_[p]) widest = std::max(widest, pos_[q] - pos_[p]);
    return 6 + 6 * widest;
  }

  // Forward pass from start photo s.
  int32_t Forward(int32_t s) {
    if (pos_[s] != 0) Exchange(0, pos_[s]);
    // The rest: positions j … n−1 with j = 1.
    StartRest([](int32_t position) { return position >= 1; });
    int32_t i = 0, j = 1;
    while (j < n_ && i < n_) {
      // Candidates: photos of the rest connected to the photo at i; the
      // smallest weight wins, then the lowest position.
      const int32_t best = Pick(order_[i], [](int32_t a, int32_t b) { return a < b; });
      if (best >= 0) {
        if (pos_[best] != j) Exchange(pos_[best], j);
        Leave(best);
        ++j;
      } else {
        ++i;
      }
    }
    return Band();
  }

  // Backward pass: the same from the end, ties to the highest position.
  int32_t Backward() {
    StartRest([n = n_](int32_t position) { return position <= n - 2; });
    int32_t i = n_ - 1, j = n_ - 2;
    while (j >= 0 && i >= 0) {
      const int32_t best = Pick(order_[i], [](int32_t a, int32_t b) { return a > b; });
      if (best >= 0) {
        if (pos_[best] != j) Exchange(pos_[best], j);
        Leave(best);
        --j;
      } else {
        --i;
      }
    }
    return Band();
  }

 private:
  void Exchange(int32_t a, int32_t b) {
    std::swap(order_[a], order_[b]);
    pos_[order_[a]] = a;
    pos_[order_[b]] = b;
  }

  // Marks the rest of the pass and counts, for every photo, the photos of
  // the rest connected to it (itself included).
  template <class InRest>
  void StartRest(InRest inRest) {
    for (int32_t p = 0; p < n_; ++p) inRest_[p] = inRest(pos_[p]) ? 1 : 0;
    for (int32_t p = 0; p < n_; ++p) {
      int32_t w = inRest_[p];
      for (int32_t q : g_[p]) w += inRest_[q];
      weight_[p] = w;
    }
  }

  // A photo placed at j leaves the rest: the weights of its neighbours drop.
  void Leave(int32_t p) {
    inRest_[p] = 0;
    --weight_[p];
    for (int32_t q : g_[p]) --weight_[q];
  }

  // The photo of the rest connected to `from` with the smallest weight; on
  // equal weights the one whose position wins by `better`. −1 when none.
  template <class Better>
  int32_t Pick(int32_t from, Better better) const {
    int32_t best = -1;
    auto consider = [&](int32_t q) {
      if (!inRest_[q]) return;
      if (best < 0 || weight_[q] < weight_[best] || (weight_[q] == weight_[best] && better(pos_[q], pos_[best])))
        best = q;
    };
    consider(from);
    for (int32_t q : g_[from]) consider(q);
    return best;
  }

  const Graph& g_;
  int32_t n_;
  std::vector<int32_t> order_, pos_;
  std::vector<unsigned char> inRest_;
  std::vector<int32_t> weight_;
};

}  // namespace

int32_t KavrinBandWidth(const Graph& neighbours, const std::vector<int32_t>& order) {
  const std::size_t n = order.size();
  std::vector<int32_t> pos(n, 0);
  for (std::size_t k = 0; k < n; ++k) pos[order[k]] = static_cast<int32_t>(k);
  int32_t widest = 0;
  for (std::size_t p = 0; p < n; ++p)
    for (int32_t q : neighbours[p]) widest = std::max(widest, pos[q] - pos[p]);
  return 6 + 6 * widest;
}

KavrinPhotoOrderResult KavrinOrderPhotos(const Graph& neighbours, const std::vector<int32_t>& startList) {
  const int32_t n = static_cast<int32_t>(neighbours.size());
  KavrinPhotoOrderResult result;
  result.order.resize(static_cast<std::size_t>(n));
  for (int32_t p = 0; p < n; ++p) result.order[p] = p;
  if (n <= 3 || startList.empty()) {
    result.band = n <= 3 ? 6 * n : KavrinBandWidth(neighbours, result.order);
    return result;
  }
  Arrangement a(neighbours, n);
  int32_t best = 6 * n, bestStart = startList.front();
  bool backward = false;
  for (int32_t s : startList) {
    if (s < 0 || s >= n) continue;
    const int32_t fw = a.Forward(s);
    if (fw < best) best = fw, backward = false, bestStart = s;
    const int32_t bw = a.Backward();
    if (bw < best) best = bw, backward = true, bestStart = s;
  }
  if (bestStart < 0 || bestStart >= n) {
    result.band = KavrinBandWidth(neighbours, result.order);
    return result;
  }
  result.band = a.Forward(bestStart);
  if (backward) result.band = a.Backward();
  result.order = a.Order();
  return result;
}
