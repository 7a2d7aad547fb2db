#pragma once
// VxRelativeOrientation: the relative orientation of a pair of photos from
// their common image measurements (points with the same id in both).
//
// The left photo's rotation R1 stays fixed at the start values; the right
// photo's rotation R2 (omega2, phi2, kappa2) and the base components by, bz
// are adjusted by least squares on the coplanarity condition
//
//     F = det [b; R1 q1; R2 q2] = 0,    q = (x, y, -|c|),  b = (bx, by, bz),
//
// with bx fixed (it sets the scale of the model). The model system is the
// left photo's: its projection centre is the origin, the right one's is b,
// and a model point in front of the cameras has a negative z.
//
// CollectCommonImos makes the common pairs once: distortion-free copies of
// both photos' image measurements, pair k holding the k-th common id. The
// pairs the adjustment uses are the working set, the others the rest set;
// both are arrays of pair indices (the working set in the order the
// adjustment sums its pairs). A computation leaves the model points (ids of
// the image points), the residuals and redundancy numbers on the working
// pairs' points (dx, dy, Redu1; the left photo's residuals on both points of
// a pair), sigma0 and the cofactor matrix of the five unknowns.
//
// DoRelor tries the start values of the table (VxRelorStartvalue.h) in a
// fixed order and then the pair in the other order; DoRelorMsg reports the
// final status to the user when asked.

#include <vector>

#include "compute/orient/VxOrientHook.h"
#include "compute/orient/VxOrientImoFlags.h"
#include "compute/orient/VxOrientMathHelper.h"
#include "compute/orient/VxOrientProjectUpdate.h"
#include "compute/orient/VxOrientStat.h"
#include "compute/orient/VxRelorStartvalue.h"
#include "compute/orient/VxRobustRelorConfig.h"
#include "core/base/VxIdTable.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxPointList.h"

class VxGenerateRandomIndex;
class VxPhoto;

class VxRelativeOrientation : public VxOrientMathHelper, public virtual VxOrientProjectUpdate {
 public:
  explicit VxRelativeOrientation(VxProject* project = nullptr);
  VxRelativeOrientation(const VxRelativeOrientation& other);
  VxRelativeOrientation& operator=(const VxRelativeOrientation& other);
  ~VxRelativeOrientation() override;

  // Stores the status (GetRelorStat), then asks the message hook with this
  // object; its answer, 0 when unbound.
  virtual int DoRelorMsg(eOrientStat status);
  void SetRelorMsgLink(const Link& link) { m_RelorMsgHook.Bind(link); }

  void SetPhotoLeft(VxPhoto* photo) { m_pPhotoLeft = photo; }
  void SetPhotoRight(VxPhoto* photo) { m_pPhotoRight = photo; }
  VxPhoto* GetPhotoLeft() const { return m_pPhotoLeft; }
  VxPhoto* GetPhotoRight() const { return m_pPhotoRight; }

  // One adjustment of the working pairs from the current parameters.
  eOrientStat CalcRelativeOrientation();
  // Exchanges the photos and the two sides of every pair; the working and
  // rest sets and the parameters stay.
  void SwapPhotos();
  // How likely both photos were taken from one point of view, 0 ... 1:
  // from the share of coincident image positions (useImage, at least 0.8 of
  // the common points) and from the shape of the model against the base
  // (useModel).
  double PhotosFromSamePointofView(bool useImage, bool useModel) const;
  int GetCommonImoCount() const { return m_CommonIds.Size(); }
  const VxIdTable& GetCommonIds() const { return m_CommonIds; }

  // Clears the orientation flags (0x80, 0x100, 0x400) and zeroes dx, dy
  // and Redu1 of every image measurement of the photo, or of every point
  // of the list. Nothing for null.
  static void CleanImo(VxPhoto* photo);
  static void CleanImo(VxPointList* list);

  // --- robust relative orientation (VxRelativeOrientationRobust.cpp)
  //
  // threshold: a distance in image units; 0 takes the default, the sum of
  // the two photos' pixel sizes (5e-6 for a missing photo).

