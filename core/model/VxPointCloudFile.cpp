// The files of point clouds: the binary cloud file, PTS text and the older
// ASCII PLY reader.

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxFileBuff.h"
#include "core/model/VxPointCloud.h"

namespace {

// ---- little-endian fields

template <class T>
T LoadLE(const unsigned char* p) {
  // A byte copy gives a valid T only for trivially copyable types. memcpy also serves addresses
  // that are not aligned for T: the first double of a point record starts at byte 4.
  static_assert(std::is_trivially_copyable_v<T>);
  unsigned char b[sizeof(T)];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(b, p, sizeof(T));
  } else {
    // On a big-endian machine the bytes are turned round, as the lowest byte comes first in the
    // file.
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = p[sizeof(T) - 1 - i];
  }
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

// Counterpart of LoadLE. T sets the width of the field, so calls that name it, such as
// StoreLE<uint32_t>, fix the file layout whatever type the argument has.
template <class T>
void StoreLE(unsigned char* p, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, b, sizeof(T));
  } else {
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = b[sizeof(T) - 1 - i];
  }
}

// Reads one field; a failed read leaves v unchanged.
template <class T>
bool ReadLE(VxFileBuff& in, T& v) {
  // Read into a local buffer first, so that v is assigned only once all its bytes are there.
  unsigned char b[sizeof(T)];
  if (!in.ReadBytes(b, sizeof(T))) return false;
  v = LoadLE<T>(b);
  return true;
}

// Collects the bytes of records and hands them on in large pieces.
class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  template <class T>
  void Put(T v) {
    unsigned char b[sizeof(T)];
    StoreLE(b, v);
    PutBytes(b, sizeof(T));
  }
  // Flushes before a piece would take the buffer past 65536 bytes, so a piece is never split
  // between two Out calls. About 1129 point records of 58 bytes go out at once. A piece larger
  // than the limit is still taken whole.
  void PutBytes(const void* p, size_t n) {
    if (m_Buffer.size() + n > kChunk) Flush();
    const unsigned char* c = static_cast<const unsigned char*>(p);
    m_Buffer.insert(m_Buffer.end(), c, c + n);
  }
  bool Flush() {
    // After the first failed Out nothing more is sent and m_bOk stays false. The buffer is emptied
    // all the same, so it does not grow while the caller goes on putting fields.
    if (!m_Buffer.empty() && m_bOk) m_bOk = Out(m_Buffer.data(), m_Buffer.size());
    m_Buffer.clear();
    return m_bOk;
  }
  // Speaks only for the pieces already handed to Out. Bytes still in the buffer are judged by the
  // next Flush.
  bool Ok() const { return m_bOk; }

 protected:
  virtual bool Out(const unsigned char* p, size_t n) = 0;

 private:
  static constexpr size_t kChunk = 1 << 16;
  std::vector<unsigned char> m_Buffer;
  bool m_bOk = true;
};

// Sends the pieces to a C file that the caller opened and closes; the file must stay open until
// the writer is gone.
class FileWriter : public ByteWriter {
 public:
  explicit FileWriter(FILE* f) : m_pFile(f) {}
  // The flush has to be here and not in ~ByteWriter, where the Out of the derived class can no
  // longer be called. Its result is lost, so code that must know about success calls Flush itself
  // before.
  ~FileWriter() override { Flush(); }

 protected:
  bool Out(const unsigned char* p, size_t n) override { return std::fwrite(p, 1, n, m_pFile) == n; }

 private:
  FILE* m_pFile;
};

// The same for a stream, which must outlive the writer because the destructor may still write to
// it.
class StreamWriter : public ByteWriter {
 public:
  explicit StreamWriter(std::ostream& os) : m_Stream(os) {}
  ~StreamWriter() override { Flush(); }

 protected:
  bool Out(const unsigned char* p, size_t n) override {
    m_Stream.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
    // A stream keeps its error state, so an error from before this piece also gives false.
    return static_cast<bool>(m_Stream);
  }

 private:
  std::ostream& m_Stream;
};

void LogBroken(const std::string& file, const char* fault) {
  VxApplicationLogger::Log(2, "Point cloud file %s: %s", file.c_str(), fault);
}

// Size in bytes of a regular file. Pipes, devices, a null file and a failed fstat give 0, which
// leaves ReserveBudget with nothing to reserve; the points themselves can still be read.
uint64_t FileSizeOf(FILE* file) {
  struct stat st {};
  if (file && ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size);
  return 0;
}

