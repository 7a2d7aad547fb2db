#pragma once
// covertree_container<P, Metric>: the cover tree of Beygelzimer, Kakade and
// Langford in its batch form, over pointers to points of any type whose
// Metric gives their distance. The tree is built in one pass over all
// points; a search walks a tree of query points against the searched tree
// and answers all queries at once.
//
//   covertree_container<KeypointN*> a, b;
//   for (...) a.AddPoint(&keypoint);  ... b likewise
//   a.CreateTree(); b.CreateTree();
//   a.SearchTree(b, 2);                 // the 2 nearest neighbours
//   for (bool more = a.FirstResult(); more; more = a.NextResult())
//     const std::vector<KeypointN*>& list = *a.GetResult();  // query, neighbours...
//
// Metric::Distance(a, b, bound) must be a metric (symmetric, with the
// triangle inequality: pruning relies on it) and may return any value
// above bound as soon as it knows that the distance exceeds bound. Scales
// are powers of 1.3 (VxCoverTreeScale.h); a node's scale counts the levels
// from the top of its tree, VX_COVER_TREE_LEAF_SCALE marks leaves and
// groups of points at distance 0.
//
// With a worker count of 2 or more (the calling thread's parallel count,
// VxGetParallelCount; 1 inside a VxParallelFor body), CreateTree also
// builds one tree per run of at least 50 consecutive points on worker
// threads; a search then runs one worker per run of the query container.
// Every worker writes only its own tree or result set. A result list holds
// the query point, then every searched point within the query's final
// bound (for the k nearest: the k-th smallest distance, so ties give more
// than k neighbours), in no particular order; result sets follow the query
// runs, so their order depends on the worker count, their contents do not.
//
// Bound tests allow a relative slack of 1e-12 for the rounding of sums of
// distances; the final bound test of each neighbour is exact.

#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "match/features/VxCoverTreeScale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

// The distance of a point type; specialised where the type is declared.
template <class P>
struct CoverTreeMetric;

constexpr std::int16_t VX_COVER_TREE_LEAF_SCALE = 100;

template <class P>
struct CoverTreeNode {
  P point{};
  double maxDist = 0.0;                       // largest distance from point to any point below
  double parentDist = 0.0;                    // distance to the parent's point
  std::unique_ptr<CoverTreeNode[]> children;  // the first child carries point again
  std::uint32_t childCount = 0;
  std::int16_t scale = 0;

  bool HasChildren() const { return childCount > 0; }
  const CoverTreeNode& Child(std::size_t i) const { return children[i]; }
};

enum class CoverTreeMode {
  Nearest = 0,         // the k nearest
  Radius = 1,          // all within epsilon
  NearestNonZero = 2,  // the nearest at a distance above 0 (and all at distance 0)
};

struct CoverTreeQuery {
  int k = 1;
  double epsilon = 0.0;
  CoverTreeMode mode = CoverTreeMode::Nearest;
};

template <class P>
using CoverTreeResultList = std::vector<P>;
template <class P>
using CoverTreeResultSet = std::vector<CoverTreeResultList<P>>;

