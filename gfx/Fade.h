// Palette fades: colours 1 to 255 fade in from black to a palette of an image list, or out to
// black. Colour 0 always stays black.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/Pc.h"

namespace zoks {

// Colours 1 to 255, three levels each: what one pass of a fade writes.
inline constexpr size_t kFadeLevels = 765;

// The 765 target levels (colours 1 to 255) of the palette chunk directly after image n of the
// list, or nothing when image n is missing or has no chunk: what FadeInPalette fades to.
std::optional<std::span<const uint8_t, kFadeLevels>> TargetPalette(int n,
                                                                   std::span<const uint8_t> list);

// Called after each pass of a fade with the pass number (from 1) and the 765 levels the pass
// wrote, colour 1 red first. Lets tests and tools watch a fade step by step.
using FadePassWatcher = std::function<void(int pass, std::span<const uint8_t, kFadeLevels>)>;

// Fades colours 1 to 255 up to the palette chunk that directly follows image n of the list,
// one level per display frame. Does nothing when there is no such chunk.
void FadeInPalette(Pc& pc, int n, std::span<const uint8_t> list);
void FadeInPalette(Pc& pc, int n, std::span<const uint8_t> list, const FadePassWatcher& watch);

// Fades colours 1 to 255 down a level per pass until colours 1 to 190 are black.
void FadeOutPalette(Pc& pc);
void FadeOutPalette(Pc& pc, const FadePassWatcher& watch);

}  // namespace zoks
