#!/usr/bin/env python3
"""The splash picture, described in code: a moonlit night over hills, a
telephone line running into a house with a lit window, and the package's name
in large Hangul letters with its Latin mark beneath.

DrawTitle() returns 350 rows of 640 colour numbers of the default 16-colour
EGA palette. The drawing is deterministic: no clock, no random module.

Shapes are laid out on a field of 640 x 480 square units (the 4:3 screen);
a pixel is one unit wide and 480/350 units tall, so circles stay round on a
real monitor. Letters and the moon are signed-distance shapes, their edges
softened by ordered dithering; large areas are ordered-dither mixes that stay
constant along a scan line, which the run-length code stores cheaply.
"""
import math

Width, Height = 640, 350
RowUnits = 480 / 350

(Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey, DarkGrey, LightBlue,
 LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White) = range(16)

# RGB of the default palette, for previews.
EgaPalette = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# 4x4 ordered-dither matrix: its period divides 8, so a mix that is constant
# along a scan line gives the same plane byte all the way across.
Bayer4 = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))


def Threshold(x, y):
    return (Bayer4[y & 3][x & 3] + 0.5) / 16


def FieldY(row):
    return (row + 0.5) * RowUnits


def RowAt(y):
    return y / RowUnits - 0.5


def Clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def MixRow(y, c0, c1, level):
    """One scan line of the mix: level 0..16 sixteenths of c1 over c0."""
    row = Bayer4[y & 3]
    return bytes(c1 if row[i] < level else c0 for i in range(4)) * (Width // 4)


def RampColour(ramp, position, x, y):
    """Colour at a brightness position along a ramp of palette colours."""
    position = Clamp(position, 0.0, len(ramp) - 1.0)
    i = min(int(position), len(ramp) - 2)
    level = int((position - i) * 16 + 0.5)
    return ramp[i + 1] if Bayer4[y & 3][x & 3] < level else ramp[i]


class Lcg:
    """A small deterministic generator for the stars and the grass."""

    def __init__(self, seed):
        self.state = seed

    def Next(self, n):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % n


# ---------------------------------------------------------------- shapes ---

class Stroke:
    """A straight pen stroke with round ends."""

    def __init__(self, ax, ay, bx, by, r):
        self.ax, self.ay, self.bx, self.by, self.r = ax, ay, bx, by, r

    def Bounds(self):
        r = self.r
        return (min(self.ax, self.bx) - r, min(self.ay, self.by) - r,
                max(self.ax, self.bx) + r, max(self.ay, self.by) + r)

    def Distance(self, x, y):
        dx, dy = self.bx - self.ax, self.by - self.ay
        px, py = x - self.ax, y - self.ay
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else Clamp((px * dx + py * dy) / length2, 0.0, 1.0)
        return math.hypot(px - t * dx, py - t * dy) - self.r


class Arc:
    """A round pen stroke along a circle, from angle a0 clockwise by span degrees
    (the field's y grows downwards, so angle 90 is straight down)."""

    def __init__(self, cx, cy, radius, r, a0=0.0, span=360.0):
        self.cx, self.cy, self.radius, self.r = cx, cy, radius, r
        self.a0, self.span = a0, span
        self.ends = [(cx + radius * math.cos(math.radians(a)),
                      cy + radius * math.sin(math.radians(a))) for a in (a0, a0 + span)]

    def Bounds(self):
        e = self.radius + self.r
        return (self.cx - e, self.cy - e, self.cx + e, self.cy + e)

    def Distance(self, x, y):
        px, py = x - self.cx, y - self.cy
        if self.span < 360:
            angle = (math.degrees(math.atan2(py, px)) - self.a0) % 360
            if angle > self.span:
                return min(math.hypot(x - ex, y - ey) for ex, ey in self.ends) - self.r
        return abs(math.hypot(px, py) - self.radius) - self.r


class Disc:
    def __init__(self, cx, cy, radius):
        self.cx, self.cy, self.radius = cx, cy, radius

    def Bounds(self):
        r = self.radius
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)

    def Distance(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.radius


class Cut:
    """Shape a with shape b taken away."""

    def __init__(self, a, b):
        self.a, self.b = a, b

    def Bounds(self):
        return self.a.Bounds()

    def Distance(self, x, y):
        return max(self.a.Distance(x, y), -self.b.Distance(x, y))


class Union:
    def __init__(self, *shapes):
        self.shapes = shapes

    def Bounds(self):
        b = [s.Bounds() for s in self.shapes]
        return (min(v[0] for v in b), min(v[1] for v in b),
                max(v[2] for v in b), max(v[3] for v in b))

    def Distance(self, x, y):
        return min(s.Distance(x, y) for s in self.shapes)


class DistanceField:
    """Signed distances of a union of shapes, sampled at pixel centres over a
    rectangle of the screen; far from every shape the value stays at Far."""
    Far = 1e9

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.values = [[self.Far] * (x1 - x0) for _ in range(y1 - y0)]

    def Stamp(self, shape, margin):
        bx0, by0, bx1, by1 = shape.Bounds()
        c0 = max(self.x0, int(math.floor(bx0 - margin)))
        c1 = min(self.x1, int(math.ceil(bx1 + margin)) + 1)
        r0 = max(self.y0, int(math.floor(RowAt(by0 - margin))))
        r1 = min(self.y1, int(math.ceil(RowAt(by1 + margin))) + 1)
        distance = shape.Distance
        for row in range(r0, r1):
            fy = FieldY(row)
            line = self.values[row - self.y0]
            for col in range(c0, c1):
                d = distance(col + 0.5, fy)
                if d < line[col - self.x0]:
                    line[col - self.x0] = d


def Coverage(d):
    """Share of a pixel inside a shape edge at signed distance d (field units)."""
    return Clamp(0.5 - d / 1.3, 0.0, 1.0)


class Picture:
    def __init__(self):
        self.rows = [bytearray(Width) for _ in range(Height)]

    def Set(self, x, y, colour):
        if 0 <= x < Width and 0 <= y < Height:
            self.rows[y][x] = colour

    def PaintShape(self, shape, paint, soft=True):
        """Fill a shape; paint(x, y) gives the colour of each pixel. Edge pixels
        are taken with a chance equal to their coverage, by ordered dither."""
        bx0, by0, bx1, by1 = shape.Bounds()
        for row in range(max(0, int(RowAt(by0)) - 1), min(Height, int(RowAt(by1)) + 2)):
            fy = FieldY(row)
            for col in range(max(0, int(bx0) - 1), min(Width, int(bx1) + 2)):
                cover = Coverage(shape.Distance(col + 0.5, fy))
                if cover > (Threshold(col + 1, row + 2) if soft else 0.5):
                    self.rows[row][col] = paint(col, row)

    def FillPolygon(self, points, paint, soft=True):
        """Fill a closed polygon of field points. Coverage is measured on four
        sub-rows a pixel row, exactly along each of them."""
        sub = 4
        ys = [p[1] for p in points]
        xs = [p[0] for p in points]
        c0 = max(0, int(min(xs)) - 1)
        c1 = min(Width, int(max(xs)) + 2)
        edges = [(points[i - 1], points[i]) for i in range(len(points)) if points[i - 1][1] != points[i][1]]
        for row in range(max(0, int(RowAt(min(ys))) - 1), min(Height, int(RowAt(max(ys))) + 2)):
            cover = [0.0] * (c1 - c0)
            for s in range(sub):
                fy = (row + (s + 0.5) / sub) * RowUnits
                cross = sorted(ax + (fy - ay) * (bx - ax) / (by - ay)
                               for (ax, ay), (bx, by) in edges if (ay > fy) != (by > fy))
                for a, b in zip(cross[0::2], cross[1::2]):
                    a, b = Clamp(a, c0, c1 - 1e-6), Clamp(b, c0, c1 - 1e-6)
                    ca, cb = int(a), int(b)
                    if ca == cb:
                        cover[ca - c0] += (b - a) / sub
                        continue
                    cover[ca - c0] += (ca + 1 - a) / sub
                    for c in range(ca + 1, cb):
                        cover[c - c0] += 1 / sub
                    cover[cb - c0] += (b - cb) / sub
            line = self.rows[row]
            for c in range(c0, c1):
                if cover[c - c0] > (Threshold(c + 1, row + 2) if soft else 0.5):
                    line[c] = paint(c, row)


# ------------------------------------------------------------ the scene ---

def Spline(points):
    """A smooth curve through (x, y) control points (Catmull-Rom), as a
    function of x; the points must go left to right."""
    def At(x):
        for i in range(len(points) - 1):
            if x <= points[i + 1][0] or i == len(points) - 2:
                break
        p0 = points[max(i - 1, 0)][1]
        p1 = points[i][1]
        p2 = points[i + 1][1]
        p3 = points[min(i + 2, len(points) - 1)][1]
        x1, x2 = points[i][0], points[i + 1][0]
        t = Clamp((x - x1) / (x2 - x1), 0.0, 1.0)
        return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                      + (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t)
    return At


SkyRamp = (Black, Blue, LightBlue, LightCyan, White)
MoonCentre = (588.0, 62.0)
MoonRadius = 27.0


def SkyBrightness(row):
    """Brightness along SkyRamp: a deep night overhead, paling to the horizon."""
    y = FieldY(row)
    if y < 240:
        return 0.04 + 0.8 * (y / 240) ** 1.6
    return 0.84 + 0.55 * ((y - 240) / 80) ** 1.4


def MoonGlow(x, y):
    d = math.hypot(x - MoonCentre[0], y - MoonCentre[1]) - MoonRadius
    return 0.0 if d > 70 else 0.9 * (1 - d / 70) ** 2


def DrawSky(picture):
    mx, my = MoonCentre
    for row in range(Height):
        base = SkyBrightness(row)
        position = Clamp(base, 0.0, 4.0)
        i = min(int(position), 3)
        level = int((position - i) * 16 + 0.5)
        line = bytearray(MixRow(row, SkyRamp[i], SkyRamp[i + 1], level))
        fy = FieldY(row)
        if abs(fy - my) < MoonRadius + 72:
            for col in range(int(mx - MoonRadius - 72), Width):
                glow = MoonGlow(col + 0.5, fy)
                if glow:
                    line[col] = RampColour(SkyRamp, base + glow, col, row)
        picture.rows[row] = line


def DrawStars(picture):
    rng = Lcg(19890417)
    for _ in range(190):
        x, y = rng.Next(Width), rng.Next(215)
        kind = rng.Next(100)
        if math.hypot(x - MoonCentre[0], (y * RowUnits) - MoonCentre[1]) < MoonRadius + 40:
            continue
        if kind < 45:
            picture.Set(x, y, DarkGrey)
        elif kind < 80:
            picture.Set(x, y, LightGrey)
        elif kind < 92:
            picture.Set(x, y, White)
        else:
            # A brighter star with a small cross of rays.
            for dx, dy, c in ((0, 0, White), (-1, 0, LightCyan), (1, 0, LightCyan),
                              (0, -1, LightCyan), (0, 1, LightCyan),
                              (-2, 0, Blue), (2, 0, Blue)):
                picture.Set(x + dx, y + dy, c)


def DrawMoon(picture):
    mx, my = MoonCentre
    moon = Cut(Disc(mx, my, MoonRadius), Disc(mx - 13, my - 7, MoonRadius * 0.92))

    def MoonPaint(x, y):
        # White along the lit limb, shading into yellow at the inner edge.
        limb = math.hypot(x + 0.5 - mx, FieldY(y) - my) > MoonRadius - 6
        return White if limb or Bayer4[y & 3][x & 3] < 8 else Yellow

    picture.PaintShape(moon, MoonPaint)


FarRidge = Spline([(-20, 326), (40, 314), (95, 302), (150, 312), (210, 298), (270, 310),
                   (330, 306), (380, 318), (430, 306), (480, 296), (540, 308), (600, 300), (660, 312)])
MidRidge = Spline([(-20, 346), (60, 340), (130, 350), (200, 356), (270, 346), (340, 350),
                   (400, 364), (450, 376), (520, 380), (580, 376), (660, 382)])
NearRidge = Spline([(-20, 384), (40, 388), (110, 398), (190, 420), (270, 438), (350, 446),
                    (430, 440), (510, 424), (580, 416), (660, 420)])


def FillBelow(picture, ridge, paint, rim=None):
    """Fill everything below a ridge; rim(x, y, depth) may light the top rows."""
    for col in range(Width):
        top = RowAt(ridge(col + 0.5))
        start = max(0, int(math.ceil(top)))
        for row in range(start, Height):
            colour = paint(col, row)
            if rim is not None:
                lit = rim(col, row, row - top)
                if lit is not None:
                    colour = lit
            picture.rows[row][col] = colour


def FacesMoon(ridge, x):
    return ridge(x + 2) - ridge(x - 2) > -0.6


HouseLeft, HouseRight, HouseGround = 420.0, 604.0, 398.0
PathFoot = (330.0, 520.0)   # where the path meets the bottom edge: no grass there


def Mix(c0, c1, level):
    return lambda x, y: c1 if Bayer4[y & 3][x & 3] < level else c0


def DrawHills(picture):
    FillBelow(picture, FarRidge, Mix(Black, Blue, 8),
              lambda x, y, d: LightBlue if d < 1 and FacesMoon(FarRidge, x) and (x + y) % 2 else None)
    FillBelow(picture, MidRidge, Mix(Black, Green, 6),
              lambda x, y, d: Green if d < 1.1 and FacesMoon(MidRidge, x) else None)

    def NearRim(x, y, d):
        if FacesMoon(NearRidge, x) and d < 5 and Bayer4[y & 3][x & 3] < 16 - 3 * d:
            return Green
        return None

    def NearPaint(x, y):
        # Darker towards the bottom edge, to hold the eye in the picture.
        level = 4 - int(3 * Clamp((FieldY(y) - 400) / 80, 0.0, 1.0))
        return Green if Bayer4[y & 3][x & 3] < level else Black

    FillBelow(picture, NearRidge, NearPaint, NearRim)


def DrawPath(picture):
    """A moonlit footpath winding up from the foreground to the house door."""
    centre = Spline([(0, 424), (40, 466), (75, 522), (100, (HouseLeft + HouseRight) / 2)])

    def Half(t):
        return 74 * (1 - t) ** 1.7 + 5

    def At(fy):
        return Clamp((480 - fy) / (480 - HouseGround), 0.0, 1.0)

    left, right = [], []
    for i in range(41):
        t = i / 40
        y = 480 - t * (480 - HouseGround)
        left.append((centre(t * 100) - Half(t), y))
        right.append((centre(t * 100) + Half(t), y))

    def PathPaint(x, y):
        t = At(FieldY(y))
        edge = abs(x + 0.5 - centre(t * 100)) / Half(t)
        level = 11 if edge < 0.45 else 7 if edge < 0.8 else 4
        return Brown if Bayer4[y & 3][x & 3] < level else Black

    picture.FillPolygon(left + right[::-1], PathPaint)


def DrawGrass(picture):
    """Tufts of grass along the bottom edge, their tips catching the light."""
    rng = Lcg(7019)
    Blade = Mix(Black, Green, 8)
    x = -4.0
    while x < Width + 4:
        tuft = 3 + rng.Next(4)
        for n in range(tuft):
            height = 10 + rng.Next(22)
            lean = (rng.Next(21) - 10) * 0.6
            bx = x + n * 2.5
            foot = 484
            tip = (bx + lean, foot - height)
            picture.PaintShape(Stroke(bx, foot, tip[0], tip[1], 0.9),
                               lambda c, y, top=tip[1]: Green if FieldY(y) < top + 6 else Blade(c, y),
                               soft=False)
        x += 9 + rng.Next(24)
        if PathFoot[0] < x < PathFoot[1]:
            x = PathFoot[1]


def DrawTree(picture, x, ground, size):
    """A round-crowned tree; its crown is lit on the side that faces the moon."""
    picture.PaintShape(Stroke(x, ground, x + size * 0.05, ground - size * 0.9, size * 0.06),
                       Mix(Black, Brown, 5))
    lobes = [Disc(x + dx * size, ground - dy * size, r * size) for dx, dy, r in
             ((0, 1.1, 0.42), (-0.32, 0.9, 0.32), (0.34, 0.92, 0.33), (0.12, 1.42, 0.3),
              (-0.2, 1.34, 0.28), (0.0, 0.76, 0.3))]
    crown = Union(*lobes)

    def CrownPaint(col, row):
        fx, fy = col + 0.5, FieldY(row)
        lit = crown.Distance(fx + size * 0.1, fy - size * 0.12)
        if lit > 0:
            return Green if lit > size * 0.05 or Bayer4[row & 3][col & 3] < 10 else Black
        return Green if Bayer4[row & 3][col & 3] < 3 else Black

    picture.PaintShape(crown, CrownPaint)


# Telephone poles from the foreground to the house: (x, foot, height) in field units.
Poles = ((58, 482, 252), (222, 446, 124), (330, 426, 92))


def CrossArm(pole):
    x, foot, height = pole
    half = max(4.0, height * 0.14)
    y = foot - height * 0.93
    return (x - half, y), (x + half, y)


def DrawPoles(picture):
    for pole in Poles:
        x, foot, height = pole
        r = max(1.2, height * 0.022)
        body = Stroke(x, foot, x - height * 0.01, foot - height, r)
        # Wood, lit on its right.
        shade = Mix(Black, Brown, 6)
        picture.PaintShape(body, lambda c, y: Brown if c + 0.5 > x - r * 0.2 else shade(c, y), soft=False)
        (lx, ly), (rx, ry) = CrossArm(pole)
        arm_r = max(0.7, height * 0.011)
        picture.PaintShape(Stroke(lx, ly, rx, ry, arm_r), lambda c, y: Brown, soft=False)
        # Insulators on the arm.
        for ix in (lx + arm_r * 2, rx - arm_r * 2):
            cap = Disc(ix, ly - arm_r - height * 0.012, max(0.9, height * 0.014))
            picture.PaintShape(cap, lambda c, y: White if c + 0.5 > ix else LightGrey, soft=False)
        if height > 200:
            # Step bolts up the near pole.
            for n in range(9):
                sy = foot - 40 - n * 19
                side = -1 if n % 2 else 1
                picture.PaintShape(Stroke(x + side * r, sy, x + side * (r + 5), sy, 1.0),
                                   lambda c, y: DarkGrey, soft=False)


def DrawWires(picture):
    """Two sagging wires from pole to pole into the house, the upper one
    carrying bright pulses of data."""
    ex, ey = HouseLeft + 24, HouseGround - 42
    first = CrossArm(Poles[0])
    ends = [((-40, first[0][1] + 24), (-40, first[1][1] + 24))]
    ends += [CrossArm(p) for p in Poles]
    ends += [((ex, ey + 1), (ex, ey + 4))]
    for wire in (0, 1):
        for n in range(len(ends) - 1):
            (ax, ay), (bx, by) = ends[n][wire], ends[n + 1][wire]
            span = abs(bx - ax)
            sag = 0.07 * span + 1.0
            steps = int(span) + 1
            last = None
            for i in range(steps + 1):
                t = i / steps
                x = ax + (bx - ax) * t
                y = ay - 1 + (by - ay) * t + sag * 4 * t * (1 - t)
                col, row = int(round(x)), int(round(RowAt(y)))
                colour = LightGrey if wire == 0 or n < 2 else DarkGrey
                if wire == 0 and n >= 1 and (i + 11 * n) % 41 < 3:
                    colour = LightCyan
                picture.Set(col, row, colour)
                if last is not None and abs(row - last) > 1:
                    for fill in range(min(row, last) + 1, max(row, last)):
                        picture.Set(col, fill, colour)
                last = row


def DrawHouse(picture):
    """A tiled-roof cottage; its paper door glows, and through its window a
    terminal's screen."""
    left, right, ground = HouseLeft, HouseRight, HouseGround
    width = right - left
    wall_left, wall_right = left + 0.1 * width, right - 0.1 * width
    wall_top = ground - 0.24 * width
    ridge_y = wall_top - 0.26 * width

    # Stone base, walls of moonlit plaster between dark timber.
    base = [(wall_left - 4, ground - 6), (wall_right + 4, ground - 6),
            (wall_right + 4, ground + 4), (wall_left - 4, ground + 4)]
    picture.FillPolygon(base, Mix(Black, DarkGrey, 10), soft=False)
    walls = [(wall_left, wall_top), (wall_right, wall_top), (wall_right, ground - 6), (wall_left, ground - 6)]
    picture.FillPolygon(walls, lambda x, y: LightGrey if Bayer4[y & 3][x & 3] < 9 else DarkGrey, soft=False)
    bay = (wall_right - wall_left) / 3
    posts = [wall_left + 1.5, wall_left + 1.02 * bay, wall_left + 1.98 * bay, wall_right - 1.5]
    for x in posts:
        picture.PaintShape(Stroke(x, wall_top, x, ground - 6, 2.6), Mix(Black, Brown, 10), soft=False)
    picture.PaintShape(Stroke(wall_left, wall_top + 3, wall_right, wall_top + 3, 2.6),
                       Mix(Black, Brown, 10), soft=False)

    # Middle bay: a lattice paper door, lit warm from inside.
    dx0, dx1 = posts[1] + 5, posts[2] - 5
    dy0, dy1 = wall_top + 9, ground - 8
    r0, r1 = int(RowAt(dy0)), int(RowAt(dy1))
    for row in range(r0, r1 + 1):
        for col in range(int(dx0), int(dx1) + 1):
            frame = col in (int(dx0), int(dx1), int((dx0 + dx1) / 2)) or row in (r0, r1)
            lattice = (col - int(dx0)) % 5 == 0 or (row - r0) % 4 == 0
            picture.Set(col, row, Brown if frame or lattice else Yellow)

    # Right bay: an open window; a terminal's screen glows cyan in the dark room.
    wx0, wx1 = posts[2] + 6, posts[3] - 6
    wy0, wy1 = wall_top + 10, wall_top + 0.62 * (ground - wall_top)
    c0, c1, r0, r1 = int(wx0), int(wx1), int(RowAt(wy0)), int(RowAt(wy1))
    for row in range(r0, r1 + 1):
        for col in range(c0, c1 + 1):
            picture.Set(col, row, Brown if row in (r0, r1) or col in (c0, c1) else Black)
    sc0, sc1 = c0 + 4, c1 - 6
    sr0, sr1 = r0 + 3, r1 - 4
    for row in range(sr0 - 1, sr1 + 2):
        for col in range(sc0 - 2, sc1 + 3):
            picture.Set(col, row, DarkGrey)
    for row in range(sr0, sr1 + 1):
        for col in range(sc0, sc1 + 1):
            text = (row - sr0) % 2 == 1 and row < sr1 and col < sc1 - (row * 5) % 4 - 1
            picture.Set(col, row, LightCyan if text else Cyan)
    # The modem beside it, its lamps on.
    for col in range(sc1 + 3, c1):
        picture.Set(col, r1 - 2, DarkGrey)
        picture.Set(col, r1 - 1, DarkGrey)
    picture.Set(sc1 + 4, r1 - 2, LightRed)
    picture.Set(c1 - 2, r1 - 2, LightGreen)

    # Left bay: plain wall with a small high vent.
    for row in range(int(RowAt(wall_top + 10)), int(RowAt(wall_top + 16)) + 1):
        for col in range(int(posts[0] + 10), int(posts[1] - 10)):
            picture.Set(col, row, Black if col % 3 else DarkGrey)

    # The roof: tiled, its eaves lifting at both ends.
    eave_l, eave_r = left - 6, right + 6
    bottom = []
    for i in range(33):
        t = i / 32
        u = abs(2 * t - 1)
        bottom.append((eave_l + (eave_r - eave_l) * t, wall_top + 4 - 0.09 * width * u ** 3))
    top = []
    for i in range(17):
        t = i / 16
        u = abs(2 * t - 1)
        top.append((left + 0.18 * width + 0.64 * width * t, ridge_y - 0.03 * width * u ** 3))
    roof = bottom + top[::-1]

    def Tiles(x, y):
        fy = FieldY(y)
        # Tile rows run down the slope; space them wider towards the eave.
        fx = x + 0.5 - (left + right) / 2
        depth = Clamp((fy - ridge_y) / (wall_top - ridge_y), 0.0, 1.0)
        lane = fx / (0.32 + 0.18 * depth) / 14
        if abs(lane - round(lane)) < 0.11:
            return Black
        return LightGrey if fx > 0.15 * width and Bayer4[y & 3][x & 3] < 4 else DarkGrey

    picture.FillPolygon(roof, Tiles)
    for i in range(len(bottom) - 1):
        (ax, ay), (bx, by) = bottom[i], bottom[i + 1]
        picture.PaintShape(Stroke(ax, ay, bx, by, 1.6),
                           lambda x, y: LightGrey if x > left + 0.4 * width else DarkGrey)
    for i in range(len(top) - 1):
        (ax, ay), (bx, by) = top[i], top[i + 1]
        picture.PaintShape(Stroke(ax, ay, bx, by, 2.6),
                           lambda x, y: White if x > left + 0.5 * width else LightGrey)


def DrawVillageLights(picture):
    for x, depth, colour in ((72, 9, Yellow), (83, 10, LightRed), (236, 12, Yellow),
                             (532, 7, Yellow), (541, 8, Yellow), (300, 10, LightRed)):
        y = int(RowAt(FarRidge(x) + depth))
        picture.Set(x, y, colour)
        picture.Set(x + 1, y, colour)


# ------------------------------------------------------------ lettering ---

# Hangul syllables as pen strokes in a 100 x 100 box, stroke half-width 8.5.
Pen = 8.5
Syllables = {
    "오": lambda: [Arc(50, 31, 23, Pen),
                   Stroke(50, 58, 50, 84, Pen),
                   Stroke(6, 88, 94, 88, Pen)],
    "다": lambda: [Stroke(10, 17, 54, 17, Pen),
                   Stroke(10, 17, 10, 80, Pen),
                   Stroke(10, 80, 57, 80, Pen),
                   Stroke(80, Pen, 80, 100 - Pen, Pen),
                   Stroke(80, 48, 97, 48, Pen)],
    "미": lambda: [Stroke(12, 18, 60, 18, Pen),
                   Stroke(60, 18, 60, 80, Pen),
                   Stroke(60, 80, 12, 80, Pen),
                   Stroke(12, 80, 12, 18, Pen),
                   Stroke(84, Pen, 84, 100 - Pen, Pen)],
}

# Latin capitals as pen strokes on a cap height of 100, half-width 11: (advance, strokes).
Ink = 11
Capitals = {
    "O": (100, lambda: [Arc(50, 50, 50 - Ink, Ink)]),
    "D": (92, lambda: [Stroke(Ink, Ink, Ink, 100 - Ink, Ink),
                       Stroke(Ink, Ink, 42, Ink, Ink),
                       Stroke(Ink, 100 - Ink, 42, 100 - Ink, Ink),
                       Arc(42, 50, 50 - Ink, Ink, -90, 180)]),
    "A": (92, lambda: [Stroke(Ink, 100 - Ink, 46, Ink, Ink),
                       Stroke(46, Ink, 92 - Ink, 100 - Ink, Ink),
                       Stroke(27, 68, 65, 68, Ink)]),
    "M": (112, lambda: [Stroke(Ink, 100 - Ink, Ink, Ink, Ink),
                        Stroke(Ink, Ink, 56, 78, Ink),
                        Stroke(56, 78, 112 - Ink, Ink, Ink),
                        Stroke(112 - Ink, Ink, 112 - Ink, 100 - Ink, Ink)]),
    "I": (2 * Ink, lambda: [Stroke(Ink, Ink, Ink, 100 - Ink, Ink)]),
}


def Place(shapes, x0, y0, scale):
    """Move and scale shapes laid out in a box to the field."""
    placed = []
    for s in shapes:
        if isinstance(s, Stroke):
            placed.append(Stroke(x0 + s.ax * scale, y0 + s.ay * scale,
                                 x0 + s.bx * scale, y0 + s.by * scale, s.r * scale))
        else:
            placed.append(Arc(x0 + s.cx * scale, y0 + s.cy * scale, s.radius * scale,
                              s.r * scale, s.a0, s.span))
    return placed


SyllableSize = 124.0
SyllableGap = 30.0
HangulTop = 34.0
MarkHeight = 30.0
MarkTop = HangulTop + SyllableSize + 24
MarkTracking = 30.0


def TitleLayout():
    """The pen strokes of the Hangul name and of the Latin mark, on the field."""
    total = 3 * SyllableSize + 2 * SyllableGap
    left = (Width - total) / 2 - 14
    hangul = []
    latin = []
    for n, (syllable, mark) in enumerate((("오", "O"), ("다", "DA"), ("미", "MI"))):
        x0 = left + n * (SyllableSize + SyllableGap)
        hangul.extend(Place(Syllables[syllable](), x0, HangulTop, SyllableSize / 100))
        scale = MarkHeight / 100
        width = sum(Capitals[c][0] for c in mark) * scale + MarkTracking * scale * (len(mark) - 1)
        # Each group of the mark sits under its syllable.
        x = x0 + (SyllableSize - width) / 2
        for c in mark:
            advance, strokes = Capitals[c]
            latin.extend(Place(strokes(), x, MarkTop, scale))
            x += (advance + MarkTracking) * scale
    return hangul, latin


def DrawBlockLetters(picture, field, depth, side, face):
    """Letters with a face, a side `depth` pixels deep towards the lower left
    (away from the moon) and a dark surround. side(k, col, row) colours the
    side k steps behind the face; face(col, row, lit) colours the face, lit
    along edges that face the moon. Masks are kept as one integer a row."""
    x0, r0 = field.x0, field.y0
    rows = len(field.values)
    solid = []
    for line in field.values:
        bits = 0
        for j, d in enumerate(line):
            if d < 0:
                bits |= 1 << j
        solid.append(bits)

    def Solid(i):
        return solid[i] if 0 <= i < rows else 0

    layers = []   # per row: side masks for k = 1..depth, nearest first
    body = []     # per row: face and side together
    for i in range(rows + depth):
        taken = Solid(i)
        sides = []
        for k in range(1, depth + 1):
            layer = (Solid(i - k) >> k) & ~taken
            sides.append(layer)
            taken |= layer
        layers.append(sides)
        body.append(taken)

    def Body(i):
        return body[i] if 0 <= i < len(body) else 0

    def Outside(i, j):
        return not (0 <= i < rows and 0 <= j < len(field.values[i])) or field.values[i][j] > 0

    for i in range(rows + depth):
        row = r0 + i
        if not 0 <= row < Height:
            continue
        around = 0
        for dy in (-1, 0, 1):
            b = Body(i + dy)
            around |= b | (b << 1) | (b << 2) | (b >> 1) | (b >> 2)
        line = picture.rows[row]
        values = field.values[i] if i < rows else None
        for j in range(around.bit_length()):
            if not (around >> j) & 1:
                continue
            col = x0 + j
            if not 0 <= col < Width:
                continue
            colour = Black
            for k, layer in enumerate(layers[i], 1):
                if (layer >> j) & 1:
                    colour = side(k, col, row)
                    break
            if values is not None and Coverage(values[j]) > Threshold(col + 1, row + 2):
                lit = Outside(i - 1, j + 2) or Outside(i - 2, j + 1)
                colour = face(col, row, lit)
            line[col] = colour


Extrude = 6
FaceRamp = (White, Yellow, LightRed)


def DrawLettering(picture):
    hangul, latin = TitleLayout()
    x0, x1 = 70, 570
    top, bottom = int(RowAt(HangulTop)) - 3, int(RowAt(HangulTop + SyllableSize)) + 3
    face = DistanceField(x0, top, x1, bottom)
    for s in hangul:
        face.Stamp(s, 1.5)

    def Gold(col, row, lit):
        if lit:
            return White
        t = (FieldY(row) - HangulTop) / SyllableSize
        return RampColour(FaceRamp, 0.0 if t < 0.18 else (t - 0.18) * 1.6, col, row)

    def GoldSide(k, col, row):
        if k <= 2:
            return Red
        return Brown if k <= 4 or (col + row) & 1 else Black

    DrawBlockLetters(picture, face, Extrude, GoldSide, Gold)

    top, bottom = int(RowAt(MarkTop)) - 3, int(RowAt(MarkTop + MarkHeight)) + 3
    mark = DistanceField(x0, top, x1, bottom)
    for s in latin:
        mark.Stamp(s, 1.5)
    DrawBlockLetters(picture, mark, 2, lambda k, col, row: Blue,
                     lambda col, row, lit: White if lit else LightCyan)


def DrawTitle():
    """The whole picture as 350 bytearrays of 640 colour numbers."""
    picture = Picture()
    DrawSky(picture)
    DrawStars(picture)
    DrawMoon(picture)
    DrawHills(picture)
    DrawVillageLights(picture)
    for x, size in ((146, 13), (160, 10), (262, 12), (282, 15), (298, 11)):
        DrawTree(picture, x, MidRidge(x) + 5, size)
    DrawTree(picture, HouseLeft - 24, HouseGround - 4, 42)
    DrawTree(picture, HouseRight + 20, HouseGround + 6, 52)
    DrawPath(picture)
    DrawGrass(picture)
    DrawHouse(picture)
    DrawPoles(picture)
    DrawWires(picture)
    DrawLettering(picture)
    return picture.rows