namespace vxcovertree {

constexpr double kSlack = 1e-12;

// a <= b, allowing for the rounding of b (a sum of distances). The slack
// scales with b alone: a distance that left early may be +infinity, which
// must stay beyond every finite bound.
inline bool Within(double a, double b) { return a <= b + 2.0 * kSlack * std::fabs(b); }
// The triangle test: a point at distance parentQuery from the query, whose
// child lies at childParent from it, can hold points within upper.
inline bool Shell(double parentQuery, double childParent, double upper) {
  return parentQuery - childParent <= upper + 2.0 * kSlack * (childParent + std::fabs(upper));
}
// A bound that covers the rounding of the sum it was made from.
inline double Loose(double bound) { return bound + kSlack * std::fabs(bound); }

// Asks for the point's first bytes ahead of its distance: the search visits
// points in no memory order.
template <class P>
inline void Prefetch(const P& point) {
  if constexpr (std::is_pointer_v<P>) __builtin_prefetch(static_cast<const void*>(point));
}
// How many entries ahead the search asks for points.
constexpr std::size_t kPrefetchAhead = 6;

template <class P>
void SetChildren(CoverTreeNode<P>& node, std::vector<CoverTreeNode<P>>& children) {
  node.childCount = static_cast<std::uint32_t>(children.size());
  node.children = std::make_unique<CoverTreeNode<P>[]>(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) node.children[i] = std::move(children[i]);
}

template <class P>
CoverTreeNode<P> Leaf(const P& point) {
  CoverTreeNode<P> leaf;
  leaf.point = point;
  leaf.scale = VX_COVER_TREE_LEAF_SCALE;
  return leaf;
}

// The node's scale counted from the top of its tree.
inline std::int16_t NodeScale(int top, int max) {
  return static_cast<std::int16_t>(std::clamp<long long>(static_cast<long long>(top) - max, 0, INT16_MAX));
}

// The batch construction with its stack of spare entry lists.
template <class P, class Metric>
class Builder {
 public:
  using Node = CoverTreeNode<P>;

  Node Create(const P* points, std::size_t n) {
    List set = Pop();
    set.reserve(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
      Entry e;
      e.point = points[i];
      e.dist.push_back(Metric::Distance(points[0], points[i], 3.4028234663852886e38));
      set.push_back(std::move(e));
    }
    List consumed;
    const int top = crScaleOfDist(MaxLast(set));
    return Insert(points[0], top, top, set, consumed);
  }

 private:
  // A point and its distances to the points on the path from the root; the
  // last is the distance to the nearest ancestor.
  struct Entry {
    P point{};
    std::vector<double> dist;
  };
  using List = std::vector<Entry>;

  List Pop() {
    if (m_Stack.empty()) return List();
    List list = std::move(m_Stack.back());
    m_Stack.pop_back();
    list.clear();
    return list;
  }
  void Push(List& list) {
    list.clear();
    m_Stack.push_back(std::move(list));
  }

  static double MaxLast(const List& set) {
    double max = 0.0;
    for (const Entry& e : set)
      if (max < e.dist.back()) max = e.dist.back();
    return max;
  }

