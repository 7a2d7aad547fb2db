#pragma once
// Saving a file so that a failed save never destroys the previous version:
// the text is written to a temporary file beside the target, checked,
// flushed to disk and renamed over the target. On any failure the temporary
// file is removed, the old file stays as it was, and false is returned.
//
//   VxAtomicFileWriter file("project.pro");
//   file.Stream() << ...;
//   if (!file.Commit()) ...report...
//
// The stream is imbued with the writer locale (VxWriterLocale), so numbers
// are always written with a decimal point and never as "inf" or "nan". A writer that is destroyed without Commit
// (an early return, an exception) removes its temporary file.

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

class VxAtomicFileWriter {
 public:
  // mode may add std::ios::binary; the file is always created anew.
  explicit VxAtomicFileWriter(const std::string& path, std::ios::openmode mode = std::ios::out);
  explicit VxAtomicFileWriter(const char* path, std::ios::openmode mode = std::ios::out);
  VxAtomicFileWriter(const VxAtomicFileWriter&) = delete;
  VxAtomicFileWriter& operator=(const VxAtomicFileWriter&) = delete;
  virtual ~VxAtomicFileWriter();

  // True when the temporary file was created.
  bool IsOpen() const { return m_bOpen; }
  std::ostream& Stream() { return m_Stream; }
  // Checks the stream, closes and syncs the temporary file and renames it
  // over the target. False on any failure (the target is left unchanged).
  bool Commit();
  // The first half of Commit: checks the stream, closes and syncs the
  // temporary file, and leaves the target alone, so that several files can
  // be made ready before the first one replaces its target. False on any
  // failure (the temporary file is removed).
  bool Prepare();
  // The second half without the sync of the folder: renames the prepared
  // temporary file over the target, for a set of files that syncs its
  // folder once after the last rename. False when not prepared or when the
  // rename fails (the temporary file is removed).
  bool Replace();
  // Drops everything written; the target is left unchanged.
  void Abandon();

  const std::string& GetTargetPath() const { return m_Target; }
  const std::string& GetTempPath() const { return m_Temp; }

 private:
  void Open(std::ios::openmode mode);
  void RemoveTemp();

  std::string m_Target;
  std::string m_Temp;
  std::ofstream m_Stream;
  bool m_bOpen = false;
  bool m_bPrepared = false;
};

// Removes the hidden files that saves of this target leave beside it when
// their process is killed, once that process no longer runs: the writers'
// temporary files (".<name>.tmp-<pid>-<n>"), the staging files of a set of
// files saved together (".<name>.new-<pid>-<n>", and the temporary file
// through which one was written, "..<name>.new-<pid>-<n>.tmp-<pid>-<n>")
// and the previous files such a set keeps while it replaces its files
// (".<name>.old-<pid>-<n>"). Never one of this process or of a running one.
// Returns the number removed. Every writer calls it before it writes.
int VxRemoveStaleTemporaries(const std::string& target);

// Copies the file at source to target atomically: false, with target
// unchanged, when source cannot be read to its end or the copy comes up
// short (the synced temporary file must hold every byte of source).
bool VxCopyFileAtomic(const std::string& source, const std::string& target);

// Writes path through write(stream) atomically. False when the file cannot
// be created, write returns false, the stream fails, or the rename fails.
bool VxSaveFileAtomic(const std::string& path, const std::function<bool(std::ostream&)>& write,
                      std::ios::openmode mode = std::ios::out);
