/*
 * Compares two descriptors by fstat device and inode; a negative descriptor or failing fstat gives
 * false.
 */
#include "platform/same_file.hpp"

#include <sys/stat.h>

namespace platform {

bool SameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (a < 0 || b < 0 || ::fstat(a, &first) != 0 || ::fstat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace platform
