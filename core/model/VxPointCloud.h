#pragma once
// Point clouds: the scan point (VxScanPoint3d), the cloud with its editing
// operations (VxPointCloud), its scan information (VxScanDescriptor), the
// owning list (VxPointCloudList) and the container a project holds
// (VxPointCloudContainer), with the binary cloud file, PTS text and the
// older ASCII PLY reader (VxPointCloudFile.cpp).
//
// Binary cloud file (little-endian, fields without gaps):
//   header  magic 0xBABEF00D, version (int32, written 2, read when >= 2),
//           number of clouds (uint32)
//   cloud   magic 0xBABEBEEB, name (60 bytes, zero-filled, no terminator
//           when full), flag word (int32), scan descriptor (472 bytes,
//           magic 0xCEFFCEFF first), point count (uint32), points
//   point   magic 0xBABEBABE, x y z (double), dx dy dz, nx ny nz (float),
//           aux, flags, red, green, blue, intensity (bytes): 58 bytes

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <vector>

#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxAffinMap3d;
class Vx3dSelectVolume;
class VxFileBuff;
class VxPointList;

// One point of a cloud; a plain value. x, y, z, w come from VxPoint3d.
class VxScanPoint3d : public VxPoint3d {
 public:
  static constexpr uint32_t kMagic = 0xBABEBABEu;
  static constexpr size_t kRecordSize = 58;

  VxScanPoint3d() = default;
  // The colour word is taken whole, intensity included.
  VxScanPoint3d(double x_, double y_, double z_, uint32_t colorWord) : VxPoint3d(x_, y_, z_), color(colorWord) {}
  explicit VxScanPoint3d(const VxPoint3d& p) : VxPoint3d(p) {}

  unsigned char SetFlags(unsigned char f) { return flags = f; }
  unsigned char GetFlags() const { return flags; }
  // Every flag bit is cleared, then bit 0 set when s.
  void SetSelected(bool s) { flags = s ? 1 : 0; }
  bool IsSelected() const { return (flags & 1) != 0; }
  // Red, green, blue := bits 0-23 of c; the intensity stays.
  void SetColor(unsigned long c) { color = (color & 0xFF000000u) | (static_cast<uint32_t>(c) & 0x00FFFFFFu); }
  uint32_t GetColor() const { return color & 0x00FFFFFFu; }
  int GetRed() const { return static_cast<int>(color & 0xFF); }
  int GetGreen() const { return static_cast<int>((color >> 8) & 0xFF); }
  int GetBlue() const { return static_cast<int>((color >> 16) & 0xFF); }
  void SetIntensity(unsigned char i) { color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(i) << 24); }
  // The intensity byte; when it is 0, the grey value of the colour
  // (0.21 r + 0.72 g + 0.07 b, truncated).
  int GetIntensity() const;
  // At least one normal component differs from 0 (NaN counts as a normal).
  bool HasNormVector() const { return nx != 0.0f || ny != 0.0f || nz != 0.0f; }

  // One point record; false when its magic does not match or the input
  // ends inside the record (the point is then unchanged).
  bool Read(VxFileBuff& buffer);
  // One point record; false when the file reports an error.
  bool Write(FILE* file) const;
  // "%18.9f %18.9f %18.9f %4d %3d %3d %3d\n": x, y, z, the intensity as
  // -2000 ... 1984 and the colour. Numbers in the "C" locale.
  bool WritePTS(FILE* file) const;
  // The record's 58 bytes into out.
  void Encode(unsigned char* out) const;
  // The record from 58 bytes; false (point unchanged) for a wrong magic.
  bool Decode(const unsigned char* in);

  float dx = 0, dy = 0, dz = 0;  // accuracies
  float nx = 0, ny = 0, nz = 0;  // normal; all 0: none
  unsigned char aux = 0;         // auxiliary count (low byte of the aux/flag word)
  unsigned char flags = 0;       // bit 0: selected
  uint32_t color = 0;            // bits 0-7 red, 8-15 green, 16-23 blue, 24-31 intensity
};

// Scan information of a cloud (the scan-descriptor record of the file).
struct VxScanDescriptor {
  static constexpr uint32_t kMagic = 0xCEFFCEFFu;
  static constexpr size_t kRecordSize = 472;
  static constexpr size_t kTextSize = 30;

  // Copies text into a 30-byte field, zero-filled, cut at 30 bytes (then
  // without a terminator).
  static void SetText(char (&field)[kTextSize], const char* text);

