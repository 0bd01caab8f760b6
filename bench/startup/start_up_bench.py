#!/usr/bin/env python3
"""Where the programs' start-up goes: the dynamic loader, the registry, the command line's first work.

Prints, for the build given:

  loader       for tandrel-cli, tandrel and morvik: the dynamic loader's own figures
               (LD_DEBUG=statistics: cycles spent in the loader, of them in relocation,
               and the number of relocations), median of --runs starts, and the number of
               shared libraries each program loads.
  cli          tandrel-cli --help (loading and static initialisers only) and
               tandrel-cli info PHOTO (plus the registry's start-up self-test and one
               decode): median wall and CPU seconds of --runs whole processes on CPU 0.
  registry     how many times each program opens the registry database and syncs a file
               while it starts (strace -f; the windows get two seconds under the offscreen
               platform), so a regression to one connection per read shows.

Every run gets a fresh scratch home and registry. Wall times on a shared machine are
noisy; the CPU seconds are the steadier column. strace (package strace) is optional: the
registry rows are skipped without it.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

WINDOW_SECONDS = 2.0


def window_environment(env, temp):
    runtime = os.path.join(temp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(env)
    env["XDG_RUNTIME_DIR"] = runtime
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def run_for(command, env, seconds=None):
    """Runs command to its end (or for `seconds`, then ends it); wall and CPU seconds."""
    start = time.perf_counter()
    p = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if seconds is not None:
        time.sleep(seconds)
        p.terminate()
    _, _, usage = os.wait4(p.pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def loader_figures(command, seconds, runs):
    """Median loader cycles, relocation cycles and relocations over `runs` starts."""
    cycles, reloc, count = [], [], []
    for _ in range(runs):
        temp, env = scratch_environment("tandrel-start-up-bench-")
        try:
            env = window_environment(env, temp)
            out = os.path.join(temp, "ld")
            env["LD_DEBUG"] = "statistics"
            env["LD_DEBUG_OUTPUT"] = out
            run_for(command, env, seconds)
            text = "".join(open(os.path.join(temp, n)).read() for n in os.listdir(temp) if n.startswith("ld."))
            # The first process's figures (the program itself, not what it starts).
            total = re.search(r"total startup time in dynamic loader: (\d+)", text)
            relocation = re.search(r"time needed for relocation: (\d+)", text)
            number = re.search(r"number of relocations: (\d+)", text)
            if total and relocation and number:
                cycles.append(int(total.group(1)))
                reloc.append(int(relocation.group(1)))
                count.append(int(number.group(1)))
        finally:
            shutil.rmtree(temp, ignore_errors=True)
    if not cycles:
        return None
    return statistics.median(cycles), statistics.median(reloc), statistics.median(count)


def library_count(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return sum(1 for line in out.splitlines() if "=>" in line)


def registry_traffic(command, seconds):
    """Opens of the registry database and file syncs while the program starts."""
    temp, env = scratch_environment("tandrel-start-up-bench-")
    try:
        env = window_environment(env, temp)
        trace = os.path.join(temp, "trace")
        # The window programs are ended inside the trace, so that strace ends with them.
        limit = ["timeout", "%g" % seconds] if seconds is not None else []
        run_for(["strace", "-f", "-qq", "-e", "trace=openat,fsync,fdatasync", "-o", trace] + limit + command, env)
        opens = syncs = 0
        with open(trace, errors="replace") as f:
            for line in f:
                if "registry.db\"" in line and "openat(" in line and "= -1" not in line:
                    opens += 1
                elif "fsync(" in line or "fdatasync(" in line:
                    syncs += 1
        return opens, syncs
    finally:
        shutil.rmtree(temp, ignore_errors=True)


def timed_runs(command, runs):
    walls, cpus = [], []
    for _ in range(runs):
        temp, env = scratch_environment("tandrel-start-up-bench-")
        try:
            wall, cpu = run_for(["taskset", "-c", "0"] + command, env)
            walls.append(wall)
            cpus.append(cpu)
        finally:
            shutil.rmtree(temp, ignore_errors=True)
    return statistics.median(walls), statistics.median(cpus)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/")
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--runs", type=int, default=7, help="starts per figure; the median counts")
    args = parser.parse_args()

    bin_dir = os.path.join(args.build, "bin")
    cli = os.path.join(bin_dir, "tandrel-cli")
    if not os.access(cli, os.X_OK):
        sys.exit("no tandrel-cli in %s" % bin_dir)
    if shutil.which("taskset") is None:
        sys.exit("taskset (util-linux) is needed to pin the runs to a core")
    photos = photos_in(args.photos) if os.path.isdir(args.photos) else []
    if not photos:
        sys.exit("no photos in %s" % args.photos)
    photo = min(photos, key=os.path.getsize)  # the decode is not what is measured here

    programs = [("tandrel-cli info", [cli, "info", photo], None)]
    for name in ("tandrel", "morvik"):
        path = os.path.join(bin_dir, name)
        if os.access(path, os.X_OK):
            programs.append((name, [path], WINDOW_SECONDS))
        else:
            print("%s is not built: its rows are skipped" % name)

    print("load average at start: %.1f %.1f %.1f" % os.getloadavg())
    print()
    print("%-18s %10s %14s %12s %12s" % ("loader", "libraries", "loader Mcycles", "reloc Mcycles", "relocations"))
    for name, command, seconds in programs:
        figures = loader_figures(command, seconds, args.runs)
        if figures is None:
            print("%-18s (no loader figures)" % name)
            continue
        cycles, reloc, count = figures
        print("%-18s %10d %14.1f %12.1f %12d" % (name, library_count(command[0]), cycles / 1e6, reloc / 1e6, count))

    print()
    print("%-28s %10s %10s" % ("cli, CPU 0", "wall s", "CPU s"))
    for name, command in (("tandrel-cli --help", [cli, "--help"]), ("tandrel-cli info PHOTO", [cli, "info", photo])):
        wall, cpu = timed_runs(command, args.runs)
        print("%-28s %10.3f %10.3f" % (name, wall, cpu))

    print()
    if shutil.which("strace") is None:
        print("strace not found: the registry rows are skipped")
    else:
        print("%-18s %16s %12s" % ("registry", "database opens", "file syncs"))
        for name, command, seconds in programs:
            opens, syncs = registry_traffic(command, seconds)
            print("%-18s %16d %12d" % (name, opens, syncs))
    print()
    print("load average at end: %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
