#pragma once
// What the orthophoto lists give the rest of the program at start-up: the
// orthophoto page of the photo property sheet.

void VxRegisterOrthoGui();