  // Entries farther than 1.3^maxScale from their nearest ancestor go to far.
  static void Split(List& set, List& far, int maxScale) {
    const double limit = crDistOfScale(maxScale);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (set[i].dist.back() <= limit) {
        if (kept != i) set[kept] = std::move(set[i]);
        ++kept;
      } else {
        far.push_back(std::move(set[i]));
      }
    }
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(kept), set.end());
  }

  // Entries within 1.3^maxScale of point move to into with that distance.
  static void DistMove(List& set, List& into, const P& point, int maxScale) {
    const double limit = crDistOfScale(maxScale);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
      const double d = Metric::Distance(point, set[i].point, limit);
      if (d <= limit) {
        set[i].dist.push_back(d);
        into.push_back(std::move(set[i]));
      } else {
        if (kept != i) set[kept] = std::move(set[i]);
        ++kept;
      }
    }
    set.erase(set.begin() + static_cast<std::ptrdiff_t>(kept), set.end());
  }

  Node Insert(const P& p, int maxScale, int topScale, List& set, List& consumed) {
    if (set.empty()) return Leaf(p);
    const long long next = std::min<long long>(static_cast<long long>(maxScale) - 1, crScaleOfDist(MaxLast(set)));
    if (next <= VX_COVER_TREE_ZERO_SCALE) {
      // Every remaining point lies at distance 0 from p.
      Node node;
      node.point = p;
      node.scale = VX_COVER_TREE_LEAF_SCALE;
      std::vector<Node> children;
      children.reserve(set.size() + 1);
      children.push_back(Leaf(p));
      while (!set.empty()) {
        children.push_back(Leaf(set.back().point));
        consumed.push_back(std::move(set.back()));
        set.pop_back();
      }
      SetChildren(node, children);
      return node;
    }
    const int nextScale = static_cast<int>(next);
    List far = Pop();
    Split(set, far, maxScale);
    Node child = Insert(p, nextScale, topScale, set, consumed);
    if (set.empty()) {
      Push(set);
      set = std::move(far);
      return child;
    }
    Node node;
    node.point = p;
    std::vector<Node> children;
    children.push_back(std::move(child));
    List newSet = Pop(), newConsumed = Pop();
    const double limit = crDistOfScale(maxScale);
    while (!set.empty()) {
      const P r = set.back().point;
      const double toParent = set.back().dist.back();
      consumed.push_back(std::move(set.back()));
      set.pop_back();
      DistMove(set, newSet, r, maxScale);
      DistMove(far, newSet, r, maxScale);
      Node grandchild = Insert(r, nextScale, topScale, newSet, newConsumed);
      grandchild.parentDist = toParent;
      children.push_back(std::move(grandchild));
      for (Entry& e : newSet) {
        e.dist.pop_back();
        if (e.dist.back() <= limit)
          set.push_back(std::move(e));
        else
          far.push_back(std::move(e));
      }
      for (Entry& e : newConsumed) {
        e.dist.pop_back();
        consumed.push_back(std::move(e));
      }
      newSet.clear();
      newConsumed.clear();
    }
    Push(newSet);
    Push(newConsumed);
    Push(set);
    set = std::move(far);
    node.scale = NodeScale(topScale, maxScale);
    node.maxDist = MaxLast(consumed);
    SetChildren(node, children);
    return node;
  }

  std::vector<List> m_Stack;
};

// The batch search of one query tree against one searched tree.
template <class P, class Metric>
class Searcher {
 public:
  using Node = CoverTreeNode<P>;

  Searcher(const CoverTreeQuery& query, CoverTreeResultSet<P>& results) : m_Query(query), m_Results(results) {
    if (m_Query.mode == CoverTreeMode::Nearest && m_Query.k < 1) {
      // No bound to keep: the points at distance 0.
      m_Query.mode = CoverTreeMode::Radius;
      m_Query.epsilon = 0.0;
    }
  }

  void Run(const Node& reference, const Node& query) {
    CoverSets coverSets = TakeCoverSets();
    ZeroSet zeroSet = TakeZeroSet();
    Bounds bounds = MakeBounds();
    Set(bounds, std::numeric_limits<double>::max());
    const double d0 = Metric::Distance(query.point, reference.point, std::numeric_limits<double>::max());
    Update(bounds, d0);
    coverSets[0].push_back(MakeEntry(d0, &reference));
    Step(&query, coverSets, zeroSet, 0, 0, bounds);
  }

 private:
  // A searched node at a distance from the query; its point and largest
  // distance are kept beside it, so that the loops over a set read the set
  // in order and reach out only for the point.
  struct Entry {
    double dist;
    double maxDist;
    const Node* node;
    P point;
  };
  static Entry MakeEntry(double dist, const Node* node) { return {dist, node->maxDist, node, node->point}; }
  using ZeroSet = std::vector<Entry>;
  using CoverSets = std::vector<std::vector<Entry>>;
  using Bounds = std::vector<double>;

