#!/usr/bin/env python3
"""The engine's calibration and ground distances held against PROJ (pyproj)
and GDAL (gdaltransform), as independent references:

- world files with their .prj in every Gauss-Kruger zone of Russia (Pulkovo
  1942, zones 4 to 32) at latitudes 41 to 77 degrees, in Web Mercator and in
  WGS 84's UTM: for each map, the geodesic distance and azimuth from the
  source to points across the map, from PROJ (the projection's inverse,
  EPSG:5044 for Pulkovo 1942 to WGS 84, the WGS 84 geodesic), against the
  engine's plane round the source: distance within 0.1 %, azimuth within
  0.1 degrees;
- the Web Mercator trap by name: at 55 N the engine's distance is the
  ground's, not 1.74 times it;
- OziExplorer .map files of each datum and projection against GDAL's reading
  of the same file, on the map's own datum.

Prints the largest errors found. Exits 77 (skipped) without pyproj or GDAL.

    geo_against_proj.py GEO_PROBE WORK_FOLDER
"""
import math
import os
import random
import shutil
import subprocess
import sys

try:
    from pyproj import CRS, Geod, Transformer
except ImportError:
    print('pyproj is missing: skipped')
    sys.exit(77)
if not shutil.which('gdaltransform'):
    print('gdaltransform is missing: skipped')
    sys.exit(77)

