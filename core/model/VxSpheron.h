#pragma once
// Spheron panoramic stations: the two image files of a station and its
// exterior orientation, kept in the project file as one SPHERON block each:
//   SPHERON {
//       SPHERONID   {    1 "Station 1"}
//       IMG1        "sph/st1_a.tif"
//       IMG2        "sph/st1_b.tif"
//       AOR         {   4   4 ... }
//   }

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxMatrix.h"

class VxReaderObject;

class VxSpheron : public VxListnode, public VxFlag {
 public:
  // Id 0, no name, no files, the 4 x 4 identity, flags 0.
  VxSpheron();
  explicit VxSpheron(VxReaderObject* reader);
  // Id, name, orientation and files; not the flags.
  VxSpheron(const VxSpheron& other);
  VxSpheron& operator=(const VxSpheron& other);
  ~VxSpheron() override;

  // Difference of the ids, as for photos.
  int Compare(const VxListnode* other) const override;
  using VxListnode::Compare;
  // The block's keywords; 1.
  virtual int Read(VxReaderObject* reader);
  // The block's keywords, one per line, without the enclosing braces.
  virtual std::ostream& Write(std::ostream& os) const;

  // Not oriented while the orientation is the identity (an all-zero or
  // missing orientation counts as not oriented too).
  bool IsOriented() const;
  // Both files exist.
  bool ValidFiles() const;

  const String& GetFilePhoto1() const { return m_File1; }
  const String& GetFilePhoto2() const { return m_File2; }
  void SetFilePhoto1(const String& f) { m_File1 = f; }
  void SetFilePhoto2(const String& f) { m_File2 = f; }
  VxMatrix& GetAOR() { return m_AOR; }
  const VxMatrix& GetAOR() const { return m_AOR; }

  VxSpheron* Next() const { return static_cast<VxSpheron*>(VxListnode::Next()); }

 private:
  int LnkReadId(void* reader);
  int LnkReadAOR(void* reader);

  VxMatrix m_AOR;
  String m_File1;
  String m_File2;
};

class VxSpheronList : public TVxListHeader<VxSpheron>, public LinkHdl {
 public:
  // Reader callback of the "SPHERON" keyword: a new station, appended.
  VxSpheron* AddSpheron(VxReaderObject* reader);
  int LnkAddSpheron(void* reader);
  // The first station whose two files are each f1 or f2 (ASCII case
  // ignored); without exact, then the first that matches by file names
  // without folders. Null when none.
  VxSpheron* FindbyFilename(const String& f1, const String& f2, bool exact) const;
  VxSpheron* FindbyFilename(const VxSpheron& station, bool exact) const;
};
