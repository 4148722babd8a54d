// Allocation of the run's buffers.
#include "game/State.h"

namespace zoks {

// Each vector is built at its full size, zero-filled, because loading and unpacking take their
// limits from the buffer's size.
Buffers::Buffers()
    : pieceList(capacity::kPieceList),
      wellBuffer(capacity::kWellBuffer),
      columnImage(capacity::kColumnImage),
      cellScratch(capacity::kCellScratch),
      previewBackground(capacity::kPreviewBackground),
      collapseStrip(capacity::kCollapseStrip),
      pictureBuffer(capacity::kPictureBuffer),
      boxPacked(capacity::kBoxPacked),
      cursorImage(capacity::kCursorImage),
      panelPacked(capacity::kPanelPacked),
      panelList(capacity::kPanelList),
      scoreBoardPacked(capacity::kScoreBoardPacked),
      paletteList(capacity::kPaletteList) {
  // The array's six vectors start out empty, so they must get their sizes before the marker is
  // copied into them below.
  for (size_t i = 0; i < packedPictures.size(); ++i) {
    packedPictures[i].resize(capacity::kPackedPicture[i]);
  }
  // Until something is loaded every list is empty.
  for (auto* b : {&pieceList, &wellBuffer, &boxPacked, &panelPacked, &panelList, &scoreBoardPacked,
                  &paletteList, &pictureBuffer}) {
    // With the marker at byte 0, TargetPalette stops before the first image and finds no palette.
    std::copy(std::begin(kEndMarker), std::end(kEndMarker), b->begin());
  }
  for (auto& p : packedPictures) std::copy(std::begin(kEndMarker), std::end(kEndMarker), p.begin());
}

// Only references are kept, so the Pc and the warning stream must outlive this object.
Zoks::Zoks(Pc& pcIn, std::ostream& warningsIn) : pc(pcIn), warnings(warningsIn) {}

}  // namespace zoks
