#pragma once
// The measurement log: every measured point with the image measurements that
// produced it, its measuring mode and the reference it was measured on. Each
// record is appended to the log file as soon as it is added, so the log
// survives a crash.
//
// Log file (text, "C" locale, no header), one record per line:
//   time stamp, X, Y, Z, Dx, Dy, Dz   (point columns 1, 10-15)
//   mode (w4), reference (w4), " {", image points (columns 8, 10, 11) one
//   after another, "}"
// It is read with the keyword reader, so a record may also span lines.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxReaderObject;

// Measuring modes; the measuring engine defines the values.
enum eVxMeasureMode : int;

class VxLogItem : public VxListnode, public VxFlag {
 public:
  VxLogItem();
  // Copies the point and the image points (none for null), then TimeStamp.
  VxLogItem(const VxPoint& point, const VxPointList* imos, eVxMeasureMode mode, unsigned int reference);
  // Point, image list, mode and reference; the record's own id, name and
  // flags stay at their defaults.
  VxLogItem(const VxLogItem& other);
  // An empty record, then Read (a wrong token raises the parser status).
  explicit VxLogItem(VxReaderObject* reader);
  // Also the record's own id, name and flags.
  VxLogItem& operator=(const VxLogItem& other);
  ~VxLogItem() override;

  // The point's id := the clock's wall time in seconds since 1970 (UTC),
  // truncated to 32 bits.
  void TimeStamp();
  // One record at the reader's current token; leaves its "}" current.
  int Read(VxReaderObject* reader);
  // The record without a line end.
  std::ostream& Write(std::ostream& os) const;

  VxPoint& GetPoint() { return m_Point; }
  const VxPoint& GetPoint() const { return m_Point; }
  VxPointList& GetImos() { return m_Imos; }
  const VxPointList& GetImos() const { return m_Imos; }
  eVxMeasureMode GetMode() const { return m_Mode; }
  void SetMode(eVxMeasureMode mode) { m_Mode = mode; }
  unsigned int GetReference() const { return m_nReference; }
  void SetReference(unsigned int reference) { m_nReference = reference; }

  VxLogItem* Next() const { return static_cast<VxLogItem*>(VxListnode::Next()); }

 private:
  void CopyRecord(const VxLogItem& other);

  VxPoint m_Point;
  VxPointList m_Imos;
  eVxMeasureMode m_Mode = static_cast<eVxMeasureMode>(0);
  unsigned int m_nReference = 0;
};

class VxLogItemList : public TVxListHeader<VxLogItem>, public LinkHdl {
 public:
  VxLogItemList() = default;
  VxLogItemList(const VxLogItemList& other);
  VxLogItemList& operator=(const VxLogItemList& other);
  ~VxLogItemList() override;

  void SetFilename(const String& fileName) { m_FileName = fileName; }
  const String& GetFilename() const { return m_FileName; }

  // Appends (a heap copy of) the record and writes it to the log file.
  VxLogItem* AddItem(const VxLogItem& item);
  VxLogItem* AddItem(VxLogItem* item);
  // Appends the record as one line to the log file. A file that cannot be
  // written gets a level-1 message; the record stays in memory.
  VxLogItem* WriteItem(VxLogItem* item);
  // Every record and a line end, in the "C" locale.
  std::ostream& Write(std::ostream& os) const;
  // Records until the block or the input ends; 1.
  int Read(VxReaderObject* reader);
  // Appends the records of the file; 1 after a run of the reader, 0 when the
  // file does not exist.
  int ReadFile(const String& fileName);
  int ReadFile() { return ReadFile(m_FileName); }
  // "<folder>/<name>_MLG.coo" for the log file; "MLG.coo" without one.
  String GetDefaultCooFilename() const;
  // The logged points numbered from firstId as a coordinate file (number,
  // control code, X, Y, Z); the number of points, 0 when the file cannot be
  // written.
  int WriteAsCooFile(String fileName, unsigned int firstId);

 private:
  int LnkRead(void* reader);

  String m_FileName;
};
