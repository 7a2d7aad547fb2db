#!/usr/bin/python3
# Makes ezdxf-written.dxf, a small drawing written by an independent program
# (Debian's python3-ezdxf), for the reader's tests. Run by hand:
#   /usr/bin/python3 cadhost/tests/data/make-ezdxf-written.py cadhost/tests/data/ezdxf-written.dxf
import sys

import ezdxf

doc = ezdxf.new("R2010")
doc.header["$INSUNITS"] = 6
walls = doc.layers.add("Wände")
walls.rgb = (200, 100, 0)
doc.layers.add("Gelände", color=3)
msp = doc.modelspace()
msp.add_line((0, 0, 0), (10, 5, 0.5), dxfattribs={"layer": "Wände"})
msp.add_circle((5, 5), 2.5, dxfattribs={"color": 1})
msp.add_arc((0, 0), 3, 30, 120)
msp.add_point((1.25, 2.5, 3.75))
msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)])
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 3)], format="xyseb", close=True)
msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)], dxfattribs={"layer": "Gelände"})
mesh = msp.add_polyface()
mesh.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
mesh.append_face([(1, 0, 0), (1, 1, 0), (2, 1, 1)])
msp.add_text("Straße 12", dxfattribs={"insert": (2, 3), "height": 2.5})
msp.add_mtext("Erste Zeile\\PZweite Zeile", dxfattribs={"insert": (0, 10), "char_height": 1.5})
msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
hatch = msp.add_hatch(color=2)
hatch.paths.add_polyline_path([(0, 0), (4, 0), (4, 3), (0, 3)], is_closed=True)
doc.saveas(sys.argv[1])
