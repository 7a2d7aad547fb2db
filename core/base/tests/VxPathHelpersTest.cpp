/*
 * Checks path splitting and joining on plain strings, then stored-path lookup, current-folder
 * switching and atomic saving on real files. Each test that touches the disk works in a
 * TempFolder, which deletes itself with its contents. Where the process's current folder moves, a
 * CurrentFolder scope inside the TempFolder's lifetime moves it back before the deletion. The save
 * tests judge by what the folder holds afterwards: the text of the target and the number of
 * entries, which gives away a forgotten temporary file. POSIX calls supply ended processes,
 * permissions and file size limits.
 */
#include "core/base/VxAtomicSave.h"
#include "core/base/VxPathHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Passes the length along, so the comparison covers the whole String and not just the part before
// a NUL.
std::string S(const String& s) { return std::string(s.chars(), s.length()); }

// A fresh folder under TMPDIR, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X in place with a unique ending, so it needs a writable buffer,
    // and tmpl holds the real name only after the call.
    std::string tmpl = (fs::temp_directory_path() / "vxpathXXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    // Entries can be deleted only from a folder the owner may write to, so the rights are added
    // first. Both calls take an error code because a destructor must not throw.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  // Joins with std::filesystem and not with the helpers under test, so that a mistake in those
  // cannot cancel itself out.
  std::string file(const std::string& name) const { return (fs::path(path) / name).string(); }
  // The stream is a temporary object that closes at the end of the statement, so the text is in
  // the file on return. Existing contents are replaced.
  void write(const std::string& name, const std::string& text) const { std::ofstream(file(name)) << text; }
  std::string path;
};

// A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the body with the current folder switched, and switches back.
class CurrentFolder {
 public:
  // The old folder is stored in the initializer list, before the body switches. A folder that
  // cannot be entered throws.
  explicit CurrentFolder(const std::string& p) : old(fs::current_path()) { fs::current_path(p); }
  ~CurrentFolder() {
    std::error_code ec;
    fs::current_path(old, ec);
  }
  fs::path old;
};

TEST(VxPathHelpers, SplittingTable) {
  struct Row {
    const char* path;
    const char* filename;
    const char* noExt;
    const char* folder;
    const char* ext;
  };
  // Only the last dot of the file name starts an extension: a dot in a folder name does not count,
  // nor does one that leads the name. Both slash kinds separate, also mixed in one path. A colon
  // separates only as second character behind a letter, so "C:b.txt" is split while "scan:01.jpg"
  // and "1:b.txt" stay whole. The separator itself belongs to neither part, hence the folder "C".
  const Row rows[] = {
      {"/a/b.txt", "b.txt", "b", "/a", "txt"},
      {"C:\\a\\b.txt", "b.txt", "b", "C:\\a", "txt"},
      {"C:b.txt", "b.txt", "b", "C", "txt"},
      {"b.txt", "b.txt", "b", "", "txt"},
      {"/a/b.tar.gz", "b.tar.gz", "b.tar", "/a", "gz"},
      {"C:\\a\\b.tar.gz", "b.tar.gz", "b.tar", "C:\\a", "gz"},
      {"/a/readme", "readme", "readme", "/a", ""},
      {"/dir.old/name", "name", "name", "/dir.old", ""},
      {"C:\\dir.old\\name", "name", "name", "C:\\dir.old", ""},
      {"name", "name", "name", "", ""},
      {"scan:01.jpg", "scan:01.jpg", "scan:01", "", "jpg"},
      {"a/scan:01.jpg", "scan:01.jpg", "scan:01", "a", "jpg"},
      {"mixed\\dir/x.pro", "x.pro", "x", "mixed\\dir", "pro"},
      {"/x.pro", "/x.pro", "/x", "", "pro"},  // the first character is never a separator
      {"dir/.hidden", ".hidden", ".hidden", "dir", ""},
      {"1:b.txt", "1:b.txt", "1:b", "", "txt"},
      {"", "", "", "", ""},
  };
  // All four helpers see the same path, so each row also shows that their results fit together.
  for (const Row& r : rows) {
    const String p(r.path);
    EXPECT_EQ(S(VxGetFilename(p)), r.filename) << r.path;
    EXPECT_EQ(S(VxGetFilenameNoExt(p)), r.noExt) << r.path;
    EXPECT_EQ(S(VxGetPath(p)), r.folder) << r.path;
    EXPECT_EQ(S(VxGetExtension(p)), r.ext) << r.path;
  }
}

