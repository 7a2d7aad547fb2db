#pragma once
// VxMagnifySnap: the magnifier's snapping. While the drawing code draws the
// magnifier's overlay (collecting), it offers every drawn point; the point
// nearest to the centre (the cursor) is kept as the snap point, and the
// measuring takes it in place of the cursor position when snapping is
// enabled.
//
// One process-wide instance (GetMagnifySnap), used on the GUI thread only.

#include "core/model/VxPoint.h"

class VxMagnifySnap {
 public:
  // Zero points, not collecting, disabled, no candidate.
  VxMagnifySnap();

  // The centre; forgets the candidate. The second form sets X and Y only.
  void SetCenter(const VxPoint& center);
  void SetCenter(double x, double y);
  // While enabled and collecting: keeps point when it is strictly nearer
  // to the centre (X, Y, Z) than the candidate so far.
  void Update(const VxPoint& point);
  // The same for the point (id, x, y, 0).
  void Update(unsigned int id, double x, double y);

  // True when there is a candidate.
  bool IsValid() const;
  void SetInvalid();

  void Enable() { m_bEnabled = true; }
  void Disable() { m_bEnabled = false; }
  void ToggleEnble() { m_bEnabled = !m_bEnabled; }
  bool IsEnabled() const { return m_bEnabled; }
  // Set by the drawing code around the magnifier's overlay.
  void SetCollecting(bool collecting) { m_bCollecting = collecting; }
  bool IsCollecting() const { return m_bCollecting; }

  const VxPoint& GetSnapPoint() const { return m_SnapPoint; }
  const VxPoint& GetCenter() const { return m_Center; }
  // Squared distance of the candidate; the largest double when none.
  double GetBestDistanceSq() const { return m_dBestDistanceSq; }

 private:
  VxPoint m_SnapPoint;
  VxPoint m_Center;
  bool m_bCollecting = false;
  bool m_bEnabled = false;
  double m_dBestDistanceSq;
};

// The process-wide instance.
VxMagnifySnap& GetMagnifySnap();
