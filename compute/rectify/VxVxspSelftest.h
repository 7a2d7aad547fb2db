#pragma once
// VxVxspSelftest: a diagnostic of the rectification trafos of the measuring
// context's project. Every image observation of a photo goes through every
// trafo of that photo, and the result is compared with the object point of
// the same id; the report is appended to a text file. Nothing calls it
// automatically.

class VxMeasure;

class VxVxspSelftest {
 public:
  // The context is not owned.
  explicit VxVxspSelftest(VxMeasure* measure) : m_pMeasure(measure) {}
  VxVxspSelftest(const VxVxspSelftest&) = default;
  VxVxspSelftest& operator=(const VxVxspSelftest&) = default;
  virtual ~VxVxspSelftest() = default;

  // Appends "VxVxspSelftest: " and, for every photo with trafos and image
  // observations, one line per trafo and observation. Nothing for a null
  // context, a context without project or a file that cannot be opened.
  void TestTransformImoAndCompereWithCoo(const char* fileName);

 private:
  VxMeasure* m_pMeasure;
};
