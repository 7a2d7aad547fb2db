#!/usr/bin/env python3
"""Draws the tool bar's 16 x 15 icons and writes them as PNG files beside
this script. Run it again after changing a drawing; the PNG files are kept
in the repository."""

import math
import os
import struct
import zlib

W, H = 16, 15
INK = (0, 0, 0, 255)
BLUE = (0, 70, 200, 255)
RED = (200, 0, 0, 255)
GREEN = (0, 140, 0, 255)
GREY = (150, 150, 150, 255)
FILL = (150, 190, 240, 255)


class Icon:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * W for _ in range(H)]

    def dot(self, x, y, c=INK):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=INK):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c=INK, closed=False):
        for a, b in zip(pts, pts[1:] + (pts[:1] if closed else [])):
            self.line(*a, *b, c)

    def ellipse(self, cx, cy, rx, ry, c=INK, start=0, end=360):
        steps = 90
        prev = None
        for i in range(steps + 1):
            t = math.radians(start + (end - start) * i / steps)
            p = (round(cx + rx * math.cos(t)), round(cy - ry * math.sin(t)))
            if prev:
                self.line(*prev, *p, c)
            prev = p

    def fill(self, x0, y0, x1, y1, c=FILL):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def cross(self, x, y, c=RED):
        for d in (-1, 0, 1):
            self.dot(x + d, y, c)
            self.dot(x, y + d, c)

    def write(self, name):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".png"), "wb") as f:
            f.write(png)


def icon(name):
    def register(draw):
        i = Icon()
        draw(i)
        i.write(name)
        return draw
    return register


@icon("plumb")
def _(i):
    i.line(1, 13, 14, 13, GREY)
    i.line(7, 1, 7, 13)
    i.line(7, 11, 9, 11)
    i.line(9, 11, 9, 13)
    i.cross(7, 2)


@icon("single-line")
def _(i):
    i.line(2, 12, 13, 2, BLUE)
    i.cross(2, 12)
    i.cross(13, 2)


@icon("c-line")
def _(i):
    i.line(1, 12, 8, 5, BLUE)
    i.line(8, 5, 14, 9, BLUE)
    i.cross(3, 10)
    i.cross(12, 8)


@icon("balanced-line")
def _(i):
    i.line(1, 12, 14, 3, BLUE)
    for x, y in ((3, 9), (6, 10), (9, 5), (12, 6)):
        i.cross(x, y)


@icon("ucs-line")
def _(i):
    i.line(2, 13, 2, 2, GREEN)
    i.line(2, 13, 13, 13, RED)
    i.line(5, 9, 14, 9, BLUE)


@icon("trim-line")
def _(i):
    i.line(1, 3, 9, 11, BLUE)
    i.line(9, 11, 14, 2, BLUE)
    i.line(10, 12, 12, 14, GREY)
    i.line(8, 12, 7, 14, GREY)


@icon("bogenschlag")
def _(i):
    i.ellipse(3, 12, 9, 9, GREY, 0, 90)
    i.ellipse(13, 12, 9, 9, GREY, 90, 180)
    i.cross(3, 12)
    i.cross(13, 12)
    i.cross(8, 4, BLUE)


@icon("circle")
def _(i):
    i.ellipse(7, 7, 6, 6, BLUE)
    for x, y in ((1, 7), (13, 7), (7, 1)):
        i.cross(x, y)


@icon("arc")
def _(i):
    i.ellipse(8, 12, 6, 9, BLUE, 0, 180)
    for x, y in ((2, 12), (14, 12), (8, 3)):
        i.cross(x, y)


@icon("ellipse")
def _(i):
    i.ellipse(7, 7, 7, 4, BLUE)
    for x, y in ((1, 9), (12, 4), (7, 11), (3, 4)):
        i.cross(x, y)


@icon("rectangle-plane")
def _(i):
    i.fill(2, 4, 13, 12)
    i.poly([(2, 4), (13, 4), (13, 12), (2, 12)], BLUE, True)
    for x, y in ((2, 12), (13, 12), (13, 4)):
        i.cross(x, y)


