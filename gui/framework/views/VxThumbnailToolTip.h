#pragma once
// The tool tip of a photo in the thumbnail views: "Photo <id - name>", the
// pixel size, then for a panorama the grid of its single images, for other
// photos (not rectified ones) the réseau data, the camera and whether the
// photo is oriented.

#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <vector>

class VxPhoto;
class VxProject;

// "" when the photo is no longer a photo, rectified photo or panorama of the
// project (it may have been deleted while the tip was pending).
QString VxThumbnailToolTip(const VxProject& project, VxPhoto* photo);

// The German texts of the thumbnail views, by number.
std::vector<VxResourceString> VxThumbnailViewStrings();
