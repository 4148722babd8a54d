// Small waits and key flushes that many screens share.
#pragma once

#include "game/State.h"

namespace zoks {

// Waits until the clock has moved on by strictly more than `seconds`. The clock steps about
// every 55 ms, so a wait of 0 to 0.05 s lasts until the next step.
void WaitSeconds(Zoks& z, double seconds);
// Throws away every key that is waiting.
void FlushKeys(Zoks& z);
// Shows picture `number` (1 to 6: Pic1.pac to Pic6.pac) behind a fade to black through the
// picture buffer; a picture that does not decode cleanly is named once on the warning stream.
void ShowPicture(Zoks& z, int number);
// The path of artwork file `name` in the run's art folder (the name alone for the current
// folder); every message about an artwork file names it this way.
std::string ArtPath(const Zoks& z, const std::string& name);
// The small letters a to z as capitals; every other character as it is. The game's keys and
// answers are told apart in capitals.
char UpperCase(char c);
std::string UpperCase(std::string text);
// The decimal text of a number, with a minus sign for negative values and no leading blank.
std::string NumberText(int value);

}  // namespace zoks