@icon("rectangle-poly")
def _(i):
    i.poly([(2, 4), (13, 4), (13, 12), (2, 12)], BLUE, True)
    for x, y in ((2, 12), (13, 12), (13, 4)):
        i.cross(x, y)


@icon("upright-cylinder")
def _(i):
    i.ellipse(7, 3, 5, 2, BLUE)
    i.ellipse(7, 12, 5, 2, BLUE, 180, 360)
    i.line(2, 3, 2, 12, BLUE)
    i.line(12, 3, 12, 12, BLUE)


@icon("any-cylinder")
def _(i):
    i.ellipse(4, 10, 2, 4, BLUE)
    i.ellipse(11, 4, 2, 4, BLUE)
    i.line(4, 6, 11, 0, BLUE)
    i.line(4, 14, 11, 8, BLUE)


@icon("project-drawing")
def _(i):
    i.fill(3, 9, 11, 11)
    i.poly([(1, 12), (9, 12), (14, 8), (6, 8)], INK, True)
    i.poly([(4, 2), (9, 1), (11, 4)], BLUE)
    for x, y in ((4, 2), (9, 1), (11, 4)):
        i.line(x, y + 2, x, 9, RED)


@icon("line-to-polyline")
def _(i):
    i.line(1, 12, 5, 4, BLUE)
    i.line(6, 4, 10, 11, BLUE)
    i.line(11, 11, 14, 3, BLUE)
    i.dot(5, 3, RED)
    i.dot(6, 3, RED)
    i.dot(10, 12, RED)
    i.dot(11, 12, RED)


@icon("triangulate")
def _(i):
    pts = [(1, 13), (8, 13), (14, 13), (4, 7), (11, 6), (7, 1)]
    for a, b in ((0, 1), (1, 2), (0, 3), (1, 3), (1, 4), (2, 4), (3, 4), (3, 5), (4, 5)):
        i.line(*pts[a], *pts[b], BLUE)


@icon("read-surface")
def _(i):
    i.poly([(3, 1), (10, 1), (13, 4), (13, 13), (3, 13)], INK, True)
    i.line(10, 1, 10, 4)
    i.line(10, 4, 13, 4)
    i.poly([(5, 11), (8, 6), (11, 11)], BLUE, True)


@icon("contour-lines")
def _(i):
    i.ellipse(7, 7, 6, 5, GREEN)
    i.ellipse(7, 7, 4, 3, GREEN)
    i.ellipse(7, 7, 1, 1, GREEN)


@icon("contour-text")
def _(i):
    i.ellipse(7, 8, 6, 5, GREEN)
    i.ellipse(7, 8, 3, 2, GREEN)
    i.line(1, 1, 4, 1, INK)  # a small "1"
    i.line(2, 0, 2, 4, INK)
    i.line(6, 0, 8, 0)
    i.line(8, 0, 8, 4)
    i.line(6, 4, 8, 4)
    i.line(6, 0, 6, 4)


@icon("split-triangle")
def _(i):
    i.poly([(1, 13), (14, 13), (7, 1)], BLUE, True)
    i.poly([(4, 7), (11, 7), (7, 13)], BLUE, True)


@icon("surface-to-volume")
def _(i):
    i.poly([(1, 5), (7, 2), (14, 5)], BLUE)
    i.line(1, 5, 1, 13, GREY)
    i.line(14, 5, 14, 13, GREY)
    i.line(1, 13, 14, 13, GREY)
    i.fill(2, 7, 13, 12)


@icon("measure-block")
def _(i):
    i.poly([(2, 5), (10, 5), (10, 13), (2, 13)], BLUE, True)
    i.poly([(2, 5), (5, 2), (13, 2), (10, 5)], BLUE)
    i.line(13, 2, 13, 10, BLUE)
    i.line(13, 10, 10, 13, BLUE)
    i.cross(2, 13)


@icon("align-text")
def _(i):
    i.line(2, 3, 8, 3)  # a "T"
    i.line(5, 3, 5, 11)
    i.ellipse(9, 9, 5, 5, RED, 300, 400)
    i.dot(14, 7, RED)
    i.dot(13, 6, RED)
