/*
 * Anchors the mesh list, whose behaviour comes from TVxModelListCtrl with VxMeshListTraits.
 */
#include "gui/framework/views/CMeshListCtrl.h"

CMeshListCtrl::CMeshListCtrl(QWidget* parent) : TVxModelListCtrl<VxMeshListTraits>(parent) {}

CMeshListCtrl::~CMeshListCtrl() = default;