// Points that count lines may reserve in total: below one per 6 bytes, the
// shortest point line.
unsigned long long ReserveBudget(uint64_t fileSize) { return fileSize / 6; }

// Reserves room for n more points, within the budget that is left.
void ReserveWithin(VxPointCloud* cloud, long long n, unsigned long long& budget) {
  // Negative counts must go out here, as the cast to unsigned below would turn them into huge
  // ones.
  if (n <= 0 || budget == 0) return;
  const unsigned long long take = std::min<unsigned long long>(static_cast<unsigned long long>(n), budget);
  // The budget is shared by all count lines of a file. With a budget of 100, lines announcing 80
  // and 50 reserve 80 and then 20. Only the reservation is limited, not the number of points that
  // can be added.
  budget -= take;
  cloud->Reserve(take);
}

// The order of the fields is the file format and must match ScanDescriptorRead. The sizes add up
// to kRecordSize: 8 for magic and Reserved, 32 for times, 16 for limits, 152 for 19 doubles, 90
// for three texts, 24 for three doubles, 30 for the filter text, 40 and 80 for the reserved
// arrays, 472 in all.
void ScanDescriptorEncode(const VxScanDescriptor& d, ByteWriter& w) {
  w.Put<uint32_t>(VxScanDescriptor::kMagic);
  w.Put<int32_t>(d.Reserved);
  for (int64_t t : {d.TimeCreated, d.TimeModified, d.TimeStarted, d.TimeEnded}) w.Put<int64_t>(t);
  for (int32_t v : {d.MinSNR, d.MaxSNR, d.MinIntensity, d.MaxIntensity}) w.Put<int32_t>(v);
  for (double v : {d.MinDistance, d.MaxDistance, d.MinEasting, d.MaxEasting, d.MinNorthing, d.MaxNorthing,
                   d.MinElevation, d.MaxElevation, d.ShiftdX, d.ShiftdY, d.ShiftdZ, d.RotationX, d.RotationY,
                   d.RotationZ, d.ScaleX, d.ScaleY, d.ScaleZ, d.AngleResolutionHz, d.AngleResolutionV}) {
    w.Put<double>(v);
  }
  w.PutBytes(d.ScanDirection, VxScanDescriptor::kTextSize);
  w.PutBytes(d.ScanMode, VxScanDescriptor::kTextSize);
  w.PutBytes(d.ScanRate, VxScanDescriptor::kTextSize);
  for (double v : {d.ScanVelocity, d.DefMinDistance, d.DefMaxDistance}) w.Put<double>(v);
  w.PutBytes(d.DistanceFilter, VxScanDescriptor::kTextSize);
  for (int32_t v : d.ReservedInt) w.Put<int32_t>(v);
  for (int64_t v : d.ReservedVal) w.Put<int64_t>(v);
}

// The fields after the magic, read one by one; a field that cannot be read
// keeps its value.
void ScanDescriptorRead(VxScanDescriptor& d, VxFileBuff& in) {
  // The caller has already consumed and checked the magic, so 468 bytes follow here, in the order
  // ScanDescriptorEncode wrote them.
  ReadLE(in, d.Reserved);
  for (int64_t* t : {&d.TimeCreated, &d.TimeModified, &d.TimeStarted, &d.TimeEnded}) ReadLE(in, *t);
  for (int32_t* v : {&d.MinSNR, &d.MaxSNR, &d.MinIntensity, &d.MaxIntensity}) ReadLE(in, *v);
  for (double* v : {&d.MinDistance, &d.MaxDistance, &d.MinEasting, &d.MaxEasting, &d.MinNorthing, &d.MaxNorthing,
                    &d.MinElevation, &d.MaxElevation, &d.ShiftdX, &d.ShiftdY, &d.ShiftdZ, &d.RotationX, &d.RotationY,
                    &d.RotationZ, &d.ScaleX, &d.ScaleY, &d.ScaleZ, &d.AngleResolutionHz, &d.AngleResolutionV}) {
    ReadLE(in, *v);
  }
  // All 30 bytes may be text, so these fields cannot be used as C strings without a length limit.
  in.ReadBytes(d.ScanDirection, VxScanDescriptor::kTextSize);
  in.ReadBytes(d.ScanMode, VxScanDescriptor::kTextSize);
  in.ReadBytes(d.ScanRate, VxScanDescriptor::kTextSize);
  for (double* v : {&d.ScanVelocity, &d.DefMinDistance, &d.DefMaxDistance}) ReadLE(in, *v);
  in.ReadBytes(d.DistanceFilter, VxScanDescriptor::kTextSize);
  for (int32_t& v : d.ReservedInt) ReadLE(in, v);
  for (int64_t& v : d.ReservedVal) ReadLE(in, v);
}

