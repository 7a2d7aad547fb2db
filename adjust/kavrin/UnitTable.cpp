/*
 * Maps small unit numbers to open files and does their input and output. Sequential and stream
 * units go through a buffered C stream, direct-access units through a bare descriptor with
 * positioned calls; a unit has one or the other, and that is how the methods tell the kinds apart.
 * Open builds a unit completely before it puts it into the table, and Close empties the slot
 * again. A failed buffered write is remembered in the unit, so it still shows in later writes,
 * Rewind, EndFile and Close.
 */
#include "adjust/kavrin/UnitTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kavrin {

namespace {

constexpr std::size_t kSequentialBuffer = 1u << 16;

// Opens a file descriptor for the given status; read-only as a fall-back
// for an existing file that may not be written. Directories are refused.
int OpenDescriptor(const std::string& path, UnitStatus status, bool* writable) {
  // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
  int flags = O_RDWR | O_CLOEXEC;
  if (status == UnitStatus::Replace) flags |= O_CREAT | O_TRUNC;
  if (status == UnitStatus::Unknown) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0666);
  *writable = fd >= 0;
  // A directory opened for writing fails with EISDIR; the second open may succeed on it, and the
  // directory test below then refuses it. The writable flag stays false on this path, which makes
  // Open choose a read-only stream.
  if (fd < 0 && status == UnitStatus::Old && (errno == EACCES || errno == EROFS || errno == EISDIR)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// pread may deliver fewer bytes than asked for, so the loop goes on until all have arrived. An
// interrupted call is repeated; the end of the file before the last byte counts as failure.
bool ReadFully(int fd, void* data, std::size_t bytes, std::uint64_t offset) {
  auto* p = static_cast<unsigned char*>(data);
  while (bytes > 0) {
    ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// The counterpart of ReadFully. On failure, some of the bytes may already be in the file.
bool WriteFully(int fd, const void* data, std::size_t bytes, std::uint64_t offset) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    ssize_t n = ::pwrite(fd, p, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

// Takes over the stream, descriptor and line buffer and clears them in the source, so they have
// one owner. The target's old line buffer is freed, but its old file is not closed: Close has to
// come first, as it does in Open.
UnitTable::Unit& UnitTable::Unit::operator=(Unit&& other) noexcept {
  if (this == &other) return *this;
  std::free(line);
  file = other.file;
  fd = other.fd;
  name = std::move(other.name);
  path = std::move(other.path);
  access = other.access;
  form = other.form;
  recordLength = other.recordLength;
  size = other.size;
  lastOp = other.lastOp;
  sizeKnown = other.sizeKnown;
  writeFailed = other.writeFailed;
  linesRead = other.linesRead;
  lineEnded = other.lineEnded;
  buffer = std::move(other.buffer);
  line = other.line;
  lineCapacity = other.lineCapacity;
  other.file = nullptr;
  other.fd = -1;
  other.line = nullptr;
  other.lineCapacity = 0;
  return *this;
}

// The vector gets its full size here and does not grow, so a Unit pointer from Find stays valid
// while other units are opened.
UnitTable::UnitTable(std::string directory) : directory_(std::move(directory)), units_(kUnitCount) {}

// The results of these closes are dropped; a caller that must know whether the last buffered data
// was written has to call Close itself.
UnitTable::~UnitTable() {
  for (int u = 0; u < kUnitCount; ++u) Close(u, false);
}

std::string UnitTable::PathOf(std::string_view fileName) const {
  if (directory_.empty()) return std::string(fileName);
  std::string path = directory_;
  // The separator is added only when missing: "." and "KAVRIN.OR" give "./KAVRIN.OR".
  if (path.back() != '/') path += '/';
  path += fileName;
  return path;
}

std::string UnitTable::DefaultName(int unit) {
  char name[16];
  std::snprintf(name, sizeof name, "FOR%03d", unit);
  return name;
}

UnitTable::Unit* UnitTable::Find(int unit) {
  if (unit < 0 || unit >= kUnitCount) return nullptr;
  Unit& u = units_[static_cast<std::size_t>(unit)];
  // A slot counts as open when it holds a stream or a descriptor; an emptied slot has neither.
  return (u.file != nullptr || u.fd >= 0) ? &u : nullptr;
}

const UnitTable::Unit* UnitTable::Find(int unit) const {
  if (unit < 0 || unit >= kUnitCount) return nullptr;
  const Unit& u = units_[static_cast<std::size_t>(unit)];
  return (u.file != nullptr || u.fd >= 0) ? &u : nullptr;
}

bool UnitTable::Open(int unit, std::string_view fileName, UnitAccess access, UnitForm form, std::int32_t recordLength,
                     UnitStatus status) {
  if (unit < 1 || unit >= kUnitCount) return false;
  if (access == UnitAccess::Direct && recordLength <= 0) return false;
  // The old file is given up before the new one is tried, so a failed Open leaves the unit closed.
  Close(unit, false);
  Unit fresh;
  fresh.name = fileName.empty() ? DefaultName(unit) : std::string(fileName);
  fresh.path = PathOf(fresh.name);
  fresh.access = access;
  fresh.form = form;
  fresh.recordLength = access == UnitAccess::Direct ? recordLength : 0;
  bool writable = false;
  int fd = OpenDescriptor(fresh.path, status, &writable);
  if (fd < 0) return false;
  if (access == UnitAccess::Direct) {
    struct stat st {};
    ::fstat(fd, &st);
    fresh.fd = fd;
    // This starting size lets ReadDirect recognise the end of the file; WriteDirect keeps it up to
    // date.
    fresh.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    // The stream mode must agree with how the descriptor was opened. "r+b" neither creates nor
    // empties the file; OpenDescriptor has already done that where the status asks for it.
    fresh.file = ::fdopen(fd, writable ? "r+b" : "rb");
    if (fresh.file == nullptr) {
      ::close(fd);
      return false;
    }
    fresh.buffer = std::make_unique<char[]>(kSequentialBuffer);
    // setvbuf has to come before the first transfer on the stream. Moving the unit into the table
    // moves only the pointer, so the buffer address known to the stream stays good.
    std::setvbuf(fresh.file, fresh.buffer.get(), _IOFBF, kSequentialBuffer);
  }
  units_[static_cast<std::size_t>(unit)] = std::move(fresh);
  return true;
}

bool UnitTable::IsOpen(int unit) const { return Find(unit) != nullptr; }

bool UnitTable::Close(int unit, bool remove) {
  Unit* u = Find(unit);
  if (u == nullptr) return true;
  bool ok = !u->writeFailed;
  // fclose writes out the buffer, so it must run before the slot is emptied, which frees that
  // buffer.
  if (u->file != nullptr && std::fclose(u->file) != 0) ok = false;
  if (u->fd >= 0 && ::close(u->fd) != 0) ok = false;
  if (remove) ::unlink(u->path.c_str());
  *u = Unit{};
  return ok;
}

bool UnitTable::Rewind(int unit) {
  Unit* u = Find(unit);
  if (u == nullptr) return true;
  if (u->file == nullptr) return true;  // direct access: nothing buffered
  // The failure is noted in the unit because clearerr below wipes the stream's own error mark.
  // Rewinding does not shorten the file: after a shorter rewrite the old tail stays until EndFile
  // cuts it.
  if (std::fflush(u->file) != 0) u->writeFailed = true;
  std::clearerr(u->file);
  ::fseeko(u->file, 0, SEEK_SET);
  u->lastOp = LastOp::None;
  u->linesRead = 0;
  u->lineEnded = true;
  return !u->writeFailed;
}

std::string UnitTable::FileName(int unit) const {
  const Unit* u = Find(unit);
  return u ? u->name : std::string();
}

std::int32_t UnitTable::RecordLength(int unit) const {
  const Unit* u = Find(unit);
  return u ? u->recordLength : 0;
}

UnitAccess UnitTable::Access(int unit) const {
  const Unit* u = Find(unit);
  return u ? u->access : UnitAccess::Sequential;
}

bool UnitTable::PrepareFor(Unit& u, LastOp op) {
  // The C library wants a positioning call between reading and writing.
  if (u.lastOp != LastOp::None && u.lastOp != op) {
    if (::fseeko(u.file, 0, SEEK_CUR) != 0) return false;
  }
  u.lastOp = op;
  // A write can make the file longer, so the remembered size no longer holds.
  if (op == LastOp::Write) u.sizeKnown = false;
  return true;
}

IoResult UnitTable::ReadLine(int unit, std::string& line) {
  line.clear();
  Unit* u = Find(unit);
  if (u == nullptr || u->file == nullptr) return IoResult::Error;
  if (!PrepareFor(*u, LastOp::Read)) return IoResult::Error;
  const ssize_t n = ::getline(&u->line, &u->lineCapacity, u->file);
  if (n < 0) return std::ferror(u->file) ? IoResult::Error : IoResult::End;
  std::size_t length = static_cast<std::size_t>(n);
  // For "AB\r\n" getline returns 4; dropping the LF and then the CR leaves a length of 2.
  u->lineEnded = length > 0 && u->line[length - 1] == '\n';
  if (u->lineEnded) --length;
  if (length > 0 && u->line[length - 1] == '\r') --length;
  line.assign(u->line, length);
  ++u->linesRead;
  return IoResult::Ok;
}

std::int64_t UnitTable::LinesRead(int unit) const {
  const Unit* u = Find(unit);
  return u ? u->linesRead : 0;
}

bool UnitTable::LineEnded(int unit) const {
  const Unit* u = Find(unit);
  return u == nullptr || u->lineEnded;
}

IoResult UnitTable::ReadDirect(int unit, std::int32_t record, void* data, std::size_t bytes) {
  Unit* u = Find(unit);
  if (u == nullptr || u->fd < 0 || record < 1) return IoResult::Error;
  if (bytes > static_cast<std::size_t>(u->recordLength)) return IoResult::Error;
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(u->recordLength);
  // With 80-byte records in a 240-byte file, record 4 starts at 240 and gives End. A record that
  // starts inside the file but lacks some of the bytes asked for is an Error.
  if (offset >= u->size) return IoResult::End;
  if (offset + bytes > u->size) return IoResult::Error;
  return ReadFully(u->fd, data, bytes, offset) ? IoResult::Ok : IoResult::Error;
}

bool UnitTable::WriteDirect(int unit, std::int32_t record, const void* data, std::size_t bytes) {
  Unit* u = Find(unit);
  if (u == nullptr || u->fd < 0 || record < 1) return false;
  if (bytes > static_cast<std::size_t>(u->recordLength)) return false;
  const std::uint64_t offset = static_cast<std::uint64_t>(record - 1) * static_cast<std::uint64_t>(u->recordLength);
  if (!WriteFully(u->fd, data, bytes, offset)) return false;
  // Writing 24 bytes to record 3 with a record length of 80 covers bytes 160 to 183; if the file
  // ended before 240, it is extended to 240.
  const std::uint64_t end = offset + static_cast<std::uint64_t>(u->recordLength);
  if (end > u->size) {
    // A record always has its full length; the unwritten tail reads as zero.
    if (offset + bytes < end && ::ftruncate(u->fd, static_cast<off_t>(end)) != 0) return false;
    u->size = end;
  }
  return true;
}

UnitTable::Unit* UnitTable::SequentialUnit(int unit) {
  Unit* u = Find(unit);
  if (u == nullptr) {
    // Like any unit that is used before it is opened: it gets its default name.
    if (!Open(unit, "", UnitAccess::Sequential, UnitForm::Unformatted, 0, UnitStatus::Unknown)) {
      return nullptr;
    }
    u = Find(unit);
  }
  // A direct-access unit has no stream, so record calls on it are refused.
  return u->file != nullptr ? u : nullptr;
}

IoResult UnitTable::ReadRecord(int unit, void* data, std::size_t bytes) {
  Unit* u = SequentialUnit(unit);
  if (u == nullptr || !PrepareFor(*u, LastOp::Read)) return IoResult::Error;
  std::uint32_t length = 0;
  std::size_t got = std::fread(&length, 1, sizeof length, u->file);
  // No byte at all is a regular end of file; one to three bytes of the length word mean a cut
  // file.
  if (got == 0) return std::ferror(u->file) ? IoResult::Error : IoResult::End;
  if (got != sizeof length || length < bytes) return IoResult::Error;
  if (bytes > 0 && std::fread(data, 1, bytes, u->file) != bytes) return IoResult::Error;
  // A 40-byte record read with 32 bytes asked for skips 8, which puts the next read at the
  // following length word.
  if (length > bytes && ::fseeko(u->file, static_cast<off_t>(length - bytes), SEEK_CUR) != 0) {
    return IoResult::Error;
  }
  return IoResult::Ok;
}

IoResult UnitTable::ReadRecord(int unit, std::vector<unsigned char>& record) {
  record.clear();
  Unit* u = SequentialUnit(unit);
  if (u == nullptr || !PrepareFor(*u, LastOp::Read)) return IoResult::Error;
  std::uint32_t length = 0;
  std::size_t got = std::fread(&length, 1, sizeof length, u->file);
  if (got == 0) return std::ferror(u->file) ? IoResult::Error : IoResult::End;
  if (got != sizeof length) return IoResult::Error;
  // Never trust the length word: it must fit in what is left of the file.
  // The size is asked for once per stretch of reads (writes forget it), and
  // again before a length is refused.
  const off_t here = ::ftello(u->file);
  if (here < 0) return IoResult::Error;
  const auto position = static_cast<std::uint64_t>(here);
  // Comparing with the difference avoids a sum that could wrap, and testing the position first
  // keeps the difference from going below zero. At position 64 of a 100-byte file, a length of 40
  // exceeds the remaining 36 and is refused before any memory is reserved for it.
  auto fits = [&] { return u->sizeKnown && position <= u->size && length <= u->size - position; };
  if (!fits()) {
    struct stat st {};
    if (::fstat(::fileno(u->file), &st) != 0) return IoResult::Error;
    u->size = static_cast<std::uint64_t>(st.st_size);
    u->sizeKnown = true;
    if (!fits()) return IoResult::Error;
  }
  record.resize(length);
  if (length > 0 && std::fread(record.data(), 1, length, u->file) != length) return IoResult::Error;
  return IoResult::Ok;
}

bool UnitTable::WriteRecord(int unit, const void* data, std::size_t bytes) {
  Unit* u = SequentialUnit(unit);
  if (u == nullptr || bytes > UINT32_MAX || !PrepareFor(*u, LastOp::Write)) return false;
  // The length goes in front as four bytes in the machine's own byte order, and nothing follows
  // the data.
  const std::uint32_t length = static_cast<std::uint32_t>(bytes);
  if (std::fwrite(&length, 1, sizeof length, u->file) != sizeof length ||
      (bytes > 0 && std::fwrite(data, 1, bytes, u->file) != bytes)) {
    u->writeFailed = true;
    return false;
  }
  // Success means that the stream took the bytes; a disk error may first appear when the buffer is
  // flushed.
  return !u->writeFailed;
}

bool UnitTable::EndFile(int unit) {
  Unit* u = SequentialUnit(unit);
  if (u == nullptr) return false;
  if (std::fflush(u->file) != 0) u->writeFailed = true;
  off_t here = ::ftello(u->file);
  // Two 40-byte records written from the start end at 88, counting their length words. Cutting
  // there keeps older records behind them from being read again.
  if (here < 0 || ::ftruncate(::fileno(u->file), here) != 0) {
    struct stat st {};
    // A device (no size to cut) has no end to move; anything else failed.
    if (::fstat(::fileno(u->file), &st) != 0 || S_ISREG(st.st_mode)) u->writeFailed = true;
  }
  u->lastOp = LastOp::None;
  u->sizeKnown = false;
  ::fseeko(u->file, here < 0 ? 0 : here, SEEK_SET);
  return !u->writeFailed;
}

bool UnitTable::WriteStream(int unit, const void* data, std::size_t bytes) {
  Unit* u = Find(unit);
  // Unlike WriteRecord, this does not open an unopened unit, and it writes no length word.
  if (u == nullptr || u->file == nullptr || !PrepareFor(*u, LastOp::Write)) return false;
  if (bytes > 0 && std::fwrite(data, 1, bytes, u->file) != bytes) {
    u->writeFailed = true;
    return false;
  }
  return !u->writeFailed;
}

}  // namespace kavrin
