/*
 * Collects cameras, photos, points, image observations and distances in tables and turns them into
 * the five input files of an adjustment engine. Records refer to each other by table index, so a
 * camera must be added before its photos, and photos and points before the observations and
 * distances that name them. WriteKavrinFiles first settles a Plan, then composes the files in
 * memory, and only then replaces the files on disk. The record numbers chosen for the photos drive
 * the order of points and observations, and distances are numbered after the photos.
 */
#include "adjust/ksetup/KavrinSetup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <numeric>
#include <sstream>
#include <utility>
#include <vector>

#include "adjust/common/KavrinFormat.h"
#include "adjust/common/KavrinOrRecord.h"
#include "adjust/common/KavrinRotation.h"
#include "adjust/ksetup/KavrinPhotoOrder.h"

namespace {

constexpr int kNameLength = 12;
constexpr std::size_t kUnitTextLength = 49;  // characters

// The name as a key: at most 12 bytes, up to the first zero.
std::string Key(const char* name) {
  if (name == nullptr) return std::string();
  return std::string(name, strnlen(name, kNameLength));
}

// The thirteenth byte stays zero, so dst is terminated even when the name fills 12 bytes, and null
// gives an empty name.
void CopyName(char dst[13], const char* src) {
  std::memset(dst, 0, 13);
  if (src != nullptr) std::memcpy(dst, src, strnlen(src, kNameLength));
}

// At most `limit` UTF-8 characters of a text; null is empty.
std::string CutText(const char* text, std::size_t limit) {
  if (text == nullptr) return std::string();
  std::string s(text);
  std::size_t chars = 0;
  // Characters are counted at their lead bytes, so a cut never splits one: with limit 49 the text
  // ends just before the lead byte of the 50th character.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == limit) return s.substr(0, i);
    ++chars;
  }
  return s;
}

// Text lines with fixed columns. A field that does not fit marks the whole
// composition as failed.
class Lines {
 public:
  explicit Lines(std::string& out) : out_(out) {}
  bool Ok() const { return ok_; }
  Lines& Text(const std::string& s) {
    out_ += s;
    return *this;
  }
  // A name right-aligned in 12 columns ("%12s").
  Lines& Name(const char* name) {
    const std::size_t n = strnlen(name, kNameLength);
    out_.append(kNameLength - n, ' ');
    out_.append(name, n);
    return *this;
  }
  Lines& Int(long long v, int width) {
    // The append stands before && so that it still runs after an earlier failure; ok_ never
    // returns to true once a field has failed.
    ok_ = KavrinAppendInt(out_, v, width) && ok_;
    return *this;
  }
  Lines& Fixed(double v, int width, int decimals) {
    ok_ = KavrinAppendFixed(out_, v, width, decimals) && ok_;
    return *this;
  }
  Lines& General(double v) {
    ok_ = KavrinAppendGeneral(out_, v) && ok_;
    return *this;
  }
  void End() { out_ += '\n'; }

 private:
  std::string& out_;
  bool ok_ = true;
};

// One line of the image-observation file: name, record number, x, y.
void ImsLine(Lines& l, const char* name, long long record, double x, double y) {
  l.Name(name).Int(record, 5).Fixed(x, 10, 4).Fixed(y, 10, 4).End();
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the bytes to a new temporary file beside `target`; its path, or
// empty on failure (nothing left behind).
std::string WriteTemporary(const std::string& dir, const char* name, const void* data, std::size_t size) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The leading dot hides the name, and lying in the target's own folder lets a later rename
    // replace the target within one file system.
    const std::string path =
        dir + "/." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail on an existing file, so nothing is overwritten; EEXIST just moves
    // on to the next counter value.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    const bool written = WriteAll(fd, data, size);
    // close can report a write error that write did not, so its result counts too; on either
    // failure the file is removed.
    const bool closed = ::close(fd) == 0;
    if (written && closed) return path;
    ::unlink(path.c_str());
    return std::string();
  }
  return std::string();
}

