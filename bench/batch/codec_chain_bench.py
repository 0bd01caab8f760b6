#!/usr/bin/env python3
"""Batch AutoImage beside the plain codec chain `djpeg photo | cjpeg -quality 90 > out`.

For three folders - the real photos, and the same photos enlarged to 12 and to 24
megapixels (made in a temporary folder) - it times, in one run:
  chain  : djpeg | cjpeg -quality 90 for every photo, both processes on core 0
  cli 1  : tandrel-cli autoimage --dest OUT FOLDER on core 0
  cli 2  : the same on cores 0 and 1
and prints the wall and CPU (user + system) seconds, best of --repeat rounds (the rows
run in turn within each round), with the
ratios against the targets: one core <= 0.85 x the chain, two cores <= 0.55 x the chain
on one core. It also prints tandrel-cli's peak resident memory on the 24-megapixel
folder (target < 300 MB). When djpeg or cjpeg (libjpeg-turbo-progs) is missing the
chain row is skipped and said so.

Wall times on a machine that others share are noisy: the CPU time ratio of the one-core
rows is the steadier figure; the two-core row can only be judged by wall time, and the
load average is printed beside it.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ONE_CORE_TARGET = 0.85
TWO_CORE_TARGET = 0.55
RSS_TARGET_MB = 300


def find_build_tool(build, name):
    path = os.path.join(build, "bin", name)
    return path if os.access(path, os.X_OK) else None


def wait_all(procs):
    """Waits for every process; returns (cpu seconds, peak rss in kB, all exited 0)."""
    cpu, rss, ok = 0.0, 0, True
    for p in procs:
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        ok = ok and p.returncode == 0
        cpu += usage.ru_utime + usage.ru_stime
        rss = max(rss, usage.ru_maxrss)
    return cpu, rss, ok


def run_chain(photos, out, cores):
    """djpeg | cjpeg -quality 90 for each photo; returns (wall, cpu, ok)."""
    start = time.perf_counter()
    cpu, ok = 0.0, True
    for i, photo in enumerate(photos):
        with open(os.path.join(out, "chain%d.jpg" % i), "wb") as target:
            d = subprocess.Popen(["taskset", "-c", cores, "djpeg", photo], stdout=subprocess.PIPE)
            c = subprocess.Popen(["taskset", "-c", cores, "cjpeg", "-quality", "90"],
                                 stdin=d.stdout, stdout=target)
            d.stdout.close()
            seconds, _, fine = wait_all([d, c])
            cpu += seconds
            ok = ok and fine
    return time.perf_counter() - start, cpu, ok, 0


def run_cli(cli, folder, out, cores, env):
    start = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", cores, cli, "autoimage", "--dest", out, folder],
                         stdout=subprocess.DEVNULL, env=env)
    cpu, rss, ok = wait_all([p])
    return time.perf_counter() - start, cpu, ok, rss


def interleaved_best(repeat, runs):
    """Runs each (name, run) in turn, repeat rounds (A B C A B C ...), so that a machine
    whose speed drifts during the call weighs on every row alike; returns (name, best)."""
    best = {name: (float("inf"), float("inf"), 0) for name, _ in runs}
    for _ in range(repeat):
        for name, run in runs:
            wall, cpu, ok, rss = run()
            if not ok:
                raise RuntimeError("a run failed: " + name)
            w, c, p = best[name]
            best[name] = (min(w, wall), min(c, cpu), max(p, rss))
    return [(name, best[name]) for name, _ in runs]


def megapixels(photos):
    """Mean megapixels of the folder's photos."""
    total = 0.0
    for photo in photos:
        total += jpeg_size(photo)
    return total / max(len(photos), 1) / 1e6


