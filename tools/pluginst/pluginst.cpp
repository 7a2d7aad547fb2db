// PlugInst: registers the CAD plug-ins of VEXAMETRIC 10 in the CAD programs
// found, for loading on their commands.
#include "cad/setup/ui/VxPlugInst.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return VxPlugInstMain();
}
