#include "compute/orient/VxRelativeOrientation.h"

#include <algorithm>
#include <cmath>

#include "core/base/VxSortHelper.h"
#include "core/model/VxPhoto.h"

namespace {

bool IsAnyOf(eOrientStat s, eOrientStat a, eOrientStat b, eOrientStat c) { return s == a || s == b || s == c; }

// The statuses after which neither other start values nor the other order
// of the photos can help.
bool IsFinal(eOrientStat s) {
  return IsAnyOf(s, ErrorLessThanMinRelorPoint, ErrorZeroPrincipalDistance, ErrorSamePhotoPos);
}

}  // namespace

VxRelativeOrientation::VxRelativeOrientation(VxProject* project) : VxOrientProjectUpdate(project) {
  m_R1.SetIdent();
  m_R2.SetIdent();
}

VxRelativeOrientation::VxRelativeOrientation(const VxRelativeOrientation& other) = default;
VxRelativeOrientation& VxRelativeOrientation::operator=(const VxRelativeOrientation& other) = default;
VxRelativeOrientation::~VxRelativeOrientation() = default;

int VxRelativeOrientation::DoRelorMsg(eOrientStat status) {
  m_eLastStat = status;
  return m_RelorMsgHook.Ask(this);
}

void VxRelativeOrientation::SwapPhotos() {
  std::swap(m_pPhotoLeft, m_pPhotoRight);
  m_PairsL.swap(m_PairsR);
}

// --- common image measurements

int VxRelativeOrientation::CollectCommonImos() {
  m_nCoincident = 0;
  m_dRmsImageDist = 0;
  m_dMaxImageDist = 0;
  m_PairsL.clear();
  m_PairsR.clear();
  m_PairsById.clear();
  m_Working.clear();
  m_Rest.clear();
  m_CommonIds.Clear();
  if (!m_pPhotoLeft || !m_pPhotoRight) return 0;

  VxSortHelper<VxPoint> right(m_pPhotoRight->GetImoList());
  right.Build();
  const double ps = m_pPhotoLeft->GetPixelSize();
  double sum = 0, largest = 0;
  // The points stay where they are: reserve room for every left one.
  m_PairsL.reserve(static_cast<size_t>(m_pPhotoLeft->CountImo()));
  m_PairsR.reserve(static_cast<size_t>(m_pPhotoLeft->CountImo()));
  for (VxPoint* l = m_pPhotoLeft->FirstImo(); l; l = l->Next()) {
    const VxPoint* r = right.Find(l->GetId());
    if (!r) continue;
    const double d2 = l->DistanceSq(*r);
    if (d2 <= 1.5 * ps * ps) ++m_nCoincident;
    sum += d2;
    largest = std::max(largest, d2);
    m_Rest.push_back(static_cast<int>(m_PairsL.size()));
    m_PairsL.push_back(*l);
    m_pPhotoLeft->ConvertBiko(&m_PairsL.back(), BikoToCorrBiko);
    m_PairsR.push_back(*r);
    m_pPhotoRight->ConvertBiko(&m_PairsR.back(), BikoToCorrBiko);
    m_CommonIds.Add(l->GetId());
  }
  m_PairsById = m_Rest;
  std::stable_sort(m_PairsById.begin(), m_PairsById.end(),
                   [this](int a, int b) { return m_PairsL[a].GetId() < m_PairsL[b].GetId(); });
  const int n = m_CommonIds.Size();
  if (n > 0) {
    m_dMaxImageDist = std::sqrt(largest);
    m_dRmsImageDist = std::sqrt(sum / n);
  }
  return n;
}

int VxRelativeOrientation::PairOfId(unsigned int id) const {
  auto it = std::lower_bound(m_PairsById.begin(), m_PairsById.end(), id,
                             [this](int pair, unsigned int v) { return m_PairsL[pair].GetId() < v; });
  return it != m_PairsById.end() && m_PairsL[*it].GetId() == id ? *it : -1;
}

void VxRelativeOrientation::UseAllCommonImos() {
  m_Working.insert(m_Working.end(), m_Rest.begin(), m_Rest.end());
  m_Rest.clear();
}

void VxRelativeOrientation::ReturnWorkingToRest() {
  m_Rest.insert(m_Rest.end(), m_Working.begin(), m_Working.end());
  m_Working.clear();
}

