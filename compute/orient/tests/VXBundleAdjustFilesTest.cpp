// The bundle driver's files: the engine input of a pass (the substitute
// distance, the calibration job), the result file "KAVRIN.ADJ" read from
// bytes typed after its record tables and from the engine's own output, and
// the progress file "KAVRIN.MSG".

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/MessageBlock.h"
#include "adjust/kavrin/MessageChannel.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/orient/tests/EngineInputFiles.h"
#include "compute/orient/tests/support/ProjectSceneKit.h"
#include "core/base/VxDebugOutput.h"

namespace orient_test {
namespace {

// ---------------------------------------------------------------------------
// The engine input of a pass.

// The preparation block prepared up to the pass: working photos, points and
// observations in place.
struct PreparedBundle {
  PrepBlock block;
  EngineTestDir engine;
  ScriptedBundle bundle{&block.Project()};

  PreparedBundle() {
    bundle.SetEngineDirectory(engine.Path());
    bundle.CopyProjectDataToLocalProject();
    bundle.CollectPPoints(block.Project().GetCooList());
    bundle.RemoveDeselPhotos();
    bundle.CalcVWS();
    bundle.TestNotValidVWS();
    bundle.CollectControlPoints();
  }
  std::vector<OrRecord> Distances() const {
    std::vector<OrRecord> out;
    for (const OrRecord& r : ReadOr(engine))
      if (r.kind == 2) out.push_back(r);
    return out;
  }
};

// Every distance refused (an end point missing, or an end point the writer
// drops because it has one ray left): with the repair option exactly one
// substitute of type 123 and standard deviation 0.01 is written, from the
// first working point to the first later one at least a fifth of the largest
// extent away; without the option none.
TEST(BundleFiles, SubstituteDistance) {
  struct Case {
    const char* what;
    bool dropped;  // else: an end point is missing
    bool repair;
    size_t distances;
  };
  const Case cases[] = {
      {"missing end, repaired", false, true, 1},
      {"dropped end, repaired", true, true, 1},
      {"missing end, not repaired", false, false, 0},
  };
  for (const Case& c : cases) {
    PreparedBundle p;
    VxBundleAOB* d = p.bundle.GetAobList()->First();
    ASSERT_TRUE(d->IsActive());
    unsigned int end = 9999;
    if (c.dropped) {
      // Point 7 keeps one observation.
      end = 7;
      VxPointList& imos = p.bundle.GetBundleImoList();
      bool first = true;
      for (VxPoint* o = imos.First(); o;) {
        VxPoint* next = o->Next();
        if (o->GetId() == end && !first) delete imos.Subtract(o);
        first = first && o->GetId() != end;
        o = next;
      }
    }
    d->Point2 = end;
    p.bundle.SetAobRepairOption(c.repair);
    std::string trace;
    VxSetDebugSink([&](const char* text) { trace += std::string(text) + "\n"; });
    ASSERT_TRUE(p.bundle.WriteKsetupFiles()) << c.what;
    VxResetDebugSink();

    const std::vector<OrRecord> distances = p.Distances();
    ASSERT_EQ(distances.size(), c.distances) << c.what;
    if (c.distances == 0) {
      EXPECT_EQ(trace.find("Fix Aob"), std::string::npos);
      continue;
    }
    const VxPointList& coo = *p.bundle.GetCooList();
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const VxPoint* q = coo.First(); q; q = q->Next())
      for (int a = 0; a < 3; ++a) {
        const double v = a == 0 ? q->X : a == 1 ? q->Y : q->Z;
        lo[a] = std::min(lo[a], v);
        hi[a] = std::max(hi[a], v);
      }
    const double minimum = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 5.0;
    const VxPoint* first = coo.First();
    const VxPoint* partner = first->Next();
    while (partner && first->Distance(*partner) < minimum) partner = partner->Next();
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(distances[0].type, 123) << c.what;
    EXPECT_EQ(distances[0].end1, Name12(first->GetId()));
    EXPECT_EQ(distances[0].end2, Name12(partner->GetId()));
    EXPECT_NEAR(distances[0].value, first->Distance(*partner), 1e-9);
    EXPECT_DOUBLE_EQ(distances[0].sigma, 0.01);
    EXPECT_NE(trace.find("fixing Aob Error, Bounding Box"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Fix Aob: " + std::to_string(first->GetId()) + " - " + std::to_string(partner->GetId())),
              std::string::npos)
        << trace;
  }
}

// The job control values: BUNDLE_ITERAT, plus BUNDLE_CAMITERAT with a
// calibration; the calibration's switches decide which groups are estimated;
// the run's camera list lies beside the files.
TEST(BundleFiles, CalibrationJob) {
  for (int camera : {0, 1}) {
    PreparedBundle p;
    p.bundle.SetCameraKalibId(camera);
    p.bundle.GetKalibCamera().m_nPrincipalPoint = 0;
    ASSERT_TRUE(p.bundle.WriteKsetupFiles());
    EXPECT_EQ(Lines(p.engine.Read("KAVRIN.JCP")).at(0), camera ? "MAXI 20" : "MAXI 15");
    const std::string par = p.engine.Read("KAVRIN.PAR");
    if (camera) {
      EXPECT_NE(par.find("CALK           0.500"), std::string::npos) << par;
      EXPECT_NE(par.find("CALH          -1.000"), std::string::npos) << par;
      EXPECT_NE(par.find("CALR           0.500"), std::string::npos) << par;
      EXPECT_EQ(p.bundle.GetKalibCamera().GetCamera().GetId(), 1u);
      EXPECT_DOUBLE_EQ(p.bundle.GetKalibCamera().GetCamera().c, 24.0);
    } else {
      EXPECT_EQ(par.find("CALK"), std::string::npos);
    }
    EXPECT_TRUE(p.engine.Exists("KAVRIN.CCP"));
  }
}

// ---------------------------------------------------------------------------
// "KAVRIN.ADJ" typed out: an 84-byte header, then per record its type byte
// and the payload fields at their offsets, little-endian.

class AdjBytes {
 public:
  explicit AdjBytes(uint32_t magic = 0x1A46000B) {
    m_Bytes.assign(76, 'K');
    m_Bytes += '\x0A';
    m_Bytes += '\x1A';
    m_Bytes += '\0';
    m_Bytes += ' ';
    Int(magic, 4);
  }
  const std::string& Bytes() const { return m_Bytes; }