// Keeps the file at `target`, when there is one, under a new hidden name
// (a second link, or a copy where the file system has no links), so that it
// survives the target's replacement. False when it exists and cannot be
// kept; `kept` is the hidden name, or empty when there was no file.
bool KeepPrevious(const std::string& target, std::string& kept) {
  kept.clear();
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // target needs a slash, as CommitFiles builds it: d/KAVRIN.OR yields d/.KAVRIN.OR.old.
    // followed by process id and counter.
    const std::size_t slash = target.rfind('/');
    const std::string path = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".old." +
                             std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    // A link copies no bytes and leaves the target in place; renaming a new file over the target
    // then drops only that name, and the old bytes live on under the hidden one.
    if (::link(target.c_str(), path.c_str()) == 0) {
      kept = path;
      return true;
    }
    if (errno == EEXIST) continue;
    if (!S_ISREG(st.st_mode)) return false;
    std::ifstream in(target, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    // An empty file sets the fail state on bytes and not on in, so it is still kept; in has failed
    // when the file could not be opened.
    if (!in) return false;
    const std::string copy =
        WriteTemporary(target.substr(0, slash), (target.substr(slash + 1) + ".old").c_str(), text.data(), text.size());
    if (copy.empty()) return false;
    kept = copy;
    return true;
  }
  return false;
}

}  // namespace

// The five files, composed in memory before anything is written.
struct KavrinSetup::Files {
  std::string ims, gps, par, jcp;
  std::vector<unsigned char> orBytes;
};

void KavrinSetup::SetKavrinParam(int maxi, double sebi, double seox, double seoy, double seoz, const char* unitScale,
                                 const char* unitName) {
  maxi_ = maxi;
  sebi_ = sebi;
  seo_[0] = seox;
  seo_[1] = seoy;
  seo_[2] = seoz;
  unitScale_ = CutText(unitScale, kUnitTextLength);
  unitName_ = CutText(unitName, kUnitTextLength);
}

void KavrinSetup::ReservePointTable(std::size_t n) {
  try {
    points_.reserve(n + 1);
    pointIndex_.reserve(n + 1);
  } catch (const std::exception&) {
    // Only a hint: the table grows as points arrive.
  }
}

void KavrinSetup::ReserveImoTable(std::size_t n) {
  try {
    observations_.reserve(n + 1);
  } catch (const std::exception&) {}
}

// Takes the plain mean over the whole point table, including points that are not written later; x
// values 10, 20 and 60 give 30. An empty table keeps the reset centre and avoids a division by
// zero.
void KavrinSetup::AnalyzePointTable() {
  massCenter_ = Tcoord3{};
  if (points_.empty()) return;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (const Tcoord3& p : points_) sx += p.x, sy += p.y, sz += p.z;
  const double n = static_cast<double>(points_.size());
  massCenter_.x = sx / n;
  massCenter_.y = sy / n;
  massCenter_.z = sz / n;
}

// Returns a pointer into points_, or null for an unknown name; adding points can move the table
// and leave the pointer dangling.
Tcoord3* KavrinSetup::FindPoint(const char* name) {
  const auto it = pointIndex_.find(Key(name));
  return it == pointIndex_.end() ? nullptr : &points_[static_cast<std::size_t>(it->second)];
}

// A known number only gets new values and keeps its place, so the camera index held by photos
// stays right. ComposeOr reads values[0] as c and values[5] as r0.
void KavrinSetup::AddCameraRecord(int32_t number, const double values[6]) {
  auto it = std::find_if(cameras_.begin(), cameras_.end(), [&](const KavrinCamera& c) { return c.number == number; });
  if (it == cameras_.end()) {
    cameras_.push_back(KavrinCamera{});
    it = cameras_.end() - 1;
    it->number = number;
  }
  std::copy(values, values + 6, it->values);
}

bool KavrinSetup::AddPhotoRecord(const char* name, int32_t cameraNumber, const double xyz[3], const double gon[3]) {
  const auto cam =
      std::find_if(cameras_.begin(), cameras_.end(), [&](const KavrinCamera& c) { return c.number == cameraNumber; });
  if (cam == cameras_.end()) return false;
  cam->used = true;
  const std::string key = Key(name);
  int32_t index;
  const auto it = photoIndex_.find(key);
  if (it == photoIndex_.end()) {
    index = static_cast<int32_t>(photos_.size());
    photos_.push_back(Tphoto{});
    CopyName(photos_.back().name, name);
    photoIndex_.emplace(key, index);
  } else {
    // Added again: the observations it had are dropped.
    index = it->second;
    // Dropped means marked inactive, so the indices of other observations hold. With used reset
    // below, an active observation still belongs to a used photo, which OrderPhotos relies on.
    if (photos_[static_cast<std::size_t>(index)].observations > 0) {
      for (Tcoord2& o : observations_)
        if (o.photo == index) o.active = false;
    }
  }
  Tphoto& p = photos_[static_cast<std::size_t>(index)];
  p.used = false;
  p.observations = 0;
  p.camera = static_cast<int32_t>(cam - cameras_.begin());
  std::copy(xyz, xyz + 3, p.xyz);
  std::copy(gon, gon + 3, p.angles);
  // Each addition is a start candidate, so a photo added twice is tried twice by the ordering.
  startList_.push_back(index);
  return true;
}

