/*
 * Builds the message table afresh on each call; its entries are plain texts without a placeholder
 * to fill.
 */
#include "gui/framework/views/VxProjectFrameStrings.h"

std::vector<VxResourceString> VxProjectFrameStrings() {
  using S = VxTextStyle;
  return {
      {916, "Klicken Sie auf den Ordner der jetzt die Bilder ihres Projektes enthält.", S::Plain},
      {923, "Thumbnails wurden geladen.", S::Plain},
      {1331, "Erzeuge Thumbnails", S::Plain},
  };
}
