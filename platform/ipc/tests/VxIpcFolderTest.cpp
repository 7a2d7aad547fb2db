// The endpoint folder and names: where sockets go, which folders are
// refused, and paths that would not fit a socket address.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ipc/VxIpcFolder.h"
#include "platform/ipc/tests/IpcTestSupport.h"

namespace ipc_test {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(VxIpcFolder, EndpointNames) {
  const std::string longest(64, 'n');
  for (const std::string& good :
       {std::string("a"), std::string("VEXASERVER"), std::string("vexa-plugin_2.x"), std::string("..a"), longest}) {
    EXPECT_TRUE(VxIpcIsValidEndpointName(good)) << good;
  }
  for (const std::string& bad : {std::string(), std::string(65, 'n'), std::string("."), std::string(".."),
                                 std::string("a/b"), std::string("a b"), std::string("ä"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(VxIpcIsValidEndpointName(bad)) << bad;
  }
}

TEST_F(IpcTest, FolderFromTheEnvironment) {
  EXPECT_EQ(VxIpcFolder(nullptr), Folder());
  EXPECT_EQ(VxIpcSocketPath("peer", nullptr), Folder() + "/peer.sock");
  EXPECT_EQ(VxIpcLockPath("peer", nullptr), Folder() + "/peer.lock");

  // Without VEXA_IPC_DIR: the user's runtime folder, created 0700.
  ::unsetenv("VEXA_IPC_DIR");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = runtime != nullptr ? runtime : "";
  ::setenv("XDG_RUNTIME_DIR", Folder().c_str(), 1);
  EXPECT_EQ(VxIpcFolder(nullptr), Folder() + "/vexametric");
  EXPECT_EQ(ModeOf(Folder() + "/vexametric"), 0700u);
  if (saved.empty()) {
    ::unsetenv("XDG_RUNTIME_DIR");
  } else {
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  }

  // A missing last folder is created 0700.
  ::setenv("VEXA_IPC_DIR", (Folder() + "/made/").c_str(), 1);
  EXPECT_EQ(VxIpcFolder(nullptr), Folder() + "/made");
  EXPECT_EQ(ModeOf(Folder() + "/made"), 0700u);
}

// Folders that others could write to or that are not ours are refused:
// no socket, a log line, and connecting fails too.
TEST_F(IpcTest, BadFoldersRefused) {
  const std::string real = Folder() + "/real";
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(real.c_str(), (Folder() + "/link").c_str()), 0);
  ASSERT_EQ(::mkdir((Folder() + "/open").c_str(), 0700), 0);
  ::chmod((Folder() + "/open").c_str(), 0755);
  ASSERT_EQ(::mkdir((Folder() + "/group").c_str(), 0700), 0);
  ::chmod((Folder() + "/group").c_str(), 0770);
  { std::ofstream(Folder() + "/file") << "x"; }
  // A folder of another user: as root one can make it, else the root folder is one.
  std::string foreign = "/";
  if (::getuid() == 0) {
    foreign = Folder() + "/foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  struct Case {
    std::string folder, why;
  };
  const Case cases[] = {
      {Folder() + "/link", "symbolic link"},
      {Folder() + "/open", "open to other users"},
      {Folder() + "/group", "open to other users"},
      {Folder() + "/file", "not a folder"},
      {"relative/folder", "absolute path"},
      {foreign, "another user"},
      {Folder() + "/no/such/parent", "cannot be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ::setenv("VEXA_IPC_DIR", c.folder.c_str(), 1);
    std::string error;
    EXPECT_EQ(VxIpcFolder(&error), "");
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    LogCapture log;
    VxIpcEndpoint endpoint("victim");
    EXPECT_FALSE(endpoint.Listen());
    EXPECT_NE(log.Text().find(c.why), std::string::npos) << log.Text();
    EXPECT_EQ(endpoint.Connect("victim"), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(real + "/victim.sock"));
}

// A socket path longer than a socket address holds fails with a log line;
// it is never cut short.
TEST_F(IpcTest, TooLongPathFailsCleanly) {
  const std::string deep = Folder() + "/" + std::string(90, 'd');
  ::setenv("VEXA_IPC_DIR", deep.c_str(), 1);
  LogCapture log;
  DebugCapture debug;
  VxIpcEndpoint endpoint("endpoint-with-a-name");
  EXPECT_FALSE(endpoint.Listen());
  EXPECT_NE(log.Text().find("path too long"), std::string::npos) << log.Text();
  EXPECT_EQ(endpoint.Connect("endpoint-with-a-name"), 0u);
  EXPECT_TRUE(debug.Has("path too long")) << debug.Text();
  for (const auto& entry : std::filesystem::directory_iterator(deep)) {
    EXPECT_EQ(entry.path().extension(), ".lock") << entry.path();  // no socket, cut or whole
  }
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    EXPECT_EQ(entry.path().filename(), std::string(90, 'd'));
  }
}

}  // namespace
}  // namespace ipc_test