probe_path, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
probe = subprocess.Popen([probe_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True, encoding='utf-8')


def ask(line):
    probe.stdin.write(line + '\n')
    probe.stdin.flush()
    return probe.stdout.readline().strip()


geod = Geod(ellps='WGS84')
pulkovo_to_wgs84 = Transformer.from_pipeline('urn:ogc:def:coordinateOperation:EPSG::5044')
failures = []
worst = {'distance': 0.0, 'azimuth': 0.0}
count = {'points': 0, 'maps': 0}
random.seed(1942)

SIZE = 1500       # pixels each way
SOURCE = (750.0, 750.0)


def azimuth_difference(a, b):
    d = abs(a - b) % 360
    return min(d, 360 - d)


def check_map(label, crs, to_wgs84, centre_plane, pixel, tag):
    """A world file of `pixel` metres a pixel centred on centre_plane (the
    projection's easting and northing), with crs's .prj; to_wgs84 takes the
    projection's easting and northing to WGS 84's (lat, lon)."""
    e0 = centre_plane[0] - SIZE / 2 * pixel
    n0 = centre_plane[1] + SIZE / 2 * pixel
    base = os.path.join(work, tag)
    with open(base + '.pgw', 'w') as f:
        # The first pixel's middle.
        f.write('%r\n0\n0\n%r\n%r\n%r\n' % (pixel, -pixel, e0 + pixel / 2, n0 - pixel / 2))
    with open(base + '.prj', 'w') as f:
        f.write(crs.to_wkt('WKT1_GDAL'))
    answer = ask('calibrate %d %d %s.pgw %s.pgw %s.prj %s.prj' % (
        SIZE, SIZE, tag, base, tag, base))
    if answer != 'ok':
        failures.append('%s: %s' % (label, answer))
        return
    count['maps'] += 1
    plane = lambda x, y: (e0 + x * pixel, n0 - y * pixel)
    source = to_wgs84(*plane(*SOURCE))
    for _ in range(6):
        x, y = random.uniform(0, SIZE), random.uniform(0, SIZE)
        lat, lon = to_wgs84(*plane(x, y))
        azimuth, _, distance = geod.inv(source[1], source[0], lon, lat)
        azimuth %= 360
        got = ask('ground %r %r %r %r' % (SOURCE[0], SOURCE[1], x, y)).split()
        d, a = float(got[0]), float(got[1])
        count['points'] += 1
        relative = abs(d - distance) / distance
        turned = azimuth_difference(a, azimuth)
        worst['distance'] = max(worst['distance'], relative)
        worst['azimuth'] = max(worst['azimuth'], turned)
        if relative > 1e-3 or turned > 0.1:
            failures.append('%s at (%.0f, %.0f): %.3f m at %.4f deg, PROJ %.3f m at %.4f deg'
                            % (label, x, y, d, a, distance, azimuth))


# Pulkovo 1942's Gauss-Kruger zones across Russia, at latitudes 41 to 77.
for zone in range(4, 33):
    crs = CRS.from_epsg(28400 + zone)
    to_geo = Transformer.from_crs(crs, CRS.from_epsg(4284))
    from_geo = Transformer.from_crs(CRS.from_epsg(4284), crs)

    def gk_to_wgs84(e, n, to_geo=to_geo):
        lat, lon = to_geo.transform(n, e)  # EPSG:284xx: northing first
        return pulkovo_to_wgs84.transform(lat, lon)

    for lat in (41, 47, 53, 59, 65, 71, 77):
        lon = 6 * zone - 3 + random.uniform(-2.5, 2.5)
        n, e = from_geo.transform(lat, lon)
        check_map('Gauss-Kruger zone %d at %d N' % (zone, lat), crs, gk_to_wgs84, (e, n),
                  random.choice((1, 2.5, 5, 10)), 'gk%d_%d' % (zone, lat))

# Web Mercator, the online maps' exports, and UTM, at latitudes 41 to 77.
web = CRS.from_epsg(3857)
web_to = Transformer.from_crs(web, CRS.from_epsg(4326), always_xy=True)
web_from = Transformer.from_crs(CRS.from_epsg(4326), web, always_xy=True)
for lat in range(41, 78, 4):
    lon = random.uniform(20, 180)
    x, y = web_from.transform(lon, lat)
    check_map('Web Mercator at %d N' % lat, web,
              lambda e, n: tuple(reversed(web_to.transform(e, n))), (x, y),
              2, 'web_%d' % lat)
for zone in (34, 37, 41, 45, 50, 55, 60):
    crs = CRS.from_epsg(32600 + zone)
    to_geo = Transformer.from_crs(crs, CRS.from_epsg(4326), always_xy=True)
    from_geo = Transformer.from_crs(CRS.from_epsg(4326), crs, always_xy=True)
    for lat in (43, 56, 69):
        e, n = from_geo.transform(6 * zone - 183 + random.uniform(-2.5, 2.5), lat)
        check_map('UTM zone %dN at %d N' % (zone, lat), crs,
                  lambda e_, n_, t=to_geo: tuple(reversed(t.transform(e_, n_))), (e, n),
                  5, 'utm%d_%d' % (zone, lat))

# The trap by its name: at 55 N, 2 Web Mercator metres a pixel are about
# 1.15 m of ground; read as metres, 1000 pixels were 2000 m, 1.74 times too
# long.
x, y = web_from.transform(37.6, 55.0)
with open(os.path.join(work, 'trap.pgw'), 'w') as f:
    f.write('2\n0\n0\n-2\n%r\n%r\n' % (x + 1, y - 1))
with open(os.path.join(work, 'trap.prj'), 'w') as f:
    f.write(web.to_wkt('WKT1_ESRI'))
ask('calibrate 2000 2000 trap.pgw %s trap.prj %s' % (
    os.path.join(work, 'trap.pgw'), os.path.join(work, 'trap.prj')))
east = float(ask('ground 0 0 1000 0').split()[0])
lon, lat = web_to.transform(x + 2000, y)
truth = geod.inv(37.6, 55.0, lon, lat)[2]
if abs(east - truth) > 0.01 or not 1.70 < 2000 / east < 1.78:
    failures.append('the Web Mercator trap: %.3f m, the ground %.3f m' % (east, truth))

# OziExplorer .map files of each datum and projection, against GDAL's
# reading of the same files on each map's own datum.
fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures', 'ozi')
blank = os.path.join(work, 'blank.png')
with open(blank, 'wb') as f:
    import struct, zlib
    raw = b''.join(b'\x00' + b'\xff' * 3000 for _ in range(800))
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack(
        '>I', zlib.crc32(t + d) & 0xffffffff)
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1000, 800, 8, 2, 0,
                                                               0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
worst['ozi'] = 0.0
for name, datum in (('wgs84-latlon.map', 4326), ('wgs84-mercator.map', 4326),
                    ('pulkovo-tm.map', 4284), ('pulkovo-latlon.map', 4284)):
    text = open(os.path.join(fixtures, name), 'rb').read()
    # Its image beside it, by the name its third line gives, in its bytes.
    image = text.split(b'\r\n')[2].split(b'\\')[-1]
    shutil.copy(blank, os.path.join(os.fsencode(work), image))
    path = os.path.join(work, name)
    with open(path, 'wb') as f:
        f.write(text)
    if ask('calibrate 1000 800 %s %s' % (name, path)) != 'ok':
        failures.append(name + ': refused')
        continue
    pixels = [(random.uniform(0, 1000), random.uniform(0, 800)) for _ in range(40)]
    out = subprocess.run(['gdaltransform', '-t_srs', 'EPSG:%d' % datum, path],
                         input=''.join('%r %r\n' % p for p in pixels), capture_output=True,
                         text=True, errors='replace', check=True).stdout.split('\n')
    for (x, y), gdal in zip(pixels, out):
        lon, lat = map(float, gdal.split()[:2])
        mine = list(map(float, ask('datum %r %r' % (x, y)).split()))
        off = geod.inv(lon, lat, mine[1], mine[0])[2]
        worst['ozi'] = max(worst['ozi'], off)
        if off > 0.01:
            failures.append('%s at (%.0f, %.0f): %.6f %.6f, GDAL %.6f %.6f'
                            % (name, x, y, mine[0], mine[1], lat, lon))

probe.stdin.close()
probe.wait()
print('%d maps, %d points: largest distance error %.2e (of the distance), azimuth %.2e deg; '
      '.map files within %.2e m of GDAL; the trap %.1f m for 2000 Web Mercator metres'
      % (count['maps'], count['points'], worst['distance'], worst['azimuth'], worst['ozi'],
         east))
for f in failures[:30]:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
