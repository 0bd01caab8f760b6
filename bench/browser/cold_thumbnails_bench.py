#!/usr/bin/env python3
"""Cold thumbnails of a folder: tandrel-cli thumbnails beside vipsthumbnail.

The folder (made in a temporary folder) holds the real photos and a progressive copy of
each, made with `jpegtran -progressive -copy all`, which keeps every marker and so the
EXIF block with its thumbnail (`cjpeg -progressive` would re-encode from pixels and drop
the EXIF thumbnail). In one run it times, each run cold (the cache file pv.tn deleted
before it, the output folder emptied):
  cli  : tandrel-cli thumbnails FOLDER (128 x 96 thumbnails into pv.tn)
  vips : vipsthumbnail -s 128x96 -o OUTDIR/%s.jpg <every photo>
and prints the wall and CPU (user + system) seconds, best of --repeat runs, and the
ratios of the cli row against vips (target <= 0.5). It lists what the folder held: each
photo's size, whether it is progressive and the size of its EXIF thumbnail.

When vipsthumbnail (libvips-tools) is missing the vips row and the ratios are skipped and
said so; when jpegtran (libjpeg-turbo-progs) is missing the folder holds the real photos
only. Both runs use core 0 only; wall times on a shared machine are noisy, the CPU ratio
is the steadier figure.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TARGET = 0.5


def segments(data):
    """(marker, payload) of each segment before the first scan."""
    i = 2
    while i + 4 <= len(data) and data[i] == 0xFF:
        marker = data[i + 1]
        if marker in (0xDA, 0xD9):
            return
        length = (data[i + 2] << 8) | data[i + 3]
        yield marker, data[i + 4:i + 2 + length]
        i += 2 + length


def frame(data):
    """(width, height, progressive) from the first SOF marker, or None."""
    for marker, payload in segments(data):
        if marker in (0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
            if len(payload) < 5:
                return None
            height, width = struct.unpack(">HH", payload[1:5])
            return width, height, marker in (0xC2, 0xC6, 0xCA, 0xCE)
    return None


def exif_thumbnail_size(data):
    """(width, height) of the JPEG thumbnail in IFD1 of the EXIF block, or None."""
    try:
        for marker, payload in segments(data):
            if marker != 0xE1 or payload[:6] != b"Exif\0\0":
                continue
            tiff = payload[6:]
            e = "<" if tiff[:2] == b"II" else ">"
            ifd0 = struct.unpack(e + "I", tiff[4:8])[0]
            count = struct.unpack(e + "H", tiff[ifd0:ifd0 + 2])[0]
            ifd1 = struct.unpack(e + "I", tiff[ifd0 + 2 + 12 * count:ifd0 + 6 + 12 * count])[0]
            if ifd1 == 0:
                return None
            offset = length = None
            for k in range(struct.unpack(e + "H", tiff[ifd1:ifd1 + 2])[0]):
                tag, _, _, value = struct.unpack(e + "HHII", tiff[ifd1 + 2 + 12 * k:ifd1 + 14 + 12 * k])
                if tag == 0x0201:
                    offset = value
                elif tag == 0x0202:
                    length = value
            if offset is None or not length:
                return None
            found = frame(tiff[offset:offset + length])
            return found[:2] if found else None
    except (struct.error, IndexError):
        pass
    return None


def describe(path):
    with open(path, "rb") as f:
        data = f.read()
    size = frame(data)
    thumb = exif_thumbnail_size(data)
    if size is None:
        return "%-40s no frame header" % os.path.basename(path)
    return "%-40s %5d x %-5d %-11s EXIF thumbnail %s" % (
        os.path.basename(path), size[0], size[1], "progressive" if size[2] else "baseline",
        "%d x %d" % thumb if thumb else "none")


def wait_one(p):
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, p.returncode == 0


def run_cli(cli, folder, env):
    cache = os.path.join(folder, "pv.tn")
    if os.path.exists(cache):
        os.remove(cache)
    start = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", "0", cli, "thumbnails", folder], stdout=subprocess.PIPE, env=env)
    output = p.stdout.read().decode(errors="replace")
    p.stdout.close()
    cpu, ok = wait_one(p)
    return time.perf_counter() - start, cpu, ok, output.strip()


def run_vips(vips, photos, out, env):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", "0", vips, "-s", "128x96", "-o", os.path.join(out, "%s.jpg")] + photos,
                         stderr=subprocess.DEVNULL, env=env)  # it warns about odd EXIF fields
    cpu, ok = wait_one(p)
    return time.perf_counter() - start, cpu, ok, ""


def best_of(repeat, run):
    best_wall, best_cpu, last = float("inf"), float("inf"), ""
    for _ in range(repeat):
        wall, cpu, ok, output = run()
        if not ok:
            raise RuntimeError("a run failed")
        best_wall, best_cpu, last = min(best_wall, wall), min(best_cpu, cpu), output
    return best_wall, best_cpu, last


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/tandrel-cli")
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--repeat", type=int, default=3, help="runs per row; the best counts")
    args = parser.parse_args()

    cli = os.path.join(args.build, "bin", "tandrel-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("no tandrel-cli in %s/bin" % args.build)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed to pin the runs to a core")
    vips = shutil.which("vipsthumbnail")
    if vips is None:
        print("vipsthumbnail not found (package libvips-tools): the vips row and the ratios are skipped")
    jpegtran = shutil.which("jpegtran")
    if jpegtran is None:
        print("jpegtran not found (package libjpeg-turbo-progs): no progressive copies")

    real = photos_in(args.photos)
    if not real:
        sys.exit("no photos in %s" % args.photos)

    temp, env = scratch_environment("tandrel-thumbs-bench-")
    try:
        folder = os.path.join(temp, "photos")
        os.makedirs(folder)
        for photo in real:
            shutil.copyfile(photo, os.path.join(folder, os.path.basename(photo)))
            if jpegtran:
                stem = os.path.splitext(os.path.basename(photo))[0]
                with open(os.path.join(folder, stem + "_progressive.jpg"), "wb") as target:
                    subprocess.run([jpegtran, "-progressive", "-copy", "all", photo], stdout=target, check=True)
        photos = photos_in(folder)
        print("folder: %d photos" % len(photos))
        for photo in photos:
            print("  " + describe(photo))

        print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
        rows = []
        if vips:
            rows.append(("vipsthumbnail", best_of(args.repeat, lambda: run_vips(vips, photos, os.path.join(temp, "out"),
                                                                              env))))
        cli_row = best_of(args.repeat, lambda: run_cli(cli, folder, env))
        rows.append(("tandrel-cli thumbnails", cli_row))
        header = "%-24s %8s %8s %9s %9s" % ("row", "wall s", "cpu s", "wall/vips", "cpu/vips")
        print(header)
        print("-" * len(header))
        reference = rows[0][1] if vips else None
        for name, (wall, cpu, _) in rows:
            ratio_wall = "%9.3f" % (wall / reference[0]) if reference else "%9s" % "-"
            ratio_cpu = "%9.3f" % (cpu / reference[1]) if reference else "%9s" % "-"
            print("%-24s %8.3f %8.3f %s %s" % (name, wall, cpu, ratio_wall, ratio_cpu))
        print("tandrel-cli said: %s" % cli_row[2])
        print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
        if reference:
            print()
            for what, got in (("wall", cli_row[0] / reference[0]), ("cpu", cli_row[1] / reference[1])):
                print("cli / vips (%s): %.3f, target <= %.2f: %s" % (what, got, TARGET,
                                                                    "met" if got <= TARGET else "NOT met"))
    finally:
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    main()
