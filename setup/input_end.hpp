#pragma once

namespace setup {

// True when a descriptor whose pending keys have all been read can give no more: end of file,
// hang-up, or an error. Never blocks.
bool InputEnded(int fd);

}  // namespace setup
