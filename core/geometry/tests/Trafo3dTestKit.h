#pragma once
// Point lists and known similarity transformations for the tests of the 3D
// transformation, the local system and the robust estimation.

#include <Eigen/Geometry>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/VxTrafo3d.h"
#include "core/model/VxPointList.h"

namespace trafo3dtest {

struct Pt {
  unsigned int id;
  double x, y, z;
};

inline void Fill(VxPointList& list, const std::vector<Pt>& points) {
  for (const Pt& p : points) list.Add(new VxPoint(p.id, p.x, p.y, p.z));
}

// A known similarity p' = t + s R p.
struct Similarity {
  double s = 1;
  Eigen::Matrix3d R = Eigen::Matrix3d::Identity();
  Eigen::Vector3d t = Eigen::Vector3d::Zero();

  Eigen::Vector3d operator()(const Eigen::Vector3d& p) const { return t + s * (R * p); }
  // A copy of the list mapped by the similarity, ids kept.
  void Map(const VxPointList& from, VxPointList& to) const {
    for (const VxPoint* p = from.First(); p; p = p->Next()) {
      const Eigen::Vector3d q = (*this)(Eigen::Vector3d(p->X, p->Y, p->Z));
      to.Add(new VxPoint(p->GetId(), q.x(), q.y(), q.z()));
    }
  }
};

inline Eigen::Matrix3d RandomRotation(std::mt19937& rng) {
  std::normal_distribution<double> g;
  Eigen::Quaterniond q(g(rng), g(rng), g(rng), g(rng));
  return q.normalized().toRotationMatrix();
}

inline Eigen::Matrix3d RotationBlock(const VxMatrix& m) {
  Eigen::Matrix3d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = m.GetElem(i + 1, j + 1);
  return r;
}

inline Eigen::Vector3d Position(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

inline std::string Ids(const VxPointList& list) {
  std::string s;
  for (const VxPoint* p = list.First(); p; p = p->Next()) s += (s.empty() ? "" : " ") + std::to_string(p->GetId());
  return s;
}

}  // namespace trafo3dtest
