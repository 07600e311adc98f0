#pragma once

namespace platform {

// Whether two open descriptors lead to the same file, terminal or socket (device and inode).
// False when either is not open.
bool SameFile(int a, int b);

}  // namespace platform
