#pragma once
// COpenGlMatrixd: a 4 x 4 matrix of doubles in OpenGL's column-major layout,
// addressed as [column][row] (the translation is in [3][0..2]).
//
// Every matrix of a scene is computed here on the CPU in double precision
// (eye transform, view, projections, pick matrix) and only handed to OpenGL
// with glLoadMatrixd or glMultMatrixd, so views and picks can be computed and
// tested without a context. The factories follow the formulas of the classic
// OpenGL and GLU matrix functions; Project and UnProject those of gluProject
// and gluUnProject.

class VxMatrix;

class COpenGlMatrixd {
 public:
  COpenGlMatrixd() { SetIdent(); }
  // 16 doubles in column-major order.
  explicit COpenGlMatrixd(const double* values);
  // From a 4 x 4 VxMatrix: [c][r] = m(r, c); the identity for another size.
  explicit COpenGlMatrixd(const VxMatrix& m);
  COpenGlMatrixd(const COpenGlMatrixd&) = default;
  COpenGlMatrixd& operator=(const COpenGlMatrixd&) = default;
  virtual ~COpenGlMatrixd() = default;

  // The four values of column c.
  double* operator[](int c) { return m_Matrix[c]; }
  const double* operator[](int c) const { return m_Matrix[c]; }
  // The element in row r and column c of the mathematical matrix.
  double& GetElement(int r, int c) { return m_Matrix[c][r]; }
  double GetElement(int r, int c) const { return m_Matrix[c][r]; }
  // The 16 values in the order OpenGL takes them.
  const double* Data() const { return &m_Matrix[0][0]; }

  void SetIdent();
  void Clear();
  // Reads an OpenGL matrix (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX) of
  // the current context; only for checks and for callers that mix in their
  // own OpenGL transformations.
  void GetCurrentOpenGlMatrix(unsigned int name);
  // Writes the matrix into m (made 4 x 4 when it has another size); null
  // does nothing.
  void GetElMatrix(VxMatrix* m) const;

  COpenGlMatrixd operator*(const COpenGlMatrixd& b) const;
  bool operator==(const COpenGlMatrixd& b) const;
  // out = this · in for a homogeneous column vector.
  void Transform(const double in[4], double out[4]) const;
  // The inverse; false (out unchanged) for a singular matrix.
  bool Inverse(COpenGlMatrixd& out) const;

  static COpenGlMatrixd Translation(double x, double y, double z);
  static COpenGlMatrixd Scaling(double sx, double sy, double sz);
  // A rotation by angle degrees about the axis (x, y, z), as glRotated.
  static COpenGlMatrixd Rotation(double angle, double x, double y, double z);
  static COpenGlMatrixd Perspective(double fovy, double aspect, double zNear, double zFar);
  static COpenGlMatrixd Ortho(double left, double right, double bottom, double top, double zNear, double zFar);
  static COpenGlMatrixd LookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                               double upX, double upY, double upZ);
  // The matrix that restricts drawing to a region of width x height pixels
  // centred on window position (x, y), as gluPickMatrix; identity for an
  // empty region.
  static COpenGlMatrixd PickMatrix(double x, double y, double width, double height, const int viewport[4]);

  // Object to window coordinates (x, y in pixels, z the depth 0..1); false
  // when the point maps to infinity.
  static bool Project(double objX, double objY, double objZ, const COpenGlMatrixd& modelView,
                      const COpenGlMatrixd& projection, const int viewport[4], double win[3]);
  // Window to object coordinates; false for a singular transformation.
  static bool UnProject(double winX, double winY, double winZ, const COpenGlMatrixd& modelView,
                        const COpenGlMatrixd& projection, const int viewport[4], double obj[3]);

 private:
  double m_Matrix[4][4];
};