  Bounds MakeBounds() const {
    return Bounds(m_Query.mode == CoverTreeMode::Nearest ? static_cast<std::size_t>(m_Query.k) : 1u, 0.0);
  }
  // In the nearest mode all k bounds, else the one bound (epsilon in the
  // radius mode).
  void Set(Bounds& b, double value) const {
    if (m_Query.mode == CoverTreeMode::Radius)
      b[0] = m_Query.epsilon;
    else
      std::fill(b.begin(), b.end(), value);
  }
  // A new distance x below the bound.
  void Update(Bounds& b, double x) const {
    switch (m_Query.mode) {
      case CoverTreeMode::Nearest: {
        // b runs from the largest (the k-th best) to the smallest.
        std::size_t i = 0;
        for (; i + 1 < b.size(); ++i) {
          if (x < b[i + 1]) {
            b[i] = b[i + 1];
          } else {
            b[i] = x;
            return;
          }
        }
        b[i] = x;
        return;
      }
      case CoverTreeMode::Radius: return;
      case CoverTreeMode::NearestNonZero:
        if (x != 0.0) b[0] = x;
        return;
    }
  }

  CoverSets TakeCoverSets() {
    CoverSets sets;
    if (!m_SpareCoverSets.empty()) {
      sets = std::move(m_SpareCoverSets.back());
      m_SpareCoverSets.pop_back();
    }
    if (sets.size() < VX_COVER_TREE_LEAF_SCALE + 1u) sets.resize(VX_COVER_TREE_LEAF_SCALE + 1u);
    return sets;
  }
  void GiveBack(CoverSets& sets) {
    for (std::vector<Entry>& level : sets) level.clear();
    m_SpareCoverSets.push_back(std::move(sets));
  }
  ZeroSet TakeZeroSet() {
    if (m_SpareZeroSets.empty()) return ZeroSet();
    ZeroSet set = std::move(m_SpareZeroSets.back());
    m_SpareZeroSets.pop_back();
    set.clear();
    return set;
  }
  void GiveBack(ZeroSet& set) {
    set.clear();
    m_SpareZeroSets.push_back(std::move(set));
  }

  // Files a searched node with children under its scale. A tree of more
  // than 100 levels has inner nodes at scale 100 and beyond, so a group of
  // points at distance 0 (scale 100) can lie below a node of a larger
  // scale: it goes to the next set instead of one already passed.
  static void PushAt(CoverSets& sets, const Node* node, double dist, int current, int& maxScale) {
    const int level = std::max<int>(node->scale, current + 1);
    maxScale = std::max(maxScale, level);
    if (static_cast<std::size_t>(level) >= sets.size()) sets.resize(static_cast<std::size_t>(level) + 1);
    sets[static_cast<std::size_t>(level)].push_back(MakeEntry(dist, node));
  }

  void Step(const Node* query, CoverSets& coverSets, ZeroSet& zeroSet, int current, int maxScale, Bounds& bounds) {
    for (;;) {
      if (current > maxScale) {
        Brute(query, zeroSet, bounds);
        return;
      }
      if (query->scale <= current && query->scale != VX_COVER_TREE_LEAF_SCALE) {
        RefineQuery(query, coverSets, zeroSet, current, maxScale, bounds);
        return;
      }
      std::vector<Entry>& level = coverSets[static_cast<std::size_t>(current)];
      HalfSort(level);
      Descend(query, bounds, current, maxScale, coverSets, zeroSet);
      coverSets[static_cast<std::size_t>(current)].clear();
      ++current;
    }
  }

  // Every child but the first with sets and bounds of its own, then the
  // first with the node's own.
  void RefineQuery(const Node* query, CoverSets& coverSets, ZeroSet& zeroSet, int current, int maxScale,
                   Bounds& bounds) {
    ZeroSet newZeroSet = TakeZeroSet();
    CoverSets newCoverSets = TakeCoverSets();
    Bounds newBounds = MakeBounds();
    for (std::uint32_t i = 1; i < query->childCount; ++i) {
      const Node* child = &query->Child(i);
      Set(newBounds, Loose(bounds[0] + child->parentDist));
      CopyZeroSet(child, newBounds, zeroSet, newZeroSet);
      CopyCoverSets(child, newBounds, coverSets, newCoverSets, current, maxScale);
      Step(child, newCoverSets, newZeroSet, current, maxScale, newBounds);
      for (std::vector<Entry>& level : newCoverSets) level.clear();
    }
    GiveBack(newZeroSet);
    GiveBack(newCoverSets);
    Step(&query->Child(0), coverSets, zeroSet, current, maxScale, bounds);
  }

