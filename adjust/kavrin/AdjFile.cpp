/*
 * Writes the adjustment result file record by record and reads it back into memory. KavrinAdjOpen
 * has to come first: it resets the record count, creates the file and writes the header. Each
 * record writer then builds its payload in memory and passes it to Append, which puts the type
 * byte in front and counts the record in the run context. ReadAdjFile loads the whole file and
 * walks it by the sizes from AdjPayloadSize, so those sizes, the order of the fields in the
 * writers and the offsets in the reader must change together.
 */
#include "adjust/kavrin/AdjFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Exactly 76 characters, so it fills the banner field of the header without padding; a longer text
// would be cut.
const char* const kAdjBanner = "Bundle block adjustment results: photos, points, image residuals and summary";

namespace {

// Shared by writer and reader. The payload sizes and all offsets behind a name depend on it.
constexpr int kNameLength = 12;

// A record image: fields appended in table order, little-endian.
class Payload {
 public:
  // Pads with blanks or cuts to 12 characters, so the fields that follow keep their offsets.
  void Name(std::string_view name) {
    for (int i = 0; i < kNameLength; ++i)
      bytes_.push_back(i < static_cast<int>(name.size()) ? static_cast<std::uint8_t>(name[static_cast<std::size_t>(i)])
                                                         : ' ');
  }
  void Byte(std::uint8_t b) { bytes_.push_back(b); }
  // Goes through the unsigned type of the same width first: -3 becomes 0xfffd and is stored as fd
  // ff.
  void I16(std::int16_t v) { Le(static_cast<std::uint16_t>(v), 2); }
  void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
  void F64(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Le(bits, 8);
  }
  void F64s(const double* v, int n) {
    for (int i = 0; i < n; ++i) F64(v[i]);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  // Shifts the lowest byte out first, which gives the same file whatever the byte order of the
  // host.
  void Le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// Appends a record: its type byte, then the payload. The record's number,
// or 0 after a failed write (code 114).
std::int32_t Append(RunContext& ctx, AdjRecordType type, const Payload& p) {
  const std::uint8_t t = type;
  // The conditions run in order and stop at the first failure. If the payload fails after the type
  // byte was written, an incomplete record is left at the end of the file.
  if (!ctx.units.IsOpen(kUnitAdj) || !ctx.units.WriteStream(kUnitAdj, &t, 1) ||
      !ctx.units.WriteStream(kUnitAdj, p.Bytes().data(), p.Bytes().size())) {
    ERREXIT(ctx, 114);
    return 0;
  }
  // Counts only after both writes succeeded, so the first record gets number 1 and 0 stays free to
  // mean failure.
  return ++ctx.results.adjRecords;
}

// Little-endian fields of a byte buffer.
std::uint64_t Le(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}
std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(Le(p, 2))); }
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(p, 4))); }
double F64(const std::uint8_t* p) {
  const std::uint64_t bits = Le(p, 8);
  double v;
  // Copies the bits instead of converting the number, so a double comes back exactly as it was
  // written.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
void F64s(const std::uint8_t* p, double* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = F64(p + 8 * i);
}
// Keeps the padding blanks; callers that compare names must allow for them.
std::string Name(const std::uint8_t* p) { return std::string(reinterpret_cast<const char*>(p), kNameLength); }

// Returns false in every case, so that the reader can report and leave in one statement. The error
// pointer may be null.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

}  // namespace

// Each size is the sum of what the matching writer appends. For a point that is 12 + 3 * 2 + 9 * 8
// = 90. The type byte is not included.
int AdjPayloadSize(int type) {
  switch (type) {
    case kAdjPoint: return 90;
    case kAdjImageObs: return 62;
    case kAdjPhoto: return 192;
    case kAdjDistance: return 52;
    case kAdjSummary: return 76;
    case kAdjCamera: return 320;
    default: return 0;
  }
}

void KavrinAdjOpen(RunContext& ctx) {
  ctx.results.adjRecords = 0;
  if (!ctx.units.Open(kUnitAdj, "KAVRIN.ADJ", UnitAccess::Stream, UnitForm::Unformatted, 0, UnitStatus::Replace)) {
    ERREXIT(ctx, 114);
    return;
  }
  std::uint8_t header[kAdjHeaderSize];
  // Blanks go in first so that a banner shorter than its field would be padded.
  std::memset(header, ' ', kAdjBannerLength);
  std::memcpy(header, kAdjBanner, std::min<std::size_t>(std::strlen(kAdjBanner), kAdjBannerLength));
  // ReadAdjFile does not look at these four bytes; it checks only the magic after them.
  header[76] = 0x0A;
  header[77] = 0x1A;
  header[78] = 0x00;
  header[79] = 0x20;
  const std::uint32_t magic = static_cast<std::uint32_t>(kAdjMagic);
  // Lowest byte first: 0x1A46000B is stored as 0b 00 46 1a at bytes 80 to 83.
  for (int i = 0; i < 4; ++i) header[80 + i] = static_cast<std::uint8_t>(magic >> (8 * i));
  if (!ctx.units.WriteStream(kUnitAdj, header, sizeof header)) {
    ERREXIT(ctx, 114);
    return;
  }
  // Set only once the complete header is written; both failure paths return before it.
  ctx.iter.resultFileOpen = true;
  (void)KavrinPhaseHook(ctx, RunPhase::AdjOpen, ctx.iter.pass);  // callers test Failed
}

