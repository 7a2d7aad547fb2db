#pragma once
// The questions asked before an element leaves the project through a
// view's "Löschen"; each names what goes and is true for "Ja".

class VxMesh;
class VxOrthoPhoto;
class VxPhoto;
class VxPointCloud;

bool VxAskRemovePhoto(const VxPhoto* photo);
bool VxAskRemoveOrthoPhoto(const VxOrthoPhoto* photo);
bool VxAskRemovePointCloud(const VxPointCloud* cloud);
bool VxAskRemoveMesh(const VxMesh* mesh);
