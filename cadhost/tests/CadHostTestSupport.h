#pragma once
// A host with its drawing for each test, and small helpers that build
// fixtures in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/Host.h"

class CadHostTest : public ::testing::Test
{
protected:
    CadHostTest() : host(std::make_unique<cadhost::Host>()) {}

    AcDbDatabase& db() { return host->drawing(); }
    cadhost::Transcript& transcript() { return host->transcript(); }

    // Appends the entity to the block (model space by default) and closes
    // it; the entity's id.
    AcDbObjectId append(AcDbEntity* entity, AcDbObjectId block = AcDbObjectId::kNull)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, block.isNull() ? db().modelSpaceId() : block, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }

    AcDbObjectId appendPoint(double x, double y, double z) { return append(new AcDbPoint(AcGePoint3d(x, y, z))); }

    // A new layer, or the null id when the add fails.
    AcDbObjectId addLayer(const char* name, int colour = 7)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db().getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        AcCmColor c;
        c.setColorIndex(colour);
        layer->setColor(c);
        AcDbObjectId id;
        if (table->add(id, layer) == Acad::eOk)
            layer->close();
        else
            delete layer;
        table->close();
        return id;
    }

    // Runs the change on the object opened for write, then closes it.
    template <class T, class F>
    Acad::ErrorStatus change(AcDbObjectId id, F f)
    {
        T* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForWrite);
        if (es != Acad::eOk)
            return es;
        f(*object);
        object->close();
        return Acad::eOk;
    }

    std::unique_ptr<cadhost::Host> host;
};