TEST(VxPathHelpers, JoiningAndChangingExtensions) {
  struct Join {
    const char* folder;
    const char* name;
    const char* result;
  };
  // One separator ends up between the parts, whichever side brings it, and an existing backslash
  // is kept. An empty folder adds none, since "/b.txt" would turn a relative name into an absolute
  // one. An empty name leaves "/a/".
  for (const Join& j :
       {Join{"/a", "b.txt", "/a/b.txt"}, Join{"/a/", "b.txt", "/a/b.txt"}, Join{"C:\\a\\", "b.txt", "C:\\a\\b.txt"},
        Join{"", "b.txt", "b.txt"}, Join{"/a", "/b.txt", "/a/b.txt"}, Join{"/a", "", "/a/"}}) {
    EXPECT_EQ(S(VxMakeFilename(String(j.folder), String(j.name))), j.result) << j.folder << " + " << j.name;
  }
  struct Change {
    const char* path;
    const char* ext;
    const char* result;
  };
  for (const Change& c :
       {Change{"/a.d/file", "pro", "/a.d/file.pro"}, Change{"C:\\a.d\\file", "pro", "C:\\a.d\\file.pro"},
        Change{"x.coo", "pro", "x.pro"}, Change{"/p/x.tar.gz", "zip", "/p/x.tar.zip"}, Change{"", "pro", ".pro"},
        Change{".bashrc", "pro", ".bashrc.pro"}, Change{"C:x", "pro", "C:x.pro"}}) {
    // The helper changes its argument in place. The rule for finding the extension is that of the
    // splitting table: "/a.d/file" and ".bashrc" have none, so ".pro" is appended, while
    // "x.tar.gz" loses only "gz".
    String p(c.path);
    VxChangeFileExtension(p, String(c.ext));
    EXPECT_EQ(S(p), c.result) << c.path;
  }
  // Only the backslashes change; the drive letter stays.
  EXPECT_EQ(S(VxNormalizePath(String("C:\\a\\b/c.txt"))), "C:/a/b/c.txt");
}

TEST(VxPathHelpers, ExistenceAndStoredPaths) {
  TempFolder t;
  // The mixed case of this name matters: step 4 below looks for photo1.jpg and must return the
  // spelling on disk.
  t.write("Photo1.JPG", "x");
  fs::create_directory(t.file("sub"));
  t.write("sub/inner.tif", "y");
  EXPECT_TRUE(VxExistFile(String(t.file("Photo1.JPG").c_str())));
  // A folder counts as existing too, but an empty name does not.
  EXPECT_TRUE(VxExistFile(String(t.path.c_str())));
  EXPECT_FALSE(VxExistFile(String(t.file("none").c_str())));
  EXPECT_FALSE(VxExistFile(String()));

  const String folder(t.path.c_str());
  // 1. As it is: absolute, and relative to the project folder.
  EXPECT_EQ(S(VxResolveStoredPath(String(t.file("Photo1.JPG").c_str()), folder)), t.file("Photo1.JPG"));
  // The relative name is looked up in the folder passed in; the test does not make that folder the
  // current one.
  EXPECT_EQ(S(VxResolveStoredPath(String("sub/inner.tif"), folder)), t.file("sub/inner.tif"));
  // 2. Backslashes turned to slashes.
  EXPECT_EQ(S(VxResolveStoredPath(String("sub\\inner.tif"), folder)), t.file("sub/inner.tif"));
  // 3. The file name alone in the project folder.
  EXPECT_EQ(S(VxResolveStoredPath(String("D:\\Fotos\\2019\\Photo1.JPG"), folder)), t.file("Photo1.JPG"));
  // 4. That name ignoring case.
  EXPECT_EQ(S(VxResolveStoredPath(String("D:\\Fotos\\photo1.jpg"), folder)), t.file("Photo1.JPG"));
  // Nothing found.
  EXPECT_EQ(S(VxResolveStoredPath(String("D:\\Fotos\\photo2.jpg"), folder)), "");
  // An empty stored path must not resolve to the project folder itself, although that exists.
  EXPECT_EQ(S(VxResolveStoredPath(String(), folder)), "");
}

