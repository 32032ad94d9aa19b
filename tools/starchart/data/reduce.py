#!/usr/bin/env python3
"""Reduce the d3-celestial data files to the compact text files beside this script.

Run by hand only:  python3 reduce.py <d3-celestial>/data
The data folder comes with the npm package: `npm pack d3-celestial`, then untar.
Longitudes in [-180, 180] degrees become right ascension in [0, 24) hours.
"""
import json
import math
import os
import sys

MAG_LIMIT = 5.5
MW_MIN_STEP_DEG = 0.2  # well under one chart row (0.37 degree)


def ra_hours(lon):
    ra = (lon / 15.0) % 24.0
    return 0.0 if ra >= 24.0 else ra


def load(src, name):
    with open(os.path.join(src, name), encoding="utf-8") as f:
        return json.load(f)["features"]


def write_stars(src, out):
    stars = [(ra_hours(f["geometry"]["coordinates"][0]), f["geometry"]["coordinates"][1],
              float(f["properties"]["mag"]))
             for f in load(src, "stars.6.json") if float(f["properties"]["mag"]) <= MAG_LIMIT]
    stars.sort(key=lambda s: s[2])
    with open(os.path.join(out, "stars.csv"), "w") as f:
        f.write("# ra_h,dec_deg,vmag  (brightest first)\n")
        for ra, dec, mag in stars:
            f.write(f"{ra:.4f},{dec:.4f},{mag:.2f}\n")
    return len(stars)


def write_lines(src, out):
    count = 0
    with open(os.path.join(out, "constellation_lines.txt"), "w") as f:
        f.write("# abbr ra_h dec_deg ra_h dec_deg ...  (one polyline a line)\n")
        for feat in load(src, "constellations.lines.json"):
            for line in feat["geometry"]["coordinates"]:
                pts = " ".join(f"{ra_hours(lon):.4f} {lat:.4f}" for lon, lat in line)
                f.write(f"{feat['id']} {pts}\n")
                count += 1
    return count


def write_names(src, out):
    feats = load(src, "constellations.json")
    with open(os.path.join(out, "constellation_names.csv"), "w") as f:
        f.write("# abbr,ra_h,dec_deg  (where the label goes)\n")
        for feat in feats:
            lon, lat = feat["geometry"]["coordinates"]
            f.write(f"{feat['id']},{ra_hours(lon):.4f},{lat:.4f}\n")
    return len(feats)


def angular_step(a, b):
    dlon = (b[0] - a[0] + 180.0) % 360.0 - 180.0
    return math.hypot(dlon * math.cos(math.radians((a[1] + b[1]) / 2)), b[1] - a[1])


def thin(ring):
    kept = [ring[0]]
    for p in ring[1:-1]:
        if angular_step(kept[-1], p) >= MW_MIN_STEP_DEG:
            kept.append(p)
    return kept


def write_milky_way(src, out):
    rings = 0
    with open(os.path.join(out, "milkyway.txt"), "w") as f:
        f.write("# level ra_h dec_deg ra_h dec_deg ...  (one closed ring a line; level 1 faintest)\n")
        for feat in load(src, "mw.json"):
            level = int(feat["id"][2:])
            for poly in feat["geometry"]["coordinates"]:
                for ring in poly:
                    pts = thin(ring)
                    if len(pts) < 3:
                        continue
                    f.write(f"{level} " + " ".join(f"{ra_hours(lon):.3f} {lat:.2f}" for lon, lat in pts) + "\n")
                    rings += 1
    return rings


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: reduce.py <d3-celestial data folder>")
    src, out = sys.argv[1], os.path.dirname(os.path.abspath(__file__))
    print("stars", write_stars(src, out))
    print("line strips", write_lines(src, out))
    print("names", write_names(src, out))
    print("milky way rings", write_milky_way(src, out))


if __name__ == "__main__":
    main()