  // Type 1 (90 bytes): name, 0, class, photo count, X Y Z, corrections,
  // standard deviations.
  AdjBytes& Point(const char* name, int code, int rays, const double xyz[3], const double corr[3],
                  const double sigma[3]) {
    const size_t at = Begin(1);
    Name(name).Int(0, 2).Int(code, 2).Int(rays, 2).Reals(xyz, 3).Reals(corr, 3).Reals(sigma, 3);
    return End(at, 90);
  }
  // Type 2 (62 bytes): photo name, NUL, unused, x y, residuals, redundancy.
  AdjBytes& Observation(const char* photo, double x, double y, double vx, double vy, double rx, double ry) {
    const size_t at = Begin(2);
    const double v[6] = {x, y, vx, vy, rx, ry};
    Name(photo).Int(0, 2).Reals(v, 6);
    return End(at, 62);
  }
  // Type 3 (192 bytes): name, NUL, unused, number, c, X0, angles, matrix,
  // six values 1.0.
  AdjBytes& Photo(const char* name, int number, double c, const double x0[3], const double angles[3]) {
    const size_t at = Begin(3);
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double ones[6] = {1, 1, 1, 1, 1, 1};
    Name(name).Int(0, 2).Int(number, 2).Reals(&c, 1).Reals(x0, 3).Reals(angles, 3).Reals(m, 9).Reals(ones, 6);
    return End(at, 192);
  }
  // Type 4 (52 bytes): kind, first name, NUL, second name, NUL, observed,
  // residual, 1.0.
  AdjBytes& Distance(int kind, const char* first, const char* second, double observed, double residual) {
    const size_t at = Begin(4);
    const double v[3] = {observed, residual, 1.0};
    Int(kind, 2).Name(first).Int(0, 1).Name(second).Int(0, 1).Reals(v, 3);
    return End(at, 52);
  }
  // Type 5 (76 bytes): passes, unknowns, redundancy, sigma0, m_l, six RMS.
  AdjBytes& Summary(int passes, int unknowns, int redundancy, double sigma0, double ml) {
    const size_t at = Begin(5);
    const double rms[6] = {1, 2, 3, 4, 5, 6};
    Int(passes, 4).Int(unknowns, 4).Int(redundancy, 4).Reals(&sigma0, 1).Reals(&ml, 1).Reals(rms, 6);
    return End(at, 76);
  }
  // Type 6 (320 bytes): 15 values, 25 correlations.
  AdjBytes& Camera(const double values[15], const double correlations[25]) {
    const size_t at = Begin(6);
    Reals(values, 15).Reals(correlations, 25);
    return End(at, 320);
  }
  AdjBytes& Raw(const std::string& bytes) {
    m_Bytes += bytes;
    return *this;
  }
  AdjBytes& Cut(size_t bytes) {
    m_Bytes.resize(m_Bytes.size() - bytes);
    return *this;
  }