  void CopyZeroSet(const Node* child, Bounds& bounds, const ZeroSet& zeroSet, ZeroSet& out) {
    out.clear();
    for (std::size_t i = 0; i < zeroSet.size(); ++i) {
      if (i + kPrefetchAhead < zeroSet.size()) Prefetch(zeroSet[i + kPrefetchAhead].point);
      const Entry& e = zeroSet[i];
      const double upper = bounds[0] + child->maxDist;
      if (!Shell(e.dist, child->parentDist, upper)) continue;
      const double d = Metric::Distance(child->point, e.point, Loose(upper));
      if (!Within(d, upper)) continue;
      if (d < bounds[0]) Update(bounds, d);
      out.push_back({d, e.maxDist, e.node, e.point});
    }
  }

  void CopyCoverSets(const Node* child, Bounds& bounds, const CoverSets& coverSets, CoverSets& out, int current,
                     int maxScale) {
    if (out.size() <= static_cast<std::size_t>(maxScale)) out.resize(static_cast<std::size_t>(maxScale) + 1);
    for (int s = current; s <= maxScale; ++s) {
      const std::vector<Entry>& level = coverSets[static_cast<std::size_t>(s)];
      for (std::size_t i = 0; i < level.size(); ++i) {
        if (i + kPrefetchAhead < level.size()) Prefetch(level[i + kPrefetchAhead].point);
        const Entry& e = level[i];
        const double upper = bounds[0] + child->maxDist + e.maxDist;
        if (!Shell(e.dist, child->parentDist, upper)) continue;
        const double d = Metric::Distance(child->point, e.point, Loose(upper));
        if (!Within(d, upper)) continue;
        if (d < bounds[0]) Update(bounds, d);
        out[static_cast<std::size_t>(s)].push_back({d, e.maxDist, e.node, e.point});
      }
    }
  }

  // The children of the searched nodes at the current scale that can hold
  // neighbours go to their cover sets, or as leaves to the zero set.
  void Descend(const Node* query, Bounds& bounds, int current, int& maxScale, CoverSets& coverSets, ZeroSet& zeroSet) {
    const std::size_t count = coverSets[static_cast<std::size_t>(current)].size();
    for (std::size_t i = 0; i < count; ++i) {
      const Entry parent = coverSets[static_cast<std::size_t>(current)][i];
      const Node* par = parent.node;
      const double upper = bounds[0] + 2.0 * query->maxDist;
      if (!par->HasChildren()) {  // a searched tree of one point
        if (Within(parent.dist, upper)) zeroSet.push_back(parent);
        continue;
      }
      if (!Within(parent.dist, upper + par->maxDist)) continue;
      const Node* first = &par->Child(0);
      if (Within(parent.dist, upper + first->maxDist)) {
        if (first->HasChildren()) {
          PushAt(coverSets, first, parent.dist, current, maxScale);
        } else if (Within(parent.dist, upper)) {
          zeroSet.push_back(MakeEntry(parent.dist, first));
        }
      }
      for (std::uint32_t j = 1; j < par->childCount; ++j) {
        if (j + kPrefetchAhead < par->childCount) Prefetch(par->Child(j + kPrefetchAhead).point);
        const Node* child = &par->Child(j);
        const double upperChild = bounds[0] + child->maxDist + 2.0 * query->maxDist;
        if (!Shell(parent.dist, child->parentDist, upperChild)) continue;
        const double d = Metric::Distance(query->point, child->point, Loose(upperChild));
        if (!Within(d, upperChild)) continue;
        if (d < bounds[0]) Update(bounds, d);
        if (child->HasChildren()) {
          PushAt(coverSets, child, d, current, maxScale);
        } else if (Within(d, upperChild - child->maxDist)) {
          zeroSet.push_back(MakeEntry(d, child));
        }
      }
    }
  }

