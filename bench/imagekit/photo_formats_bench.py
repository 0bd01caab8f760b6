#!/usr/bin/env python3
"""HEIC and camera RAW beside the tools that read them: cold thumbnails and batch AutoImage.

Three rows, each printed beside its reference, wall and CPU (user + system) seconds, best
of --repeat runs, all pinned to core 0:
  heic thumbnails : tandrel-cli thumbnails on 24 HEIC photos of 12 megapixels (with a
                    320-pixel thumbnail item, as phones write them), pv.tn deleted before
                    each run, beside `vipsthumbnail -s 128` on the same files (libheif too);
                    target <= 0.7
  raw thumbnails  : tandrel-cli thumbnails on 12 DNG files of 4 megapixels laid out as DNG
                    converters write them (a 256-pixel RGB thumbnail in IFD0, the sensor data
                    and a full-size JPEG preview, the sample photo, in SubIFDs), beside
                    `simple_dcraw -e` extracting the previews (LibRaw's sample; Debian 12's
                    dcraw_emu has no -e); target <= 1.0
  raw, preview only: the same with the full-size JPEG preview alone in IFD0 (no small
                    thumbnail), so every thumbnail is a JPEG decode; reported
  heic autoimage  : tandrel-cli autoimage --dest OUT on 12 of the HEIC photos, beside
                    `heif-convert` of each to JPEG; target <= 1.2

The photos are made from the sample photos once and kept in --data (default
build/bench-data/photo-formats): vips (libvips-tools) enlarges them and heif-enc
(libheif-examples) encodes them. A missing tool skips its row with a message; none of
them is needed by the programs.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "common"))
sys.path.insert(0, os.path.join(ROOT, "tests", "data", "formats"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402
import make_fixtures  # noqa: E402

HEIC_COUNT, HEIC_DISTINCT, RAW_COUNT, BATCH_COUNT = 24, 4, 12, 12


def wait_one(p):
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, p.returncode == 0


def timed(commands, env):
    """Runs the commands one after the other; wall and CPU seconds of them all."""
    start, cpu = time.perf_counter(), 0.0
    for command in commands:
        p = subprocess.Popen(["taskset", "-c", "0"] + command, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=env)
        used, ok = wait_one(p)
        cpu += used
        if not ok:
            raise RuntimeError("failed: %s" % " ".join(command))
    return time.perf_counter() - start, cpu


def best_of(repeat, prepare, commands, env):
    best = (float("inf"), float("inf"))
    for _ in range(repeat):
        prepare()
        wall, cpu = timed(commands(), env)
        best = (min(best[0], wall), min(best[1], cpu))
    return best


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def make_heic(data, photos):
    """HEIC_COUNT photos of 4000 x 3000 (12 megapixels; the samples stretched to 4:3) with a
    thumbnail item, HEIC_DISTINCT encodes copied under distinct names."""
    folder = os.path.join(data, "heic")
    if len(os.listdir(folder) if os.path.isdir(folder) else []) == HEIC_COUNT:
        return folder
    fresh(folder)
    for i, photo in enumerate(photos[:HEIC_DISTINCT]):
        big = os.path.join(data, "big.png")
        subprocess.run(["vips", "thumbnail", photo, big, "4000", "--size", "force", "--height",
                        str(4000 * 3 // 4)], check=True)
        subprocess.run(["heif-enc", "-q", "50", "-t", "320", "-p", "preset=ultrafast", big, "-o", os.path.join(folder, "p%02d.heic" % i)],
                       check=True, stdout=subprocess.DEVNULL)
        os.remove(big)
    for i in range(HEIC_DISTINCT, HEIC_COUNT):
        shutil.copyfile(os.path.join(folder, "p%02d.heic" % (i % HEIC_DISTINCT)), os.path.join(folder, "p%02d.heic" % i))
    return folder


def jpeg_size(data):
    i = 2
    while i + 9 < len(data):
        marker, length = data[i + 1], (data[i + 2] << 8) | data[i + 3]
        if marker in (0xC0, 0xC1, 0xC2):
            return (data[i + 7] << 8) | data[i + 8], (data[i + 5] << 8) | data[i + 6]
        i += 2 + length
    raise ValueError("no frame header")


def make_raw(data, photos, with_thumbnail):
    """RAW_COUNT DNG files: a 16-bit mosaic of the photo's size and the photo as preview,
    with a 256-pixel thumbnail (made by vips) when asked."""
    folder = os.path.join(data, "raw-thumbnail" if with_thumbnail else "raw")
    if len(os.listdir(folder) if os.path.isdir(folder) else []) == RAW_COUNT:
        return folder
    fresh(folder)
    for i in range(RAW_COUNT):
        photo = photos[i % len(photos)]
        preview = open(photo, "rb").read()
        w, h = jpeg_size(preview)
        thumbnail = None
        if with_thumbnail:
            ppm = os.path.join(folder, "thumbnail.ppm")
            subprocess.run(["vips", "thumbnail", photo, ppm, "256"], check=True, stderr=subprocess.DEVNULL)
            tw, th, rgb = make_fixtures.read_ppm(ppm)
            os.remove(ppm)
            thumbnail = (rgb, tw, th)
        make_fixtures.make_dng(os.path.join(folder, "r%02d.dng" % i), None, w, h, preview, w, h, 1,
                               mosaic=bytes(2 * w * h), thumbnail=thumbnail)
    return folder


def row(name, ours, reference, target):
    verdict = "reported" if target is None else "target <= %.1f: %s" % (
        target, "met" if ours[1] / reference[1][1] <= target else "NOT met")
    print("%-17s tandrel %7.3f s wall %7.3f s cpu | %-14s %7.3f s wall %7.3f s cpu | ratio %5.2f wall %5.2f cpu"
          " (%s)" % (name, ours[0], ours[1], reference[0], reference[1][0], reference[1][1],
                     ours[0] / reference[1][0], ours[1] / reference[1][1], verdict))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/tandrel-cli")
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--data", default=None, help="where the made photos are kept")
    parser.add_argument("--repeat", type=int, default=3, help="runs per row; the best counts")
    args = parser.parse_args()

    cli = os.path.join(args.build, "bin", "tandrel-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("no tandrel-cli in %s/bin" % args.build)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed to pin the runs to a core")
    photos = photos_in(args.photos)
    if not photos:
        sys.exit("no photos in %s" % args.photos)
    data = args.data or os.path.join(args.build, "bench-data", "photo-formats")
    os.makedirs(data, exist_ok=True)

    have = {tool: shutil.which(tool) for tool in ("vips", "heif-enc", "vipsthumbnail", "simple_dcraw", "heif-convert")}
    for tool, path in have.items():
        if path is None:
            print("%s not found: the rows that need it are skipped" % tool)

    temp, env = scratch_environment("tandrel-formats-bench-")
    try:
        print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
        heic = make_heic(data, photos) if have["vips"] and have["heif-enc"] else None
        if heic and have["vipsthumbnail"]:
            files = [os.path.join(heic, n) for n in sorted(os.listdir(heic))]
            out = os.path.join(temp, "vips")
            vips = best_of(args.repeat, lambda: fresh(out),
                           lambda: [["vipsthumbnail", "-s", "128", "-o", os.path.join(out, "%s.jpg")] + files], env)
            cache = os.path.join(heic, "pv.tn")
            ours = best_of(args.repeat, lambda: os.path.exists(cache) and os.remove(cache),
                           lambda: [[cli, "thumbnails", heic]], env)
            if os.path.exists(cache):
                os.remove(cache)
            row("heic thumbnails", ours, ("vipsthumbnail", vips), 0.7)

        for name, with_thumbnail, target in (("raw thumbnails", True, 1.0), ("raw, preview only", False, None)):
            if not have["simple_dcraw"] or (with_thumbnail and not have["vips"]):
                continue
            raw = make_raw(data, photos, with_thumbnail)
            files = [os.path.join(raw, n) for n in sorted(os.listdir(raw)) if n.endswith(".dng")]
            work = os.path.join(temp, "raw")

            def copy_raw():
                fresh(work)
                for f in files:
                    os.link(f, os.path.join(work, os.path.basename(f)))

            linked = [os.path.join(work, os.path.basename(f)) for f in files]
            reference = best_of(args.repeat, copy_raw, lambda: [["simple_dcraw", "-e"] + linked], env)
            ours = best_of(args.repeat, copy_raw, lambda: [[cli, "thumbnails", work]], env)
            row(name, ours, ("simple_dcraw -e", reference), target)

        if heic and have["heif-convert"]:
            batch = os.path.join(temp, "batch")
            fresh(batch)
            for n in sorted(os.listdir(heic))[:BATCH_COUNT]:
                os.link(os.path.join(heic, n), os.path.join(batch, n))
            out = os.path.join(temp, "out")
            names = sorted(os.listdir(batch))
            reference = best_of(args.repeat, lambda: fresh(out), lambda: [
                ["heif-convert", "-q", "90", os.path.join(batch, n), os.path.join(out, n + ".jpg")] for n in names], env)
            ours = best_of(args.repeat, lambda: fresh(out),
                           lambda: [[cli, "autoimage", "--quality", "90", "--dest", out, batch]], env)
            row("heic autoimage", ours, ("heif-convert", reference), 1.2)
        print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    finally:
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    main()