TEST(VxPathHelpers, CurrentFolderWriteability) {
  TempFolder t;
  {
    CurrentFolder here(t.path);
    EXPECT_TRUE(IsCurrentPathWriteable());
    // The check must leave no trial file behind in the user's folder.
    EXPECT_FALSE(fs::exists(t.file("VexatestWrite.txt")));
    // A folder that is already writeable is kept, and the call still reports success.
    EXPECT_TRUE(SetCurrentPathToWriteAblePath());
    EXPECT_EQ(fs::current_path(), fs::path(t.path));
  }
  fs::create_directory(t.file("ro"));
  fs::create_directory(t.file("rw"));
  {
    CurrentFolder here(t.path);
    EXPECT_TRUE(SetCurrentPathTo(t.file("rw").c_str()));
    EXPECT_EQ(fs::current_path(), fs::path(t.file("rw")));
    // Only the folder part is used: some.pro does not exist.
    EXPECT_TRUE(SetCurrentPathToFolderOf((t.file("ro") + "/some.pro").c_str()));
    EXPECT_EQ(fs::current_path(), fs::path(t.file("ro")));
    EXPECT_TRUE(SetCurrentPathTo(L""));  // an empty name keeps the folder
    EXPECT_EQ(fs::current_path(), fs::path(t.file("ro")));
  }
  // Root may write regardless of permission bits. The skip leaves the test here, so the checks
  // that need no read-only folder come first.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder stays writeable";
  // The execute right stays because without it the folder could not be entered at all.
  fs::permissions(t.file("ro"), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  {
    CurrentFolder here(t.file("ro"));
    EXPECT_FALSE(IsCurrentPathWriteable());
    // Falls back to the temporary folder.
    EXPECT_TRUE(SetCurrentPathToWriteAblePath());
    EXPECT_EQ(fs::current_path(), fs::temp_directory_path());
  }
}

TEST(VxAtomicSave, ReplacesTheFileOnlyWhenEverythingWorked) {
  TempFolder t;
  const std::string target = t.file("project.pro");
  t.write("project.pro", "old version\n");
  // Counts all entries of the folder, the target included, so 1 means that no temporary file is
  // left.
  auto leftovers = [&] {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(t.path)) names.push_back(e.path().filename().string());
    return names.size();
  };

  // The writer reports failure: old file intact, no temporary file left.
  EXPECT_FALSE(VxSaveFileAtomic(target, [](std::ostream& os) {
    os << "partial";
    return false;
  }));
  EXPECT_EQ(readAll(target), "old version\n");
  EXPECT_EQ(leftovers(), 1u);

  // The stream fails while writing.
  EXPECT_FALSE(VxSaveFileAtomic(target, [](std::ostream& os) {
    os << "partial";
    // The writer claims success on a broken stream, so the save has to look at the stream as well
    // as at the returned value.
    os.setstate(std::ios::badbit);
    return true;
  }));
  EXPECT_EQ(readAll(target), "old version\n");

  // The writer throws: the temporary file goes with the writer object.
  EXPECT_THROW(VxSaveFileAtomic(target, [](std::ostream&) -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(leftovers(), 1u);

  // Not committed.
  {
    // The writer goes out of scope without Commit, which has to discard the text and remove the
    // temporary file.
    VxAtomicFileWriter w(target);
    ASSERT_TRUE(w.IsOpen());
    w.Stream() << "never";
  }
  EXPECT_EQ(readAll(target), "old version\n");
  EXPECT_EQ(leftovers(), 1u);

  // Success; numbers with a decimal point; permissions kept.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  // The saved file is a new one renamed over the target, so the target's permissions, here 0640,
  // have to be carried over to it.
  EXPECT_TRUE(VxSaveFileAtomic(target, [](std::ostream& os) {
    os << "new " << 1.5 << "\n";
    return true;
  }));
  EXPECT_EQ(readAll(target), "new 1.5\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(leftovers(), 1u);

  // A new file.
  EXPECT_TRUE(VxSaveFileAtomic(t.file("new.coo"), [](std::ostream& os) { return static_cast<bool>(os << "1\n"); }));
  EXPECT_EQ(readAll(t.file("new.coo")), "1\n");

  // The rename fails (the target is a folder): false, nothing left behind.
  fs::create_directory(t.file("folder.pro"));
  t.write("folder.pro/keep", "k");
  EXPECT_FALSE(VxSaveFileAtomic(t.file("folder.pro"), [](std::ostream& os) { return static_cast<bool>(os << "x"); }));
  EXPECT_TRUE(fs::is_directory(t.file("folder.pro")));
  // The three entries are project.pro, new.coo and folder.pro.
  EXPECT_EQ(leftovers(), 3u);

  // The folder does not exist: false at once.
  VxAtomicFileWriter missing(t.file("no/such/folder.pro"));
  // A writer that could not open its file stays usable as an object: the later calls return false
  // and do not throw.
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.Prepare());
  EXPECT_FALSE(missing.Commit());
}

TEST(VxAtomicSave, PrepareMakesReadyWithoutReplacing) {
  TempFolder t;
  const std::string target = t.file("project.coo");
  t.write("project.coo", "old\n");
  {
    VxAtomicFileWriter w(target);
    w.Stream() << "new\n";
    // After Prepare the new text is complete under the temporary name, while readers of the target
    // still get the old one.
    ASSERT_TRUE(w.Prepare());
    EXPECT_TRUE(w.Prepare()) << "a second call changes nothing";
    EXPECT_EQ(readAll(target), "old\n");
    EXPECT_EQ(readAll(w.GetTempPath()), "new\n");
  }
  // Dropped after Prepare: the target stays, the temporary file goes.
  EXPECT_EQ(readAll(target), "old\n");
  // Counts the entries of the folder; the one left is the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
  VxAtomicFileWriter w(target);
  w.Stream() << "new\n";
  // A Replace that comes too early is refused without spoiling the writer: Prepare and Replace
  // still succeed afterwards.
  EXPECT_FALSE(w.Replace()) << "not prepared";
  ASSERT_TRUE(w.Prepare());
  ASSERT_TRUE(w.Replace());
  EXPECT_EQ(readAll(target), "new\n");
  // The temporary file has become the target, so there is nothing left to rename.
  EXPECT_FALSE(w.Replace()) << "once";
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
}

// The pid of a process that has ended.
long long EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream buffers that the child has copied from the test
  // program.
  if (child == 0) ::_exit(0);
  // The wait is needed: until it is collected, an ended child stays in the process table and its
  // pid still counts as existing.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(VxAtomicSave, TemporariesOfEndedSavesAreRemoved) {
  TempFolder t;
  t.write("project.pro", "old\n");
  const std::string dead = std::to_string(EndedProcess());
  const std::string self = std::to_string(::getpid());
  // A removable name is a dot, the target's name, ".tmp-", ".new-" or ".old-", a pid and a number,
  // with nothing behind it. The pid must be positive and its process ended. The two-dot form is
  // the same pattern applied twice, since a staging file is itself a target while being written;
  // it goes only if both processes have ended. The doubled form with ".old-" is not recognized.
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {".project.pro.tmp-" + dead + "-3", true},
      {".project.pro.tmp-" + dead + "-17", true},
      {".project.pro.tmp-" + self + "-9", false},  // this process: a save may be running
      {".project.pro.tmp-1-2", false},             // a running process
      {".other.pro.tmp-" + dead + "-1", false},    // another target
      {".project.pro.tmp-" + dead + "-x", false},  // not a name of ours
      {".project.pro.tmp-" + dead, false},
      {".project.pro.tmp-0-1", false},
      {".project.pro.tmp--" + dead + "-1", false},
      {"project.pro.tmp-" + dead + "-1", false},
      {".project.pro.tmp-" + dead + "-5.bak", false},
      // The staging and kept files of a set saved together, and the
      // temporary file through which a staging file was written.
      {".project.pro.new-" + dead + "-4", true},
      {".project.pro.old-" + dead + "-6", true},
      {"..project.pro.new-" + dead + "-7.tmp-" + dead + "-8", true},
      {".project.pro.new-" + self + "-4", false},
      {"..project.pro.new-" + self + "-7.tmp-" + dead + "-8", false},
      {"..project.pro.new-" + dead + "-7.tmp-" + self + "-8", false},
      {"..project.pro.old-" + dead + "-7.tmp-" + dead + "-8", false},
      {"..other.pro.new-" + dead + "-7.tmp-" + dead + "-8", false},
      {".project.pro.bak-" + dead + "-1", false},
      {".project.pro.new-" + dead + "-1.tmp", false},
  };
  for (const auto& f : files) t.write(f.name, "left over");
  fs::create_directory(t.file(".project.pro.tmp-" + dead + "-8"));  // only files go

  // No separate clean-up call is made here: a successful save removes the leftovers of its target
  // by itself.
  EXPECT_TRUE(
      VxSaveFileAtomic(t.file("project.pro"), [](std::ostream& os) { return static_cast<bool>(os << "new\n"); }));
  EXPECT_EQ(readAll(t.file("project.pro")), "new\n");
  for (const auto& f : files) EXPECT_EQ(fs::exists(t.file(f.name)), !f.removed) << f.name;
  EXPECT_TRUE(fs::is_directory(t.file(".project.pro.tmp-" + dead + "-8")));
  // The return value is the number of files removed, 0 because the save left none to remove. An
  // empty target also gives 0.
  EXPECT_EQ(VxRemoveStaleTemporaries(t.file("project.pro")), 0);
  EXPECT_EQ(VxRemoveStaleTemporaries(""), 0);
}