  // Only the zero set is left: every query leaf takes the searched points
  // within its bound.
  void Brute(const Node* query, const ZeroSet& zeroSet, const Bounds& bounds) {
    if (query->HasChildren()) {
      Brute(&query->Child(0), zeroSet, bounds);
      ZeroSet newZeroSet = TakeZeroSet();
      Bounds newBounds = MakeBounds();
      for (std::uint32_t i = 1; i < query->childCount; ++i) {
        const Node* child = &query->Child(i);
        Set(newBounds, Loose(bounds[0] + child->parentDist));
        CopyZeroSet(child, newBounds, zeroSet, newZeroSet);
        Brute(child, newZeroSet, newBounds);
      }
      GiveBack(newZeroSet);
      return;
    }
    CoverTreeResultList<P> list;
    list.reserve(4);
    list.push_back(query->point);
    for (const Entry& e : zeroSet)
      if (e.dist <= bounds[0]) list.push_back(e.point);
    m_Results.push_back(std::move(list));
  }

  // Orders the set far enough that its nearest entries come first: quick
  // sort partitions (median of three) that go on with the lower part only.
  static void HalfSort(std::vector<Entry>& set) {
    if (set.size() <= 1) return;
    Entry* base = set.data();
    Entry* hi = base + set.size() - 1;
    Entry* right = hi;
    while (right > base) {
      Entry* mid = base + ((hi - base) >> 1);
      if (mid->dist < base->dist) std::swap(*mid, *base);
      if (hi->dist < mid->dist) {
        std::swap(*mid, *hi);
        if (mid->dist < base->dist) std::swap(*mid, *base);
      }
      Entry* left = base + 1;
      right = hi - 1;
      do {
        while (left->dist < mid->dist) ++left;
        while (mid->dist < right->dist) --right;
        if (left < right) {
          std::swap(*left, *right);
          if (mid == left)
            mid = right;
          else if (mid == right)
            mid = left;
          ++left;
          --right;
        } else if (left == right) {
          ++left;
          --right;
          break;
        }
      } while (left <= right);
      hi = right;
    }
  }

  CoverTreeQuery m_Query;
  CoverTreeResultSet<P>& m_Results;
  std::vector<CoverSets> m_SpareCoverSets;
  std::vector<ZeroSet> m_SpareZeroSets;
};

}  // namespace vxcovertree

template <class P, class Metric = CoverTreeMetric<P>>
class covertree_container {
 public:
  using Node = CoverTreeNode<P>;
  using ResultList = CoverTreeResultList<P>;
  using ResultSet = CoverTreeResultSet<P>;

  covertree_container() = default;
  // A copy starts empty: its owner adds the points of its own and builds
  // again (a copied tree would point into the source's points).
  covertree_container(const covertree_container&) {}
  covertree_container& operator=(const covertree_container& other) {
    if (this != &other) {
      Release();
      ClearQueryResults();
    }
    return *this;
  }
  virtual ~covertree_container() = default;

  void Reserve(std::size_t n) { m_Points.reserve(n); }
  void AddPoint(const P& point) { m_Points.push_back(point); }
  const std::vector<P>& GetPoints() const { return m_Points; }
  std::size_t Size() const { return m_Points.size(); }

