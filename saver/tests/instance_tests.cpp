// The single-instance socket's folder, name and trust, and the start-up against a socket
// another user holds.
#include "temp_program.h"

#include <app/instance_name.h>
#include <app/single_instance.h>

#include <QLocalServer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

using namespace saver;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kStranger = 65534;

class InstanceFolder : public saver::test::TempProgram {
protected:
  fs::perms mode(const std::string& p) const { return fs::symlink_status(p).permissions() & fs::perms::all; }
};

TEST_F(InstanceFolder, RuntimeFolderWhenPrivateElseAPrivateFolderInTheTemporaryOne) {
  const uid_t me = ::getuid();
  const std::string runtime = path("run"), temp = path("tmp");
  fs::create_directory(runtime);
  fs::create_directory(temp);
  const std::string fallback = temp + "/lumivpro-" + std::to_string(me) + "/";

  fs::permissions(runtime, fs::perms(0700));
  EXPECT_EQ(PrivateSocketFolder(runtime, temp, me), runtime + "/");

  // A runtime folder others may enter, a relative one, or none: the temporary folder's, made 0700.
  const std::string unusable[] = {"", "run"};
  fs::permissions(runtime, fs::perms(0755));
  for (const std::string& r : {runtime, unusable[0], unusable[1]}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(PrivateSocketFolder(r, temp, me), fallback);
    EXPECT_EQ(mode(fallback), fs::perms(0700));
  }
  // One of ours left open to others is closed first.
  fs::permissions(fallback, fs::perms(0777));
  EXPECT_EQ(PrivateSocketFolder("", temp, me), fallback);
  EXPECT_EQ(mode(fallback), fs::perms(0700));

  // A link in its place, or a plain file, is nobody's folder to trust.
  fs::remove(fallback);
  fs::create_directory_symlink(runtime, fs::path(fallback).parent_path());
  EXPECT_EQ(PrivateSocketFolder("", temp, me), "");
  fs::remove(fs::path(fallback).parent_path());
  writeFile("tmp/lumivpro-" + std::to_string(me), "");
  EXPECT_EQ(PrivateSocketFolder("", temp, me), "");
}

TEST_F(InstanceFolder, AFolderAnotherUserMadeIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const std::string temp = path("tmp");
  fs::create_directory(temp);
  const std::string fallback = temp + "/lumivpro-0";
  fs::create_directory(fallback);
  fs::permissions(fallback, fs::perms(0700));
  ASSERT_EQ(::chown(fallback.c_str(), kStranger, kStranger), 0);
  EXPECT_EQ(PrivateSocketFolder("", temp, 0), "");
  EXPECT_FALSE(MakeFolderPrivate(fallback, 0));
  // The same goes for a runtime folder that is not ours.
  EXPECT_EQ(PrivateSocketFolder(fallback, path("elsewhere"), 0), "");
}

TEST(InstanceName, OnePerDisplayAndAPlainFileName) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {":0", "", ":0"},          {":1.0", "wayland-0", ":1.0"}, {"", "wayland-1", "wayland-1"},
      {"", "", "none"},          {"host/unix:0", "", "host_unix:0"}, {"", "/run/user/1/w 0", "_run_user_1_w_0"},
  };
  for (auto [display, wayland, key] : cases) EXPECT_EQ(DisplayKey(display, wayland), key) << display << wayland;
}

TEST(InstancePeer, OnlyAPeerOfTheSameUserCounts) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(PeerHasUid(pair[0], ::getuid()));
  EXPECT_FALSE(PeerHasUid(pair[0], ::getuid() + 1));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(PeerHasUid(-1, ::getuid()));
}

TEST_F(InstanceFolder, ASocketWhosePeerIsAStrangerIsTakenOver) {
  const QString name = QString::fromStdString(path("instance.socket"));
  QLocalServer stranger;
  ASSERT_TRUE(stranger.listen(name));
  SingleInstance copy(name);
  copy.SetTrustedUid(::getuid() + 1);  // as if the listening process were another user's
  EXPECT_FALSE(copy.AnotherCopyIsRunning());
  EXPECT_FALSE(stranger.hasPendingConnections());  // it was told nothing

  // The name is this copy's now: a later copy of the same user finds it.
  SingleInstance later(name);
  EXPECT_TRUE(later.AnotherCopyIsRunning());
}

}  // namespace