std::int32_t KavrinAdjWritePoint(RunContext& ctx, std::string_view name, std::int16_t pointClass,
                                 std::int16_t photoCount, const double xyz[3], const double corrections[3],
                                 const double sigma[3]) {
  Payload p;
  p.Name(name);
  // Fills bytes 12 and 13, which the reader skips, so the class starts at 14 and the coordinates
  // at 18.
  p.I16(0);
  p.I16(pointClass);
  p.I16(photoCount);
  p.F64s(xyz, 3);
  p.F64s(corrections, 3);
  p.F64s(sigma, 3);
  return Append(ctx, kAdjPoint, p);
}

// The record holds no point name. The reader attaches it to the latest point before it, so it must
// be written after its own point and before the next one.
std::int32_t KavrinAdjWriteImageObs(RunContext& ctx, std::string_view photoName, const double measured[2],
                                    const double residuals[2], const double redundancy[2]) {
  Payload p;
  p.Name(photoName);
  p.Byte(0);
  p.Byte(0);
  p.F64s(measured, 2);
  p.F64s(residuals, 2);
  p.F64s(redundancy, 2);
  return Append(ctx, kAdjImageObs, p);
}

std::int32_t KavrinAdjWritePhoto(RunContext& ctx, std::string_view name, std::int16_t number, double c,
                                 const double x0[3], const double angles[3], const double m[9]) {
  Payload p;
  p.Name(name);
  p.Byte(0);
  p.Byte(0);
  p.I16(number);
  p.F64(c);
  p.F64s(x0, 3);
  p.F64s(angles, 3);
  p.F64s(m, 9);
  // Accuracies of the exterior orientation are not computed: placeholders.
  for (int i = 0; i < 6; ++i) p.F64(1.0);
  return Append(ctx, kAdjPhoto, p);
}

std::int32_t KavrinAdjWriteDistance(RunContext& ctx, std::int16_t kind, std::string_view first, std::string_view second,
                                    double observed, double residual) {
  Payload p;
  p.I16(kind);
  p.Name(first);
  // A zero byte follows each name, which puts the second name at offset 15 and the observed value
  // at 28.
  p.Byte(0);
  p.Name(second);
  p.Byte(0);
  p.F64(observed);
  p.F64(residual);
  p.F64(1.0);
  return Append(ctx, kAdjDistance, p);
}

// Must be the last record written, since the reader rejects a file in which anything follows the
// summary.
std::int32_t KavrinAdjWriteSummary(RunContext& ctx, std::int32_t passes, std::int32_t unknowns, std::int32_t redundancy,
                                   double sigma0, double ml, const double rms[6]) {
  Payload p;
  p.I32(passes);
  p.I32(unknowns);
  p.I32(redundancy);
  p.F64(sigma0);
  p.F64(ml);
  p.F64s(rms, 6);
  return Append(ctx, kAdjSummary, p);
}

std::int32_t KavrinAdjWriteCamera(RunContext& ctx, double calk, double calh, double calr, double /*cala*/, double c,
                                  const double state[5], const double sigma[5], double r0,
                                  const double correlation[25]) {
  double values[5] = {}, sig[5] = {}, corr[25] = {};
  double estimatedC = 0.0;
  int s = 1;  // next slot, from 1
  // Switches above -0.5 count as on, so 0 means estimated and -1 does not. The value c has its own
  // field, and values[0] then stays 0 while sig[0] is filled.
  if (calk > -0.5) {
    estimatedC = c;
    sig[0] = sigma[0];
    s = 2;
  }
  // Values come from fixed places in state, but sigma is already packed and is indexed by slot.
  // With calk off and the other two on, xh and yh take slots 1 and 2, K1 and K2 slots 3 and 4, and
  // s ends at 5.
  auto pair = [&](double a, double b) {
    values[s - 1] = a;
    values[s] = b;
    sig[s - 1] = sigma[s - 1];
    sig[s] = sigma[s];
    s += 2;
  };
  if (calh > -0.5) pair(state[1], state[2]);
  if (calr > -0.5) pair(state[3], state[4]);
  const int n = s - 1;
  // Copies the first n rows of all five columns; the remaining rows keep their zeros.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < n; ++i) corr[5 * j + i] = correlation[5 * j + i];
  Payload p;
  p.F64(r0);
  p.F64(calk);
  p.F64(estimatedC);
  p.F64(calh);
  p.F64(calr);
  p.F64s(values, 5);
  p.F64s(sig, 5);
  p.F64s(corr, 25);
  return Append(ctx, kAdjCamera, p);
}

