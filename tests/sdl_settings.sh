#!/bin/bash
# The settings file in the window: a setting from $XDG_CONFIG_HOME/zoks/zoks.conf applies, its
# option on the command line wins over it, and each bad line is named with its number while the
# rest still applies. Args: BUILD_DIR SOURCE_DIR.
BUILD=$1
SRC=$2
. "$SRC/tests/sdl_common.bash"
start_whole

cat >"$CONFIG/zoks.conf" <<'CONF'
# a window three times 320 x 240
scale = 3
scale = lots
window = big
monitor = C
CONF

fresh_data
start_game
[ "$(geometry)" = 960x720 ] || fail "scale = 3 from the settings file opened a window of $(geometry)"
# monitor = C answered the question: the title comes up without a key.
wait_picture
close_window
expect_exit 0
grep -qx "zoks: $CONFIG/zoks.conf:3: scale takes a whole number from 1 to 16, not 'lots'; the line is skipped" "$WORK/game.log" ||
  fail "the bad value on line 3 was not named"
grep -qx "zoks: $CONFIG/zoks.conf:4: unknown setting 'window'; the line is skipped" "$WORK/game.log" ||
  fail "the unknown setting on line 4 was not named"

fresh_data
start_game --scale 2
[ "$(geometry)" = 640x480 ] || fail "--scale 2 did not win over the settings file: $(geometry)"
close_window
wait_game 10

# The file is the player's: the game never writes it.
[ "$(sed -n 2p "$CONFIG/zoks.conf")" = "scale = 3" ] || fail "the settings file was changed"
echo "ok"
