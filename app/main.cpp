// Vx10: the orientation program of VEXAMETRIC 10 (VxVx10Main.h).

#include "app/VxVx10Main.h"

int main(int argc, char** argv) { return Vx10Main(argc, argv); }