bool ReadAdjFile(const std::string& path, AdjResult& result, std::string* error) {
  // Clears old content first. After a failure further down, result still holds the records read up
  // to that point.
  result = AdjResult{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + path);
  struct stat st {};
  // Opening a directory as a stream can succeed on some systems, so the file type is tested before
  // its size is used.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "not a file: " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return Fail(error, "cannot read " + path);
  }
  if (bytes.size() < static_cast<std::size_t>(kAdjHeaderSize)) return Fail(error, "cannot read the header of " + path);
  const std::int32_t magic = I32(bytes.data() + 80);
  if (magic != kAdjMagic) {
    char text[64];
    std::snprintf(text, sizeof text, " (%08x, expected %08x)", static_cast<unsigned>(magic),
                  static_cast<unsigned>(kAdjMagic));
    return Fail(error, "wrong magic in " + path + text);
  }
  int summaries = 0;
  std::size_t at = kAdjHeaderSize;
  while (at < bytes.size()) {
    const std::uint8_t type = bytes[at];
    const int size = AdjPayloadSize(type);
    // Without a known size the next record cannot be found, so reading has to stop here.
    if (size == 0) return Fail(error, "unknown record type " + std::to_string(type) + " at byte " + std::to_string(at));
    // The subtraction cannot wrap because at is below the file size. A point right after the
    // header needs at least 84 + 1 + 90 = 175 bytes.
    if (bytes.size() - at - 1 < static_cast<std::size_t>(size)) {
      return Fail(error, "record of type " + std::to_string(type) + " cut short at byte " + std::to_string(at));
    }
    // Tested before the type is looked at, so a second summary is rejected here too.
    if (summaries > 0) return Fail(error, "a record follows the summary at byte " + std::to_string(at));
    const std::uint8_t* p = bytes.data() + at + 1;
    switch (type) {
      case kAdjPoint: {
        AdjPoint pt;
        pt.name = Name(p);
        pt.pointClass = I16(p + 14);
        pt.photoCount = I16(p + 16);
        F64s(p + 18, pt.xyz, 3);
        F64s(p + 42, pt.corrections, 3);
        F64s(p + 66, pt.sigma, 3);
        result.points.push_back(std::move(pt));
        break;
      }
      case kAdjImageObs: {
        if (result.points.empty())
          return Fail(error, "image observation before any point at byte " + std::to_string(at));
        AdjImageObs o;
        o.photo = Name(p);
        F64s(p + 14, o.measured, 2);
        F64s(p + 30, o.residuals, 2);
        F64s(p + 46, o.redundancy, 2);
        result.points.back().observations.push_back(std::move(o));
        break;
      }
      case kAdjPhoto: {
        AdjPhoto ph;
        ph.name = Name(p);
        ph.number = I16(p + 14);
        ph.c = F64(p + 16);
        F64s(p + 24, ph.x0, 3);
        F64s(p + 48, ph.angles, 3);
        F64s(p + 72, ph.m, 9);
        F64s(p + 144, ph.placeholders, 6);
        result.photos.push_back(std::move(ph));
        break;
      }
      case kAdjDistance: {
        AdjDistance d;
        d.kind = I16(p);
        d.first = Name(p + 2);
        d.second = Name(p + 15);
        d.observed = F64(p + 28);
        d.residual = F64(p + 36);
        d.placeholder = F64(p + 44);
        result.distances.push_back(std::move(d));
        break;
      }
      case kAdjSummary: {
        AdjSummary& s = result.summary;
        s.passes = I32(p);
        s.unknowns = I32(p + 4);
        s.redundancy = I32(p + 8);
        s.sigma0 = F64(p + 12);
        s.ml = F64(p + 20);
        F64s(p + 28, s.rms, 6);
        ++summaries;
        break;
      }
      case kAdjCamera: {
        if (result.hasCamera) return Fail(error, "second camera record at byte " + std::to_string(at));
        AdjCamera& c = result.camera;
        c.r0 = F64(p);
        c.calk = F64(p + 8);
        c.c = F64(p + 16);
        c.calh = F64(p + 24);
        c.calr = F64(p + 32);
        F64s(p + 40, c.values, 5);
        F64s(p + 80, c.sigma, 5);
        F64s(p + 120, c.correlation, 25);
        result.hasCamera = true;
        break;
      }
      // Not reached, because other types have size 0 and were rejected above.
      default: break;
    }
    result.recordTypes.push_back(type);
    // Moves past the type byte and the payload to the next type byte.
    at += 1 + static_cast<std::size_t>(size);
  }
  // The count can only be 0 or 1 here, so this catches a file without a summary, including one
  // that is only a header.
  if (summaries != 1) return Fail(error, "no summary record in " + path);
  return true;
}

}  // namespace kavrin
