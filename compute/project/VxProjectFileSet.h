#pragma once
// The files of one project save (side files and the project file) replaced
// as one set.
//
// Every file is first written in full to a temporary file beside its target
// and flushed to the disk, and every previous file is kept under a hidden
// name. Only then are the targets replaced, one rename each, in the order
// the files were added (the project file last). When a replacement fails,
// the targets already replaced get their previous files back (a target that
// had none is removed again), so the previous set stays whole and Commit
// returns false.
//
// What an interruption can leave (a killed program, a power cut): while the
// files are written, the previous set untouched plus hidden temporary files;
// inside the short sequence of renames, a mix of new and previous files.
// The hidden files such an interruption leaves are removed by the next save
// of the target once their process no longer runs (VxRemoveStaleTemporaries:
// AddText through its writer, TemporaryName and AddRemoval themselves).
//
//   VxProjectFileSet set;
//   set.AddText("p.coo").Stream() << ...;
//   set.AddText("p.pro").Stream() << ...;
//   if (!set.Commit()) ...report...

#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "core/base/VxAtomicSave.h"

class VxProjectFileSet {
 public:
  VxProjectFileSet() = default;
  ~VxProjectFileSet();  // removes the temporary files of a set not committed
  VxProjectFileSet(const VxProjectFileSet&) = delete;
  VxProjectFileSet& operator=(const VxProjectFileSet&) = delete;

  // A file whose content is written into the returned writer's stream
  // (check IsOpen: false when its temporary file cannot be created).
  VxAtomicFileWriter& AddText(const std::string& target, std::ios::openmode mode = std::ios::out);
  // A file that another writer has already written completely, and synced,
  // at `temp` in the target's folder (see TemporaryName).
  void AddWritten(const std::string& target, const std::string& temp);
  // A target that the set removes (a side file the saved project no longer
  // has); absent targets are left alone.
  void AddRemoval(const std::string& target);

  // A name for AddWritten's temporary file: hidden, beside the target, not
  // used by anything else of this process.
  static std::string TemporaryName(const std::string& target);

  // Makes every text ready, then replaces the targets in order (see above).
  // A set is committed once.
  bool Commit();

 private:
  enum class Kind { Text, Written, Removal };
  struct Entry {
    Kind kind = Kind::Text;
    std::string target;
    std::unique_ptr<VxAtomicFileWriter> writer;  // Kind::Text
    std::string temp;                            // Kind::Written
    std::string kept;                            // the previous file under a hidden name while the set is replaced
    bool replaced = false;
  };

  bool KeepTarget(Entry& e);
  bool Replace(Entry& e);
  void PutBack();
  void DropKept();

  std::vector<Entry> m_Entries;
  bool m_bCommitted = false;
};
