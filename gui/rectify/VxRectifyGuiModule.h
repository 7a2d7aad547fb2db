#pragma once
// What the rectification lists give the rest of the program at start-up:
// the plane list of the photo property sheet's rectification page and the
// measuring window's choice of the projection plane.

// Registers the list with the photo property sheet and the plane choice
// with the measuring window.
void VxRegisterRectifyGui();
