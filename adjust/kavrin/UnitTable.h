#pragma once
// The engine's file units: every engine file is addressed through a small
// unit number (1 to 99). A unit is opened on a file of the engine directory
// and is then read and written in one of three ways:
//   - formatted sequential: text lines (LF or CRLF accepted on input);
//   - unformatted sequential: length-prefixed records, read back in order;
//     ENDFILE cuts the file at the current position;
//   - direct access: fixed-length records addressed by record number
//     (positioned reads and writes, nothing buffered);
//   - stream: bytes appended as they come.
// The table never changes the process's current directory: every file name
// is joined to the engine directory given at construction.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

enum class UnitAccess : std::uint8_t { Sequential, Direct, Stream };
enum class UnitForm : std::uint8_t { Formatted, Unformatted };
// Old: the file must exist. Replace: created, or emptied when it exists.
// Unknown: created when absent, kept as it is otherwise.
enum class UnitStatus : std::uint8_t { Old, Replace, Unknown };
// Result of a read: a record or line was read, the end of the file was met,
// or the file is broken (short record, read error, unit not usable).
enum class IoResult : std::uint8_t { Ok, End, Error };

class UnitTable {
 public:
  static constexpr int kUnitCount = 100;

  explicit UnitTable(std::string directory);
  ~UnitTable();  // closes every open unit and keeps its file
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;

  const std::string& Directory() const { return directory_; }
  // The path of a file of the engine directory.
  std::string PathOf(std::string_view fileName) const;
  // The name a unit opened without a file name gets: "FOR" and the unit
  // number in three digits ("FOR015").
  static std::string DefaultName(int unit);

  // Opens a unit; an open unit is closed first. An empty file name gives
  // the default name. Direct access needs a positive record length in bytes.
  bool Open(int unit, std::string_view fileName, UnitAccess access, UnitForm form, std::int32_t recordLength,
            UnitStatus status);
  bool IsOpen(int unit) const;
  // Closes the unit, deleting its file when asked. An unopened unit (or a
  // unit number out of range) is left alone. False when what the unit had
  // buffered, or an earlier write, could not be written.
  bool Close(int unit, bool remove);
  // Positions a sequential unit at its start and writes out what is
  // buffered; a direct-access unit has nothing buffered. False when an
  // earlier buffered write could not be written out. An unopened unit is
  // left alone (true).
  bool Rewind(int unit);
  // The file name the unit was opened on ("" for an unopened unit).
  std::string FileName(int unit) const;
  std::int32_t RecordLength(int unit) const;
  UnitAccess Access(int unit) const;

  // Formatted sequential: the next line without its line end (a CR before
  // the LF is dropped).
  IoResult ReadLine(int unit, std::string& line);
  // Lines read from a formatted unit since it was opened or rewound: the
  // number of the line ReadLine returned last.
  std::int64_t LinesRead(int unit) const;
  // Whether the line ReadLine returned last ended with a line end. Every
  // line the input writer produces does: a last line without one is the
  // end of a file that was cut, possibly inside a number.
  bool LineEnded(int unit) const;

  // Direct access, records counted from 1. A read of a record that lies
  // beyond the end of the file gives End. A write shorter than the record
  // length leaves the rest of the record zero when the file grows.
  IoResult ReadDirect(int unit, std::int32_t record, void* data, std::size_t bytes);
  bool WriteDirect(int unit, std::int32_t record, const void* data, std::size_t bytes);

  // Unformatted sequential. A unit that is not open is opened on its default
  // name first. ReadRecord fills `bytes` bytes from the next record; a longer
  // record has its rest skipped, a shorter one is an error.
  IoResult ReadRecord(int unit, void* data, std::size_t bytes);
  // Reads the whole next record.
  IoResult ReadRecord(int unit, std::vector<unsigned char>& record);
  bool WriteRecord(int unit, const void* data, std::size_t bytes);
  // Ends the file at the current position (the end-of-file mark).
  bool EndFile(int unit);

  // Stream: appends bytes.
  bool WriteStream(int unit, const void* data, std::size_t bytes);

 private:
  enum class LastOp : std::uint8_t { None, Read, Write };
  struct Unit {
    std::FILE* file = nullptr;  // sequential and stream units
    int fd = -1;                // direct-access units
    std::string name;
    std::string path;
    UnitAccess access = UnitAccess::Sequential;
    UnitForm form = UnitForm::Formatted;
    std::int32_t recordLength = 0;
    std::uint64_t size = 0;  // direct access: current file size in bytes; sequential: see sizeKnown
    LastOp lastOp = LastOp::None;
    bool sizeKnown = false;  // sequential: `size` holds the size seen since the last write
    bool writeFailed = false;
    std::int64_t linesRead = 0;  // formatted sequential units
    bool lineEnded = true;       // the last line read had its line end
    // The stdio buffer of a sequential unit (given to setvbuf: with a null
    // buffer the C library keeps to the file system's block size) and the
    // line buffer of ReadLine. Freed after the file is closed.
    std::unique_ptr<char[]> buffer;
    char* line = nullptr;
    std::size_t lineCapacity = 0;
    ~Unit() { std::free(line); }
    Unit() = default;
    Unit(Unit&& other) noexcept { *this = std::move(other); }
    Unit& operator=(Unit&& other) noexcept;
  };

  Unit* Find(int unit);
  const Unit* Find(int unit) const;
  Unit* SequentialUnit(int unit);  // opens an unopened unit on its default name
  bool PrepareFor(Unit& u, LastOp op);

  std::string directory_;
  std::vector<Unit> units_;
};

}  // namespace kavrin
