#!/usr/bin/env python3
"""Objects from the files GIS users make, as ogr2ogr makes them.

ogr2ogr turns a small OpenStreetMap extract (a school, a village and a
kindergarten without a name as points, a hospital's building as a polygon,
a road as a line) into GeoJSON, KML (by both of GDAL's drivers) and CSV (X
and Y, WKT, latitude and longitude with ";"), layer by layer and all
layers in one KML. The engine must read from each the places the extract
holds, with their Cyrillic names, the points where they are and the
building at its centroid, and leave the road out as a line.

Usage: geo_import_ogr.py GEO_IMPORT_SAMPLE PLACES.osm WORK_DIR
"""

import os
import shutil
import subprocess
import sys

POINTS = [
    ("Школа № 3", 55.76, 37.65),
    ("Лесной", 55.74, 37.70),
    ("", 55.755, 37.63),  # a kindergarten with no name
]
# The building's rectangle of 0,002° by 0,001°: its centroid within a
# millimetre of the middle.
BUILDING = [("Больница «Городская»", 55.7505, 37.661)]
DEGREES = 1e-7


class Failure(Exception):
    pass


def run(command):
    done = subprocess.run(command, capture_output=True, encoding="utf-8",
                          env=dict(os.environ, LC_ALL="C.UTF-8"))
    if done.returncode != 0:
        raise Failure("%s: exit %d: %s" % (" ".join(command), done.returncode,
                                           done.stderr))
    return done.stdout


def read(sample, path):
    """The places the engine reads, and what it left out."""
    lines = run([sample, path]).splitlines()
    if lines[-1].startswith("refused: "):
        raise Failure("%s: %s" % (os.path.basename(path), lines[-1]))
    places = []
    for line in lines[1:-1]:
        name, lat, lon = line.split("\t")
        places.append((name, float(lat), float(lon)))
    return places, lines[-1]


def same(got, want, what):
    if len(got) != len(want):
        raise Failure("%s: %d places, not %d: %r" %
                      (what, len(got), len(want), got))
    for g, w in zip(got, want):
        if (g[0] != w[0] or abs(g[1] - w[1]) > DEGREES or
                abs(g[2] - w[2]) > DEGREES):
            raise Failure("%s: %r, not %r" % (what, g, w))


def main():
    sample, extract, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    made = {}

    def ogr2ogr(name, *options):
        path = os.path.join(work, name)
        run(["ogr2ogr", "-q"] + list(options[:-1]) + [path, extract] +
            ([options[-1]] if options[-1] else []))
        made[name] = path
        return path

    cases = []
    for layer, want, skipped in (
            ("points", POINTS, "skipped: 0 lines, 0 empty"),
            ("multipolygons", BUILDING, "skipped: 0 lines, 0 empty"),
            ("lines", [], "skipped: 1 lines, 0 empty")):
        cases += [
            (ogr2ogr(layer + ".geojson", "-f", "GeoJSON", layer), want, skipped),
            (ogr2ogr(layer + ".rfc7946.geojson", "-f", "GeoJSON", "-lco",
                     "RFC7946=YES", layer), want, skipped),
            (ogr2ogr(layer + ".kml", "-f", "KML", layer), want, skipped),
            (ogr2ogr(layer + ".libkml.kml", "-f", "LIBKML", layer), want,
             skipped),
            (ogr2ogr(layer + ".wkt.csv", "-f", "CSV", "-lco",
                     "GEOMETRY=AS_WKT", layer), want, skipped),
        ]
    # Points as X and Y, and as a Russian table has them: latitude first,
    # ";" between the columns.
    cases.append((ogr2ogr("points.xy.csv", "-f", "CSV", "-lco",
                          "GEOMETRY=AS_XY", "points"),
                  POINTS, "skipped: 0 lines, 0 empty"))
    cases.append((ogr2ogr("points.yx.csv", "-f", "CSV", "-lco",
                          "GEOMETRY=AS_YX", "-lco", "SEPARATOR=SEMICOLON",
                          "points"),
                  POINTS, "skipped: 0 lines, 0 empty"))
    # Every layer in one KML, one folder each: the relations' empty
    # layers too.
    cases.append((ogr2ogr("all.kml", "-f", "LIBKML", None), POINTS + BUILDING,
                  "skipped: 1 lines, 0 empty"))

    report = []
    for path, want, skipped in cases:
        name = os.path.basename(path)
        places, said = read(sample, path)
        same(places, want, name)
        if said != skipped:
            raise Failure("%s: %s, not %s" % (name, said, skipped))
        report.append(name)
    print("Read as ogr2ogr wrote them: " + ", ".join(report))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
