#pragma once
// Entity kinds: the curve base AcDbCurve, the point AcDbPoint, the line
// AcDbLine, the circle AcDbCircle, the arc AcDbArc and the ellipse AcDbEllipse.
//
// Curve parameters: a line's parameter is the distance from its start point
// (0 to its length); a circle's and an arc's the angle in radians about the
// normal from the x axis of the normal's arbitrary-axis frame (an arc runs
// counter-clockwise from its start angle to its end angle, the end taken
// above the start); an ellipse's the eccentric angle t of
// center + cos t * majorAxis + sin t * minorAxis. Parameters and distances
// outside the curve give eInvalidInput.
//
// Lines, circles and arcs compute exactly; an ellipse's length and the point
// at a distance integrate its speed adaptively to about 1e-12 of its major
// radius, and its closest point refines the best of 64 samples by Newton's
// method.
//
// transformBy follows rotations, translations, uniform scales and mirrors;
// circles, arcs and ellipses refuse other maps with eCannotScaleNonUniformly
// and change nothing. A mirrored arc or ellipse keeps the transformed normal
// and runs the other way round (its start becomes the image of the old end).

#include "cadhost/arx/dbmain.h"

class AcDbCurve : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCurve);

  virtual bool isClosed() const { return false; }
  virtual bool isPeriodic() const { return false; }
  virtual Acad::ErrorStatus getStartParam(double& param) const;
  virtual Acad::ErrorStatus getEndParam(double& param) const;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
  // eInvalidInput for a point that is not on the curve (within 1e-9 of its size).
  virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
  virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
  virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
  virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
  virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
  // The curve's point nearest the given one; with extend the curve is
  // taken without its ends (a line's infinite line, an arc's circle, an
  // elliptical arc's ellipse).
  virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                              bool extend = false) const;
  virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const;

 protected:
  AcDbCurve() = default;
  AcDbCurve(const AcDbCurve&) = default;
};

class AcDbPoint : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbPoint);
  AcDbPoint() = default;
  explicit AcDbPoint(const AcGePoint3d& position) : mPosition(position) {}

  AcGePoint3d position() const noexcept { return mPosition; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbPoint(*this); }

 private:
  AcDbPoint(const AcDbPoint&) = default;

  AcGePoint3d mPosition;
};

class AcDbLine : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLine);
  AcDbLine() = default;
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : mStart(start), mEnd(end) {}

  AcGePoint3d startPoint() const noexcept { return mStart; }
  AcGePoint3d endPoint() const noexcept { return mEnd; }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbLine(*this); }

 private:
  AcDbLine(const AcDbLine&) = default;

  AcGePoint3d mStart;
  AcGePoint3d mEnd;
};

// What circles and arcs share in this host (not a class of its own to the
// runtime class tests: an arc is no circle).
class AcDbCircularCurve : public AcDbCurve {
 public:
  AcGePoint3d center() const noexcept { return mCenter; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& center);
  double radius() const noexcept { return mRadius; }
  // eInvalidInput for a radius that is not > 0.
  Acad::ErrorStatus setRadius(double radius);
  AcGeVector3d normal() const noexcept { return mNormal; }
  // eInvalidInput for a zero vector; stored normalised.
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;

 protected:
  AcDbCircularCurve() = default;
  AcDbCircularCurve(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  AcDbCircularCurve(const AcDbCircularCurve&) = default;
  // The angle range: 0 to 2 pi for a circle, the arc's own otherwise.
  virtual double startParam() const noexcept = 0;
  virtual double endParam() const noexcept = 0;
  // The angle of a point in the plane, in [start, start + 2 pi).
  double angleOf(const AcGePoint3d& point) const noexcept;

  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0, 0, 1};
  double mRadius = 1;
};

class AcDbCircle : public AcDbCircularCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbCircle);
  AcDbCircle() = default;
  AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
      : AcDbCircularCurve(center, normal, radius) {}
  double circumference() const noexcept;

  bool isClosed() const override { return true; }
  bool isPeriodic() const override { return true; }
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbCircle(*this); }

 private:
  AcDbCircle(const AcDbCircle&) = default;
  double startParam() const noexcept override { return 0; }
  double endParam() const noexcept override;
};

class AcDbArc : public AcDbCircularCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbArc);
  AcDbArc() = default;
  AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
  AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle, double endAngle);

  // In [0, 2 pi).
  double startAngle() const noexcept { return mStart; }
  double endAngle() const noexcept { return mEnd; }
  Acad::ErrorStatus setStartAngle(double angle);
  Acad::ErrorStatus setEndAngle(double angle);

  bool isClosed() const override { return false; }
  bool isPeriodic() const override { return false; }
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbArc(*this); }

 private:
  AcDbArc(const AcDbArc&) = default;
  double startParam() const noexcept override { return mStart; }
  double endParam() const noexcept override;

  double mStart = 0;
  double mEnd = 0;
};

class AcDbEllipse : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbEllipse);
  AcDbEllipse() = default;
  // The angles are geometric angles from the major axis (0 and 2 pi: the
  // whole ellipse).
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
              double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  // eInvalidInput for a zero or non-perpendicular normal and major axis or
  // a ratio outside (0, 1]; nothing changes then.
  Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                        double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);

  AcGePoint3d center() const noexcept { return mCenter; }
  Acad::ErrorStatus setCenter(const AcGePoint3d& center);
  AcGeVector3d normal() const noexcept { return mNormal; }
  AcGeVector3d majorAxis() const noexcept { return mMajor; }
  // ratio * (normal x majorAxis).
  AcGeVector3d minorAxis() const noexcept;
  double radiusRatio() const noexcept { return mRatio; }
  double startAngle() const noexcept;
  double endAngle() const noexcept;
  double startParam() const noexcept { return mStartParam; }
  double endParam() const noexcept { return mEndParam; }
  Acad::ErrorStatus setStartParam(double param);
  Acad::ErrorStatus setEndParam(double param);
  // The eccentric angle of a geometric angle from the major axis and back.
  double paramAtAngle(double angle) const noexcept;
  double angleAtParam(double param) const noexcept;

  bool isClosed() const override;
  bool isPeriodic() const override { return isClosed(); }
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbEllipse(*this); }

 private:
  AcDbEllipse(const AcDbEllipse&) = default;
  // The end parameter taken above the start one.
  double endAbove() const noexcept;
  // |dP/dt| at t.
  double speed(double t) const noexcept;
  AcGePoint3d pointAt(double t) const noexcept;

  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0, 0, 1};
  AcGeVector3d mMajor{1, 0, 0};
  double mRatio = 1;
  double mStartParam = 0;
  double mEndParam = 6.28318530717958647692;
};

// The red, green and blue of a colour index of the standard table as
// red + 256 * green + 65536 * blue; indices outside 0 to 255 give 0.
long acedGetRGB(int colorIndex);
