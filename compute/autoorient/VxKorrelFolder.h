#pragma once
// The folder "korrel" beside a photo's image file, where the pair caches,
// the camera data of the photos and the pair match data base live.

#include <string>

class VxPhoto;

// The folder of the photo's image file joined with "korrel"; empty for a
// null photo. With create the folder is made when missing; a folder that
// cannot be made is logged (level 2) once per folder and process.
std::string VxKorrelFolderOf(const VxPhoto* photo, bool create);
