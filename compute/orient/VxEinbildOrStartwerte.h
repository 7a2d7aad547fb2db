#pragma once
// The six parameters of a single-photo orientation (spatial resection): the
// projection centre and the angles omega, phi, kappa. They hold the start
// values before a computation and its result after it, and survive between
// computations, so a later one can start from them. Angles are radians
// inside; the Set/Get functions of the angles speak gon.

#include "core/model/VxPoint.h"

class VxEinbildOrStartwerte {
 public:
  // Centre and angles 0.
  VxEinbildOrStartwerte();
  VxEinbildOrStartwerte(const VxEinbildOrStartwerte&) = default;
  VxEinbildOrStartwerte& operator=(const VxEinbildOrStartwerte&) = default;
  virtual ~VxEinbildOrStartwerte();

  void SetOmega(double gon);
  void SetPhi(double gon);
  void SetKappa(double gon);
  double GetOmega() const;
  double GetPhi() const;
  double GetKappa() const;
  // The centre is X, Y, Z of the point; its other fields are carried along.
  void SetPos(const VxPoint& centre) { m_Pos = centre; }
  const VxPoint& GetPos() const { return m_Pos; }

  // The values from which a new attempt starts: step 0 zeroes the centre
  // and the angles, any other step the angles only.
  void ValuesForStep(int step);

  VxPoint m_Pos;
  double m_dOmega = 0, m_dPhi = 0, m_dKappa = 0;  // radians
};
