// vexats: writes the translation template of a module, from which a
// language pack is made (translate it, then lrelease).
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxTranslationTemplate.h"

#include <iostream>

int main(int argc, char** argv) {
  return VxTranslationTemplateTool({&VxMFCModule()}, argc, argv, std::cout, std::cerr);
}