void KavrinSetup::AddPointRecord(const char* name, int code, double x, double y, double z) {
  Tcoord3 p;
  CopyName(p.name, name);
  p.code = static_cast<int8_t>(code);
  p.x = x;
  p.y = y;
  p.z = z;
  pointIndex_.emplace(Key(name), static_cast<int32_t>(points_.size()));  // the first of a name stays
  // A repeated name still gets its own row and counts in the mass centre, but lookups lead to the
  // first row, so the repeat collects no observations and is not written.
  points_.push_back(p);
}

bool KavrinSetup::AddImoRecord(const char* photoName, const char* pointName, double x, double y) {
  const auto ph = photoIndex_.find(Key(photoName));
  if (ph == photoIndex_.end()) {
    status_ = kKsetupPhotoMissing;
    return false;
  }
  std::string pointKey = Key(pointName);
  // Consecutive observations of one point reuse the last index and skip the lookup. The index
  // stays valid because AddPointRecord never reassigns a known name.
  if (lastImoPointIndex_ < 0 || pointKey != lastImoPoint_) {
    const auto pt = pointIndex_.find(pointKey);
    if (pt == pointIndex_.end()) {
      status_ = kKsetupPointMissing;
      return false;
    }
    lastImoPoint_ = std::move(pointKey);
    lastImoPointIndex_ = pt->second;
  }
  Tcoord2 o;
  o.point = lastImoPointIndex_;
  o.photo = ph->second;
  o.x = x;
  o.y = y;
  observations_.push_back(o);
  Tphoto& p = photos_[static_cast<std::size_t>(ph->second)];
  p.used = true;
  ++p.observations;
  return true;
}

bool KavrinSetup::AddAobRecord(int type, const char* name1, const char* name2, double value, double sigma) {
  const auto e1 = pointIndex_.find(Key(name1));
  const auto e2 = pointIndex_.find(Key(name2));
  if (e1 == pointIndex_.end() || e2 == pointIndex_.end()) {
    status_ = kKsetupDistanceEndMissing;
    return false;
  }
  // Zero, negative and NaN sigmas all fail this test; the record is then ignored but reported as
  // accepted.
  if (!(sigma > 0.0)) return true;
  // Repeats are counted too, although they share one table row, so NOPP is an upper bound on a
  // point's lines in the point section.
  ++points_[static_cast<std::size_t>(e1->second)].distanceCount;
  ++points_[static_cast<std::size_t>(e2->second)].distanceCount;
  const int8_t t = static_cast<int8_t>(type);
  // The key is the type byte, the first name, a zero byte and the second name. The zero keeps the
  // pairs AB, C and A, BC apart; A to B and B to A remain two distances.
  std::string key(1, static_cast<char>(t));
  key += e1->first;
  key += '\0';
  key += e2->first;
  auto it = distanceIndex_.find(key);
  if (it == distanceIndex_.end()) {
    TDist d;
    d.type = t;
    CopyName(d.end1, name1);
    CopyName(d.end2, name2);
    d.point1 = e1->second;
    d.point2 = e2->second;
    it = distanceIndex_.emplace(key, static_cast<int32_t>(distances_.size())).first;
    distances_.push_back(d);
  }
  TDist& d = distances_[static_cast<std::size_t>(it->second)];
  d.value = value;
  d.sigma = sigma;
  return true;
}

// Cameras, points and the point index stay; the photo and distance indices go together with their
// tables, since they hold positions in them.
void KavrinSetup::ReleaseGroups() {
  photos_.clear();
  photoIndex_.clear();
  startList_.clear();
  observations_.clear();
  distances_.clear();
  distanceIndex_.clear();
}

bool KavrinSetup::WriteKavrinFiles(const std::string& engineDir) {
  if (photos_.size() < 2) {
    status_ = kKsetupTooFewPhotos;
    ReleaseGroups();
    return false;
  }
  Files files;
  if (!ComposeFiles(files)) return false;
  return CommitFiles(engineDir, files);
}

