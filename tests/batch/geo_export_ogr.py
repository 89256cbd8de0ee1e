#!/usr/bin/env python3
"""The exports for a GIS as GDAL reads them, against PROJ.

sdyav-batch --situation writes the KML, GeoJSON and GPX of two situation
files: round Moscow, and in Chukotka across the antimeridian, the source by
its typed coordinates, objects by distance and azimuth or by their own
coordinates. ogrinfo reads each (KML by both of GDAL's drivers): every
layer, name and geometry type must be the one written, the names in
Cyrillic as they are, the points where PROJ's azimuthal equidistant
projection round the source puts the objects' distances and azimuths (or at
their coordinates), their verdicts those of the objects table the tool
writes for the same file, every corner of the zone and the sector within
the accepted depth of the source by PROJ, and the GeoJSON's outer rings
closed and counter-clockwise.

Usage: geo_export_ogr.py SDYAV_BATCH WORK_DIR
"""

import json
import math
import os
import re
import shutil
import subprocess
import sys

# The source, and each object by distance (m) and azimuth (degrees) from it
# or by its latitude and longitude, in the objects table's order: the main
# one first, 1000 m down the wind from the west, then by arrival. The
# default forecast: ammonia, 10 t, the accepted depth 28,8 km.
SCENES = {
    "moscow": {
        "source": (55.75, 37.62),
        "objects": [
            ("Объект экономики", 1000, 90),
            ("Школа № 3", 600, 90),
            ("Больница", (55.7512345, 37.6345678)),
            ("Посёлок «Лесной» & <Ко>", 2500, 100),
            ("Ферма", 300, 270),
        ],
        "shapes": ["POLYGON", "POLYGON", "LINESTRING"],
    },
    "chukotka": {
        "source": (65.0, 179.9),
        "objects": [
            ("Объект экономики", 1000, 90),
            ("Лорино", 20000, 90),
        ],
        "shapes": ["MULTIPOLYGON", "MULTIPOLYGON", "MULTILINESTRING"],
    },
}
SHAPE_NAMES = ["Зона возможного заражения", "Зона заражения", "Гп = 28,8 км"]
SOURCE = "Источник"
ACCEPTED_DEPTH = 28800.0  # m: the default forecast's, the air's way in 4 h
# 1e-7 degrees, as written, and PROJ's own rounding.
DEGREES = 2e-7


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def run(command, env, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True, env=env,
                          encoding="utf-8")
    if done.returncode != 0:
        raise Failure("%s: exit %d: %s" % (" ".join(command), done.returncode,
                                           done.stderr))
    return done.stdout


def ogrinfo(path, env, driver=None):
    """The layers as ogrinfo lists them: name, features (fields, WKT)."""
    command = ["ogrinfo", "-ro", "-al"]
    if driver == "KML":
        command += ["--config", "GDAL_SKIP", "LIBKML"]
    out = run(command + [path], env)
    check(driver is None or "using driver `%s'" % driver in out,
          "%s: not read by %s" % (path, driver))
    layers = []
    feature = None
    for line in out.splitlines():
        if line.startswith("Layer name: "):
            layers.append({"name": line[len("Layer name: "):], "features": []})
        elif line.startswith("OGRFeature("):
            feature = {"fields": {}, "wkt": None}
            layers[-1]["features"].append(feature)
        elif feature is not None and re.match(r"  [A-Z]+ (EMPTY|\()", line):
            feature["wkt"] = line.strip()
        elif feature is not None:
            m = re.match(r"  (\w+) \(\w+\) = (.*)$", line)
            if m:
                feature["fields"][m.group(1)] = m.group(2)
    return layers


def positions(wkt):
    return [(float(x), float(y)) for x, y in
            re.findall(r"(-?[\d.]+) (-?[\d.]+)", wkt)]


def aeqd(source):
    lat, lon = source
    return ["+proj=aeqd", "+lat_0=%r" % lat, "+lon_0=%r" % lon, "+ellps=WGS84"]


def situation(scene):
    """The situation file of a scene."""
    lat, lon = scene["source"]
    objects = []
    for o in scene["objects"][1:]:
        if len(o) == 2:
            objects.append({"name": o[0], "coordinates":
                            {"lat": o[1][0], "lon": o[1][1]}})
        else:
            objects.append({"name": o[0], "distance": o[1], "azimuth": o[2]})
    return {"format": "sdyav-situation", "version": 1, "source": [0, 0],
            "source_coordinates": {"lat": lat, "lon": lon},
            "wind_from": 270, "objects": objects}


def expected_points(scene, env):
    """Each object's longitude and latitude: PROJ's for those given by
    distance and azimuth."""
    polar = [o for o in scene["objects"] if len(o) == 3]
    lines = "".join("%r %r\n" % (d * math.sin(math.radians(a)),
                                 d * math.cos(math.radians(a)))
                    for _, d, a in polar)
    out = run(["cs2cs", "-f", "%.10f"] + aeqd(scene["source"]) +
              ["+to", "+proj=longlat", "+ellps=WGS84"], env, lines)
    projected = iter(tuple(float(v) for v in line.split()[:2])
                     for line in out.splitlines())
    return [(o[1][1], o[1][0]) if len(o) == 2 else next(projected)
            for o in scene["objects"]]


def table_verdicts(batch, path, env):
    """The objects table's names and verdicts for the same file."""
    out = run([batch, "--delimiter=;", "--situation", path], env)
    rows = [line.split(";") for line in out.splitlines()]
    column = rows[0].index("Положение")
    return [(r[0], r[column]) for r in rows[1:]]


