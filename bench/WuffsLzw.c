// The one C file that compiles the Wuffs release (base and LZW modules only) and wraps its LZW
// decoder as Wuffs's own examples use it: a fresh decoder per stream, reading from one buffer
// and writing into another.
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__LZW
#include ZOKS_WUFFS_FILE

#include "bench/WuffsLzw.h"

static wuffs_lzw__decoder decoder;

long zoks_wuffs_lzw_decode(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len) {
  wuffs_base__status status =
      wuffs_lzw__decoder__initialize(&decoder, sizeof decoder, WUFFS_VERSION,
                                     WUFFS_INITIALIZE__LEAVE_INTERNAL_BUFFERS_UNINITIALIZED);
  if (status.repr) return -1;
  status = wuffs_lzw__decoder__set_quirk(&decoder, WUFFS_LZW__QUIRK_LITERAL_WIDTH_PLUS_ONE, 9);
  if (status.repr) return -1;
  wuffs_base__io_buffer in = wuffs_base__ptr_u8__reader((uint8_t*)src, src_len, true);
  wuffs_base__io_buffer out = wuffs_base__ptr_u8__writer(dst, dst_len);
  status = wuffs_lzw__decoder__transform_io(&decoder, &out, &in, wuffs_base__empty_slice_u8());
  if (status.repr) return -1;
  return (long)out.meta.wi;
}