void VxRelativeOrientation::MovePairsToWorking(const std::vector<int>& pairs) {
  std::vector<char> inRest(m_PairsL.size(), 0);
  for (int k : m_Rest) inRest[static_cast<size_t>(k)] = 1;
  bool moved = false;
  for (int k : pairs) {
    if (k < 0 || static_cast<size_t>(k) >= inRest.size() || !inRest[static_cast<size_t>(k)]) continue;
    inRest[static_cast<size_t>(k)] = 0;
    m_Working.push_back(k);
    moved = true;
  }
  if (moved) std::erase_if(m_Rest, [&](int k) { return !inRest[static_cast<size_t>(k)]; });
}

double VxRelativeOrientation::PhotosFromSamePointofView(bool useImage, bool useModel) const {
  double v = 0;
  const int n = m_CommonIds.Size();
  if (useImage && n > 0 && m_nCoincident >= 0.8 * n) v = static_cast<double>(m_nCoincident) / n;
  if (!useModel || m_ModelPoints.IsEmpty()) return v;

  // A model that is flat against the base (its volume small for the base's
  // extent) comes from rays that hardly diverge.
  const double bx = m_Param.GetBx(), by = m_Param.GetBy(), bz = m_Param.GetBz();
  const double volume = std::fabs(m_ModelBox.GetVol());
  const double base = std::fabs(bz * bx * by);
  if (volume == 0 || base == 0) return v;
  const double denominator = std::log(base);
  if (denominator == 0) return v;
  const double q = std::fabs(std::log(volume) / denominator);
  if (!std::isfinite(q)) return v;
  if (std::max(std::fabs(bx), std::fabs(by)) < std::fabs(bz)) {
    v += q < 1 ? 0.5 : std::log(q) + 0.3;
  } else {
    if (q <= 1.5) return v;
    v += std::log(q) + 0.3;
  }
  return std::min(v, 1.0);
}

void VxRelativeOrientation::CleanImo(VxPhoto* photo) {
  if (photo) CleanImo(photo->GetImoList());
}

void VxRelativeOrientation::CleanImo(VxPointList* list) {
  if (!list) return;
  for (VxPoint* p = list->First(); p; p = p->Next()) {
    p->ClearFlag(VxImoFlagRelor | VxImoFlagSinglePhoto | VxImoFlagRejected);
    p->Dx = 0;
    p->Dy = 0;
    p->Redu1 = 0;
  }
}

// --- start-value strategy

eOrientStat VxRelativeOrientation::DoRelorStep(bool keepStart, bool messages) {
  if (!keepStart) {
    m_Param.Default();
    m_Param.SetKappaStartValue(m_pPhotoLeft, m_pPhotoRight);
  }
  eOrientStat s = ErrorNoConvergence;
  for (int row = 2;; ++row) {
    s = CalcRelativeOrientation();
    if (s == Ok) {
      m_bValid = true;
      break;
    }
    if (IsFinal(s)) break;
    if (s == ErrorInversModel) {
      SwapPhotos();
      if (CalcRelativeOrientation() == Ok) {
        m_bValid = true;
        s = Ok;
        break;
      }
      SwapPhotos();
    }
    if (row >= kVxRelorStartValueRows) break;
    m_Param.SetStartValue(GetRelorStartValueRow(row));
  }
  if (s == Ok) KeepUnitBase();
  if (messages) DoRelorMsg(s);
  return s;
}

void VxRelativeOrientation::KeepUnitBase() {
  // bx is held fixed and sets the model's scale. The start for a base
  // along the viewing direction holds it at 2e-10, and the adjustment then
  // ends with a base of about that length: by and bz only take the
  // direction, since the coplanarity condition is homogeneous in the base.
  // Such a model spans 1e-10 units, below what the transformation into
  // the block can tell from a single point, and the pair could never join
  // the block. Scaled to a unit base (the other starts give at least 1),
  // the solution is adjusted once more, so that model points, residuals
  // and cofactors belong to it; should that fail, the first solution
  // stands.
  VxRelorStartValueElem& v = m_Param.Values();
  const double length = std::sqrt(v.Bx * v.Bx + v.By * v.By + v.Bz * v.Bz);
  if (!(length > 0.0) || length >= 1.0) return;
  const VxRelorStartValueElem found = v;
  v.Bx /= length;
  v.By /= length;
  v.Bz /= length;
  if (CalcRelativeOrientation() == Ok) return;
  v = found;
  CalcRelativeOrientation();
}

eOrientStat VxRelativeOrientation::DoRelor(bool keepStart, bool messages) {
  m_bValid = false;
  m_bRobust = false;
  eOrientStat s = DoRelorStep(keepStart, messages);
  if (s == Ok || IsFinal(s)) return s;
  SwapPhotos();
  s = DoRelorStep(keepStart, messages);
  if (s != Ok) SwapPhotos();
  return s;
}
