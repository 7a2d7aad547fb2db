#pragma once
// The virtual trackball of the 3D views: a drag between two normalised window
// positions becomes a rotation quaternion (x, y, z, w). Near the centre the
// trackball is a sphere of radius 0.8; outside it a hyperbolic sheet that
// meets the sphere smoothly, so drags off the ball still rotate.

// The height of the trackball surface of radius r over (x, y).
double GlTrackballProject(double r, double x, double y);
// The rotation that drags (x1, y1) onto (x2, y2); (0, 0, 0, 1) for equal
// points. Drags longer than the ball's diameter are clamped to 180 degrees.
void GlTrackballQuat(double q[4], double x1, double y1, double x2, double y2);
// The unit quaternion of a rotation by phi radians about the axis a.
void GlAxisAngleToQuat(const double a[3], double phi, double q[4]);
// dest = the rotation q1 followed by q2 (dest may be q1 or q2), renormalised.
void GlQuatCompose(const double q1[4], const double q2[4], double dest[4]);
// Divides the quaternion by the sum of its squares; for the near-unit
// quaternions of the trackball this keeps the length at 1 within rounding.
void GlQuatRenormalize(double q[4]);
// The rotation matrix of q in the order glMultMatrixd takes it.
void GlQuatToMatrix(double m[16], const double q[4]);
