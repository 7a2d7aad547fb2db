// A measuring task's control.

#include "compute/rectify/VxMeasureControl.h"

namespace {

// Calls a copy of the link, so the handler may destroy the control that
// holds the original.
int CallDetached(const Link& link, void* argument)
{
    Link detached = link;
    return detached.Call(argument);
}

}  // namespace

VxMeasureControl::VxMeasureControl() = default;

VxMeasureControl::VxMeasureControl(const VxMeasureControl& other) : VxListnode() { CopyTaskState(other); }

VxMeasureControl& VxMeasureControl::operator=(const VxMeasureControl& other)
{
    if (this == &other)
        return *this;
    VxListnode::operator=(other);
    CopyTaskState(other);
    m_EstimatedPoint = other.m_EstimatedPoint;
    m_PushLink = other.m_PushLink;
    m_PopLink = other.m_PopLink;
    m_TerminateLink = other.m_TerminateLink;
    return *this;
}

VxMeasureControl::~VxMeasureControl() = default;

void VxMeasureControl::CopyTaskState(const VxMeasureControl& other)
{
    m_nAssignedMeasId = other.m_nAssignedMeasId;
    m_nMeasIdLimit = other.m_nMeasIdLimit;
    m_bDigitizerEnabledAtPush = other.m_bDigitizerEnabledAtPush;
    m_nFixedPhotoId = other.m_nFixedPhotoId;
    m_Mode = other.m_Mode;
    m_nErrorCode = other.m_nErrorCode;
    m_pPhoto = other.m_pPhoto;
    m_Event = other.m_Event;
    m_dReseauMaxDist = other.m_dReseauMaxDist;
    m_bReseauAsk = other.m_bReseauAsk;
    m_MeasureLink = other.m_MeasureLink;
    m_CancelLink = other.m_CancelLink;
    m_FunctionLink = other.m_FunctionLink;
    m_ResultLink = other.m_ResultLink;
    m_MeasIdLink = other.m_MeasIdLink;
    m_EstimateBikoLink = other.m_EstimateBikoLink;
}

int VxMeasureControl::NotifyControlPushed() { return CallDetached(m_PushLink, this); }

int VxMeasureControl::NotifyControlPopped() { return CallDetached(m_PopLink, this); }

int VxMeasureControl::NotifyTerminate() { return CallDetached(m_TerminateLink, this); }

void VxMeasureControl::SetLinks(const Link& measure) { m_MeasureLink = measure; }

void VxMeasureControl::SetLinks(const Link& measure, const Link& cancel)
{
    m_MeasureLink = measure;
    m_CancelLink = cancel;
}

void VxMeasureControl::SetLinks(const Link& measure, const Link& cancel, const Link& function)
{
    m_MeasureLink = measure;
    m_CancelLink = cancel;
    m_FunctionLink = function;
}

void VxMeasureControl::SetModeAndClearError(eVxMeasureMode mode)
{
    m_Mode = mode;
    m_nErrorCode = 0;
}

void VxMeasureControl::SetModeProgrammButton()
{
    SetModeAndClearError(MeasModeProgrammButton);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetPreReseauSizeMode(unsigned int photoId)
{
    SetModeAndClearError(MeasModePreReseauSize);
    m_nFixedPhotoId = photoId;
    m_dReseauMaxDist = 0.0;
    m_bReseauAsk = false;
}

void VxMeasureControl::SetPreResauCrossMode(unsigned int photoId)
{
    SetModeAndClearError(MeasModePreReseauCross);
    m_nFixedPhotoId = photoId;
    m_dReseauMaxDist = 0.0;
    m_bReseauAsk = false;
}

void VxMeasureControl::SetReseauMode(double maxDist, bool ask)
{
    SetModeAndClearError(MeasModeReseau);
    m_dReseauMaxDist = maxDist;
    m_bReseauAsk = ask;
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetOrientMeasMode(unsigned int measId)
{
    SetModeAndClearError(MeasModeOrient);
    m_nAssignedMeasId = measId;
}

void VxMeasureControl::SetErgmessMode(unsigned int measId)
{
    SetModeAndClearError(MeasModeErgmess);
    m_nAssignedMeasId = measId;
}

void VxMeasureControl::SetModeDefVxsp(unsigned int measId, unsigned int limit)
{
    SetModeAndClearError(MeasModeDefVxsp);
    m_nAssignedMeasId = measId;
    m_nMeasIdLimit = limit;
}

void VxMeasureControl::SetModeDefVxspBounds(const Link& measure)
{
    SetModeAndClearError(MeasModeDefVxspBounds);
    m_MeasureLink = measure;
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetModeVxspConnect(unsigned int photoId)
{
    SetModeAndClearError(MeasModeVxspConnect);
    m_nFixedPhotoId = photoId;
    m_nAssignedMeasId = 1;
}

void VxMeasureControl::SetModeRegionOfInterrest(const Link& measure)
{
    SetModeAndClearError(MeasModeRegionOfInterest);
    m_MeasureLink = measure;
    m_nFixedPhotoId = 0;
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetModeVxsp()
{
    SetModeAndClearError(MeasModeVxsp);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetModeSip()
{
    SetModeAndClearError(MeasModeSip);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetMode2Pic()
{
    SetModeAndClearError(MeasMode2Pic);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetModeNPic()
{
    SetModeAndClearError(MeasModeNPic);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetModeSipMesh()
{
    SetModeAndClearError(MeasModeSipMesh);
    m_nAssignedMeasId = 0;
}

void VxMeasureControl::AssignMeasId(unsigned int id, bool notify)
{
    m_nAssignedMeasId = id;
    if (notify)
        CallDetached(m_MeasIdLink, this);
}
