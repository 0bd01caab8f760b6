#!/usr/bin/env python3
"""The browser's windows against the command line on the same work, whole processes.

In one run, each row measured side by side (rows interleaved A B A B ..., best of
--repeat), with a fresh scratch home and registry for every browser start:

  sheet, 1 CPU   : `tandrel` started on a home folder of 30 real photos (the sample photos
                   copied under new names), from the start of the process to a complete
                   pv.tn (a record for every photo), against `tandrel-cli thumbnails` on a
                   copy of the folder; both under `taskset -c 0`. Target <= 1.1x. Beside it,
                   what no code of ours pays: a bare Qt window's start (bench_window_floor)
                   and the CLI's own start, and so the least any such window doing the
                   CLI's sheet work could reach.
  sheet, 2 CPUs  : the same browser on CPUs 0 and 1 against the CLI built before the
                   parallel sheet (--old-cli) on CPU 0. Target <= 0.6x.
  autoimage      : `tandrel-cli autoimage` on two CPUs against `djpeg | cjpeg -quality 90`
                   on one, on the real photos. Target <= 0.55x.

The browser's figure includes its start-up (its splash waits one second; the folder's
sheet is built meanwhile). On a machine shared with others the wall times are noisy:
the CPU seconds of the one-CPU row are printed beside them.

It then runs bench_window_speed (the browser's own widgets under the offscreen
platform) for the first screen of thumbnails, the longest stalls of the user-interface
thread and the Batch dialog against `tandrel-cli autoimage` with the bytes compared.

The browser runs under QT_QPA_PLATFORM=offscreen; pv.tn is read (not locked) while it
grows and the process is ended once every photo has its record. The two pv.tn files are
compared byte for byte (the copies keep the photos' modification times).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PHOTO_COUNT = 30


def cache_records(path):
    """Number of whole records in a pv.tn ("<" name ":" stamp ":" length ":" data ">")."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return 0
    count, i = 0, 0
    while True:
        i = data.find(b"<", i)
        if i < 0:
            return count
        fields, j = [], i + 1
        for _ in range(3):
            k = data.find(b":", j)
            if k < 0:
                return count
            fields.append(data[j:k])
            j = k + 1
        try:
            length = int(fields[2])
        except ValueError:
            i += 1
            continue
        if j + length >= len(data) or data[j + length:j + length + 1] != b">":
            return count
        count += 1
        i = j + length + 1


def fill_folder(folder, photos, count):
    """count copies of the sample photos under new names, modification times kept."""
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        source = photos[n % len(photos)]
        stem, ext = os.path.splitext(os.path.basename(source))
        target = os.path.join(folder, "photo_%02d_%s%s" % (n, stem, ext))
        shutil.copy2(source, target)


