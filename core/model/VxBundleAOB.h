#pragma once
// Additional observations of the bundle adjustment: a known distance (kind
// 123) or a known difference of X (1), Y (2) or Z (3) between two object
// points, with its standard deviation. The project keeps them in its AOB
// block and in the aob side file; the active ones go to the bundle engine.
//
// Record line: active (w4, 0 or 1), kind (w4), first and second point (w8),
// value and sigma (w14, 8 significant digits). The engine line is the same
// without the active flag.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"

class VxPointList;
class VxReaderObject;
class VxParser;

class VxBundleAOB : public VxListnode, public VxFlag {
 public:
  static constexpr int kActive = 2;

  VxBundleAOB() { Init(); }
  // Flags and observation fields; id 0 and an empty name.
  VxBundleAOB(const VxBundleAOB& other);
  // Id, name, flags and observation fields.
  VxBundleAOB& operator=(const VxBundleAOB& other);
  ~VxBundleAOB() override;

  // Inactive, kind 123, points 0, value 0, sigma 0.01, result 0.
  void Init();
  bool IsActive() const { return IsFlagSet(kActive) != 0; }
  bool SetActive(bool on) {
    if (on)
      SetFlag(kActive);
    else
      ClearFlag(kActive);
    return on;
  }

  // Six numbers at the reader's current token, advancing after each; 1.
  int Read(VxReaderObject* reader);
  int Read(VxParser& parser, std::istream& is);
  std::ostream& Write(std::ostream& os) const;
  std::ostream& WriteKavrin(std::ostream& os) const;

  VxBundleAOB* Next() const { return static_cast<VxBundleAOB*>(VxListnode::Next()); }

  int Kind = 123;           // 1, 2, 3: difference in X, Y, Z; 123: distance
  unsigned int Point1 = 0;  // first object point
  unsigned int Point2 = 0;  // second object point
  double Value = 0;         // observed distance or difference
  double Sigma = 0.01;      // its standard deviation
  double Result = 0;        // set by the bundle driver; never in a file
};

class VxBundleAOBList : public TVxListHeader<VxBundleAOB>, public LinkHdl {
 public:
  static constexpr int kDefaultRows = 25;

  // 25 default observations.
  VxBundleAOBList();
  VxBundleAOBList(const VxBundleAOBList& other);
  VxBundleAOBList& operator=(const VxBundleAOBList& other);
  ~VxBundleAOBList() override;

  // Replaces the rows by the records at the reader's current token, up to
  // the block's "}" or the end of the input; 1. Other tokens raise the
  // parser status (the rows read before stay).
  int Read(VxReaderObject* reader);
  int LnkRead(void* reader);
  // The side file: its records, then default rows up to 25; 1.
  int ReadFile(const String& path);
  int ReadFile(const wchar_t* path);
  // The older side file, without filling up; 1.
  int ReadV50(const String& path);
  // Every observation and Vxendl.
  std::ostream& Write(std::ostream& os) const;
  // Every active observation in the engine's form and Vxendl.
  std::ostream& WriteKavrin(std::ostream& os) const;
  // Saves Write or WriteKavrin to the file; 1, or 0 when it cannot be
  // written (an existing file keeps its contents).
  int WriteFile(const String& path, bool kavrin) const;
  // Deactivates every active observation whose points are not both in the
  // list; returns the number that stay active (0 for null).
  int ValidateActiveAOB(VxPointList* points);

 private:
  int ReadWith(const char* path);
};