  // Builds the tree over the points added (and, with 2 or more workers,
  // the trees of the runs, through VxParallelFor). False without points,
  // and false with nothing built when memory runs out. Another exception
  // of a run reaches the caller once every run has ended, with nothing
  // built.
  bool CreateTree() {
    ReleaseTrees();
    if (m_Points.empty()) return false;
    const int threads = VxGetParallelCount();
    try {
      if (threads < 2) {
        m_Root = BatchCreate(m_Points.data(), m_Points.size());
        m_bHasRoot = true;
        return true;
      }
      const std::vector<std::size_t> runs = RunSizes(m_Points.size(), threads);
      m_Parts.resize(runs.size());
      m_PartRoots.resize(runs.size());
      std::size_t start = 0;
      for (std::size_t i = 0; i < runs.size(); ++i) {
        m_Parts[i].assign(m_Points.begin() + static_cast<std::ptrdiff_t>(start),
                          m_Points.begin() + static_cast<std::ptrdiff_t>(start + runs[i]));
        start += runs[i];
      }
      // Task 0 builds the whole tree on the calling thread, task i the
      // tree of run i - 1; the first failing task's exception comes back
      // after every task has ended.
      const std::ptrdiff_t tasks = static_cast<std::ptrdiff_t>(runs.size()) + 1;
      try {
        VxParallelFor(static_cast<int>(tasks), tasks, [this](std::ptrdiff_t begin, std::ptrdiff_t end) {
          for (std::ptrdiff_t t = begin; t < end; ++t) {
            if (t == 0) {
              m_Root = BatchCreate(m_Points.data(), m_Points.size());
            } else {
              const std::size_t i = static_cast<std::size_t>(t - 1);
              m_PartRoots[i] = BatchCreate(m_Parts[i].data(), m_Parts[i].size());
            }
          }
        });
      } catch (...) {
        ReleaseTrees();
        throw;
      }
      m_bHasRoot = true;
      return true;
    } catch (const std::bad_alloc&) {
      ReleaseTrees();
      VxApplicationLogger::Log(2, "Cover tree of %zu points: not enough memory", m_Points.size());
      return false;
    }
  }

  bool HasTree() const { return m_bHasRoot; }
  // The tree over all points (a leaf without a tree).
  const Node& GetRoot() const { return m_Root; }
  // The trees of the runs and their points (empty with fewer than 2 workers).
  const std::vector<Node>& GetPartRoots() const { return m_PartRoots; }
  const std::vector<std::vector<P>>& GetParts() const { return m_Parts; }

  // Searches the points of one of the two containers against the tree of
  // the other for their k nearest (k = 0: the points at distance 0) and
  // appends the result sets, one per query run, to this container's
  // results. The container with more points is searched; on equal counts
  // (and for a container searched against itself) this one supplies the
  // queries. WasSearched tells which. Does nothing unless both trees hold
  // two or more points. False, with nothing appended, when memory runs out.
  bool SearchTree(covertree_container& other, int k) {
    if (!HasTree() || !other.HasTree() || !m_Root.HasChildren() || !other.m_Root.HasChildren()) return true;
    m_bSearched = other.Size() < Size();
    const covertree_container& reference = m_bSearched ? *this : other;
    const covertree_container& query = m_bSearched ? other : *this;
    return SearchRuns(reference, query, k, m_Results);
  }

  // The results, set by set and list by list.
  bool FirstResult() {
    m_CurrentSet = 0;
    m_CurrentList = 0;
    SkipEmptySets();
    return m_CurrentSet < m_Results.size();
  }
  const ResultList* GetResult() const {
    if (m_CurrentSet >= m_Results.size() || m_CurrentList >= m_Results[m_CurrentSet].size()) return nullptr;
    return &m_Results[m_CurrentSet][m_CurrentList];
  }
  bool NextResult() {
    if (m_CurrentSet >= m_Results.size()) return false;
    if (++m_CurrentList >= m_Results[m_CurrentSet].size()) {
      ++m_CurrentSet;
      m_CurrentList = 0;
      SkipEmptySets();
    }
    return m_CurrentSet < m_Results.size();
  }
  std::vector<ResultSet>& GetResults() { return m_Results; }
  const std::vector<ResultSet>& GetResults() const { return m_Results; }
  // Whether this container was the searched one in the last SearchTree.
  bool WasSearched() const { return m_bSearched; }

