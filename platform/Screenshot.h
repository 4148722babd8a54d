// Pictures of the PC's screen. The exact picture: the graphics screen as an indexed PNG whose
// pixel values are the video-memory bytes and whose palette is the palette of that moment, the
// text screen as the 640 x 400 picture the faces show. The shown picture: the screen as the
// player sees it, enlarged to a size of the face's choosing at 4:3 or with square pixels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Overlay.h"
#include "platform/Pc.h"
#include "platform/PictureFit.h"

namespace zoks {

// What F12 saves: the screen as shown, enlarged to 1280 x 960 (1280 x 800 with square pixels)
// with sharp scaling; as shown in the window, at the size and with the filter the picture has
// there; or the exact picture.
enum class ScreenshotKind { Large, Window, Exact };

std::optional<ScreenshotKind> ParseScreenshotKind(std::string_view name);
const char* ScreenshotKindName(ScreenshotKind kind);

// Writes the exact picture of the current screen, graphics or text, as a PNG file.
bool SaveScreenshot(const Pc& pc, const std::string& path, std::string& error);

// Writes the screen with the overlays over it (none for the screen alone) as a picture of w x h
// pixels at most, filled as a face fills its picture (FitPicture) and without the bars around
// it, as an RGB PNG file.
bool SaveShownScreenshot(const Pc& pc, const Overlays& overlays, int w, int h, bool aspect,
                         PictureFilter filter, const std::string& path, std::string& error);

}  // namespace zoks