// Returns an owning string because the converter ends with this function. Callers pass c_str() of
// the temporary directly into a call; it lives until that call has returned.
std::string Utf8Path(const wchar_t* path) {
  UniToAnsi narrow(path);
  return std::string(narrow());
}

}  // namespace

// ---------------------------------------------------------------- point records

void VxScanPoint3d::Encode(unsigned char* out) const {
  // The offsets leave no gaps: magic 0-3, three doubles 4-27, six floats 28-51, aux 52, flags 53,
  // colour 54-57. Stored low byte first, the colour word gives the bytes red, green, blue,
  // intensity.
  StoreLE<uint32_t>(out, kMagic);
  StoreLE<double>(out + 4, x);
  StoreLE<double>(out + 12, y);
  StoreLE<double>(out + 20, z);
  StoreLE<float>(out + 28, dx);
  StoreLE<float>(out + 32, dy);
  StoreLE<float>(out + 36, dz);
  StoreLE<float>(out + 40, nx);
  StoreLE<float>(out + 44, ny);
  StoreLE<float>(out + 48, nz);
  out[52] = aux;
  out[53] = flags;
  StoreLE<uint32_t>(out + 54, color);
}

bool VxScanPoint3d::Decode(const unsigned char* in) {
  // Checked before the first assignment, which is what keeps the point unchanged on a mismatch.
  if (LoadLE<uint32_t>(in) != kMagic) return false;
  x = LoadLE<double>(in + 4);
  y = LoadLE<double>(in + 12);
  z = LoadLE<double>(in + 20);
  // w has no place in the record, so it is set here; otherwise a reused point would keep its old
  // value.
  w = 1.0;
  dx = LoadLE<float>(in + 28);
  dy = LoadLE<float>(in + 32);
  dz = LoadLE<float>(in + 36);
  nx = LoadLE<float>(in + 40);
  ny = LoadLE<float>(in + 44);
  nz = LoadLE<float>(in + 48);
  aux = in[52];
  flags = in[53];
  color = LoadLE<uint32_t>(in + 54);
  return true;
}

bool VxScanPoint3d::Read(VxFileBuff& buffer) {
  // A record cut by the end of the file is not taken: its fields would be
  // partly missing.
  const unsigned char* record = buffer.Take(kRecordSize);
  return record && Decode(record);
}

bool VxScanPoint3d::Write(FILE* file) const {
  if (!file) return false;
  unsigned char record[kRecordSize];
  Encode(record);
  return std::fwrite(record, 1, kRecordSize, file) == kRecordSize;
}

bool VxScanPoint3d::WritePTS(FILE* file) const {
  if (!file) return false;
  // Maps the byte around its middle: 0 gives -2000, 128 gives 0, 255 gives 127 * 15.625 =
  // 1984.375, cut to 1984. GetIntensity replaces a zero byte by the grey value of the colour, so a
  // coloured point without intensity is written with its grey value.
  const int intensity = static_cast<int>(((GetIntensity() - 128) * 0.0078125) * 2000.0);
  return std::fprintf(file, "%18.9f %18.9f %18.9f %4d %3d %3d %3d\n", x, y, z, intensity, GetRed(), GetGreen(),
                      GetBlue()) > 0;
}

// ---------------------------------------------------------------- cloud records