// The layout of the job, settled step by step before any text is composed.
struct KavrinSetup::Plan {
  // Accepted observations per point in the order handed over: those of
  // point p are items[first[p] … first[p + 1]).
  std::vector<int32_t> first, items;
  int32_t nbpp = 0, nopp = 0;
  // The photos that take part (an accepted observation), in the order
  // added; compact maps a photo to its place there (−1: not used).
  std::vector<int32_t> used, compact;
  int32_t nbld = 0, band = 0;
  std::vector<int32_t> order;   // the photo order: positions in `used`
  std::vector<int32_t> record;  // record number of each photo, 0 when not written
  // Per point its observations by record number, the first of a photo
  // only: sorted[first[p] … distinctEnd[p]).
  std::vector<int32_t> sorted, distinctEnd;
  std::vector<int32_t> written;  // the points written, in file order
  std::vector<unsigned char> isWritten;
  // The distances written, their point parameters, and the distance
  // records that end at each point.
  std::vector<int32_t> kept, param;
  int32_t nparams = 0;
  std::vector<std::vector<int32_t>> endsAt;
  int32_t nsap = 0;

  // Distances follow the photos without a gap: with 10 photos the first kept distance, k = 0, has
  // record 11.
  int32_t DistanceRecord(std::size_t k) const { return nbld + 1 + static_cast<int32_t>(k); }
};

// A counting sort by point: counts are stored one place up and summed, so 2, 0 and 3 observations
// give first = 0, 2, 2, 5. Point 1 is then the empty range from 2 to 2.
void KavrinSetup::GroupObservations(Plan& plan) const {
  const std::size_t npoints = points_.size();
  plan.first.assign(npoints + 1, 0);
  for (const Tcoord2& o : observations_)
    if (o.active) ++plan.first[static_cast<std::size_t>(o.point) + 1];
  std::partial_sum(plan.first.begin(), plan.first.end(), plan.first.begin());
  plan.items.resize(static_cast<std::size_t>(plan.first[npoints]));
  std::vector<int32_t> fill(plan.first.begin(), plan.first.end() - 1);
  for (std::size_t k = 0; k < observations_.size(); ++k)
    if (observations_[k].active)
      plan.items[static_cast<std::size_t>(fill[observations_[k].point]++)] = static_cast<int32_t>(k);
  for (std::size_t p = 0; p < npoints; ++p) {
    const int32_t n = plan.first[p + 1] - plan.first[p];
    plan.nbpp = std::max(plan.nbpp, n);
    plan.nopp = std::max(plan.nopp, n + points_[p].distanceCount);
  }
}

// Gives each used photo its record number so that photos sharing points lie close together. Unused
// photos keep compact −1 and record 0.
void KavrinSetup::OrderPhotos(Plan& plan) const {
  plan.compact.assign(photos_.size(), -1);
  for (std::size_t k = 0; k < photos_.size(); ++k)
    if (photos_[k].used)
      plan.compact[k] = static_cast<int32_t>(plan.used.size()), plan.used.push_back(static_cast<int32_t>(k));
  const int32_t nbld = plan.nbld = static_cast<int32_t>(plan.used.size());
  plan.band = 6 * nbld;
  plan.order.resize(static_cast<std::size_t>(nbld));
  std::iota(plan.order.begin(), plan.order.end(), 0);
  if (nbld > 3) {
    std::vector<std::vector<int32_t>> neighbours(static_cast<std::size_t>(nbld));
    std::vector<int32_t> seen;
    for (std::size_t p = 0; p + 1 < plan.first.size(); ++p) {
      seen.clear();
      for (int32_t k = plan.first[p]; k < plan.first[p + 1]; ++k)
        seen.push_back(plan.compact[observations_[plan.items[k]].photo]);
      // A photo that saw the point twice must not become its own neighbour or appear twice, as
      // KavrinOrderPhotos expects.
      std::sort(seen.begin(), seen.end());
      seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
      for (std::size_t a = 0; a < seen.size(); ++a)
        for (std::size_t b = 0; b < seen.size(); ++b)
          if (a != b) neighbours[static_cast<std::size_t>(seen[a])].push_back(seen[b]);
    }
    // Photos sharing several points were entered once per point; the duplicates would distort the
    // connection weights of the ordering.
    for (auto& n : neighbours) {
      std::sort(n.begin(), n.end());
      n.erase(std::unique(n.begin(), n.end()), n.end());
    }
    std::vector<int32_t> starts;
    starts.reserve(startList_.size());
    for (int32_t s : startList_)
      if (plan.compact[s] >= 0) starts.push_back(plan.compact[s]);
    KavrinPhotoOrderResult r = KavrinOrderPhotos(neighbours, starts);
    plan.order = std::move(r.order);
    plan.band = r.band;
  }
  plan.record.assign(photos_.size(), 0);
  // order holds places in used, not photo indices: with used = 0, 1, 3, 4 and order starting 2, 0,
  // photo 3 gets record 1 and photo 0 record 2.
  for (int32_t pos = 0; pos < nbld; ++pos) plan.record[plan.used[plan.order[pos]]] = pos + 1;
}

