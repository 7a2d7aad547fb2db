#pragma once
// Entity kinds: the curve base AcDbCurve, the point AcDbPoint and the line
// AcDbLine.

#include "cadhost/arx/dbmain.h"

class AcDbCurve : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbCurve);

protected:
    AcDbCurve() = default;
    AcDbCurve(const AcDbCurve&) = default;
};

class AcDbPoint : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbPoint);
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : mPosition(position) {}

    AcGePoint3d position() const noexcept { return mPosition; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    AcRxObject* clone() const override { return new AcDbPoint(*this); }

private:
    AcDbPoint(const AcDbPoint&) = default;

    AcGePoint3d mPosition;
};

class AcDbLine : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDbLine);
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : mStart(start), mEnd(end) {}

    AcGePoint3d startPoint() const noexcept { return mStart; }
    AcGePoint3d endPoint() const noexcept { return mEnd; }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& point);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& point);

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    AcRxObject* clone() const override { return new AcDbLine(*this); }

private:
    AcDbLine(const AcDbLine&) = default;

    AcGePoint3d mStart;
    AcGePoint3d mEnd;
};