template <class Sink>
bool VxPointCloud::WriteTo(Sink& w) const {
  // The count field has 32 bits. Testing before the first Put means that a cloud too large leaves
  // no partial record in the sink.
  if (m_Points.size() > 0xFFFFFFFFull) return false;
  w.template Put<uint32_t>(kMagic);
  char name[kNameSize] = {};
  const String& n = GetName();
  // The array starts zeroed and at most 60 bytes are copied: shorter names end in zeros, a longer
  // one is cut and has no terminator.
  std::memcpy(name, n.chars(), std::min<size_t>(n.length(), kNameSize));
  w.PutBytes(name, kNameSize);
  w.template Put<int32_t>(GetFlag());
  ScanDescriptorEncode(m_Desc, w);
  w.template Put<uint32_t>(static_cast<uint32_t>(m_Points.size()));
  unsigned char record[VxScanPoint3d::kRecordSize];
  for (const VxScanPoint3d& p : m_Points) {
    p.Encode(record);
    w.PutBytes(record, sizeof record);
  }
  // True here does not mean everything is written, as the last bytes may still be buffered. The
  // Write functions and the container flush afterwards and use that result.
  return w.Ok();
}

int VxPointCloud::Write(FILE* file) const {
  if (!file) return 0;
  FileWriter w(file);
  if (!WriteTo(w)) return 0;
  // Explicit flush, because the one in the destructor could not change the return value any more.
  return w.Flush() ? 1 : 0;
}

int VxPointCloud::Write(std::ostream& os) const {
  StreamWriter w(os);
  if (!WriteTo(w)) return 0;
  return w.Flush() ? 1 : 0;
}

int VxPointCloud::Read(VxFileBuff& in, int version, bool* lostAlignment, const char** fault) {
  const char* dummy = nullptr;
  if (!fault) fault = &dummy;
  *fault = nullptr;
  if (lostAlignment) *lostAlignment = false;
  try {
    uint32_t magic = 0;
    if (!ReadLE(in, magic)) {
      // The file ends before the record: no further record can follow.
      if (lostAlignment) *lostAlignment = true;
      *fault = "truncated";
      return 0;
    }
    // Only the four magic bytes are consumed here and lostAlignment stays false, so the container
    // goes on with its next record.
    if (magic != kMagic) {
      *fault = "wrong cloud magic";
      return 0;
    }
    // One byte more than the field, all zero, so that a name filling its 60 bytes is still
    // terminated.
    char name[kNameSize + 1] = {};
    in.ReadBytes(name, kNameSize);
    SetName(String(name));
    int32_t flagWord = 0;
    if (ReadLE(in, flagWord)) {
      // A new cloud starts with flag value 2 (active). Without clearing first, a cloud saved as
      // inactive would come back active.
      ClearFlag(~0);
      SetFlag(flagWord);
    }
    // The container refuses versions below 2, so this test matters only for callers that pass an
    // older version themselves.
    if (version >= 2) {
      uint32_t descMagic = 0;
      // When the field cannot be read descMagic stays 0 and fails the comparison below, like a
      // wrong magic.
      ReadLE(in, descMagic);
      if (descMagic != VxScanDescriptor::kMagic) {
        // Without the descriptor's length nothing after it can be found.
        if (lostAlignment) *lostAlignment = true;
        *fault = "wrong scan descriptor magic";
        return 0;
      }
      ScanDescriptorRead(m_Desc, in);
    }
    uint32_t n = 0;
    // When the count itself is cut off n stays 0 and the cloud is returned without points.
    ReadLE(in, n);
    // Never more than the rest of the file can hold.
    Reserve(std::min<uint64_t>(n, in.Remaining() / VxScanPoint3d::kRecordSize));
    for (uint32_t i = 0; i < n; ++i) {
      VxScanPoint3d p;
      if (!p.Read(in)) {
        *fault = in.Remaining() < VxScanPoint3d::kRecordSize ? "truncated" : "wrong point magic";
        break;
      }
      // Adding one by one keeps centre, bounding box and selection box right for the points read
      // so far, also when the loop ends early.
      AddPoint(p);
    }
    // Also reached when the point list broke off: the points before the break are kept, and only
    // *fault tells the caller about it.
    return 1;
  } catch (const std::bad_alloc&) {
    *fault = "out of memory";
    return 0;
  }
}

unsigned long long VxPointCloud::WritePtsFile(FILE* file, bool withCount) const {
  if (!file) return 0;
  // fprintf follows the locale for the decimal sign; under one with a decimal comma, 1.5 would be
  // written as 1,5. Set once here for the whole loop.
  VxCLocale locale(LC_ALL, "C");
  if (withCount) std::fprintf(file, "%llu\n", static_cast<unsigned long long>(m_Points.size()));
  for (const VxScanPoint3d& p : m_Points) p.WritePTS(file);
  return m_Points.size();
}