  // Frees the points, the runs and all trees.
  void Release() {
    ReleaseTrees();
    m_Points.clear();
    m_Points.shrink_to_fit();
  }
  void ClearQueryResults() {
    m_Results.clear();
    m_Results.shrink_to_fit();
    m_CurrentSet = m_CurrentList = 0;
  }

  // The tree over points[0 .. n-1], n >= 1.
  static Node BatchCreate(const P* points, std::size_t n) {
    vxcovertree::Builder<P, Metric> builder;
    return builder.Create(points, n);
  }
  // Appends to results the list of every query leaf of queryTree searched
  // in referenceTree.
  static void BatchSearch(const Node& referenceTree, const Node& queryTree, const CoverTreeQuery& query,
                          ResultSet& results) {
    vxcovertree::Searcher<P, Metric> searcher(query, results);
    searcher.Run(referenceTree, queryTree);
  }
  // The sizes of the runs of n points for the given worker count: that many
  // runs, fewer when a run would hold fewer than 50 points (n / 50 runs, at
  // least one). The points are dealt evenly: the first n % runs runs hold
  // one point more than the others, so every run of several holds 50 or
  // more, for any worker count.
  static std::vector<std::size_t> RunSizes(std::size_t n, int count) {
    if (n == 0) return {};
    std::size_t parts = static_cast<std::size_t>(std::max(count, 1));
    if (n / parts < 50) parts = std::max<std::size_t>(n / 50, 1);
    std::vector<std::size_t> runs(parts, n / parts);
    for (std::size_t i = 0; i < n % parts; ++i) ++runs[i];
    return runs;
  }
  // The queries of query's runs (or of its tree) against reference's tree,
  // one worker per run, into results (one set per run); k = 0 searches the
  // points at distance 0. False, with nothing appended, when memory runs
  // out.
  static bool SearchRuns(const covertree_container& reference, const covertree_container& query, int k,
                         std::vector<ResultSet>& results) {
    CoverTreeQuery settings;
    settings.k = k;
    if (k == 0) settings.mode = CoverTreeMode::Radius;
    const std::size_t before = results.size();
    try {
      if (query.m_PartRoots.empty()) {
        results.emplace_back();
        BatchSearch(reference.m_Root, query.m_Root, settings, results.back());
        return true;
      }
      // One task per query run; the first failing run's exception comes
      // back after every run has ended.
      const std::ptrdiff_t runs = static_cast<std::ptrdiff_t>(query.m_PartRoots.size());
      results.resize(before + query.m_PartRoots.size());
      try {
        VxParallelFor(static_cast<int>(runs), runs, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
          for (std::ptrdiff_t t = begin; t < end; ++t) {
            const std::size_t i = static_cast<std::size_t>(t);
            BatchSearch(reference.m_Root, query.m_PartRoots[i], settings, results[before + i]);
          }
        });
      } catch (...) {
        results.resize(before);
        throw;
      }
      return true;
    } catch (const std::bad_alloc&) {
      results.resize(before);
      VxApplicationLogger::Log(2, "Cover tree search of %zu points: not enough memory", query.Size());
      return false;
    }
  }

 private:
  void ReleaseTrees() {
    m_Root = Node();
    m_bHasRoot = false;
    m_PartRoots.clear();
    m_Parts.clear();
  }
  void SkipEmptySets() {
    while (m_CurrentSet < m_Results.size() && m_Results[m_CurrentSet].empty()) ++m_CurrentSet;
  }

  std::vector<P> m_Points;
  std::vector<std::vector<P>> m_Parts;
  Node m_Root;
  bool m_bHasRoot = false;
  std::vector<Node> m_PartRoots;
  std::vector<ResultSet> m_Results;
  std::size_t m_CurrentSet = 0;
  std::size_t m_CurrentList = 0;
  bool m_bSearched = false;
};
