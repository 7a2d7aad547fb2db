#pragma once
// What the instrument job import and the panorama mosaics give the program
// at start-up: the framework's slots of the DBX import (whether a converter
// is installed, the import itself) and of the panoramas (whether a project
// holds tiles, building them), and the project window's step after the
// thumbnails of an imported job are loaded.

void VxRegisterImportGui();
