// What a real-time face shows over the game's picture and never puts into the PC's video
// memory: PAUSED over the dimmed picture, a notice line, a badge in a corner. A face keeps a
// small list of items and hands it to the frame composer with every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zoks {

struct OverlayItem {
  enum class Kind {
    Paused,  // the picture at a third of its brightness, the text large across its middle
    Notice,  // one line of text on a dark band along the bottom
    Badge,   // a short word in the top right corner, on a dark box
  };
  Kind kind = Kind::Notice;
  std::string text;

  bool operator==(const OverlayItem&) const = default;
};

using Overlays = std::vector<OverlayItem>;

inline OverlayItem PausedOverlay() {
  return {OverlayItem::Kind::Paused, "PAUSED"};
}
inline OverlayItem NoticeOverlay(std::string text) {
  return {OverlayItem::Kind::Notice, std::move(text)};
}
inline OverlayItem BadgeOverlay(std::string text) {
  return {OverlayItem::Kind::Badge, std::move(text)};
}
// The mark over a demo game that the idle title plays.
inline OverlayItem DemoOverlay() {
  return BadgeOverlay("DEMO");
}

class Pc;
// Whether a face marks its picture DEMO now: a demo game plays on the idle title (a recording
// the player asked to replay is no demo) and the player has not ended it yet (it then runs out
// unseen).
bool ShowsDemoMark(const Pc& pc, bool replaying);

// Whose play the picture shows: the player's own, a demo game on the idle title (while
// ShowsDemoMark), or a recording the player asked to watch (--replay), at its pace of 1, 2 or 4
// times.
struct PlaySource {
  enum class Kind { Player, Demo, Replay };
  Kind kind = Kind::Player;
  int speed = 1;
};

// The word a face shows in its corner for that: "DEMO" over a demo game, "REPLAY" over a replay
// ("REPLAY 2x", "REPLAY 4x" when faster); empty over the player's own game. Every face shows
// the same word, and a shown screenshot keeps it, so no picture of a demo passes for a game.
std::string PlayBadgeText(const PlaySource& source);

// Adds the badge of PlayBadgeText to the list, when there is one.
void AddPlayBadge(const PlaySource& source, Overlays& items);

// Draws the items, in order, over a w x h picture of 32-bit pixels (either byte order: the
// colours it uses are greys). Text is the PC's 8 x 8 font; characters it has no glyph for are
// left out. Nothing is drawn outside the picture.
void DrawOverlays(const Overlays& items, uint32_t* picture, int w, int h);

}  // namespace zoks