// ---------------------------------------------------------------- container file

template <class Sink>
bool VxPointCloudContainer::WriteTo(Sink& w) {
  w.template Put<uint32_t>(kMagic);
  w.template Put<int32_t>(kVersion);
  // The reader trusts this number for its loop, so it has to match the records written below.
  w.template Put<uint32_t>(static_cast<uint32_t>(m_List.Count()));
  for (const VxPointCloud* c = m_List.First(); c; c = static_cast<const VxPointCloud*>(c->Next())) {
    if (!c->WriteTo(w)) return false;
  }
  // The change counter may be cleared only after the last buffered bytes were accepted; a failed
  // write leaves it as it was.
  if (!w.Flush()) return false;
  m_nDirty = 0;
  return true;
}

int VxPointCloudContainer::Write(FILE* file) {
  if (!file) return 0;
  FileWriter w(file);
  return WriteTo(w) ? 1 : 0;
}

int VxPointCloudContainer::Write(std::ostream& os) {
  StreamWriter w(os);
  return WriteTo(w) ? 1 : 0;
}

int VxPointCloudContainer::Write(const char* path) {
  if (!path || !*path) return 0;
  // The inner Write(os) already sets the counter to 0 once the stream has taken the data, while
  // the save as a whole can still fail. The remembered value is put back then, so the changes
  // still count as unsaved.
  const int32_t dirty = m_nDirty;
  const bool ok = VxSaveFileAtomic(
      path, [this](std::ostream& os) { return Write(os) == 1; }, std::ios::out | std::ios::binary);
  if (!ok) {
    m_nDirty = dirty;
    VxApplicationLogger::Log(1, "Point cloud file %s could not be written", path);
    return 0;
  }
  return 1;
}

int VxPointCloudContainer::Write(const wchar_t* path) {
  if (!path) return 0;
  return Write(Utf8Path(path).c_str());
}

int VxPointCloudContainer::Read(VxFileBuff& in) {
  VxProfiler profiler("Read Vexaformat");
  // Nothing is changed in the container up to the end of the header check. Clouds already in the
  // list stay, and the new ones are appended after them.
  if (in.GetStatus() != VxFileBuff::StatusOk || in.GetSize() == 0) return 0;
  uint32_t magic = 0;
  int32_t version = 0;
  ReadLE(in, magic);
  ReadLE(in, version);
  // Both values start at 0, so a file too short for them is refused as well. Versions above 2 are
  // read with the layout of version 2.
  if (magic != kMagic || version < 2) {
    LogBroken(in.GetFileName(), magic != kMagic ? "wrong magic" : "unknown version");
    return 0;
  }
  uint32_t count = 0;
  ReadLE(in, count);
  const char* fault = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    if (in.Remaining() == 0) {
      // Every further record would fail at its first field.
      fault = "truncated";
      break;
    }
    // A record that cannot be read (its magic runs past the end) ends the
    // loop too, however many records the header announced.
    VxPointCloud* cloud = AddCloud();
    bool lost = false;
    const char* cloudFault = nullptr;
    const int ok = cloud->Read(in, version, &lost, &cloudFault);
    // Only the first fault is kept for the log; later ones are often just its consequences.
    if (cloudFault && !fault) fault = cloudFault;
    if (ok) {
      // A cloud with a broken point list also gets here, so the points it kept are included in the
      // box and centre of the container.
      UpdateCenterAndBox(cloud);
      continue;
    }
    // AddCloud has already put the cloud into the list, so a failed record has to be taken out
    // again, also before leaving the loop.
    Delete(cloud);
    if (lost) break;
  }
  if (fault) LogBroken(in.GetFileName(), fault);
  // Each AddCloud raised the counter, but clouds just loaded are not unsaved changes.
  m_nDirty = 0;
  m_List.Renumber(1, nullptr, 1);
  // Counts the whole list, including clouds that were there before this call.
  return m_List.Count();
}

int VxPointCloudContainer::Read(const char* path) {
  if (!path) return 0;
  VxFileBuff buffer;
  if (buffer.Open(path) != VxFileBuff::StatusOk) return 0;
  const int n = Read(buffer);
  buffer.Close();
  return n;
}

int VxPointCloudContainer::Read(const wchar_t* path) {
  if (!path) return 0;
  return Read(Utf8Path(path).c_str());
}