 private:
  size_t Begin(int type) {
    m_Bytes += static_cast<char>(type);
    return m_Bytes.size();
  }
  AdjBytes& End(size_t at, size_t size) {
    EXPECT_EQ(m_Bytes.size() - at, size);
    return *this;
  }
  AdjBytes& Int(long long v, int n) {
    for (int i = 0; i < n; ++i) m_Bytes += static_cast<char>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  AdjBytes& Reals(const double* v, int n) {
    for (int i = 0; i < n; ++i) {
      uint64_t bits;
      std::memcpy(&bits, &v[i], 8);
      Int(static_cast<long long>(bits), 8);
    }
    return *this;
  }
  AdjBytes& Name(const char* name) {
    std::string n(name);
    n.resize(12, ' ');
    m_Bytes += n;
    return *this;
  }
  std::string m_Bytes;
};

const double kXyz[3] = {10.5, 20.25, 30.125};
const double kCorr[3] = {0.01, -0.02, 0.03};
const double kSigma[3] = {0.001, 0.002, 0.004};

// A file with one control point (code 13) and one new point with two
// observations each, two photos (12 a "Cal" photo), a distance and the
// summary.
AdjBytes ValidFile() {
  AdjBytes f;
  const double x0a[3] = {1, 2, 3}, anglesA[3] = {0.1, 0.2, 0.3};
  const double x0b[3] = {4, 5, 6}, anglesB[3] = {-0.1, -0.2, -0.3};
  f.Distance(123, "           7", "           8", 2.5, 0.0004);
  f.Distance(1, "           7", "           0", 1.0, 0.0);  // no second point: left out
  f.Photo("Cal      12", 1, 24.01, x0a, anglesA).Photo("          13", 2, 24.0, x0b, anglesB);
  f.Point("           7", 13, 2, kXyz, kCorr, kSigma)
      .Observation("Cal      12", 1.5, -2.5, 0.001, -0.002, 0.4, 0.5)
      .Observation("          13", 1.25, -2.25, 0.003, 0.004, 0.6, 0.0);
  f.Point("           8", 0, 2, kXyz, kCorr, kSigma)
      .Observation("Cal      12", 0.5, 0.25, -0.001, 0.0, 0.0, 0.7)
      .Observation("          13", 0.75, 0.125, 0.002, 0.001, 0.5, 0.5);
  f.Summary(6, 30, 12, 0.0021, 0.0022);
  return f;
}

// A driver with working photos 12 and 13 (digital, 0.004 mm pixels, camera
// 1) whose engine folder is a temporary folder.
struct ResultReader {
  KitProject kit{StereoPair(PairKind::Normal, 10, 1)};
  EngineTestDir engine;
  ScriptedBundle bundle{nullptr};