  int32_t Reserved = 0;
  int64_t TimeCreated = 0, TimeModified = 0, TimeStarted = 0, TimeEnded = 0;
  int32_t MinSNR = 0, MaxSNR = 0, MinIntensity = 0, MaxIntensity = 0;
  double MinDistance = 0, MaxDistance = 0, MinEasting = 0, MaxEasting = 0;
  double MinNorthing = 0, MaxNorthing = 0, MinElevation = 0, MaxElevation = 0;
  double ShiftdX = 0, ShiftdY = 0, ShiftdZ = 0;
  double RotationX = 0, RotationY = 0, RotationZ = 0;
  double ScaleX = 1.0, ScaleY = 1.0, ScaleZ = 1.0;
  double AngleResolutionHz = 0, AngleResolutionV = 0;
  char ScanDirection[kTextSize] = {};
  char ScanMode[kTextSize] = {};
  char ScanRate[kTextSize] = {};
  double ScanVelocity = 0;
  double DefMinDistance = 0, DefMaxDistance = 0;  // of the scan definition
  char DistanceFilter[kTextSize] = {};
  int32_t ReservedInt[10] = {};
  int64_t ReservedVal[10] = {};
};

class VxPointCloud : public VxListnode, public VxFlag, public VxStandardNotifier {
 public:
  static constexpr uint32_t kMagic = 0xBABEBEEBu;
  static constexpr size_t kNameSize = 60;
  static const char* const gpDesc;  // "VxPointCloud"

  // Empty, active (flag value 2), viewpoint (0, 0, 0, 1).
  VxPointCloud();
  // Id, name, flags, points, undo stack, boxes, centre, photo ids, viewpoint
  // and descriptor; the copy has no observers.
  VxPointCloud(const VxPointCloud& other);
  VxPointCloud& operator=(const VxPointCloud& other);
  ~VxPointCloud() override;

  static const char* desc() { return gpDesc; }
  static VxPointCloud* cast(VxObject* object) { return static_cast<VxPointCloud*>(object); }
  bool IsActive() const { return IsFlagSet(2) != 0; }

  size_t Count() const { return m_Points.size(); }
  std::vector<VxScanPoint3d>& Points() { return m_Points; }
  const std::vector<VxScanPoint3d>& Points() const { return m_Points; }
  VxScanPoint3d& operator[](size_t i) { return m_Points[i]; }
  const VxScanPoint3d& operator[](size_t i) const { return m_Points[i]; }

  // Appends a copy; centre and bounding box grow, the selection box too for
  // a selected point.
  void AddPoint(const VxScanPoint3d& p);
  // Room for the current count + n points. May throw std::bad_alloc.
  void Reserve(unsigned long long n);
  // Appends other's points; centre, boxes merge; the rest stays.
  void Insert(const VxPointCloud* other);

  // Selects the points inside the volume (earlier selections stay); returns
  // the number of selected points.
  unsigned long long Select(const Vx3dSelectVolume& volume);
  void Deselect();
  // Removes the selected points onto the undo stack; returns their number.
  unsigned long long DeleteSelected();
  // The newest deletion comes back, unselected, at the end of the cloud.
  bool UndoDelete();
  bool HasUndoData() const { return !m_Undo.empty(); }
  size_t GetUndoCount() const { return m_Undo.size(); }
  const std::vector<VxScanPoint3d>& GetUndoEntry(size_t i) const { return m_Undo[i]; }

  bool UpdateBoundingBoxes(VxBoundingBox3d& all, VxBoundingBox3d& selected, const VxAffinMap3d& m) const;
  bool UpdateBoundingBox(VxBoundingBox3d& box, const VxAffinMap3d& m, bool selectedOnly) const;
  // Maps every point and every undo point; rebuilds box and centre.
  bool Transform(const VxAffinMap3d& m);
  void ZSort(bool ascending);
  void CountNormals(unsigned long long& withNormal, unsigned long long& total) const;
  // Normals pointing from each point to the viewpoint (0 at the viewpoint).
  void EstimateNormals(const VxPoint3d& viewpoint);
  // One plane normal for all points from a fit through every k-th point.
  bool CalcEstimatedNormals();

  // Changed event (kind 1) with data to every observer but skip.
  virtual void NotifyChanged(void* data, VxObserver* skip);

  const VxBoundingBox3d& GetBoundingBox() const { return m_Box; }
  const VxBoundingBox3d& GetSelectionBox() const { return m_SelBox; }
  const VxCenterPoint3d& GetCenter() const { return m_Center; }
  std::vector<unsigned int>& GetPhotoIds() { return m_PhotoIds; }
  const std::vector<unsigned int>& GetPhotoIds() const { return m_PhotoIds; }
  // How views colour the points: 0 their own colours, 1 grey by intensity,
  // 2 intensity tinted per cloud. Not stored in files.
  int GetColorMode() const { return m_ColorMode; }
  void SetColorMode(int mode) { m_ColorMode = mode; }
  const VxPoint3d& GetViewpoint() const { return m_Viewpoint; }
  void SetViewpoint(const VxPoint3d& v) { m_Viewpoint = v; }
  VxScanDescriptor& GetDescriptor() { return m_Desc; }
  const VxScanDescriptor& GetDescriptor() const { return m_Desc; }

