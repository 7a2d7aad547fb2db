#!/usr/bin/python3
# An independent reader's look at a drawing file the host wrote: ezdxf reads
# it, its audit must find no errors, and the entities of the host's dump
# must be there with the same kinds, counts and coordinates. A 3D solid of
# the dump is a polyface mesh in the file: its vertices lie in the solid's
# box, its faces enclose the solid's volume (within the tessellation's
# chord tolerance), and its extension dictionary holds the body's record.
#   ezdxf_audit.py DRAWING.dxf DRAWING.dump
import math
import shlex
import sys
from collections import Counter

import ezdxf

TOLERANCE = 1e-9
# Relative error of a solid's volume from its tessellation (an inscribed
# polyhedron: a sphere's mesh holds about 2 % less).
MESH_VOLUME_TOLERANCE = 0.05
# The kind other programs see for a kind of the host's dump.
FILE_KIND = {"3DSOLID": "POLYLINE"}


def point(text):
    return tuple(float(v) for v in text.split(","))


def close(a, b):
    a, b = tuple(a), tuple(b)
    return len(a) == len(b) and all(math.isclose(x, y, rel_tol=TOLERANCE, abs_tol=TOLERANCE) for x, y in zip(a, b))


def dump_entities(path):
    """The model space entities of a dump: (kind, handle, fields); kept
    entities as (type, handle, {})."""
    entities, in_model = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "modelspace":
                in_model = True
            elif in_model and line.startswith("entity "):
                words = shlex.split(line)
                fields = dict(w.split("=", 1) for w in words[3:] if "=" in w)
                entities.append((words[2], words[1], fields))
            elif in_model and line.startswith("OPAQUE "):
                _, kind, handle = line.split()
                entities.append((kind, handle, {}))
    return entities


def check_entity(e, kind, f, problems):
    def expect(what, got, wanted):
        if not close(got, wanted):
            problems.append(f"{kind} {e.dxf.handle}: {what} {tuple(got)} != {tuple(wanted)}")

    if kind == "LINE":
        expect("start", e.dxf.start, point(f["start"]))
        expect("end", e.dxf.end, point(f["end"]))
    elif kind == "POINT":
        expect("location", e.dxf.location, point(f["at"]))
    elif kind in ("CIRCLE", "ARC"):
        expect("centre", e.dxf.center, point(f["center"]))
        expect("radius", (e.dxf.radius,), (float(f["radius"]),))
    elif kind == "3DFACE":
        corners = [point(c) for c in f["corners"].split("|")]
        for i, name in enumerate(("vtx0", "vtx1", "vtx2", "vtx3")):
            expect(name, e.dxf.get(name), corners[i])
    elif kind == "TEXT":
        expect("insert", e.dxf.insert, point(f["at"]))
        if e.dxf.text != f["text"]:
            problems.append(f"TEXT {e.dxf.handle}: {e.dxf.text!r} != {f['text']!r}")
    elif kind == "IMAGE":
        expect("insert", e.dxf.insert, point(f["origin"]))
        size = e.dxf.image_size
        expect("u", tuple(c * size[0] for c in e.dxf.u_pixel), point(f["u"]))
        expect("v", tuple(c * size[1] for c in e.dxf.v_pixel), point(f["v"]))
    elif kind == "POLYLINE" and f.get("kind") == "pface":
        wanted = [point(v.split(":")[1]) for v in f["vertices"].split("|") if v.count(",") == 2]
        got = [v.dxf.location for v in e.vertices if not v.is_face_record]
        if len(got) != len(wanted):
            problems.append(f"POLYLINE {e.dxf.handle}: {len(got)} vertices, {len(wanted)} in the dump")
        for g, w in zip(got, wanted):
            expect("vertex", g, w)
    elif kind == "3DSOLID":
        check_solid(e, f, problems)


def check_solid(e, f, problems):
    name = f"3DSOLID {e.dxf.handle}"
    if not e.is_poly_face_mesh:
        problems.append(f"{name}: not a polyface mesh")
        return
    if not e.has_extension_dict or "VEXAMETRIC_SOLID" not in e.get_extension_dict().dictionary:
        problems.append(f"{name}: no body record")
    if "volume" not in f:
        return
    low, high = point(f["min"]), point(f["max"])
    slack = 1e-6 * max(1.0, max(abs(c) for c in low + high))
    for v in e.vertices:
        if not v.is_face_record and not all(a - slack <= c <= b + slack for a, b, c in zip(low, high, v.dxf.location)):
            problems.append(f"{name}: vertex {tuple(v.dxf.location)} outside its box")
            break
    # The signed volume of the faces, about the box's corner (survey
    # coordinates lose nothing).
    volume = 0.0
    for face in e.faces():
        corners = [tuple(c - o for c, o in zip(v.dxf.location, low)) for v in face if not v.is_face_record]
        for i in range(1, len(corners) - 1):
            a, b, c = corners[0], corners[i], corners[i + 1]
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                       + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
    wanted = float(f["volume"])
    if not math.isclose(volume, wanted, rel_tol=MESH_VOLUME_TOLERANCE):
        problems.append(f"{name}: mesh volume {volume} != {wanted}")


def main(drawing, dump):
    doc = ezdxf.readfile(drawing)
    auditor = doc.audit()
    problems = [f"audit: {error.message}" for error in auditor.errors]
    wanted = dump_entities(dump)
    msp = doc.modelspace()
    got_kinds = Counter(e.dxftype() for e in msp)
    wanted_kinds = Counter(FILE_KIND.get(kind, kind) for kind, _, _ in wanted)
    if got_kinds != wanted_kinds:
        problems.append(f"kinds: {dict(got_kinds)} != {dict(wanted_kinds)}")
    for kind, handle, fields in wanted:
        e = doc.entitydb.get(handle)
        if e is None or e.dxftype() != FILE_KIND.get(kind, kind):
            problems.append(f"{kind} {handle}: not in the file")
        elif fields:
            check_entity(e, kind, fields, problems)
    for p in problems:
        print(p)
    print(f"{drawing}: {sum(wanted_kinds.values())} entities, {len(auditor.errors)} audit errors, "
          f"{len(auditor.fixes)} fixes, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