void KavrinSetup::SelectPoints(Plan& plan) const {
  const std::size_t npoints = points_.size();
  plan.sorted.resize(plan.items.size());
  plan.distinctEnd.assign(npoints, 0);
  for (std::size_t p = 0; p < npoints; ++p) {
    auto b = plan.sorted.begin() + plan.first[p], e = plan.sorted.begin() + plan.first[p + 1];
    std::copy(plan.items.begin() + plan.first[p], plan.items.begin() + plan.first[p + 1], b);
    // Sorting by record puts repeats of one photo side by side, and the stable sort leaves the
    // first handed over in front, the one unique keeps. Records 3, 1, 3 become 1, 3, 3 and then 1,
    // 3.
    std::stable_sort(b, e, [&](int32_t x, int32_t y) {
      return plan.record[observations_[x].photo] < plan.record[observations_[y].photo];
    });
    e = std::unique(b, e, [&](int32_t x, int32_t y) { return observations_[x].photo == observations_[y].photo; });
    // Entries from here up to first[p + 1] are leftovers of unique and must not be read.
    plan.distinctEnd[p] = static_cast<int32_t>(e - plan.sorted.begin());
  }
  plan.isWritten.assign(npoints, 0);
  for (std::size_t p = 0; p < npoints; ++p) {
    const int32_t rays = plan.distinctEnd[p] - plan.first[p];
    if (WritesPoint(rays, points_[p])) plan.written.push_back(static_cast<int32_t>(p)), plan.isWritten[p] = 1;
  }
  // Each written point has at least one ray, so its first sorted entry exists and carries its
  // lowest record number. Points follow that number, then their name bytes.
  std::stable_sort(plan.written.begin(), plan.written.end(), [&](int32_t a, int32_t b) {
    const int32_t ka = plan.record[observations_[plan.sorted[plan.first[a]]].photo];
    const int32_t kb = plan.record[observations_[plan.sorted[plan.first[b]]].photo];
    if (ka != kb) return ka < kb;
    return std::strncmp(points_[a].name, points_[b].name, kNameLength) < 0;
  });
}

bool KavrinSetup::WritesPoint(int32_t rays, const Tcoord3& point) const {
  // One ray is enough only with singlePoint_ set and full code 123; otherwise a point needs rays
  // from two different photos.
  return rays > 1 || (singlePoint_ && rays == 1 && point.code == 123);
}

// Counts without a Plan, from the same ray rule as SelectPoints, so the result equals the number
// of distances SelectDistances keeps for the same tables.
int32_t KavrinSetup::CountWrittenDistances() const {
  // Distinct photos per point among the active observations.
  std::vector<std::pair<int32_t, int32_t>> seen;
  seen.reserve(observations_.size());
  for (const Tcoord2& o : observations_)
    if (o.active) seen.emplace_back(o.point, o.photo);
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  std::vector<int32_t> rays(points_.size(), 0);
  for (const auto& s : seen) ++rays[static_cast<std::size_t>(s.first)];
  int32_t count = 0;
  for (const TDist& d : distances_) {
    const auto p1 = static_cast<std::size_t>(d.point1), p2 = static_cast<std::size_t>(d.point2);
    if (WritesPoint(rays[p1], points_[p1]) && WritesPoint(rays[p2], points_[p2])) ++count;
  }
  return count;
}

void KavrinSetup::SelectDistances(Plan& plan) {
  plan.param.assign(points_.size(), 0);
  for (std::size_t k = 0; k < distances_.size(); ++k) {
    const TDist& d = distances_[k];
    if (!plan.isWritten[d.point1] || !plan.isWritten[d.point2]) {
      // Only a notice: the distance is skipped and the composition goes on.
      status_ = kKsetupDistanceDropped;
      continue;
    }
    plan.kept.push_back(static_cast<int32_t>(k));
    // Numbers are given at first use: distances A to B and B to C yield A = 1, B = 2, C = 3, and
    // nparams 3 leads to NPTP 9.
    for (int32_t e : {d.point1, d.point2})
      if (plan.param[e] == 0) plan.param[e] = ++plan.nparams;
  }
  plan.endsAt.assign(points_.size(), {});
  for (std::size_t k = 0; k < plan.kept.size(); ++k) {
    const TDist& d = distances_[plan.kept[k]];
    plan.endsAt[d.point1].push_back(plan.DistanceRecord(k));
    if (d.point2 != d.point1) plan.endsAt[d.point2].push_back(plan.DistanceRecord(k));
  }
}

