#!/usr/bin/python3
# An independent reader's look at the raster images of a saved drawing:
# ezdxf reads it, its audit finds no errors, and each IMAGE has the
# expected image file, corner, edges (u and v over the whole image), size,
# display flags and number of clip vertices.
#   ezdxf_images.py DRAWING.dxf EXPECTED.txt
# EXPECTED has one line per image: the file, then "x,y,z" of the corner,
# of u and of v, then "w,h", then the flags and the clip vertex count.
import sys

import ezdxf


def close(a, b):
    return all(abs(x - y) < 1e-9 for x, y in zip(a, b))


def vector(text):
    return tuple(float(v) for v in text.split(","))


def main(drawing, expected_file):
    doc = ezdxf.readfile(drawing)
    auditor = doc.audit()
    if auditor.has_errors:
        print("audit errors:", [str(e) for e in auditor.errors])
        return 1
    with open(expected_file, encoding="utf-8") as f:
        expected = [line.split() for line in f if line.strip()]
    images = doc.modelspace().query("IMAGE")
    if len(images) != len(expected):
        print("images:", len(images), "expected:", len(expected))
        return 1
    for image, want in zip(images, expected):
        definition = doc.entitydb.get(image.dxf.image_def_handle)
        w, h = vector(want[4])
        found = {
            "file": definition.dxf.filename if definition else None,
            "corner": tuple(image.dxf.insert),
            "u": tuple(c * w for c in image.dxf.u_pixel),
            "v": tuple(c * h for c in image.dxf.v_pixel),
            "size": tuple(image.dxf.image_size),
            "flags": image.dxf.flags,
            "clip": len(image.boundary_path),
        }
        ok = (found["file"] == want[0] and close(found["corner"], vector(want[1]))
              and close(found["u"], vector(want[2])) and close(found["v"], vector(want[3]))
              and close(found["size"], (w, h)) and found["flags"] == int(want[5])
              and found["clip"] == int(want[6]) and image.dxf.clipping == 1)
        if not ok:
            print("found:", found, "expected:", want)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