def jpeg_size(path):
    """Width x height from the first SOF marker of a JPEG file (0 when none)."""
    with open(path, "rb") as f:
        data = f.read()
    i = 2
    while i + 9 < len(data):
        if data[i] != 0xFF:
            return 0
        marker = data[i + 1]
        length = (data[i + 2] << 8) | data[i + 3]
        if marker in (0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
            height = (data[i + 5] << 8) | data[i + 6]
            width = (data[i + 7] << 8) | data[i + 8]
            return width * height
        i += 2 + length
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="build folder holding bin/tandrel-cli and bin/bench_enlarge_photos")
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--repeat", type=int, default=3, help="runs per row; the best counts")
    parser.add_argument("--sizes", default="real,12,24",
                        help="folders to time: real and/or megapixel counts, comma-separated")
    args = parser.parse_args()

    cli = find_build_tool(args.build, "tandrel-cli")
    enlarge = find_build_tool(args.build, "bench_enlarge_photos")
    if cli is None:
        sys.exit("no tandrel-cli in %s/bin" % args.build)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed to pin the runs to cores")
    have_chain = shutil.which("djpeg") is not None and shutil.which("cjpeg") is not None
    if not have_chain:
        print("djpeg/cjpeg not found (package libjpeg-turbo-progs): the chain rows and ratios are skipped")
    if os.cpu_count() is None or os.cpu_count() < 2:
        print("fewer than two CPUs: the two-core row runs on what there is")

    real = photos_in(args.photos)
    if not real:
        sys.exit("no photos in %s" % args.photos)

    temp, env = scratch_environment("tandrel-chain-bench-")
    try:
        folders = []
        for size in args.sizes.split(","):
            if size == "real":
                folders.append(("real", args.photos, real))
                continue
            if enlarge is None:
                print("no bench_enlarge_photos in %s/bin: the %s MP folder is skipped" % (args.build, size))
                continue
            folder = os.path.join(temp, "mp" + size)
            os.makedirs(folder)
            subprocess.run([enlarge, size, folder] + real, check=True)
            folders.append((size + " MP", folder, photos_in(folder)))

        print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
        header = "%-8s %3s %6s  %-18s %8s %8s %9s %9s" % (
            "folder", "n", "MP", "row", "wall s", "cpu s", "wall/ch", "cpu/ch")
        print(header)
        print("-" * len(header))
        verdicts = []
        for label, folder, photos in folders:
            out = os.path.join(temp, "out")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            mp = megapixels(photos)
            runs = []
            if have_chain:
                runs.append(("djpeg|cjpeg 1 core", lambda: run_chain(photos, out, "0")))
            runs.append(("autoimage 1 core", lambda: run_cli(cli, folder, out, "0", env)))
            runs.append(("autoimage 2 cores", lambda: run_cli(cli, folder, out, "0,1", env)))
            rows = interleaved_best(args.repeat, runs)
            chain = rows[0][1] if have_chain else None
            one = rows[-2][1]
            two = rows[-1][1]
            for name, (wall, cpu, _) in rows:
                ratio_wall = "%9.3f" % (wall / chain[0]) if chain else "%9s" % "-"
                ratio_cpu = "%9.3f" % (cpu / chain[1]) if chain else "%9s" % "-"
                print("%-8s %3d %6.1f  %-18s %8.3f %8.3f %s %s" % (
                    label, len(photos), mp, name, wall, cpu, ratio_wall, ratio_cpu))
            if chain:
                verdicts.append((label, "one core (wall)", one[0] / chain[0], ONE_CORE_TARGET))
                verdicts.append((label, "one core (cpu)", one[1] / chain[1], ONE_CORE_TARGET))
                verdicts.append((label, "two cores (wall)", two[0] / chain[0], TWO_CORE_TARGET))
            if label.startswith("24"):
                peak = max(one[2], two[2]) / 1024.0
                print("%-8s peak resident memory of tandrel-cli autoimage: %.0f MB (target < %d MB): %s" % (
                    label, peak, RSS_TARGET_MB, "met" if peak < RSS_TARGET_MB else "NOT met"))
        print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
        if verdicts:
            print()
            print("%-8s %-18s %7s %7s" % ("folder", "ratio to chain", "got", "target"))
            for label, what, got, target in verdicts:
                print("%-8s %-18s %7.3f %7.2f  %s" % (label, what, got, target,
                                                      "met" if got <= target else "NOT met"))
    finally:
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    main()
