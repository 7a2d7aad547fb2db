#!/usr/bin/python3
# An independent reader's look at a contoured terrain saved by VxCad: ezdxf
# reads the drawing, its audit finds no errors, the 200 faces of the terrain
# are there, one open 3D polyline lies flat at each level from 100.5 to
# 103.5 (the highest one a ring), and the two height texts read "103" and
# "104" at their contours' heights, the second turned by a half turn.
#   ezdxf_contours.py DRAWING.dxf
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
errors = doc.audit().errors
assert not errors, errors
msp = doc.modelspace()
assert len(msp.query("3DFACE")) == 200, len(msp.query("3DFACE"))
levels = []
for polyline in msp.query("POLYLINE"):
    assert polyline.is_3d_polyline and not polyline.is_closed
    points = [v.dxf.location for v in polyline.vertices]
    assert all(abs(p[2] - points[0][2]) < 1e-9 for p in points)
    levels.append(round(points[0][2], 6))
assert levels == [100.5 + 0.5 * k for k in range(7)], levels
ring = [v.dxf.location for v in msp.query("POLYLINE")[-1].vertices]
assert ring[0].isclose(ring[-1], abs_tol=1e-9), (ring[0], ring[-1])
texts = msp.query("TEXT")
assert [t.dxf.text for t in texts] == ["103", "104"], [t.dxf.text for t in texts]
assert abs(texts[0].dxf.insert[2] - 103.0) < 1e-9 and abs(texts[1].dxf.insert[2] - 103.5) < 1e-9
assert abs(texts[1].dxf.rotation % 360 - 180.0) < 1.0, texts[1].dxf.rotation
print("contours ok")
