// Windows icon files (.ico): the game's icon at several sizes in one file, for the programs'
// resources and the installer's shortcuts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Icon.h"

namespace zoks::tools {

// The sizes the Windows icon holds: the small and large icons of Explorer and the Start menu at
// 100 % to 200 % scaling, and the 256 pixels of the largest views.
inline constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// An .ico file holding each icon (sizes 1 to 256) as a 32-bit bottom-up device-independent
// bitmap with its alpha channel and an empty AND mask, in the order given.
std::vector<uint8_t> IcoFile(std::span<const Icon> icons);

}  // namespace zoks::tools