  // The complete relative orientation of the two photos: the plain
  // computation over all common points (DoRelor), and when that fails or
  // its sigma0 exceeds the threshold (and there are 9 common points or
  // more), the random-subset search. On success the rejected measurements
  // of both photos stand at the front of their lists with the flags 0x480,
  // the used ones carry 0x80 and their residuals, and the protocol is
  // written. 2 for fewer than 5 common points and 9 for two shots from one
  // point of view, both without a message; with messages, DoRelorMsg gets
  // MsgOrientCalc first and the plain computation's statuses.
  eOrientStat RobustDoRelor(bool keepStart, bool messages, double threshold);
  // Whether the pair can be oriented: the plain computation, then (9
  // points or more) up to 50 random subsets of 8 (more than 15 points) or
  // 6. The photos' measurements are not changed; the working and rest
  // lists are.
  bool CheckIsRelorPossible(double threshold);
  // Writes the result of a robust run into both photos' image measurements
  // (see RobustDoRelor): measurements of rest pairs are rejected, those of
  // working pairs used; the rejected ones move to the front, both groups in
  // their previous order. Each list is notified once when the notify flag
  // is set.
  void UpdateRobustRelorImos();
  // The threshold that 0 stands for.
  double DefaultThreshold() const;

  // Appends the "RELATIVE ORIENTATION" protocol to the project's log file
  // when the log flag is set.
  void WriteRelorLogFile();
  // For developers: writes a project with copies of both photos and their
  // image measurements as RelorDbg_<number>.pro beside the left photo's
  // image file (in the diagnostics folder when that file has no folder).
  // Nothing unless both photos are set.
  void DbgWriteCurrentRelorAsProjectFile();

  // --- results of the last computation
  bool IsRelorValid() const { return m_bValid; }
  void SetRelorInvalid() { m_bValid = false; }
  eOrientStat GetRelorStat() const { return m_eLastStat; }
  double GetRelorSigma0() const { return m_dSigma0; }
  // The result came from the random-subset search.
  bool GetRelorErrorImo() const { return m_bRobust; }
  int GetWorstPointId() const { return m_nWorstPointId; }
  // The largest squared image residual.
  double GetWorstResidual() const { return m_dWorstResidual; }
  VxPointList* GetModellList() { return &m_ModelPoints; }
  const VxPointList* GetModellList() const { return &m_ModelPoints; }
  const VxBoundingBox3d& GetModelBox() const { return m_ModelBox; }
  const VxMatrix& GetR1() const { return m_R1; }
  const VxMatrix& GetR2() const { return m_R2; }
  // The cofactor matrix of by, bz, omega2, phi2, kappa2 (5 x 5, in this
  // order); sigma0² times it is their covariance.
  const VxMatrix& GetQxx() const { return m_Qxx; }
  VxRelorStartvalue& GetStartValue() { return m_Param; }
  const VxRelorStartvalue& GetStartValue() const { return m_Param; }
  void SetLog(bool on) { m_bLog = on; }
  bool GetLog() const { return m_bLog; }
  VxRobustRelorConfig& GetRobustConfig() { return m_RobustConfig; }

  // --- common image measurements (CollectCommonImos)
  double GetRmsImageDistance() const { return m_dRmsImageDist; }
  double GetMaxImageDistance() const { return m_dMaxImageDist; }
  // Common points whose two image positions lie within sqrt(1.5) pixel.
  int GetCoincidentCount() const { return m_nCoincident; }
  // The working and rest sets (pair indices) and the two points of a pair
  // (left and right photo of the moment).
  const std::vector<int>& GetWorkingPairs() const { return m_Working; }
  const std::vector<int>& GetRestPairs() const { return m_Rest; }
  int GetWorkingCount() const { return static_cast<int>(m_Working.size()); }
  int GetRestCount() const { return static_cast<int>(m_Rest.size()); }
  const VxPoint& GetPairLeft(int pair) const { return m_PairsL[static_cast<size_t>(pair)]; }
  const VxPoint& GetPairRight(int pair) const { return m_PairsR[static_cast<size_t>(pair)]; }

 protected:
  // The start-value strategy: unless keepStart, row 0 with the photos'
  // kappa start values; then the rows from 2 on, each on top of the
  // parameters the failed attempt left. A model behind the cameras is
  // retried with the photos swapped first. With messages, DoRelorMsg
  // gets the final status.
  eOrientStat DoRelorStep(bool keepStart, bool messages);
  // After a converged adjustment: a base shorter than 1 is brought to unit
  // length and the adjustment repeated from there (see the .cpp).
  void KeepUnitBase();
  // DoRelorStep, and when that fails for another reason than too few
  // points, a zero principal distance or the same point of view, again
  // with the photos swapped (they stay swapped on success).
  eOrientStat DoRelor(bool keepStart, bool messages);
  // Fills the common ids (in the left photo's order) and the pairs with
  // distortion-free copies of the common image measurements, puts every
  // pair into the rest set (in that order), empties the working set, and
  // measures the image distances of the common points. Returns the number
  // of common points (0 without both photos).
  int CollectCommonImos();
  // Moves every rest pair to the end of the working set.
  void UseAllCommonImos();
  // Moves every working pair to the end of the rest set.
  void ReturnWorkingToRest();
  // Moves the given pairs that are in the rest set to the end of the
  // working set, in the given order; the rest keeps its order.
  void MovePairsToWorking(const std::vector<int>& pairs);
  // The pair of a common id, -1 for none.
  int PairOfId(unsigned int id) const;

