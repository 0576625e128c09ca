/*
 * Pins down the edge behaviour of small platform helpers for integer powers, random and hex text,
 * path splitting, bounded copying, address building and socket and file probes. The tests share no
 * state and can run in any order. Expected values sit close to the boundaries, such as zero,
 * negative and one-off inputs, because a change in rounding or termination shows there first.
 */
#include "platform/ksl_utils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

TEST(KslUtils, Log2AndPowerOfTwo) {
  // Log2 rounds down, so 3 gives 1 and 1023 gives 9, while 1024 gives 10. Input below 1 gives 0
  // instead of an error.
  struct Case { std::int32_t n; int log2; } cases[] = {
      {-5, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1023, 9}, {1024, 10}, {0x7FFFFFFF, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(Log2(c.n), c.log2) << c.n;
  EXPECT_EQ(PowerOfTwo(-3), 1);
  EXPECT_EQ(PowerOfTwo(0), 1);
  EXPECT_EQ(PowerOfTwo(1), 2);
  EXPECT_EQ(PowerOfTwo(10), 1024);
  EXPECT_EQ(PowerOfTwo(30), 1 << 30);
}

TEST(KslUtils, FillRandomHex) {
  // A buffer that already holds text is left alone and reported with 0. The zeroed buffers below
  // take 30 digits plus a terminator, hence the size of 31.
  char text[31] = "keep";
  EXPECT_EQ(FillRandomHex(text), 0);
  EXPECT_STREQ(text, "keep");

  char a[31] = {}, b[31] = {};
  EXPECT_EQ(FillRandomHex(a), 1);
  EXPECT_EQ(FillRandomHex(b), 1);
  EXPECT_EQ(std::strlen(a), 30u);
  for (char c : std::string(a)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
  EXPECT_STRNE(a, b);
}

TEST(KslUtils, PathParts) {
  const std::string path = "C:\\dir\\file.ext";
  EXPECT_EQ(GetPathParts(path, PATH_DRIVE | PATH_FOLDER), "C:\\dir\\");
  EXPECT_EQ(GetPathParts(path, PATH_NAME | PATH_EXT), "file.ext");
  EXPECT_EQ(GetPathParts(path, PATH_NAME), "file");
  EXPECT_EQ(GetPathParts("/opt/game/pemk", PATH_FOLDER), "/opt/game/");
  EXPECT_EQ(GetPathParts("/opt/game/pemk", PATH_EXT), "");
  EXPECT_EQ(GetPathParts("a.b/c", PATH_NAME | PATH_EXT), "c");
  // A trail byte 0x5C is not a separator.
  EXPECT_EQ(GetPathParts("d\\\x81\x5c.txt", PATH_NAME), "\x81\x5c");
}

TEST(KslUtils, BytesToHexAppends) {
  std::string out = "x";
  const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
  BytesToHex(bytes, 3, out);
  EXPECT_EQ(out, "x00ab7f");
}

TEST(KslUtils, MakeRandomBytesOfAnyLength) {
  unsigned char bytes[40] = {};
  EXPECT_TRUE(MakeRandomBytes(bytes, 0));
  EXPECT_TRUE(MakeRandomBytes(bytes, sizeof bytes));
}

TEST(KslUtils, CopyBounded) {
  char out[8];
  // The fill makes a stray terminator visible: after copying 3 bytes, out[3] must still be 'z'.
  // With -1 the string goes over with its NUL; without that, the old 'c' would follow "ab".
  std::memset(out, 'z', sizeof out);
  CopyBounded(out, "abcdef", 3);
  EXPECT_EQ(std::string(out, 4), "abcz");  // no NUL added
  CopyBounded(out, "ab", -1);
  EXPECT_STREQ(out, "ab");
}

TEST(KslUtils, SockAddr) {
  sockaddr_in a{};
  EXPECT_EQ(KslMakeSockAddr("", 21548, &a), 0);
  EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_ANY));
  EXPECT_EQ(ntohs(a.sin_port), 21548);
  EXPECT_EQ(KslMakeSockAddr("127.0.0.1", 80, &a), 0);
  EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(KslMakeSockAddr("localhost", 80, &a), 0);
  EXPECT_EQ(KslMakeSockAddr("no-such-host.invalid", 80, &a), KSL_ERROR_INVALID_ADDRESS);
}

TEST(KslUtils, SocketAliveOnlyWhenConnected) {
  EXPECT_FALSE(IsSocketAlive(-1));
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_TRUE(IsSocketAlive(fds[0]));
  close(fds[0]);
  close(fds[1]);
  // An open descriptor that was never connected must count as not alive, unlike the socketpair end
  // above.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_FALSE(IsSocketAlive(s));
  close(s);
}

TEST(KslUtils, FileExistsTellsFoldersFromFiles) {
  EXPECT_TRUE(FileExists("/", true));
  EXPECT_FALSE(FileExists("/", false));
  EXPECT_FALSE(FileExists("/no/such/path", false));
}

}  // namespace
