#!/usr/bin/env python3
"""Clips the land polygons of a TopoJSON file (Natural Earth 1:50m as packaged by
world-atlas, land-50m.json) to the station map's region and writes them as text.

Usage: clip_coastlines.py land-50m.json data/map/land-50m.txt

Output: comment lines start with "#"; every other line is one closed ring of a land
polygon, as "lon,lat" pairs (degrees, east positive, 3 decimals) separated by blanks.
Rings are clipped to the region with a margin so that the map's edges cut the land
cleanly; holes (lakes inside land) come out as rings of their own, drawn with the
even-odd rule.
"""
import json
import sys

# The map covers 44.54-62.7 N and 55.33-79.91 W; keep a margin of about one degree.
WEST, EAST, SOUTH, NORTH = -81.5, -53.5, 43.0, 64.0


def decode_arcs(topo):
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs


def ring_points(ring, arcs):
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        # Consecutive arcs share their end point.
        points.extend(arc if not points else arc[1:])
    return points


def clip_edge(points, inside, intersect):
    out = []
    if not points:
        return out
    previous = points[-1]
    for current in points:
        if inside(current):
            if not inside(previous):
                out.append(intersect(previous, current))
            out.append(current)
        elif inside(previous):
            out.append(intersect(previous, current))
        previous = current
    return out


def at_x(a, b, x):
    t = (x - a[0]) / (b[0] - a[0])
    return (x, a[1] + t * (b[1] - a[1]))


def at_y(a, b, y):
    t = (y - a[1]) / (b[1] - a[1])
    return (a[0] + t * (b[0] - a[0]), y)


def clip_ring(points):
    """Sutherland-Hodgman against the region's rectangle."""
    points = clip_edge(points, lambda p: p[0] >= WEST, lambda a, b: at_x(a, b, WEST))
    points = clip_edge(points, lambda p: p[0] <= EAST, lambda a, b: at_x(a, b, EAST))
    points = clip_edge(points, lambda p: p[1] >= SOUTH, lambda a, b: at_y(a, b, SOUTH))
    points = clip_edge(points, lambda p: p[1] <= NORTH, lambda a, b: at_y(a, b, NORTH))
    return points


def rings_of(geometry):
    if geometry["type"] == "Polygon":
        yield from geometry["arcs"]
    elif geometry["type"] == "MultiPolygon":
        for polygon in geometry["arcs"]:
            yield from polygon
    elif geometry["type"] == "GeometryCollection":
        for child in geometry["geometries"]:
            yield from rings_of(child)


def main(source, target):
    with open(source, encoding="utf-8") as f:
        topo = json.load(f)
    arcs = decode_arcs(topo)
    lines = []
    for name, obj in topo["objects"].items():
        for ring in rings_of(obj):
            points = ring_points(ring, arcs)
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            if max(xs) < WEST or min(xs) > EAST or max(ys) < SOUTH or min(ys) > NORTH:
                continue
            clipped = clip_ring(points)
            text = []
            for lon, lat in clipped:
                pair = f"{lon:.3f},{lat:.3f}"
                if not text or text[-1] != pair:
                    text.append(pair)
            if len(text) >= 3:
                lines.append(" ".join(text))
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Land polygons of Natural Earth 1:50m (public domain), from the npm package\n")
        f.write("# world-atlas (land-50m.json), clipped to 43-64 N, 53.5-81.5 W by\n")
        f.write("# scripts/clip_coastlines.py. One ring per line: lon,lat pairs, east positive.\n")
        for line in lines:
            f.write(line + "\n")
    print(f"{len(lines)} rings written to {target}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