TEST(VxAtomicSave, CopyHoldsEveryByteOrFailsWithTheTargetUnchanged) {
  TempFolder t;
  std::string bytes;
  // 7 and 256 share no factor, so the bytes run through all 256 values, NUL and line ends
  // included. Treating the contents as text or as a C string would show.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);
  t.write("source", bytes);
  t.write("copy", "before");
  ASSERT_TRUE(VxCopyFileAtomic(t.file("source"), t.file("copy")));
  EXPECT_EQ(readAll(t.file("copy")), bytes);
  EXPECT_FALSE(VxCopyFileAtomic(t.file("missing"), t.file("copy")));
  EXPECT_EQ(readAll(t.file("copy")), bytes);
  // A write that comes up short (a file size limit, as a nearly full disk).
  t.write("copy", "before");
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored the write fails with an error instead.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  // 65,636 bytes let the copy of 200,000 start and fail partway. Only the soft limit is lowered,
  // so the process can raise it again without special rights.
  limit.rlim_cur = 65536 + 100;
  setrlimit(RLIMIT_FSIZE, &limit);
  // The result is checked only after limit and handler are restored, because the limit would also
  // apply to a file the test output goes to.
  const bool copied = VxCopyFileAtomic(t.file("source"), t.file("copy"));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(copied);
  EXPECT_EQ(readAll(t.file("copy")), "before");
  // The two entries are source and copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 2) << "no temporary file";
}

}  // namespace
