"""A small anti-aliased rasteriser for the game's flat art (Python standard
library only): filled and stroked shapes from signed distances, solid or
gradient paint, composited over a transparent RGBA canvas, written as PNG.

Coordinates are pixels, origin at the top left, y down (as in image files).
"""

import math
import os
import struct
import zlib


def hexrgb(code, alpha=1.0):
    code = code.lstrip("#")
    return (int(code[0:2], 16) / 255.0, int(code[2:4], 16) / 255.0, int(code[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def vgradient(y0, y1, top, bottom):
    """Paint that runs from `top` at y0 to `bottom` at y1."""
    top, bottom = hexrgb(top) if isinstance(top, str) else top, hexrgb(bottom) if isinstance(bottom, str) else bottom
    span = max(1e-6, y1 - y0)

    def paint(x, y):
        return mix(top, bottom, min(1.0, max(0.0, (y - y0) / span)))
    return paint


def radial(cx, cy, r, inner, outer):
    inner, outer = hexrgb(inner) if isinstance(inner, str) else inner, hexrgb(outer) if isinstance(outer, str) else outer

    def paint(x, y):
        return mix(inner, outer, min(1.0, math.hypot(x - cx, y - cy) / max(1e-6, r)))
    return paint


def _paint(p):
    if callable(p):
        return p
    c = hexrgb(p) if isinstance(p, str) else p
    return lambda x, y: c


# ---- signed distances (negative inside) -------------------------------------

def sd_circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def sd_ellipse(cx, cy, rx, ry):
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(nx, ny)
        if k < 1e-9:
            return -min(rx, ry)
        # first-order distance: the value over the gradient length
        g = math.hypot(nx / rx, ny / ry) / k
        return (k - 1.0) / max(1e-9, g)
    return d, (cx - rx, cy - ry, cx + rx, cy + ry)


def sd_rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    r = min(r, hx, hy)

    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d, (x0, y0, x1, y1)


def sd_segment(ax, ay, bx, by, half):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / max(1e-9, vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - half
    return d, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half)


def sd_polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / max(1e-9, vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def sd_union(*shapes):
    def d(x, y):
        return min(s[0](x, y) for s in shapes)
    boxes = [s[1] for s in shapes]
    return d, (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def star_points(cx, cy, r_out, r_in, n=5, rot=0.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n) - math.pi / 2
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)  # premultiplied RGBA

    def _blend(self, i, c, cover):
        a = c[3] * cover
        if a <= 0:
            return
        px = self.px
        k = 1.0 - a
        px[i] = c[0] * a + px[i] * k
        px[i + 1] = c[1] * a + px[i + 1] * k
        px[i + 2] = c[2] * a + px[i + 2] * k
        px[i + 3] = a + px[i + 3] * k

    def fill(self, shape, paint, grow=0.0):
        """Fills the shape (grown outwards by `grow` pixels)."""
        dist, (x0, y0, x1, y1) = shape
        paint = _paint(paint)
        xa, ya = max(0, int(x0 - grow - 2)), max(0, int(y0 - grow - 2))
        xb, yb = min(self.w, int(x1 + grow + 3)), min(self.h, int(y1 + grow + 3))
        for y in range(ya, yb):
            fy = y + 0.5
            for x in range(xa, xb):
                fx = x + 0.5
                d = dist(fx, fy) - grow
                if d >= 0.5:
                    continue
                cover = 1.0 if d <= -0.5 else 0.5 - d
                self._blend((y * self.w + x) * 4, paint(fx, fy), cover)

    def stroke(self, shape, paint, width):
        """A band of `width` pixels centred on the shape's outline."""
        dist, (x0, y0, x1, y1) = shape
        paint = _paint(paint)
        half = width / 2.0
        xa, ya = max(0, int(x0 - half - 2)), max(0, int(y0 - half - 2))
        xb, yb = min(self.w, int(x1 + half + 3)), min(self.h, int(y1 + half + 3))
        for y in range(ya, yb):
            fy = y + 0.5
            for x in range(xa, xb):
                fx = x + 0.5
                d = abs(dist(fx, fy)) - half
                if d >= 0.5:
                    continue
                cover = 1.0 if d <= -0.5 else 0.5 - d
                self._blend((y * self.w + x) * 4, paint(fx, fy), cover)

    def shape(self, shape, fill, stroke=None, width=0.0):
        """Fill and an outline just inside and outside the edge."""
        if stroke and width > 0:
            self.fill(shape, stroke, grow=width / 2.0)
        self.fill(shape, fill, grow=-width / 2.0 if stroke else 0.0)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        rows = bytearray()
        px = self.px
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                i = (y * self.w + x) * 4
                a = px[i + 3]
                if a <= 1e-6:
                    rows += b"\0\0\0\0"
                    continue
                rows += bytes((min(255, int(px[i] / a * 255 + 0.5)), min(255, int(px[i + 1] / a * 255 + 0.5)),
                               min(255, int(px[i + 2] / a * 255 + 0.5)), min(255, int(a * 255 + 0.5))))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)
