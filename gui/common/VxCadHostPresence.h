#pragma once
// Whether the GUI runs inside a CAD host: true while an application object
// of a CAD host (VexaCadInterface) lives. Dialogs enable the controls that
// only a CAD host can answer (selecting drawing entities, continuous
// updates of the drawing) with it. GUI thread only.

bool VxRunsInsideCadHost();

// Kept by the CAD host's application object: one enter per instance at
// construction, one leave at destruction.
void VxEnterCadHost();
void VxLeaveCadHost();
