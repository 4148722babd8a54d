// Wuffs's LZW decoder behind one plain C function, so the picture benchmark can set it beside
// the game's decoder. Built only when the Wuffs single-file release is given to CMake.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decodes a bare LZW stream (8-bit literals, GIF's code rules) into dst. Returns the number of
// bytes written, or -1 when Wuffs reports an error or the output does not fit.
long zoks_wuffs_lzw_decode(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len);

#ifdef __cplusplus
}
#endif