// ---------------------------------------------------------------- PTS

namespace {

// A point without a position ("inf", "nan", "1e999") is not taken into the
// cloud, which would keep it for ever; counted for the report.
bool FiniteCoordinates(const VxScanPoint3d& p, int& refused) {
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) return true;
  ++refused;
  return false;
}

// One line with the total after reading, instead of one per refused point.
void ReportRefused(int refused) {
  if (refused > 0)
    VxApplicationLogger::Log(2, "Point cloud file: %d points not read, their coordinates are not finite numbers",
                             refused);
}

}  // namespace

VxPointCloud* VxPointCloudContainer::ReadPtsFile(FILE* file, unsigned long long maxReserve) {
  // The number of fields decides what a line is: 1 is a point count, 3 a position, 4 adds
  // intensity, 6 adds a colour, 7 adds intensity and then colour. Lines with 5 or more than 7
  // fields give the position only, empty lines and lines with 2 fields are skipped. For an open
  // file the result is a cloud, possibly an empty one.
  if (!file) return nullptr;
  VxProfiler profiler("ReadPTS fp");
  VxCLocale locale(LC_ALL, "C");
  VxPointCloud* cloud = AddCloud();
  unsigned long long budget = maxReserve;
  int refused = 0;
  try {
    char line[1000];
    char* fields[8];
    while (std::fgets(line, sizeof line, file)) {
      int f = 0;
      // Splits the line in place: the separator after a field becomes its terminator, and fields[]
      // points into line. The pointers are valid only until the next fgets.
      for (char* p = line; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (!*p) break;
        // Fields beyond the eighth are counted but not stored, so that f still shows that the line
        // has too many.
        if (f < 8) fields[f] = p;
        ++f;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
        if (*p) *p++ = '\0';
      }
      if (f == 0 || f == 2) continue;
      if (f == 1) {
        // Text that is not a number converts to 0, which ReserveWithin ignores. A count line may
        // come at any place, and its number does not limit the points read.
        ReserveWithin(cloud, std::strtoll(fields[0], nullptr, 10), budget);
        continue;
      }
      VxScanPoint3d p;
      p.x = std::strtod(fields[0], nullptr);
      p.y = std::strtod(fields[1], nullptr);
      p.z = std::strtod(fields[2], nullptr);
      if (!FiniteCoordinates(p, refused)) continue;
      auto intensityByte = [](const char* text) {
        // -2000 ... 2000 onto 0 ... 255; values beyond the range give its end.
        const double i = static_cast<double>(std::strtol(text, nullptr, 10));
        // -2000 gives 0, 0 gives 2000 * 256 / 4000 = 128, and 2000 gives 256, which the next line
        // cuts to 255.
        const double v = std::trunc((i + 2000.0) * 256.0 / 4000.0);
        return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
      };
      auto colourByte = [](const char* text) {
        // Keeps the low eight bits instead of limiting the value: 300 becomes 44 and -1 becomes
        // 255.
        return static_cast<uint32_t>(static_cast<unsigned long>(std::strtol(text, nullptr, 10)) & 0xFF);
      };
      if (f == 4) {
        p.SetIntensity(intensityByte(fields[3]));
      } else if (f == 6) {
        // The intensity byte stays 0 here, so GetIntensity returns the grey value of this colour.
        p.color = colourByte(fields[3]) | colourByte(fields[4]) << 8 | colourByte(fields[5]) << 16;
      } else if (f == 7) {
        p.color = colourByte(fields[4]) | colourByte(fields[5]) << 8 | colourByte(fields[6]) << 16;
        // Must follow the assignment of color, which sets the whole word and would reset the
        // intensity to 0.
        p.SetIntensity(intensityByte(fields[3]));
      }
      cloud->AddPoint(p);
    }
  } catch (const std::bad_alloc&) {
    // The points read until memory ran out are kept, and the cloud is still returned.
    dbgprintf("Error Create Pointcloud: %zu", cloud->Count());
  }
  ReportRefused(refused);
  UpdateCenterAndBox(cloud);
  return cloud;
}

VxPointCloud* VxPointCloudContainer::ReadPtsFile(const char* path) {
  if (!path) return nullptr;
  FILE* file = std::fopen(path, "r");
  if (!file) return nullptr;
  // A file of 6000000 bytes lets its count lines reserve at most 1000000 points, whatever they
  // announce.
  VxPointCloud* cloud = ReadPtsFile(file, ReserveBudget(FileSizeOf(file)));
  std::fclose(file);
  if (cloud) cloud->SetName(VxGetFilenameNoExt(String(path)));
  return cloud;
}