def run_browser(tandrel, cpus, photos, count):
    """Seconds from the start of a fresh browser to a complete pv.tn in its home folder,
    the CPU seconds it used by then, and the pv.tn bytes."""
    temp, env = scratch_environment("tandrel-window-bench-")
    try:
        fill_folder(env["HOME"], photos, count)
        runtime = os.path.join(temp, "runtime")
        os.makedirs(runtime, mode=0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        env["QT_QPA_PLATFORM"] = "offscreen"
        cache = os.path.join(env["HOME"], "pv.tn")
        start = time.perf_counter()
        p = subprocess.Popen(["taskset", "-c", cpus, tandrel], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        deadline = start + 300
        while cache_records(cache) < count:
            if p.poll() is not None or time.perf_counter() > deadline:
                raise RuntimeError("the browser ended or took too long")
            time.sleep(0.002)
        wall = time.perf_counter() - start
        with open("/proc/%d/stat" % p.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        p.send_signal(signal.SIGKILL)
        p.wait()
        with open(cache, "rb") as f:
            return wall, cpu, f.read()
    finally:
        shutil.rmtree(temp, ignore_errors=True)


def run_cli(cli, cpus, photos, count):
    temp, env = scratch_environment("tandrel-window-bench-cli-")
    try:
        folder = os.path.join(temp, "photos")
        fill_folder(folder, photos, count)
        start = time.perf_counter()
        p = subprocess.Popen(["taskset", "-c", cpus, cli, "thumbnails", folder], env=env, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("tandrel-cli thumbnails failed")
        with open(os.path.join(folder, "pv.tn"), "rb") as f:
            return wall, usage.ru_utime + usage.ru_stime, f.read()
    finally:
        shutil.rmtree(temp, ignore_errors=True)


def run_process_cpu(command, env):
    """CPU seconds of a whole process on CPU 0."""
    p = subprocess.Popen(["taskset", "-c", "0"] + command, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed" % command[0])
    return usage.ru_utime + usage.ru_stime


def fixed_start_costs(floor, cli, repeat):
    """Least CPU seconds (of 4 * repeat runs, interleaved) of a bare Qt window's start and of
    tandrel-cli thumbnails on an empty folder."""
    temp, env = scratch_environment("tandrel-window-floor-")
    try:
        env["QT_QPA_PLATFORM"] = "offscreen"
        env["XDG_RUNTIME_DIR"] = os.path.join(temp, "runtime")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        empty = os.path.join(temp, "empty")
        os.makedirs(empty)
        best = [float("inf"), float("inf")]
        for _ in range(4 * repeat):
            best[0] = min(best[0], run_process_cpu([floor], env))
            best[1] = min(best[1], run_process_cpu([cli, "thumbnails", empty], env))
        return best
    finally:
        shutil.rmtree(temp, ignore_errors=True)


def run_chain(photos, out):
    start = time.perf_counter()
    for i, photo in enumerate(photos):
        with open(os.path.join(out, "chain%d.jpg" % i), "wb") as target:
            d = subprocess.Popen(["taskset", "-c", "0", "djpeg", photo], stdout=subprocess.PIPE)
            c = subprocess.Popen(["taskset", "-c", "0", "cjpeg", "-quality", "90"], stdin=d.stdout, stdout=target)
            d.stdout.close()
            d.wait()
            c.wait()
            if d.returncode or c.returncode:
                raise RuntimeError("djpeg | cjpeg failed")
    return time.perf_counter() - start, 0.0, b""


def run_autoimage(cli, cpus, folder, out, env):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.perf_counter()
    subprocess.run(["taskset", "-c", cpus, cli, "autoimage", "--dest", out, folder], env=env,
                   stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start, 0.0, b""


def paired(repeat, a, b):
    """Best wall (and its CPU) of each of two runs, interleaved; the last outputs."""
    best = [(float("inf"), 0.0, b""), (float("inf"), 0.0, b"")]
    for _ in range(repeat):
        for k, run in enumerate((a, b)):
            wall, cpu, data = run()
            if wall < best[k][0]:
                best[k] = (wall, cpu, data)
    return best


def verdict(got, target):
    return "met" if got <= target else "NOT met"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/")
    parser.add_argument("--old-cli", default="", help="tandrel-cli built before the parallel sheet")
    parser.add_argument("--old-browser", default="", help="tandrel built before the parallel sheet: one more row")
    parser.add_argument("--photos", default=next((d for d in (os.path.join(ROOT, "..", "shared", "photos"),
                                                              os.path.join(ROOT, "..", "..", "shared", "photos"))
                                                   if os.path.isdir(d)), "photos"))
    parser.add_argument("--repeat", type=int, default=5, help="runs per row; the best counts")
    parser.add_argument("--skip-window", action="store_true", help="leave out bench_window_speed")
    args = parser.parse_args()

    tandrel = os.path.join(args.build, "bin", "tandrel")
    cli = os.path.join(args.build, "bin", "tandrel-cli")
    window = os.path.join(args.build, "bin", "bench_window_speed")
    for tool in (tandrel, cli):
        if not os.access(tool, os.X_OK):
            sys.exit("missing %s" % tool)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed")
    photos = photos_in(args.photos)
    if not photos:
        sys.exit("no photos in %s" % args.photos)
    old_cli = args.old_cli if args.old_cli and os.access(args.old_cli, os.X_OK) else None

    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    rows = []
    (bw, bc, bdata), (cw, cc, cdata) = paired(args.repeat, lambda: run_browser(tandrel, "0", photos, PHOTO_COUNT),
                                              lambda: run_cli(cli, "0", photos, PHOTO_COUNT))
    rows.append(("sheet of %d, browser vs CLI, 1 CPU each" % PHOTO_COUNT, bw, cw, 1.1))
    rows.append(("  the same, CPU seconds (steadier when shared)", bc, cc, 1.1))
    print("browser 1 CPU: %.3f s wall, %.3f s CPU; tandrel-cli thumbnails 1 CPU: %.3f s wall, %.3f s CPU"
          % (bw, bc, cw, cc))
    print("pv.tn of the browser and of the CLI byte for byte equal: %s (%d bytes)"
          % ("yes" if bdata == cdata else "NO", len(bdata)))
    floor = os.path.join(args.build, "bin", "bench_window_floor")
    if os.access(floor, os.X_OK):
        floor_cpu, cli_start = fixed_start_costs(floor, cli, args.repeat)
        least = cc - cli_start + floor_cpu
        print("one CPU, fixed costs: a bare Qt window's start (no code of ours: QApplication, a splash, a frame with"
              " a menu bar) %.3f s CPU; tandrel-cli thumbnails on an empty folder %.3f s CPU" % (floor_cpu, cli_start))
        print("  a window of that kind doing the CLI's sheet work at best: %.3f s CPU, %.2fx the CLI"
              % (least, least / cc))
        rows.append(("  the least for any Qt window, CPU seconds", least, cc, float("nan")))
    if old_cli:
        (bw2, bc2, _), (ow, oc, _) = paired(args.repeat, lambda: run_browser(tandrel, "0,1", photos, PHOTO_COUNT),
                                            lambda: run_cli(old_cli, "0", photos, PHOTO_COUNT))
        rows.append(("sheet of %d, browser 2 CPUs vs old CLI 1 CPU" % PHOTO_COUNT, bw2, ow, 0.6))
        print("browser 2 CPUs: %.3f s wall, %.3f s CPU; old CLI 1 CPU: %.3f s wall, %.3f s CPU" % (bw2, bc2, ow, oc))
    else:
        print("no --old-cli: the two-CPU sheet row is skipped")
    if args.old_browser and os.access(args.old_browser, os.X_OK):
        (nw, nc, _), (pw, pc, _) = paired(args.repeat, lambda: run_browser(tandrel, "0,1", photos, PHOTO_COUNT),
                                          lambda: run_browser(args.old_browser, "0,1", photos, PHOTO_COUNT))
        print("browser 2 CPUs: %.3f s wall, %.3f s CPU; the old browser 2 CPUs: %.3f s wall, %.3f s CPU"
              % (nw, nc, pw, pc))
        rows.append(("sheet of %d, browser vs old browser, 2 CPUs" % PHOTO_COUNT, nw, pw, float("nan")))

    if shutil.which("djpeg") and shutil.which("cjpeg"):
        temp, env = scratch_environment("tandrel-window-bench-chain-")
        try:
            out = os.path.join(temp, "out")
            os.makedirs(out)
            (aw, _, _), (jw, _, _) = paired(args.repeat, lambda: run_autoimage(cli, "0,1", args.photos, out, env),
                                            lambda: run_chain(photos, out))
            rows.append(("autoimage 2 CPUs vs djpeg|cjpeg 1 CPU", aw, jw, 0.55))
        finally:
            shutil.rmtree(temp, ignore_errors=True)
    else:
        print("djpeg/cjpeg missing (libjpeg-turbo-progs): the autoimage row is skipped")

    print()
    print("%-48s %8s %8s %7s %7s" % ("row", "this s", "ref s", "ratio", "target"))
    for name, this, ref, target in rows:
        print("%-48s %8.3f %8.3f %7.3f %7s  %s" % (name, this, ref, this / ref,
                                                  "%.2f" % target if target == target else "-",
                                                  verdict(this / ref, target) if target == target else ""))
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())
    sys.stdout.flush()

    if not args.skip_window:
        if not os.access(window, os.X_OK):
            sys.exit("missing %s (build the target bench_window_speed)" % window)
        print()
        subprocess.run([window, "--photos", args.photos, "--cli", cli], check=True)


if __name__ == "__main__":
    main()
