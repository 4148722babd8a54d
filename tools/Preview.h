// Mock screens put together from the artwork files with the game's own drawing operations, to
// judge the whole look: the title with its cursor, a play screen, and the score board.
#pragma once

#include <string>

#include "platform/PngFile.h"

namespace zoks::tools {

enum class PreviewScreen { Title, Play, Board };

// Draws the screen from the files in dir. `level` is 0 to 4 (the cursor's place on the title,
// the level of a play screen); `mono` takes the grey zoks. Returns false with a message when a
// file is missing or damaged.
bool RenderPreview(const std::string& dir, PreviewScreen screen, int level, bool mono,
                   IndexedPicture& out, std::string& error);

}  // namespace zoks::tools