  ResultReader() {
    bundle.SetEngineDirectory(engine.Path());
    for (unsigned int id : {12u, 13u}) {
      VxPhoto photo(*kit.Photo(id == 12 ? 1 : 2));
      photo.SetId(id);
      bundle.GetOrientPhotos()->Add(photo);
    }
  }
  bool Read(const AdjBytes& bytes) {
    engine.Write("KAVRIN.ADJ", bytes.Bytes());
    return bundle.ReadKavrinResultFile();
  }
};

TEST(BundleResultFile, RecordsOfEveryType) {
  ResultReader r;
  AdjBytes file = ValidFile();
  double values[15], correlations[25];
  for (int i = 0; i < 15; ++i) values[i] = 0.5 * i;
  values[1] = values[3] = values[4] = 0.5;  // every group estimated
  for (int i = 0; i < 25; ++i) correlations[i] = 0.01 * i;
  r.bundle.GetKalibCamera().SetCamera(VxCamera(1, 24.0, 0.01, -0.02, 1e-5, 2e-8, 8.0, "k"));
  file.Camera(values, correlations);
  ASSERT_TRUE(r.Read(file));
  EXPECT_EQ(r.bundle.Count(BundleStatusReadResult), 1);
  EXPECT_TRUE(r.bundle.IsResultValid());
  const VxBundleAdjustResult& res = r.bundle.GetResult();

  ASSERT_EQ(res.m_ControlPoints.Count(), 1);
  const VxPoint* c = res.m_ControlPoints.First();
  EXPECT_EQ(c->GetId(), 7u);
  EXPECT_EQ(c->GetControlFlags(), 5);  // code 13: X and Z
  EXPECT_DOUBLE_EQ(c->X, kXyz[0]);
  EXPECT_DOUBLE_EQ(c->Z, kXyz[2]);
  EXPECT_DOUBLE_EQ(c->Redu2, kCorr[1]);
  EXPECT_DOUBLE_EQ(c->Dz, kSigma[2]);
  EXPECT_EQ(c->NImo, 2);
  ASSERT_EQ(res.m_NewPoints.Count(), 1);
  const VxPoint* n = res.m_NewPoints.First();
  EXPECT_EQ(n->GetId(), 8u);
  EXPECT_EQ(n->GetControlFlags(), 0);
  EXPECT_DOUBLE_EQ(n->Redu1, 0.0);  // corrections only for control points
  EXPECT_DOUBLE_EQ(n->Dy, kSigma[1]);

  ASSERT_EQ(res.m_ImageObservations.Count(), 4);
  const VxPoint* o = res.m_ImageObservations.First();
  EXPECT_EQ(o->GetId(), 7u);
  EXPECT_EQ(o->GetPhotoId(), 12u);  // "Cal      12"
  EXPECT_DOUBLE_EQ(o->X, 1.5);
  EXPECT_DOUBLE_EQ(o->Y, -2.5);
  EXPECT_DOUBLE_EQ(o->Dx, 0.001);
  EXPECT_DOUBLE_EQ(o->Dy, -0.002);
  EXPECT_DOUBLE_EQ(o->Redu1, 0.4);
  EXPECT_DOUBLE_EQ(o->Z, 0.001 / 0.4 * 100.0);
  EXPECT_DOUBLE_EQ(o->Redu3, -0.002 / 0.5 * 100.0);
  EXPECT_EQ(o->Mark, 2);
  // A redundancy number of 0 counts as 1e-6.
  o = o->Next();
  EXPECT_DOUBLE_EQ(o->Redu2, 1e-6);
  EXPECT_DOUBLE_EQ(o->Redu3, 0.004 * 1e8);
  EXPECT_EQ(o->Next()->GetId(), 8u);
  EXPECT_DOUBLE_EQ(o->Next()->Redu1, 1e-6);

  ASSERT_EQ(res.m_Photos.Count(), 2);
  const VxPoint* ph = res.m_Photos.First();
  EXPECT_EQ(ph->GetId(), 12u);
  EXPECT_EQ(ph->GetPhotoId(), 12u);
  EXPECT_EQ(ph->CameraId, 1u);
  EXPECT_DOUBLE_EQ(ph->Y, 2.0);
  EXPECT_DOUBLE_EQ(ph->Dz, 0.3);

  ASSERT_EQ(res.m_Distances.Count(), 1);
  const VxBundleAOB* d = res.m_Distances.First();
  EXPECT_TRUE(d->IsActive());
  EXPECT_EQ(d->Kind, 123);
  EXPECT_EQ(d->Point1, 7u);
  EXPECT_EQ(d->Point2, 8u);
  EXPECT_DOUBLE_EQ(d->Value, 2.5);
  EXPECT_DOUBLE_EQ(d->Sigma, 0.0);
  EXPECT_DOUBLE_EQ(d->Result, 0.0004);

  EXPECT_EQ(res.m_nIterations, 6);
  EXPECT_EQ(res.m_nUnknowns, 30);
  EXPECT_DOUBLE_EQ(res.m_dSigma0, 0.0021);
  EXPECT_DOUBLE_EQ(res.m_dSigma0Photos, 0.0022);
  // Statistics: means of the signed residuals, largest, smallest, counts.
  EXPECT_EQ(res.m_ResidualXStat.Count, 4);
  EXPECT_DOUBLE_EQ(res.m_ResidualXStat.Sum, (0.001 + 0.003 - 0.001 + 0.002) / 4);
  EXPECT_DOUBLE_EQ(res.m_ResidualXStat.Max, 0.003);
  EXPECT_DOUBLE_EQ(res.m_ResidualXStat.Min, -0.001);
  EXPECT_EQ(res.m_ControlPointStat.Count, 1);
  EXPECT_DOUBLE_EQ(res.m_ControlPointStat.Sum, 0.001 * 0.001 + 0.002 * 0.002 + 0.004 * 0.004);

  const VXKalibCamera& k = r.bundle.GetKalibCamera();
  EXPECT_TRUE(k.IsValid());
  EXPECT_DOUBLE_EQ(k.GetAdjustedCamera().c, values[2]);
  EXPECT_DOUBLE_EQ(k.Correlation(1, 2), 0.07);
  // Photo 12's residuals, counted against 3 pixels.
  EXPECT_EQ(r.bundle.GetOrientPhotos()->Find(12)->GetImoStatGood(), 2);
}

// Files that give no result: the previous result stays, nothing else
// changes; files cut short or with an unknown record keep what was read
// before the cut.
TEST(BundleResultFile, BrokenFiles) {
  struct Case {
    const char* what;
    std::function<AdjBytes()> file;
    bool read;
    int observations;  // of the result in place afterwards
    const char* debug;
  };
  const double x0[3] = {1, 2, 3}, angles[3] = {0, 0, 0};
  const Case cases[] = {
      {"no file", nullptr, false, 4, "Can not open"},
      {"short header", [] { return AdjBytes().Cut(10); }, false, 4, "Can not read header"},
      {"wrong magic", [] { return AdjBytes(0x1A46000C); }, false, 4, "Magic wrong"},
      {"observations and photos without points",
       [&] {
         AdjBytes f;
         f.Photo("          12", 1, 24, x0, angles)
             .Observation("          12", 1, 2, 0, 0, 1, 1)
             .Summary(3, 6, 1, 0.1, 0.1);
         return f;
       },
       false, 4, nullptr},
      {"cut inside the last point's observation", [] { return ValidFile().Cut(76 + 1 + 30); }, true, 3, nullptr},
      {"unknown record type ends the reading",
       [] {
         AdjBytes f = ValidFile();
         return f.Raw(std::string(1, '\x09')).Raw(std::string(90, '\0'));
       },
       true, 4, nullptr},
      {"unknown record before the second point",
       [&] {
         AdjBytes f;
         f.Photo("          12", 1, 24, x0, angles)
             .Point("           7", 0, 2, kXyz, kCorr, kSigma)
             .Observation("          12", 1, 2, 0, 0, 1, 1)
             .Raw(std::string(1, '\x07'))
             .Point("           8", 0, 2, kXyz, kCorr, kSigma)
             .Observation("          12", 1, 2, 0, 0, 1, 1);
         return f;
       },
       true, 1, nullptr},
  };
  for (const Case& c : cases) {
    ResultReader r;
    ASSERT_TRUE(r.Read(ValidFile()));
    r.engine.Write("KAVRIN.ADJ", "");
    ::unlink(r.engine.File("KAVRIN.ADJ").c_str());
    std::string trace;
    VxSetDebugSink([&](const char* text) { trace += text; });
    const bool read = c.file ? r.Read(c.file()) : r.bundle.ReadKavrinResultFile();
    VxResetDebugSink();
    EXPECT_EQ(read, c.read) << c.what;
    EXPECT_EQ(r.bundle.IsResultValid(), c.read) << c.what;
    EXPECT_EQ(r.bundle.GetResult().m_ImageObservations.Count(), c.observations) << c.what;
    EXPECT_TRUE(r.bundle.GetResult().IsValid()) << c.what;
    if (c.debug) {
      EXPECT_NE(trace.find(std::string("VxFile::OpenReadBinary(): ") + c.debug), std::string::npos) << trace;
    }
  }
}

// Photos whose share of large residuals (3 pixels and more) reaches the
// ratio: 8 of 10 enter the bad photos, 7 of 10 do not. The residual sum
// becomes the mean length.
TEST(BundleResultFile, BadPhotos) {
  ResultReader r;
  AdjBytes f;
  const double x0[3] = {1, 2, 3}, angles[3] = {0, 0, 0};
  f.Photo("          12", 1, 24, x0, angles).Photo("          13", 2, 24, x0, angles);
  for (int i = 0; i < 10; ++i) {
    const std::string name = "          " + std::to_string(10 + i);
    f.Point(name.c_str(), 0, 2, kXyz, kCorr, kSigma);
    f.Observation("          12", 0, 0, i < 8 ? 0.05 : 0.001, 0, 1, 1);
    f.Observation("          13", 0, 0, i < 7 ? 0.05 : 0.001, 0, 1, 1);
  }
  f.Summary(3, 42, 2, 0.01, 0.01);
  ASSERT_TRUE(r.Read(f));
  ASSERT_EQ(r.bundle.GetBadPhotos().size(), 1u);
  EXPECT_EQ(r.bundle.GetBadPhotos()[0]->GetId(), 12u);
  const VxPhoto* p12 = r.bundle.GetOrientPhotos()->Find(12);
  EXPECT_EQ(p12->GetImoStatBad(), 8);
  EXPECT_NEAR(p12->GetImoStatSum(), (8 * 0.05 + 2 * 0.001) / 10, 1e-15);
  EXPECT_DOUBLE_EQ(p12->GetImoStatMax(), 0.05);
  EXPECT_EQ(r.bundle.AnalyzeBadAorInKavrinResult(0.7), 2);
}

// A file the engine wrote: the driver reads what the engine's own reader
// reads.
TEST(BundleResultFile, EngineWrittenFile) {
  kavrin_test::Noise noise(77);
  kavrin_test::Scene truth;
  kavrin_test::Scene s = ksetup_test::CalibrationRing(noise, truth);
  s.points.resize(60);
  ProjectFormOptions form;
  form.calibrationCamera = static_cast<int>(form.cameraNumber);
  const std::unique_ptr<VxProject> project = ProjectFromScene(s, form);
  EngineTestDir engine;
  ScriptedBundle bundle(project.get());
  bundle.SetEngineDirectory(engine.Path());
  bundle.CopyProjectDataToLocalProject();
  bundle.CollectPPoints(project->GetCooList());
  bundle.RemoveDeselPhotos();
  bundle.CalcVWS();
  bundle.CollectControlPoints();
  ASSERT_TRUE(bundle.WriteKsetupFiles());
  ASSERT_EQ(InProcessEngine()(engine.Path(), nullptr, nullptr, 0), 0);
  kavrin::AdjResult adj;
  std::string error;
  ASSERT_TRUE(kavrin::ReadAdjFile(engine.File("KAVRIN.ADJ"), adj, &error)) << error;
  ASSERT_TRUE(bundle.ReadKavrinResultFile());
  const VxBundleAdjustResult& res = bundle.GetResult();

  std::map<unsigned int, const VxPoint*> points;
  for (const VxPointList* list : {&res.m_NewPoints, &res.m_ControlPoints})
    for (const VxPoint* p = list->First(); p; p = p->Next()) points[p->GetId()] = p;
  ASSERT_EQ(points.size(), adj.points.size());
  size_t observations = 0;
  const VxPoint* o = res.m_ImageObservations.First();
  for (const kavrin::AdjPoint& a : adj.points) {
    const VxPoint* p = points.at(static_cast<unsigned int>(std::stoul(a.name)));
    EXPECT_EQ(p->GetControlFlags() != 0, a.pointClass != 0);
    EXPECT_EQ(p->X, a.xyz[0]);
    EXPECT_EQ(p->Z, a.xyz[2]);
    EXPECT_EQ(p->Dy, a.sigma[1]);
    EXPECT_EQ(p->NImo, a.photoCount);
    for (const kavrin::AdjImageObs& ao : a.observations) {
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->GetId(), p->GetId());
      EXPECT_EQ(o->GetPhotoId(), static_cast<unsigned int>(std::stoul(ao.photo.substr(3))));
      EXPECT_EQ(o->X, ao.measured[0]);
      EXPECT_EQ(o->Dy, ao.residuals[1]);
      EXPECT_EQ(o->Redu1, ao.redundancy[0] == 0 ? 1e-6 : ao.redundancy[0]);
      o = o->Next();
      ++observations;
    }
  }
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(res.m_ImageObservations.Count(), static_cast<int>(observations));
  ASSERT_EQ(res.m_Photos.Count(), static_cast<int>(adj.photos.size()));
  const VxPoint* ph = res.m_Photos.First();
  for (const kavrin::AdjPhoto& a : adj.photos) {
    EXPECT_EQ(a.name.compare(0, 3, "Cal"), 0);
    EXPECT_EQ(ph->X, a.x0[0]);
    EXPECT_EQ(ph->Dy, a.angles[1]);
    EXPECT_EQ(ph->CameraId, form.cameraNumber);
    ph = ph->Next();
  }
  EXPECT_EQ(res.m_nIterations, adj.summary.passes);
  EXPECT_EQ(res.m_nUnknowns, adj.summary.unknowns);
  EXPECT_EQ(res.m_dSigma0, adj.summary.sigma0);
  EXPECT_EQ(res.m_dSigma0Photos, adj.summary.ml);
  ASSERT_TRUE(adj.hasCamera);
  const VXKalibCamera& k = bundle.GetKalibCamera();
  ASSERT_TRUE(k.IsValid());
  EXPECT_EQ(k.GetAdjustedCamera().c, adj.camera.c);
  EXPECT_EQ(k.GetSigmaCamera().c, adj.camera.sigma[0]);
  EXPECT_EQ(k.GetCorrectionCamera().xh, adj.camera.values[1]);
  EXPECT_EQ(k.Correlation(0, 1), adj.camera.correlation[5]);
}

// ---------------------------------------------------------------------------
// "KAVRIN.MSG"

TEST(BundleMessageFile, FieldsUpToTheirNul) {
  EngineTestDir engine;
  ScriptedBundle bundle(nullptr);
  bundle.SetEngineDirectory(engine.Path());
  KavrinMsgTag record;
  std::memset(&record, 'x', sizeof record);
  bundle.ReadKavrinMessageFile(&record);  // absent: empty
  for (int f = 1; f <= KavrinMsgTag::kFields; ++f) EXPECT_STREQ(record.Field(f), "") << f;

  kavrin::MessageBlock block;
  kavrin::KavrinMessageInit(block);
  kavrin::KavrinSetMessageText(block, 1, std::string_view("Kavrin Bundle Adjustment\0", 25));
  kavrin::KavrinSetMessageInt(block, 3, 1234);
  kavrin::KavrinSetMessageReal(block, 4, 0.0123456);
  kavrin::KavrinSetMessageInt(block, 7, 123456789);
  for (int f = 9; f <= 14; ++f) kavrin::KavrinSetMessageReal(block, f, 0.5 * f);
  const std::string text = kavrin::KavrinMessageFileText(block);
  ASSERT_NE(text.find('\0'), std::string::npos);
  engine.Write("KAVRIN.MSG", text);
  bundle.ReadKavrinMessageFile(&record);
  EXPECT_STREQ(record.Title, " Kavrin Bundle Adjustment");
  EXPECT_STREQ(record.Version, "  ");
  EXPECT_STREQ(record.ImageObservations, "     1234");
  EXPECT_STREQ(record.SigmaMisclosures, "    0.01235");
  EXPECT_STREQ(record.Iteration, " ********");
  EXPECT_STREQ(record.Unknowns, "  ");  // initial state: a blank, NUL
  EXPECT_STREQ(record.RmsControlPoints[2], "    7.00000");

  // A file cut after the fifth line fills five fields; a line without NUL
  // keeps its line end.
  std::string five;
  size_t at = 0;
  for (int line = 0; line < 5; ++line) at = text.find('\n', at) + 1;
  five = text.substr(0, at) + "abc\n";
  engine.Write("KAVRIN.MSG", five);
  bundle.ReadKavrinMessageFile(&record);
  EXPECT_STREQ(record.ImageObservations, "     1234");
  EXPECT_STREQ(record.Redundancy, "abc\n");
  EXPECT_STREQ(record.Iteration, "");
}

}  // namespace
}  // namespace orient_test