int32_t KavrinSetup::CalibratedCameras() const {
  const KavrinCameraCalibInfo& cal = calib_;
  // Below −0.5 means switched off, as with −1; a single value at 0 or above is enough to go on.
  if (cal.principalDistance < -0.5 && cal.principalPoint < -0.5 && cal.radialDistort < -0.5 &&
      cal.affineDistort < -0.5) {
    return 0;
  }
  for (const KavrinCamera& c : cameras_)
    if (c.used && c.number == cal.camera) return 1;
  return 0;
}

bool KavrinSetup::ComposeImsAndGps(const Plan& plan, Files& files) const {
  const double ySign = changeYSign_ ? -1.0 : 1.0;
  constexpr std::size_t kImsLine = 38, kGpsLine = 63;
  // A kept distance adds at most two lines to the point section and exactly two to the geodetic
  // section, hence the 4; the 1 is the section heading.
  files.ims.reserve((plan.items.size() + 4 * plan.kept.size() + 1) * kImsLine);
  files.gps.reserve(plan.written.size() * kGpsLine);
  Lines ims(files.ims), gps(files.gps);
  // The point section, and the points.
  for (int32_t p : plan.written) {
    const Tcoord3& pt = points_[static_cast<std::size_t>(p)];
    for (int32_t k = plan.first[p]; k < plan.distinctEnd[p]; ++k) {
      const Tcoord2& o = observations_[static_cast<std::size_t>(plan.sorted[k])];
      ImsLine(ims, pt.name, plan.record[o.photo], o.x, o.y);
    }
    for (int32_t rec : plan.endsAt[p]) ImsLine(ims, pt.name, rec, 0.0, 0.0);
    // With singlePoint_ set, a point seen by several photos is written with code 0, so only points
    // with a single ray keep their control code.
    const int code = singlePoint_ && plan.distinctEnd[p] - plan.first[p] > 1 ? 0 : pt.code;
    gps.Name(pt.name).Int(code, 5).Fixed(pt.x, 15, 4).Fixed(ySign * pt.y, 15, 4).Fixed(pt.z, 15, 4).End();
  }
  // The geodetic section.
  ImsLine(ims, "[GeodeticObs", 1, 0.0, 0.0);
  for (std::size_t k = 0; k < plan.kept.size(); ++k) {
    const TDist& d = distances_[plan.kept[k]];
    ImsLine(ims, d.end1, plan.DistanceRecord(k), 0.0, 0.0);
    ImsLine(ims, d.end2, plan.DistanceRecord(k), 0.0, 0.0);
  }
  return ims.Ok() && gps.Ok();
}

