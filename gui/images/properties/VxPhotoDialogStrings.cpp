/*
 * Returns the table of numbered texts; 901 alone is a printf format, filled with the photo's id.
 */
#include "gui/images/properties/VxPhotoDialogStrings.h"

std::vector<VxResourceString> VxPhotoDialogStrings() {
  using S = VxTextStyle;
  return {
      {901, "Eigenschaften von Bild %u", S::Printf},
      {952, "Kontrast", S::Plain},
      {1144, "Radius", S::Plain},
      {1145, "Verzeichnung", S::Plain},
      {1245, "Farben", S::Plain},
  };
}
