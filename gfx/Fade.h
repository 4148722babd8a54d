// Palette fades: colours 1 to 255 fade in from black to a palette of an image list, or out to
// black. Colour 0 always stays black.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/Pc.h"

namespace zoks {

// Fades colours 1 to 255 up to the palette chunk that directly follows image n of the list,
// one level per display frame. Does nothing when there is no such chunk.
void FadeInPalette(Pc& pc, int n, std::span<const uint8_t> list);

// Fades colours 1 to 255 down a level per pass until colours 1 to 190 are black.
void FadeOutPalette(Pc& pc);

}  // namespace zoks