bool KavrinSetup::ComposeOr(const Plan& plan, Files& files) {
  const KavrinCameraCalibInfo& cal = calib_;
  // One block for each photo and kept distance; out advances by one record per turn in both loops,
  // so the distances continue where the photos end.
  files.orBytes.assign(
      static_cast<std::size_t>(plan.nbld + static_cast<int32_t>(plan.kept.size())) * kKavrinOrRecordSize, 0);
  unsigned char* out = files.orBytes.data();
  // Photos in record order.
  for (int32_t pos = 0; pos < plan.nbld; ++pos, out += kKavrinOrRecordSize) {
    const Tphoto& ph = photos_[static_cast<std::size_t>(plan.used[plan.order[pos]])];
    const KavrinCamera& cam = cameras_[static_cast<std::size_t>(ph.camera)];
    KavrinOrRecord r;
    std::memcpy(r.name, ph.name, kNameLength);
    // Marks photos of the calibrated camera: nine blanks and 101 become Cal, six blanks and 101. A
    // name without three leading blanks would lose characters, so composing stops.
    if (plan.nsap == 1 && cam.number == cal.camera) {
      // Room for the prefix only in front of a number of up to 9 characters.
      if (std::memcmp(r.name, "   ", 3) != 0) {
        status_ = kKsetupCalName;
        return false;
      }
      std::memcpy(r.name, "Cal", 3);
    }
    r.kind = kKavrinOrPhoto;
    r.record = pos + 1;
    r.resultIndex = -1;
    r.updateMark = 0;
    r.camera = 1;
    r.r0 = cam.values[5];
    r.c = cam.values[0];
    std::copy(ph.xyz, ph.xyz + 3, r.x0);
    const KavrinPhotoRotation rot = KavrinProjectRotation(ph.angles[0], ph.angles[1], ph.angles[2]);
    std::copy(rot.angles, rot.angles + 3, r.angles);
    std::copy(rot.r, rot.r + 9, r.m);
    std::copy(rot.d, rot.d + 9, r.d);
    KavrinOrEncode(r, out);
  }
  // Then the distances.
  for (std::size_t k = 0; k < plan.kept.size(); ++k, out += kKavrinOrRecordSize) {
    const TDist& d = distances_[plan.kept[k]];
    KavrinOrRecord r;
    const int32_t rec = plan.DistanceRecord(k);
    // The name is the record number plus 9999, so record 11 becomes 10010.
    std::string name;
    KavrinAppendInt(name, static_cast<long long>(rec) - 1 + 10000, 0);
    std::memcpy(r.name, name.data(), std::min<std::size_t>(name.size(), kNameLength));
    r.kind = kKavrinOrDistance;
    r.record = rec;
    r.resultIndex = -1;
    r.updateMark = 0;
    r.camera = d.type;
    std::memcpy(r.end1, d.end1, kNameLength);
    std::memcpy(r.end2, d.end2, kNameLength);
    // Point number 1 gives 2, and 2 gives 5; neither end can be 0 here, because SelectDistances
    // numbers both ends of each kept distance.
    r.param1 = 3 * plan.param[d.point1] - 1;
    r.param2 = 3 * plan.param[d.point2] - 1;
    r.observed = d.value;
    r.sigma = d.sigma;
    KavrinOrEncode(r, out);
  }
  return true;
}

bool KavrinSetup::ComposePar(const Plan& plan, Files& files) const {
  const KavrinCameraCalibInfo& cal = calib_;
  Lines par(files.par);
  par.Text("NBLD").Int(plan.nbld, 10).Text("          Number of Photos").End();
  par.Text("NBPP").Int(plan.nbpp, 10).Text("          Max Number of Photos per Point").End();
  par.Text("NOPP").Int(plan.nopp, 10).Text("          Max Number of Og per Point").End();
  par.Text("BAND").Int(plan.band, 10).Text("          Bandwidth").End();
  par.Text("NSAP").Int(plan.nsap, 10).Text("          Calibration Parameters").End();
  par.Text("NPTP").Int(3 * plan.nparams, 10).Text("          Number of Point Parameters").End();
  // The seven groups are the control codes, whose digits name the coordinates with weight 1.0: 13
  // gives 1.0, 0.0, 1.0.
  par.Text("NWGP         7          Number of Weight Groups").End();
  par.Text("WGRP         1     1.0     0.0     0.0").End();
  par.Text("WGRP         2     0.0     1.0     0.0").End();
  par.Text("WGRP        12     1.0     1.0     0.0").End();
  par.Text("WGRP         3     0.0     0.0     1.0").End();
  par.Text("WGRP        13     1.0     0.0     1.0").End();
  par.Text("WGRP        23     0.0     1.0     1.0").End();
  par.Text("WGRP       123     1.0     1.0     1.0").End();
  par.Text("CTLT         1          Co-ordinate System Type").End();
  par.Text("MSSX").Fixed(massCenter_.x, 16, 3).Text("    Block Mass Center").End();
  par.Text("MSSY").Fixed(massCenter_.y, 16, 3).Text("    Block Mass Center").End();
  par.Text("MSSZ").Fixed(massCenter_.z, 16, 3).Text("    Block Mass Center").End();
  if (plan.nsap == 1) {
    par.Text("CALK").Fixed(cal.principalDistance, 16, 3).Text("    Principal Distance Standard Error").End();
    par.Text("CALH").Fixed(cal.principalPoint, 16, 3).Text("    Principal Point Standard Error").End();
    par.Text("CALR").Fixed(cal.radialDistort, 16, 3).Text("    Radial Distortion Standard Error").End();
    par.Text("CALA").Fixed(cal.affineDistort, 16, 3).Text("    Affine Deformation Standard Error").End();
    par.Text("CAMN").Int(cal.camera, 10).Text("          Camera number").End();
  }
  return par.Ok();
}