  // One cloud record. 1 on success; 0 for a wrong magic, when memory runs
  // out, or when the descriptor magic does not match (then *lostAlignment
  // is set: the file cannot be followed further). *fault (when given)
  // names what was wrong with the record, null when nothing was.
  int Read(VxFileBuff& buffer, int version, bool* lostAlignment = nullptr, const char** fault = nullptr);
  // One cloud record; 1, or 0 when the file reports an error or the cloud
  // has more points than the record count can hold.
  int Write(FILE* file) const;
  int Write(std::ostream& os) const;
  // Optional count line, then one PTS line per point; returns the count.
  unsigned long long WritePtsFile(FILE* file, bool withCount) const;

 private:
  friend class VxPointCloudContainer;
  template <class Sink>
  bool WriteTo(Sink& sink) const;

  std::vector<VxScanPoint3d> m_Points;
  std::vector<std::vector<VxScanPoint3d>> m_Undo;
  VxBoundingBox3d m_Box;
  VxBoundingBox3d m_SelBox;
  VxCenterPoint3d m_Center;
  std::vector<unsigned int> m_PhotoIds;
  VxPoint3d m_Viewpoint;
  VxScanDescriptor m_Desc;
  int m_ColorMode = 0;
};

class VxPointCloudList : public TVxListHeader<VxPointCloud> {};

class VxPointCloudContainer : public VxObserver {
 public:
  static constexpr uint32_t kMagic = 0xBABEF00Du;
  static constexpr int32_t kVersion = 2;
  static constexpr size_t kHeaderSize = 12;

  VxPointCloudContainer();
  // Copies list, box, centre, change counter and id hint; the copy observes
  // nothing.
  VxPointCloudContainer(const VxPointCloudContainer& other);
  VxPointCloudContainer& operator=(const VxPointCloudContainer& other);
  ~VxPointCloudContainer() override;

  // A new empty cloud with the id GetFreeId(id hint), appended; the change
  // counter rises and the container observes the new cloud (only).
  VxPointCloud* AddCloud();
  // With a name (when not null) and room for n points; null when memory
  // runs out (the empty cloud stays).
  VxPointCloud* AddCloud(unsigned long long n, const char* name);
  // "Coo Cloud" from object points; null for a null list.
  VxPointCloud* AddCloud(VxPointList* list);
  bool Delete(VxPointCloud* cloud);
  // Moves every cloud of other to the end of this container, each with a
  // free id of this one; both change counters rise, this box and centre
  // take the clouds in, and both lists tell their observers. The number of
  // clouds moved.
  int TakeClouds(VxPointCloudContainer& other);
  VxPointCloud* First() const { return m_List.First(); }
  unsigned long long Size() const;
  void SetDirty() { ++m_nDirty; }
  int GetDirty() const { return m_nDirty; }
  bool IsDirty() const { return m_nDirty != 0; }
  void UpdateCenterAndBox(const VxPointCloud* cloud);
  void SetIdHint(unsigned int hint) { m_nIdHint = hint; }
  unsigned int GetIdHint() const { return m_nIdHint; }

  VxPointCloudList& GetList() { return m_List; }
  const VxPointCloudList& GetList() const { return m_List; }
  const VxBoundingBox3d& GetBoundingBox() const { return m_Box; }
  const VxCenterPoint3d& GetCenter() const { return m_Center; }

  // Binary file. Write: 1, or 0 when the file cannot be written (an old
  // file stays). Read: the number of clouds afterwards, 0 when nothing
  // could be read.
  int Write(const char* path);
  int Write(const wchar_t* path);
  int Read(const char* path);
  int Read(const wchar_t* path);
  // PTS text: a new cloud named after the file; null when the file cannot
  // be opened.
  VxPointCloud* ReadPtsFile(const char* path);
  VxPointCloud* ReadPtsFile(const wchar_t* path);
  // ASCII PLY vertex lists (x y z, three values, red green blue).
  VxPointCloud* ObsolteReadPlyFile(const char* path);
  VxPointCloud* ObsolteReadPlyFile(const wchar_t* path);

 protected:
  void Notify(VxNotifyEvent* event) override;
  int Write(FILE* file);
  int Write(std::ostream& os);
  int Read(VxFileBuff& buffer);
  // maxReserve: points that count lines may reserve in total.
  VxPointCloud* ReadPtsFile(FILE* file, unsigned long long maxReserve = ~0ull);
  VxPointCloud* ObsolteReadPlyFile(std::istream& is, unsigned long long maxReserve = ~0ull);

 private:
  template <class Sink>
  bool WriteTo(Sink& sink);

  VxPointCloudList m_List;
  VxBoundingBox3d m_Box;
  VxCenterPoint3d m_Center;
  int32_t m_nDirty = 0;
  unsigned int m_nIdHint = 0;
};
