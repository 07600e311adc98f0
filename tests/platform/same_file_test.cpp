/*
 * Checks SameFile on pairs of descriptors. Two opens of one terminal and a dup of a socket count
 * as one file; a connection's two ends, unrelated descriptors, a closed descriptor and -1 do not.
 */
#include "platform/same_file.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/pty_pair.hpp"

namespace platform {
namespace {

TEST(SameFile, TellsWhetherTwoDescriptorsLeadToOneFile) {
  testsupport::PtyPair pty;
  const int terminal = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  const int again = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  int pipeEnds[2];
  int sockets[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int socketCopy = ::dup(sockets[0]);
  // Duplicated and at once closed, so this number is a descriptor that is not open when it is
  // compared.
  const int closed = ::dup(pipeEnds[0]);
  ::close(closed);

  EXPECT_TRUE(SameFile(terminal, again)) << "one terminal opened twice";
  EXPECT_TRUE(SameFile(sockets[0], socketCopy));
  EXPECT_FALSE(SameFile(sockets[0], sockets[1])) << "the two ends of a connection";
  EXPECT_FALSE(SameFile(terminal, pipeEnds[1]));
  EXPECT_FALSE(SameFile(terminal, sockets[0]));
  EXPECT_FALSE(SameFile(terminal, closed));
  EXPECT_FALSE(SameFile(-1, -1));

  for (int fd : {terminal, again, pipeEnds[0], pipeEnds[1], sockets[0], sockets[1], socketCopy}) ::close(fd);
}

}  // namespace
}  // namespace platform
