#!/usr/bin/python3
# An independent reader's look at the polylines the appender drew: ezdxf
# reads the saved drawing, its audit finds no errors, and every entity's
# vertices in world coordinates (ezdxf's own OCS transformation for the 2D
# polylines) are the expected ones.
#   ezdxf_polylines.py DRAWING.dxf EXPECTED.txt
# EXPECTED has one line per entity: its DXF type and its world vertices
# "x,y,z", in the drawing's order.
import math
import sys

import ezdxf


def world_points(entity):
    kind = entity.dxftype()
    if kind == "LWPOLYLINE":
        ocs = entity.ocs()
        z = entity.dxf.elevation
        return kind, [tuple(ocs.to_wcs((x, y, z))) for x, y in entity.get_points("xy")]
    if kind == "POLYLINE":
        return kind, [tuple(v.dxf.location) for v in entity.vertices]
    if kind == "LINE":
        return kind, [tuple(entity.dxf.start), tuple(entity.dxf.end)]
    return kind, []


def main(drawing, expected_file):
    doc = ezdxf.readfile(drawing)
    auditor = doc.audit()
    if auditor.has_errors:
        print("audit errors:", [str(e) for e in auditor.errors])
        return 1
    expected = []
    with open(expected_file, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            expected.append((words[0], [tuple(float(v) for v in w.split(",")) for w in words[1:]]))
    found = [world_points(e) for e in doc.modelspace()]
    if len(found) != len(expected):
        print("entities:", [k for k, _ in found], "expected:", [k for k, _ in expected])
        return 1
    for (kind, points), (want_kind, want_points) in zip(found, expected):
        same = kind == want_kind and len(points) == len(want_points) and all(
            math.isclose(a, b, abs_tol=1e-9) for p, q in zip(points, want_points) for a, b in zip(p, q))
        if not same:
            print("found", kind, points, "expected", want_kind, want_points)
            return 1
    print("ok:", len(found), "entities")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
