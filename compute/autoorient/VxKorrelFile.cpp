/*
 * Reads a pair cache file in two steps, header first and then record by record, and formats both
 * as text for debugging. ReadKorrelFileHeader must run first, since it leaves the reader at the
 * first record and tells how many records each level has. The dump also lists what a truncated
 * file still holds.
 */
#include "compute/autoorient/VxKorrelFile.h"

#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"

#include <string>

VxKorrelFileStatus ReadKorrelFileHeader(VxMappedFileReader& reader, VxKorrelFileHeader& header) {
  header = VxKorrelFileHeader();
  if (!reader.IsOpen())
    return reader.GetError() == VxMappedFileReader::ErrorEmpty ? VxKorrelFileStatus::Empty
                                                               : VxKorrelFileStatus::CannotOpen;
  if (!reader.ReadUInt32(header.magic)) return VxKorrelFileStatus::TooShort;
  const bool magicOk = header.magic == VxOrientAutoKorrelPairBase::kMagic;
  // Read before the magic is judged, so that the header keeps the version of a file with a wrong
  // magic too.
  header.versionRead = reader.ReadUInt32(header.version);
  if (!magicOk) return VxKorrelFileStatus::WrongMagic;
  if (!header.versionRead) return VxKorrelFileStatus::TooShort;
  header.levels = IsLoadableKorrelVersion(header.version) ? 3 : 2;
  std::uint64_t records = 0;
  for (int level = 0; level < header.levels; ++level) {
    if (!reader.ReadUInt32(header.counts[level])) return VxKorrelFileStatus::TooShort;
    // Summed in 64 bits, as three 32-bit counts can exceed 32 bits together.
    records += header.counts[level];
  }
  // Set before the size check: TooShort with countsRead means that the header is complete but
  // records are lacking.
  header.countsRead = true;
  const std::uint64_t headerBytes = 8 + 4 * static_cast<std::uint64_t>(header.levels);
  // Counts 10, 20 and 30 in version 2 need 20 + 25 x 60 = 1520 bytes; a longer file is accepted.
  if (headerBytes + kKorrelRecordBytes * records > reader.GetFileSize()) return VxKorrelFileStatus::TooShort;
  return VxKorrelFileStatus::Ok;
}

bool ReadKorrelRecord(VxMappedFileReader& reader, VxKorrelRecord& record) {
  // Checked for the whole record up front, so a cut record is not read in part.
  if (reader.Remaining() < kKorrelRecordBytes) return false;
  return reader.ReadBool(record.used) && reader.ReadUInt32(record.index1) && reader.ReadUInt32(record.index2) &&
         reader.ReadDouble(record.dist1) && reader.ReadDouble(record.dist2);
}

// --- the text dump ----------------------------------------------------------

std::string VxOrientAutoKorrelPairBase::DbgFileInfo(const std::string& fileName, int) {
  VxMappedFileReader reader(fileName);
  VxKorrelFileHeader header;
  const VxKorrelFileStatus status = ReadKorrelFileHeader(reader, header);
  switch (status) {
    case VxKorrelFileStatus::CannotOpen: return "\nKorrelationsdatei: Kann Datei nicht öffnen";
    case VxKorrelFileStatus::Empty: return "\nKorrelationsdatei: Datei invalid";
    case VxKorrelFileStatus::WrongMagic: return VxFormatText("Magic Error 0x%08x\n", header.magic);
    // Ok and TooShort both go on, the latter to show the records that are there.
    default: break;
  }
  static const char* const kTooShort = "\nKorrelationsdatei: Datei zu kurz";
  if (!header.countsRead) return kTooShort;
  const VxCLocale numbers(LC_NUMERIC);
  std::string text;
  // Any other version gets no heading, but its two levels are still listed.
  if (header.version == kVersionV1)
    text = VxFormatText("\nMagic: %08x, Version %08x, Small %d, Normal %d\n\n", header.magic, header.version,
                        static_cast<int>(header.counts[0]), static_cast<int>(header.counts[1]));
  else if (IsLoadableKorrelVersion(header.version))
    text = VxFormatText("\nMagic: %08x, Version %08x\nNbr at Level[0]: %d, Level[1]: %d,  Level[2]; %d\n", header.magic,
                        header.version, static_cast<int>(header.counts[0]), static_cast<int>(header.counts[1]),
                        static_cast<int>(header.counts[2]));
  // Kept apart from text because the totals of used records stand above the table and are known
  // only after the last record.
  std::string table = " #  bUsed  Id1     Id2       Dist1      Dist2\n";
  int used[3] = {0, 0, 0};
  bool cut = false;
  for (int level = 0; level < header.levels && !cut; ++level) {
    for (std::uint32_t i = 0; i < header.counts[level]; ++i) {
      VxKorrelRecord record;
      if (!ReadKorrelRecord(reader, record)) {
        // Ends both loops: after a missing record the later levels have no data either.
        cut = true;
        break;
      }
      if (record.used) ++used[level];
      // The number in the first column starts again at 1 for each level.
      table +=
          VxFormatText("%3d   %d   %05d   %05d   %9.1f   %9.1f\n", static_cast<int>(i + 1), record.used ? 1 : 0,
                       static_cast<int>(record.index1), static_cast<int>(record.index2), record.dist1, record.dist2);
    }
    if (!cut) table += "-----------------------------\n";
  }
  text += VxFormatText(" used: Level[0]: %d, Level[1]: %d,  Level[2]; %d\n\n", used[0], used[1], used[2]);
  text += table;
  if (status == VxKorrelFileStatus::TooShort) text += kTooShort;
  return text;
}