def distances(scene, points, env):
    """How far from the source each point is, by PROJ."""
    lines = "".join("%r %r\n" % p for p in points)
    out = run(["cs2cs", "-f", "%.4f", "+proj=longlat", "+ellps=WGS84", "+to"] +
              aeqd(scene["source"]), env, lines)
    return [math.hypot(*(float(v) for v in line.split()[:2]))
            for line in out.splitlines()]


def near(a, b):
    return (abs(a[1] - b[1]) <= DEGREES and
            abs(math.remainder(a[0] - b[0], 360)) <= DEGREES)


def check_points(where, features, scene, expected, name_key):
    names = [f["fields"].get(name_key) for f in features]
    check(names == [SOURCE] + [o[0] for o in scene["objects"]],
          "%s: the points are %r" % (where, names))
    lat, lon = scene["source"]
    check(near(positions(features[0]["wkt"])[0], (lon, lat)),
          "%s: the source at %s" % (where, features[0]["wkt"]))
    for f, at, o in zip(features[1:], expected, scene["objects"]):
        check(f["wkt"].startswith("POINT ("), "%s: %s" % (where, f["wkt"]))
        got = positions(f["wkt"])[0]
        check(near(got, at), "%s: %s at %r, PROJ %r" % (where, o[0], got, at))
        check(-180 <= got[0] < 180, "%s: %s's longitude" % (where, o[0]))


def check_shapes(where, features, scene, name_key, env):
    names = [f["fields"].get(name_key) for f in features]
    check(names == SHAPE_NAMES, "%s: the shapes are %r" % (where, names))
    for f, shape in zip(features, scene["shapes"]):
        check(f["wkt"].startswith(shape + " "),
              "%s: %s is %s" % (where, f["fields"][name_key], f["wkt"][:40]))
        points = positions(f["wkt"])
        check(all(-180 <= x <= 180 and -90 <= y <= 90 for x, y in points),
              "%s: %s beyond ±180°" % (where, f["fields"][name_key]))
        far = distances(scene, points, env)
        check(max(far) <= ACCEPTED_DEPTH + 0.1 and
              max(far) >= ACCEPTED_DEPTH - 0.1,
              "%s: %s reaches %.2f m" % (where, f["fields"][name_key],
                                        max(far)))


def signed_area(ring):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(ring, ring[1:]))


def check_rings(where, path):
    with open(path, encoding="utf-8") as f:
        collection = json.load(f)
    for feature in collection["features"]:
        g = feature["geometry"]
        polygons = {"Polygon": [g["coordinates"]],
                    "MultiPolygon": g["coordinates"]}.get(g["type"], [])
        for polygon in polygons:
            outer = polygon[0]
            check(outer[0] == outer[-1] and len(outer) >= 4,
                  "%s: a ring of %s not closed" %
                  (where, feature["properties"]["name"]))
            check(signed_area(outer) > 0,
                  "%s: the outer ring of %s clockwise" %
                  (where, feature["properties"]["name"]))


def main():
    batch, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # The seal CTest starts every test in gives this one its own home.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    report = []
    for name, scene in SCENES.items():
        base = os.path.join(work, name)
        with open(base + ".sdyav.json", "w", encoding="utf-8") as f:
            json.dump(situation(scene), f, ensure_ascii=False)
        for option, extension in (("--kml", ".kml"), ("--geojson", ".geojson"),
                                  ("--gpx", ".gpx")):
            with open(base + extension, "wb") as f:
                f.write(run([batch, option, "--situation",
                             base + ".sdyav.json"], env).encode("utf-8"))
        expected = expected_points(scene, env)
        table = table_verdicts(batch, base + ".sdyav.json", env)
        check([n for n, _ in table] == [o[0] for o in scene["objects"]],
              "%s: the table's objects %r" % (name, table))
        scene["verdicts"] = [v for _, v in table]

        layers = ogrinfo(base + ".geojson", env, "GeoJSON")
        check(len(layers) == 1, "%s.geojson: %d layers" % (name, len(layers)))
        features = layers[0]["features"]
        check_shapes(name + ".geojson", features[:3], scene, "name", env)
        check_points(name + ".geojson", features[3:], scene, expected, "name")
        verdicts = [f["fields"]["verdict"] for f in features[4:]]
        check(verdicts == scene["verdicts"],
              "%s.geojson: verdicts %r" % (name, verdicts))
        check_rings(name + ".geojson", base + ".geojson")

        for driver in ("LIBKML", "KML"):
            where = "%s.kml (%s)" % (name, driver)
            layers = ogrinfo(base + ".kml", env, driver)
            check([l["name"] for l in layers] == ["Зоны", "Объекты"],
                  "%s: layers %r" % (where, [l["name"] for l in layers]))
            check_shapes(where, layers[0]["features"], scene, "Name", env)
            check_points(where, layers[1]["features"], scene, expected, "Name")
            if driver == "LIBKML":
                verdicts = [f["fields"]["verdict"]
                            for f in layers[1]["features"][1:]]
                check(verdicts == scene["verdicts"],
                      "%s: verdicts %r" % (where, verdicts))

        layers = ogrinfo(base + ".gpx", env, "GPX")
        waypoints = [l for l in layers if l["name"] == "waypoints"]
        check(len(waypoints) == 1, "%s.gpx: no waypoints" % name)
        features = waypoints[0]["features"]
        check_points(name + ".gpx", features, scene, expected, "name")
        types = [f["fields"].get("type") for f in features[1:]]
        check(types == scene["verdicts"],
              "%s.gpx: types %r" % (name, types))
        check(all(not l["features"] for l in layers if l is not waypoints[0]),
              "%s.gpx: more than waypoints" % name)
        report.append("%s: %d objects" % (name, len(scene["objects"])))
    print("GDAL read every export as written; PROJ agrees: " +
          ", ".join(report))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
