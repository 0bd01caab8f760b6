#!/usr/bin/env python3
"""Peak memory of the programs on a tiny file that declares a huge picture.

Makes, in a temporary folder, a 30000 x 30000 one-bit PNG (about 110 KB; left half white,
right half black) and a 24-megapixel photo (a sample photo enlarged with
bench_enlarge_photos), and prints the peak resident memory (the child's getrusage
maxrss) of:
  info        tandrel-cli info FILE
  thumbnails  tandrel-cli thumbnails FOLDER (a cold cache: pv.tn removed first)
  editor      bench_editor_open FILE: the editor document's start-up open path
              (CMorvikDoc::OpenAtStartUp, as the window runs it) without a window
Target: the three rows of the huge PNG under 300 MB.

The editor refuses a picture over 256 megapixels, or whose four full-size copies would take
more than half of the memory it may take (MemAvailable, lowered by the process's data limit):
the huge PNG (900 megapixels, 14.4 GB of copies) is refused whatever the machine has free.
--data-limit-gb N runs each command under a data limit of N GB (default 0: none), to see the
figures of a machine with less memory to spare.

Run by hand: python3 bench/imagekit/peak_memory.py --build build
"""

import argparse
import os
import resource
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RSS_TARGET_MB = 300
SIDE = 30000


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_huge_png(path):
    """One-bit grey, SIDE x SIDE, compressed a row at a time."""
    row = b"\0" + b"\xff" * (SIDE // 16) + b"\0" * (SIDE // 8 - SIDE // 16)
    packer = zlib.compressobj(9)
    parts = [packer.compress(row) for _ in range(SIDE)]
    parts.append(packer.flush())
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 1, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", b"".join(parts)))
        f.write(chunk(b"IEND", b""))


def tool(build, name):
    path = os.path.join(build, "bin", name)
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build the target {name} first")
    return path


def peak_mb(args, env, data_limit):
    """Runs args to the end; returns (peak resident MB, seconds, exit code, first output line)."""
    def limit():
        if data_limit:
            resource.setrlimit(resource.RLIMIT_DATA, (data_limit, resource.RLIM_INFINITY))
    start = time.monotonic()
    child = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             preexec_fn=limit)
    output = child.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    lines = [line for line in output.splitlines() if line.strip()]
    first = next((line for line in lines if "Width" in line or "images" in line or "opened" in line
                  or "too large" in line or "no image" in line), lines[0] if lines else "")
    return usage.ru_maxrss / 1024.0, seconds, child.returncode, first.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--data-limit-gb", type=float, default=0.0)
    args = parser.parse_args()
    cli = tool(args.build, "tandrel-cli")
    editor = tool(args.build, "bench_editor_open")
    enlarge = tool(args.build, "bench_enlarge_photos")
    photos = photos_in(args.photos)
    if not photos:
        sys.exit(f"no sample photos in {args.photos}")
    data_limit = int(args.data_limit_gb * (1 << 30))

    temp, env = scratch_environment("tdv-peak-memory-")
    try:
        huge_dir = os.path.join(temp, "huge")
        photo_dir = os.path.join(temp, "photo24")
        os.makedirs(huge_dir)
        os.makedirs(photo_dir)
        huge = os.path.join(huge_dir, "huge.png")
        write_huge_png(huge)
        subprocess.run([enlarge, "24", photo_dir, photos[0]], check=True, env=env)
        photo = os.path.join(photo_dir, os.path.basename(photos[0]))

        limit_text = f"{args.data_limit_gb:g} GB data limit" if data_limit else "no data limit"
        print(f"peak resident memory, {limit_text}; huge.png is {os.path.getsize(huge) // 1024} KB")
        print(f"{'file':<24} {'run':<11} {'peak MB':>8} {'seconds':>8}  exit  output")
        over = False
        for name, path, folder in (("30000x30000 1-bit PNG", huge, huge_dir),
                                   ("24 MP photo", photo, photo_dir)):
            cache = os.path.join(folder, "pv.tn")
            if os.path.exists(cache):
                os.remove(cache)
            for run, command in (("info", [cli, "info", path]),
                                 ("thumbnails", [cli, "thumbnails", folder]),
                                 ("editor", [editor, path])):
                mb, seconds, code, first = peak_mb(command, env, data_limit)
                flag = ""
                if path == huge:
                    flag = "ok" if mb < RSS_TARGET_MB else f"OVER {RSS_TARGET_MB} MB"
                    over = over or mb >= RSS_TARGET_MB
                first = first.replace(temp, "$TMP")
                print(f"{name:<24} {run:<11} {mb:8.1f} {seconds:8.2f}  {code:4}  {first[:64]}  {flag}")
        return 1 if over else 0
    finally:
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