  // The random-subset part of CheckIsRelorPossible.
  bool FindCheckIsRobustRelorPossible(double threshold);
  // The random-subset search: the subset of the configured size that,
  // grown by every pair close to its epipolar lines and cleaned of pairs
  // with large residuals, gives the largest consensus (the smaller sigma0
  // among equal ones). A subset is grown and cleaned only when more pairs
  // fit its orientation than any earlier subset's; the search stops after
  // at least 10 trials once a better consensus would have been found with
  // a chance of 0.999. Above 4000 pairs the trials see 4000 of them,
  // spread over the left image on a 20 x 20 grid, and the best result is
  // grown and cleaned once over all pairs. Returns the final computation's
  // status; 5 with empty working lists when no trial was accepted.
  eOrientStat FindRandomRobustRelor(double threshold);
  // Grows and cleans the working set until the rest lists stop shrinking
  // (at most 20 rounds).
  eOrientStat DoRobustRelorImprove(double threshold);
  // Moves every rest pair whose epipolar distance is within the threshold
  // to the working set and leaves the others as the rest, both in
  // ascending ids; then DoRelor.
  eOrientStat DoRobustRelorImproveStep(double threshold);
  // Draws a subset of size pairs (indices into the common ids) with the
  // generator and moves those pairs from the rest set to the working set,
  // in the generator's order.
  virtual void MoveRandomSubsetToWorking(VxGenerateRandomIndex& generator, int size);

  VxIdTable m_CommonIds;
  // The pairs: the left and the right photo's points (they change places
  // with the photos), and the pair indices in ascending id order.
  std::vector<VxPoint> m_PairsL;
  std::vector<VxPoint> m_PairsR;
  std::vector<int> m_PairsById;
  std::vector<int> m_Working;
  std::vector<int> m_Rest;
  bool m_bNotify = true;  // photo lists notified during the robust search
  double m_dRmsImageDist = 0;
  double m_dMaxImageDist = 0;
  int m_nCoincident = 0;
  VxRobustRelorConfig m_RobustConfig;
  VxPhoto* m_pPhotoLeft = nullptr;
  VxPhoto* m_pPhotoRight = nullptr;
  double m_dSigma0 = 0;
  int m_nWorstPointId = 0;
  double m_dWorstResidual = 0;
  VxPointList m_ModelPoints;
  VxBoundingBox3d m_ModelBox;
  VxMatrix m_R1{3, 3};
  VxMatrix m_R2{3, 3};
  VxMatrix m_Qxx{5, 5};
  VxRelorStartvalue m_Param;
  bool m_bValid = false;
  bool m_bLog = true;
  eOrientStat m_eLastStat = ErrorLessThanMinRelorPoint;
  VxOrientHook m_RelorMsgHook;
  bool m_bRobust = false;

 private:
  class TrialPairs;

  // Moves the pairs from the rest set to the working set (in their order),
  // takes the parameters and computes with them as start values.
  eOrientStat OrientWithPairs(const std::vector<int>& pairs, const VxRelorStartvalue& param);
  // The rest pairs in ascending ids.
  std::vector<int> RestById() const;
  // Marks of every pair: 1 in the rest set, 2 in the working set, else 0.
  std::vector<char> PairSets() const;
  // One photo's part of UpdateRobustRelorImos: its side of the pairs.
  void UpdateRobustRelorImos(VxPhoto* photo, const std::vector<VxPoint>& side, const std::vector<char>& sets) const;
  // Steps of CalcRelativeOrientation (VxRelativeOrientationCalc.cpp).
  eOrientStat AdjustParameters(double c1, double c2, VxMatrix& root);
  eOrientStat CalcModelAndResiduals(double c1, double c2, const VxMatrix& r1Inverse, const VxMatrix& root);
};
