// The bundle driver reads the engine's result file "KAVRIN.ADJ" and its
// progress file "KAVRIN.MSG" (VXBundleAdjust.h).
//
// "KAVRIN.ADJ" is the 84-byte header and then records, each a type byte and
// its payload, little-endian without padding: 1 point (90 bytes), 2 image
// observation of the last point (62), 3 photo (192), 4 distance (52),
// 5 summary (76), 6 calibrated camera (320). A record cut short, or a type
// byte that is none of these, ends the reading like the end of the file.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/VxFile.h"
#include "core/base/VxSortHelper.h"

namespace {

constexpr uint32_t kResultMagic = 0x1A46000B;

// Payload size of a record type; 0 for an unknown type.
std::size_t PayloadSize(int type) {
  static const std::size_t sizes[] = {0, 90, 62, 192, 52, 76, 320};
  return type >= 1 && type <= 6 ? sizes[type] : 0;
}

// The number of an engine name: its decimal digits after leading blanks (a
// sign allowed), read without locale; 0 when it holds none. Names are made
// from the numbers as signed 32-bit values, so they are taken back modulo
// 2^32.
unsigned int NumberOfName(std::string name) {
  const std::size_t start = name.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  long long value = 0;
  const char* begin = name.data() + start;
  const auto parsed = std::from_chars(begin, name.data() + name.size(), value);
  if (parsed.ec != std::errc()) return 0;
  return static_cast<unsigned int>(static_cast<uint32_t>(value));
}

// A photo name with its first three characters blanked (the "Cal" of a
// photo of the calibrated camera).
unsigned int NumberOfPhotoName(std::string name) {
  for (std::size_t i = 0; i < 3 && i < name.size(); ++i) name[i] = ' ';
  return NumberOfName(name);
}

// What one reading collects besides the result.
struct Reading {
  VxBundleAdjustResult result;
  VXKalibCamera calibration;
  unsigned int point = 0;  // the point of the last point record
  short rays = 0;          // its ray count
};

}  // namespace

