#pragma once
// What the CAD superimposition gives the program at start-up: the drawer
// of the image views' CAD overlay, the list dialog's launcher, the object
// point superimposition and the elements for the 3D project view.

void VxRegisterCadSuperimposition();
