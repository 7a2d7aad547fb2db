#pragma once
// What the orthophoto lists and windows give the program at start-up: the
// orthophoto page of the photo property sheet, and the progress windows and
// the image window of the orthophoto computation and the project colouring
// (imaging/ortho). openPhotoWindow opens a photo's image window (the
// framework's CreatePhotoWindow).

#include <functional>

class VxPhoto;

void VxRegisterOrthoGui(std::function<bool(VxPhoto*)> openPhotoWindow = {});