bool VXBundleAdjust::ReadKavrinResultFile() {
  GuiShowStatus(VxBundleStatusInfo(BundleStatusReadResult));
  m_bResultValid = false;
  VxFile file;
  if (file.OpenReadBinary(EngineFile("KAVRIN.ADJ").c_str(), kResultMagic) != kResultMagic) return false;

  VxSortHelper<VxPhoto> photos(GetOrientPhotos());
  photos.Build();
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) photo->ResetImoStat();

  Reading r;
  // The calibration of this file only: a record of an earlier pass never
  // survives into a result without one.
  r.calibration = m_Kalib;
  r.calibration.SetValid(false);
  unsigned char payload[320];
  for (;;) {
    unsigned char type = 0;
    if (!file.Read(&type, 1)) break;
    const std::size_t size = PayloadSize(type);
    if (size == 0 || !file.Read(payload, size)) break;
    const unsigned char* b = payload;
    switch (type) {
      case 1: {
        VxPoint p(NumberOfName(VxFile::Chars(b, 14)), VxFile::F64(b + 18), VxFile::F64(b + 26), VxFile::F64(b + 34));
        const int code = VxFile::I16(b + 14);
        p.Dx = VxFile::F64(b + 66);
        p.Dy = VxFile::F64(b + 74);
        p.Dz = VxFile::F64(b + 82);
        p.NImo = VxFile::I16(b + 16);
        const double stat = p.Dx * p.Dx + p.Dy * p.Dy + p.Dz * p.Dz;
        r.point = p.GetId();
        r.rays = p.NImo;
        if (code >= 1 && code <= 123) {
          p.SetAsControlFlag(code);
          p.Redu1 = VxFile::F64(b + 42);
          p.Redu2 = VxFile::F64(b + 50);
          p.Redu3 = VxFile::F64(b + 58);
          r.result.m_ControlPoints.Add(p);
          r.result.m_ControlPointStat.Add(stat);
        } else {
          r.result.m_NewPoints.Add(p);
          r.result.m_NewPointStat.Add(stat);
        }
        break;
      }
      case 2: {
        VxPoint o(r.point, VxFile::F64(b + 14), VxFile::F64(b + 22));
        o.SetPhotoId(NumberOfPhotoName(VxFile::Chars(b, 12)));
        o.Dx = VxFile::F64(b + 30);
        o.Dy = VxFile::F64(b + 38);
        o.Redu1 = VxFile::F64(b + 46);
        o.Redu2 = VxFile::F64(b + 54);
        if (o.Redu1 == 0.0) o.Redu1 = 1e-6;
        if (o.Redu2 == 0.0) o.Redu2 = 1e-6;
        o.Z = o.Dx / o.Redu1 * 100.0;
        o.Redu3 = o.Dy / o.Redu2 * 100.0;
        o.Mark = r.rays;
        r.result.m_ResidualXStat.Add(o.Dx);
        r.result.m_ResidualYStat.Add(o.Dy);
        if (VxPhoto* photo = photos.Find(o.GetPhotoId())) photo->UpdateImoStat(o.Dx, o.Dy, m_dResidualLimit);
        r.result.m_ImageObservations.Add(o);
        break;
      }
      case 3: {
        const unsigned int number = NumberOfPhotoName(VxFile::Chars(b, 12));
        VxPoint p(number, VxFile::F64(b + 24), VxFile::F64(b + 32), VxFile::F64(b + 40));
        p.Dx = VxFile::F64(b + 48);
        p.Dy = VxFile::F64(b + 56);
        p.Dz = VxFile::F64(b + 64);
        p.SetPhotoId(number);
        if (const VxPhoto* photo = photos.Find(number)) p.CameraId = photo->GetCamera().GetId();
        r.result.m_Photos.Add(p);
        break;
      }
      case 4: {
        VxBundleAOB d;
        d.SetActive(true);
        d.Kind = VxFile::I16(b);
        d.Point1 = NumberOfName(VxFile::Chars(b + 2, 12));
        d.Point2 = NumberOfName(VxFile::Chars(b + 15, 12));
        d.Value = VxFile::F64(b + 28);
        d.Sigma = 0;
        d.Result = VxFile::F64(b + 36);
        if (d.Point1 != 0 && d.Point2 != 0) r.result.m_Distances.Add(d);
        break;
      }
      case 5:
        r.result.m_nIterations = VxFile::I32(b);
        r.result.m_nUnknowns = VxFile::I32(b + 4);
        r.result.m_dSigma0 = VxFile::F64(b + 12);
        r.result.m_dSigma0Photos = VxFile::F64(b + 20);
        break;
      case 6:
        r.calibration.SetValid(true);
        for (int i = 0; i < VXKalibCamera::kResults; ++i) r.calibration.m_dResults[i] = VxFile::F64(b + 8 * i);
        for (int i = 0; i < VXKalibCamera::kCorrelations; ++i)
          r.calibration.m_dCorrelations[i] = VxFile::F64(b + 120 + 8 * i);
        r.calibration.InterpretResults();
        break;
    }
  }

  bool read = false;
  if (r.result.IsValid()) {
    r.result.FinishStatistics();
    r.result.MoveTo(m_Result);
    m_Kalib = r.calibration;
    m_bResultValid = true;
    read = true;
  }
  file.Close();
  AnalyzeBadAorInKavrinResult(0.8);
  return read;
}

int VXBundleAdjust::AnalyzeBadAorInKavrinResult(double ratio) {
  m_BadPhotos.clear();
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) {
    const int counted = photo->GetImoStatGood() + photo->GetImoStatBad();
    if (counted == 0) continue;
    photo->SetImoStatSum(photo->GetImoStatSum() / counted);
    if (static_cast<double>(photo->GetImoStatBad()) / counted >= ratio) m_BadPhotos.push_back(photo);
  }
  return static_cast<int>(m_BadPhotos.size());
}

void VXBundleAdjust::ReadKavrinMessageFile(KavrinMsgTag* record) {
  if (!record) return;
  std::memset(record, 0, sizeof *record);
  std::FILE* file = std::fopen(EngineFile("KAVRIN.MSG").c_str(), "rb");
  if (!file) return;
  // Each line is a blank and the field's text up to its NUL; the text is
  // taken up to the NUL, or with its line end when it has none.
  char line[200];
  for (int field = 1; field <= KavrinMsgTag::kFields; ++field) {
    if (!std::fgets(line, sizeof line, file)) break;
    int width = 0;
    char* target = record->Field(field, &width);
    std::strncpy(target, line, static_cast<std::size_t>(width - 1));
    target[width - 1] = '\0';
  }
  std::fclose(file);
}

double VXBundleAdjust::GetGlobalQuality() {
  CountPInfos();
  const double known = m_nCountAob + m_nCountZ + m_nCountY + m_nCountX + 2.0 * CountBundleObservations();
  const int unknowns = m_Result.m_nUnknowns;
  int iterations = m_Result.m_nIterations;
  if (unknowns <= 0 || iterations <= 0) return 0.0;
  if (m_Kalib.IsValid()) iterations = std::max(1, iterations - 3);
  return std::min(0.99, known / (2.0 * unknowns) * 3.5 / iterations);
}
