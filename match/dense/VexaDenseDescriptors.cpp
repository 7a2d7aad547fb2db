/*
 * Fills a descriptor set from an image or from the binary descriptor file, and writes, probes and
 * dumps that file. CalcDescriptors gives the colour image to the region detector and one shared
 * grey map to the corner and DAISY steps; the resulting regions and corners are what SaveToFile
 * writes. Every reader starts with ReadHeader and checks magic and version before it uses a count;
 * loading and probing also hold the counts against the file size. Writer and readers must keep one
 * order of fields and records, as the format has no tags or section offsets.
 */
#include "match/dense/VexaDenseDescriptors.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxLogger.h"
#include "core/model/VxFileBuff.h"
#include "match/dense/VxImageCornerDetector.h"
#include "match/dense/VxLittleEndian.h"
#include "match/dense/VxMser.h"
#include "match/maps/VxImageOps.h"

#include <climits>
#include <cstdio>
#include <new>

namespace {

struct Header {
  std::uint32_t magic1 = 0;
  std::uint32_t magic2 = 0;
  std::uint32_t version = 0;
  std::int32_t counts[3] = {0, 0, 0};

  bool HasMagicAndVersion() const {
    return magic1 == VexaDenseDescriptors::kMagic1 && magic2 == VexaDenseDescriptors::kMagic2 &&
           version == VexaDenseDescriptors::kVersion;
  }
  // Counts at least 0 whose records the file of fileBytes holds.
  bool CountsFit(std::uint64_t fileBytes) const {
    // Negative counts go first, since the casts below would turn -1 into about 1.8e19.
    for (std::int32_t n : counts)
      if (n < 0) return false;
    // Three int32 counts times these record sizes stay far below 2^64, so the sum cannot wrap.
    // Counts 2, 1 and 3 need 24 + 57 * 3 + 20 * 3 = 255 bytes. The header's own bytes are
    // included, so a file cut off within its counts is refused although the missing ones read as
    // 0.
    const std::uint64_t bytes = VexaDenseDescriptors::kHeaderBytes +
                                VxMserDescriptor::kRecordBytes *
                                    (static_cast<std::uint64_t>(counts[0]) + static_cast<std::uint64_t>(counts[1])) +
                                VexaImageCornerDescriptor::kRecordBytes * static_cast<std::uint64_t>(counts[2]);
    return bytes <= fileBytes;
  }
};

// The words at the cursor; what the file does not hold stays 0.
Header ReadHeader(VxFileBuff& file) {
  Header header;
  std::uint32_t* words[3] = {&header.magic1, &header.magic2, &header.version};
  unsigned char bytes[4];
  for (std::uint32_t* word : words)
    if (file.ReadBytes(bytes, 4)) *word = VxLittleEndian::Get<std::uint32_t>(bytes);
  for (std::int32_t& count : header.counts)
    if (file.ReadBytes(bytes, 4)) count = VxLittleEndian::Get<std::int32_t>(bytes);
  return header;
}

// Reads n records of Record into out (appended); false when the file ends first.
template <class Record>
bool ReadRecords(VxFileBuff& file, std::int32_t n, std::vector<Record>& out) {
  for (std::int32_t i = 0; i < n; ++i) {
    const unsigned char* bytes = file.Take(Record::kRecordBytes);
    // Records read before the end stay in out, so a caller that must not show half a result passes
    // a scratch vector.
    if (!bytes) return false;
    out.emplace_back().Read(bytes);
  }
  return true;
}

template <class Record>
void Append(std::vector<Record>& to, const std::vector<Record>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

std::string Format(const char* format, auto... values) {
  // Longer text is cut to 255 characters. The values go through C varargs, so their types must
  // match the format.
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

void VexaDenseDescriptors::CalcDescriptors(const VxBgraView& image, bool mser, bool corners, bool daisy) {
  if (image.IsEmpty()) return;
  if (mser) VxMser(image, m_MSR4, m_MSR8);
  // Regions alone need no grey map.
  if (!corners && !daisy) return;
  try {
    ImageMap<unsigned char> grey(true);
    if (m_Sharpen) {
      // Sharpening works on a copy, which is released at the end of this block, before the corner
      // and DAISY steps take memory of their own.
      ImageMap<VxBgra> sharpened;
      VxCopyImage(image, sharpened);
      VxSharpenImage(sharpened, 0.0, 1.0);
      CalcGrayscaleImage(VxBgraView(sharpened), grey);
    } else {
      CalcGrayscaleImage(image, grey);
    }
    if (corners) VxImageCornerDetector(grey, m_Corners, m_CornerThreshold);
    if (daisy) m_Daisy.Compute(grey, VexaDaisyDescriptor::eOnDemand);
  } catch (const std::bad_alloc&) {
    // What was computed before stays.
    VxApplicationLogger::Log(2, "Dense descriptors of %d x %d pixels: not enough memory", image.GetWidth(),
                             image.GetHeight());
  }
}

bool VexaDenseDescriptors::CalcGrayscaleImage(const VxBgraView& image, ImageMap<unsigned char>& grey) {
  if (image.IsEmpty()) return false;
  VxGreyByteMap(image, grey);
  return true;
}

bool VexaDenseDescriptors::SaveToFile(const std::filesystem::path& path) {
  // The file stores counts as int32, so a longer list is refused before anything is written.
  if (m_MSR4.size() > INT32_MAX || m_MSR8.size() > INT32_MAX || m_Corners.size() > INT32_MAX) return false;
  const std::int32_t counts[3] = {static_cast<std::int32_t>(m_MSR4.size()), static_cast<std::int32_t>(m_MSR8.size()),
                                  static_cast<std::int32_t>(m_Corners.size())};
  std::string bytes;
  bytes.reserve(kHeaderBytes + VxMserDescriptor::kRecordBytes * (m_MSR4.size() + m_MSR8.size()) +
                VexaImageCornerDescriptor::kRecordBytes * m_Corners.size());
  VxLittleEndian::Put<std::uint32_t>(bytes, kMagic1);
  VxLittleEndian::Put<std::uint32_t>(bytes, kMagic2);
  VxLittleEndian::Put<std::uint32_t>(bytes, kVersion);
  for (std::int32_t n : counts) VxLittleEndian::Put<std::int32_t>(bytes, n);
  // LoadFromFile tells bright from dark regions only by their place in the file, so this order
  // must match that of the counts.
  for (const VxMserDescriptor& r : m_MSR4) r.Write(bytes);
  for (const VxMserDescriptor& r : m_MSR8) r.Write(bytes);
  for (const VexaImageCornerDescriptor& c : m_Corners) c.Write(bytes);
  // Binary mode matters on Windows, where text mode would expand each byte 0x0A to two and shift
  // all that follows.
  const bool saved = VxSaveFileAtomic(
      path.string(),
      [&bytes](std::ostream& out) {
        return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
      },
      std::ios::out | std::ios::binary);
  // After a failed save the counts still describe the earlier file operation.
  if (saved) {
    m_nMSR4 = counts[0];
    m_nMSR8 = counts[1];
    m_nCorners = counts[2];
  }
  return saved;
}

bool VexaDenseDescriptors::LoadFromFile(const std::filesystem::path& path) {
  VxFileBuff file;
  if (file.Open(path.c_str()) != VxFileBuff::StatusOk) return false;
  const Header header = ReadHeader(file);
  // Checked before the reserves below, so that a damaged count cannot ask for memory out of
  // proportion to the file's size.
  if (!header.HasMagicAndVersion() || !header.CountsFit(file.GetSize())) return false;
  // The file holds every record: read them apart, then add them at once.
  std::vector<VxMserDescriptor> msr4, msr8;
  std::vector<VexaImageCornerDescriptor> corners;
  msr4.reserve(static_cast<std::size_t>(header.counts[0]));
  msr8.reserve(static_cast<std::size_t>(header.counts[1]));
  corners.reserve(static_cast<std::size_t>(header.counts[2]));
  if (!ReadRecords(file, header.counts[0], msr4) || !ReadRecords(file, header.counts[1], msr8) ||
      !ReadRecords(file, header.counts[2], corners))
    return false;
  // Room in all three lists is made before the first Append: if memory runs out here, each list
  // still has its old contents, and the appends need no reallocation.
  m_MSR4.reserve(m_MSR4.size() + msr4.size());
  m_MSR8.reserve(m_MSR8.size() + msr8.size());
  m_Corners.reserve(m_Corners.size() + corners.size());
  Append(m_MSR4, msr4);
  Append(m_MSR8, msr8);
  Append(m_Corners, corners);
  // Counts of the file, not of the lists: loading 5 regions into a list of 3 leaves 8 entries and
  // a count of 5.
  m_nMSR4 = header.counts[0];
  m_nMSR8 = header.counts[1];
  m_nCorners = header.counts[2];
  return true;
}

bool VexaDenseDescriptors::TestValidFileExist(const std::filesystem::path& path) {
  // Cleared before opening, so a failed probe leaves 0, where a failed LoadFromFile leaves the
  // earlier counts.
  m_nMSR4 = m_nMSR8 = m_nCorners = 0;
  VxFileBuff file;
  if (file.Open(path.c_str()) != VxFileBuff::StatusOk) return false;
  const Header header = ReadHeader(file);
  if (!header.HasMagicAndVersion() || !header.CountsFit(file.GetSize())) return false;
  m_nMSR4 = header.counts[0];
  m_nMSR8 = header.counts[1];
  m_nCorners = header.counts[2];
  return true;
}

std::string VexaDenseDescriptors::DbgFileInfo(const std::filesystem::path& path) {
  VxFileBuff file;
  const int status = file.Open(path.c_str());
  if (status == VxFileBuff::StatusCannotOpen) return "Unable to open File " + path.string();
  const Header header = ReadHeader(file);
  std::string text(1, '\n');
  text += Format("HdImo File: Header: %08x %08x, Version %08x\n", header.magic1, header.magic2, header.version);
  // The counts are not held against the file size here, so a cut-off file is still dumped as far
  // as its records go.
  if (!header.HasMagicAndVersion()) return text + "\nError in Magic or Version";
  text += Format("nMSR4: %d, nMSR8: %d, nCorners: %d\n", header.counts[0], header.counts[1], header.counts[2]);
  // Records are read one at a time up to the end of the file.
  bool more = true;
  // Once Take finds no full record, more stays false, and the later sections get their titles but
  // no records. A negative count gives an empty section.
  auto regions = [&](const char* title, std::int32_t n) {
    text += std::string("\n\n") + title + "\n\n" + VxMserDescriptor().DbgInfo(true);
    for (std::int32_t i = 0; more && i < n; ++i) {
      const unsigned char* bytes = file.Take(VxMserDescriptor::kRecordBytes);
      if (!(more = bytes != nullptr)) break;
      VxMserDescriptor region;
      region.Read(bytes);
      text += region.DbgInfo(false) + "\n";
    }
  };
  regions("MSR4", header.counts[0]);
  regions("MSR8", header.counts[1]);
  text += "\n\nCorners\n\n";
  for (std::int32_t i = 0; more && i < header.counts[2]; ++i) {
    const unsigned char* bytes = file.Take(VexaImageCornerDescriptor::kRecordBytes);
    if (!(more = bytes != nullptr)) break;
    VexaImageCornerDescriptor corner;
    corner.Read(bytes);
    text += Format("%8.3f %8.3f\n", corner.GetPosX(), corner.GetPosY());
  }
  return text;
}
