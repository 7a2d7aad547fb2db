#pragma once
// The descriptors that dense (HD) matching keeps for one photo: its MSER
// regions (bright "MSR4", dark "MSR8"), its refined corners and its DAISY
// field (on demand). Regions and corners can be kept in the descriptor file
// ("hdimo"); the DAISY field is always computed.
//
// Descriptor file, little-endian, no gaps:
//   offset  0  magic 0xDEFECEFA, magic 0xCECAEFBE, version 3 (32-bit each)
//   offset 12  int32 nMSR4, nMSR8, nCorners
//   offset 24  nMSR4 bright regions, nMSR8 dark regions (57 bytes each,
//              VxMserDescriptor.h), nCorners corners (20 bytes each,
//              VexaImageCornerDescriptor.h)
//
// A set is filled once: computing and loading only add to the lists, and
// the DAISY field is computed at most once. The counts record what the file
// operations last wrote, read or probed; they are not kept in step with the
// lists. Copies share the DAISY engine (VexaDaisyDescriptor.h). One thread
// at a time.

#include "match/dense/VexaDaisyDescriptor.h"
#include "match/dense/VexaImageCornerDescriptor.h"
#include "match/dense/VxMserDescriptor.h"
#include "match/maps/VxBgraView.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VexaDenseDescriptors {
 public:
  static constexpr std::uint32_t kMagic1 = 0xDEFECEFAu;
  static constexpr std::uint32_t kMagic2 = 0xCECAEFBEu;
  static constexpr std::uint32_t kVersion = 3;
  static constexpr std::size_t kHeaderBytes = 24;
  static constexpr unsigned char kDefaultCornerThreshold = 25;

  VexaDenseDescriptors() = default;
  VexaDenseDescriptors(const VexaDenseDescriptors&) = default;
  VexaDenseDescriptors& operator=(const VexaDenseDescriptors&) = default;
  virtual ~VexaDenseDescriptors() = default;

  // Computes what is asked for and adds it: the regions from the image as
  // it is, the corners and the DAISY field (on demand, only when it has no
  // engine yet) from the image sharpened first when m_Sharpen is set
  // (radius 0, sigma 1). An empty image gives nothing; memory that runs
  // out ends the computation with a level-2 log line, keeping what was added.
  void CalcDescriptors(const VxBgraView& image, bool mser, bool corners, bool daisy);
  // grey becomes a byte map of the image's size with its grey values; false
  // only for an empty image.
  static bool CalcGrayscaleImage(const VxBgraView& image, ImageMap<unsigned char>& grey);

  // Writes the regions and corners (atomically: a failed save keeps the old
  // file) and sets the counts to the list sizes. False on any failure.
  bool SaveToFile(const std::filesystem::path& path);
  // Appends the file's regions and corners and takes its counts. False, and
  // nothing changed, when the file cannot be opened, its magic or version
  // is wrong, a count is negative or the file is shorter than its counts say.
  bool LoadFromFile(const std::filesystem::path& path);
  // Sets the counts to 0, then to the file's when the file passes the checks
  // of LoadFromFile (its records are not read).
  bool TestValidFileExist(const std::filesystem::path& path);
  // A readable dump of a descriptor file.
  static std::string DbgFileInfo(const std::filesystem::path& path);

  std::vector<VxMserDescriptor>& GetMSR4() { return m_MSR4; }
  std::vector<VxMserDescriptor>& GetMSR8() { return m_MSR8; }
  std::vector<VexaImageCornerDescriptor>& GetCorners() { return m_Corners; }
  const std::vector<VxMserDescriptor>& GetMSR4() const { return m_MSR4; }
  const std::vector<VxMserDescriptor>& GetMSR8() const { return m_MSR8; }
  const std::vector<VexaImageCornerDescriptor>& GetCorners() const { return m_Corners; }
  VexaDaisyDescriptor& GetDaisy() { return m_Daisy; }
  const VexaDaisyDescriptor& GetDaisy() const { return m_Daisy; }
  int GetMSR4Count() const { return m_nMSR4; }
  int GetMSR8Count() const { return m_nMSR8; }
  int GetCornerCount() const { return m_nCorners; }

  unsigned char GetCornerThreshold() const { return m_CornerThreshold; }
  void SetCornerThreshold(unsigned char threshold) { m_CornerThreshold = threshold; }
  bool GetSharpen() const { return m_Sharpen; }
  void SetSharpen(bool sharpen) { m_Sharpen = sharpen; }

 private:
  std::vector<VxMserDescriptor> m_MSR4;
  std::vector<VxMserDescriptor> m_MSR8;
  std::int32_t m_nMSR4 = 0;
  std::int32_t m_nMSR8 = 0;
  std::vector<VexaImageCornerDescriptor> m_Corners;
  std::int32_t m_nCorners = 0;
  VexaDaisyDescriptor m_Daisy;
  unsigned char m_CornerThreshold = kDefaultCornerThreshold;
  bool m_Sharpen = false;
};
