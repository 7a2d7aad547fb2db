// VexaLang: chooses the language in which the programs of VEXAMETRIC 10 run
// from their next start on.
#include "mfcutil/resources/VxVexaLang.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return VxVexaLangMain();
}