bool KavrinSetup::ComposeJcp(Files& files) const {
  Lines jcp(files.jcp);
  jcp.Text("MAXI ").Int(maxi_, 0).End();
  jcp.Text("SEBI ").General(sebi_).End();
  jcp.Text("SEOX ").General(seo_[0]).End();
  jcp.Text("SEOY ").General(seo_[1]).End();
  jcp.Text("SEOZ ").General(seo_[2]).End();
  jcp.Text("UUSC ").Text(unitScale_).End();
  jcp.Text("UUNM ").Text(unitName_).End();
  // A line break inside a unit text would start a new line in the file, so it fails the
  // composition.
  const bool textsFit =
      unitScale_.find_first_of("\r\n") == std::string::npos && unitName_.find_first_of("\r\n") == std::string::npos;
  return jcp.Ok() && textsFit;
}

// The steps depend on each other: the photo order needs the grouped observations, the point choice
// needs the record numbers, and the distances need the chosen points and the photo count.
bool KavrinSetup::ComposeFiles(Files& files) {
  AnalyzePointTable();
  Plan plan;
  GroupObservations(plan);
  OrderPhotos(plan);
  SelectPoints(plan);
  SelectDistances(plan);
  plan.nsap = CalibratedCameras();
  const bool imsAndGps = ComposeImsAndGps(plan, files);
  if (!ComposeOr(plan, files)) return false;
  const bool par = ComposePar(plan, files);
  const bool jcp = ComposeJcp(files);
  if (!imsAndGps || !par || !jcp) {
    status_ = kKsetupFieldOverflow;
    return false;
  }
  // Done after the texts, which apply the sign themselves; flipping earlier would cancel it there.
  if (changeYSign_)
    for (int32_t p : plan.written) points_[static_cast<std::size_t>(p)].y = -points_[static_cast<std::size_t>(p)].y;
  nbld_ = plan.nbld;
  nbpp_ = plan.nbpp;
  nopp_ = plan.nopp;
  band_ = plan.band;
  nsap_ = plan.nsap;
  nptp_ = 3 * plan.nparams;
  return true;
}

bool KavrinSetup::CommitFiles(const std::string& engineDir, const Files& files) {
  const std::string dir = engineDir.empty() ? std::string(".") : engineDir;
  struct Item {
    const char* name;
    const void* data;
    std::size_t size;
    int32_t failure;
  };
  const Item items[] = {
      {"KAVRIN.IMS", files.ims.data(), files.ims.size(), kKsetupImsFailed},
      {"KAVRIN.GPS", files.gps.data(), files.gps.size(), kKsetupGpsFailed},
      {"KAVRIN.PAR", files.par.data(), files.par.size(), kKsetupParFailed},
      {"KAVRIN.OR", files.orBytes.data(), files.orBytes.size(), kKsetupOrFailed},
      {"KAVRIN.JCP", files.jcp.data(), files.jcp.size(), kKsetupJcpFailed},
  };
  constexpr std::size_t kCount = sizeof items / sizeof items[0];
  std::string temporary[kCount];
  // Targets are untouched while the temporaries are written, so a full disk here costs nothing but
  // the files removed again.
  for (std::size_t k = 0; k < kCount; ++k) {
    temporary[k] = WriteTemporary(dir, items[k].name, items[k].data, items[k].size);
    if (temporary[k].empty()) {
      status_ = items[k].failure;
      for (std::size_t j = 0; j < k; ++j) ::unlink(temporary[j].c_str());
      return false;
    }
  }
  // The files of an earlier job stay reachable under hidden names until the
  // whole set is in place, so that a failing rename can put them back.
  std::string previous[kCount];
  for (std::size_t k = 0; k < kCount; ++k) {
    const std::string target = dir + "/" + items[k].name;
    const bool kept = KeepPrevious(target, previous[k]);
    if (!kept || std::rename(temporary[k].c_str(), target.c_str()) != 0) {
      status_ = items[k].failure;
      // The old file still stands at this target, so its second name can go.
      if (!previous[k].empty()) ::unlink(previous[k].c_str());
      for (std::size_t j = 0; j < k; ++j) {
        const std::string done = dir + "/" + items[j].name;
        // An earlier file moves back over the new one; where there was none, or moving it fails,
        // the new file is removed.
        if (previous[j].empty() || std::rename(previous[j].c_str(), done.c_str()) != 0) ::unlink(done.c_str());
      }
      // The temporaries before k already became targets; those from k on still exist under their
      // own names.
      for (std::size_t j = k; j < kCount; ++j) ::unlink(temporary[j].c_str());
      return false;
    }
  }
  for (const std::string& p : previous)
    if (!p.empty()) ::unlink(p.c_str());
  return true;
}