VxPointCloud* VxPointCloudContainer::ReadPtsFile(const wchar_t* path) {
  if (!path) return nullptr;
  return ReadPtsFile(Utf8Path(path).c_str());
}

// ---------------------------------------------------------------- PLY

VxPointCloud* VxPointCloudContainer::ObsolteReadPlyFile(std::istream& is, unsigned long long maxReserve) {
  if (!is.good()) return nullptr;
  VxCLocale locale(LC_ALL, "C");
  VxPointCloud* cloud = AddCloud();
  unsigned long long budget = maxReserve;
  bool header = true;
  int properties = 0;
  int refused = 0;
  // Only the properties of the vertex element describe the point lines;
  // those of a face element after it do not make vertex lines shorter.
  bool vertexProperties = true;
  std::string line;
  std::vector<std::string> tokens;
  try {
    while (std::getline(is, line)) {
      // getline cuts only at the line feed, so files with CR LF line ends leave a carriage return
      // behind.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      tokens.clear();
      for (size_t i = 0; i < line.size();) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        tokens.emplace_back(line, start, i - start);
      }
      // The first blank line ends the reading, in the header as well as among the points.
      if (tokens.empty()) break;
      if (header) {
        const std::string& key = tokens[0];
        if (key == "element") {
          // The count is the last word: "element vertex 1000" asks for 1000 points. Other elements
          // draw on the same budget.
          ReserveWithin(cloud, std::strtoll(tokens.back().c_str(), nullptr, 10), budget);
          vertexProperties = tokens.size() >= 2 && tokens[1] == "vertex";
        } else if (key == "property") {
          if (vertexProperties) ++properties;
        } else if (key == "end_header") {
          header = false;
        }
        continue;
      }
      // Colour is taken from tokens 6 to 8, so nine vertex properties are the minimum. Lines with
      // fewer tokens than properties are skipped, such as the triangle "3 0 1 2" of a face list.
      // This test also keeps the indices below in range.
      if (properties < 9 || static_cast<int>(tokens.size()) < properties) continue;
      VxScanPoint3d p;
      // Coordinates pass through float and keep only its precision: 0.1 becomes about
      // 0.1000000015.
      p.x = static_cast<double>(static_cast<float>(std::strtod(tokens[0].c_str(), nullptr)));
      p.y = static_cast<double>(static_cast<float>(std::strtod(tokens[1].c_str(), nullptr)));
      p.z = static_cast<double>(static_cast<float>(std::strtod(tokens[2].c_str(), nullptr)));
      if (!FiniteCoordinates(p, refused)) continue;
      auto byte = [&](int i) {
        return static_cast<uint32_t>(static_cast<unsigned long>(std::strtol(tokens[i].c_str(), nullptr, 10)) & 0xFF);
      };
      // Tokens 3 to 5 are not used, and the intensity byte stays 0.
      p.color = byte(6) | byte(7) << 8 | byte(8) << 16;
      cloud->AddPoint(p);
    }
  } catch (const std::bad_alloc&) {
    dbgprintf("Error Create Pointcloud: %zu", cloud->Count());
  }
  ReportRefused(refused);
  UpdateCenterAndBox(cloud);
  return cloud;
}

VxPointCloud* VxPointCloudContainer::ObsolteReadPlyFile(const char* path) {
  if (!path) return nullptr;
  std::ifstream is(path);
  if (!is.good()) return nullptr;
  std::error_code ec;
  struct stat st {};
  // When the size cannot be found the budget is 0: nothing is reserved in advance, but the points
  // are still read.
  const unsigned long long budget = ::stat(path, &st) == 0 ? ReserveBudget(static_cast<uint64_t>(st.st_size)) : 0;
  VxPointCloud* cloud = ObsolteReadPlyFile(is, budget);
  if (cloud) cloud->SetName(VxGetFilenameNoExt(String(path)));
  return cloud;
}

VxPointCloud* VxPointCloudContainer::ObsolteReadPlyFile(const wchar_t* path) {
  if (!path) return nullptr;
  return ObsolteReadPlyFile(Utf8Path(path).c_str());
}
