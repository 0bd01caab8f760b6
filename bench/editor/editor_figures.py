#!/usr/bin/env python3
"""The editor's figures side by side in one run, each row with its target and ratio.

Makes, in a temporary folder, a 24- and a 20-megapixel JPEG from a sample photo (enlarged
with grain by bench_enlarge_photos), then prints:

  first draw    bench_editor_commands on the 24 MP photo: Rotate Clockwise, Resize Image
                and Reset Image, each from the command to its composed canvas (the picture
                the first draw paints), median of five, CPU seconds of the whole process
                (all threads). Target: 0.15 s.
  open          whole processes, alternated, median of --runs: bench_editor_open FILE (the
                editor's start-up open path: settings, the screen-sized picture decoded and
                composed on the canvas of a 1280 x 800 window, which is its first draw)
                against `djpeg -outfile /dev/null FILE`. Target: 1.3x. The CPU figure is the
                process's own at its first draw (all threads, from exec: loading included),
                as the program prints it; the full size, decoded on a worker after that
                draw and composed again, is printed beside it, with the whole process's
                wall time. Also the open inside a running editor (Reset Image re-reads the
                file: the decode into memory the process already has, and the
                composition) against the same djpeg.
  save as PNG   bench_editor_save on the 20 MP photo: the editor's Save As (the plan on a
                full-size copy, the encode, the atomic write, the file read back) and the
                save alone, against Pillow's default PNG save (compress_level 6) of the same
                pixels (the PNG the editor wrote, loaded before the clock starts), in a
                process of its own. Target: 1.0x. The files' sizes, and whether both decode
                to the same pixels, are printed too.
  memory        peak resident memory of bench_editor_open --adjust on the 24 MP photo
                (opened, Auto Image, one adjustment), with the images the document holds.

Wall times on a busy machine say little; the CPU figures are the steadier ones.
Needs djpeg (libjpeg-turbo-progs) and Pillow (python3-pil) for the open and save rows;
a row whose tool is missing says so and is skipped.

Run by hand: python3 bench/editor/editor_figures.py --build build
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "common"))
from bench_scratch import photos_in, scratch_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

PILLOW_SAVE = r"""
import sys, time
from PIL import Image
image = Image.open(sys.argv[1])
image.load()
wall, cpu = time.perf_counter(), time.process_time()
image.save(sys.argv[2])
print(f"wall={time.perf_counter() - wall:.3f} cpu={time.process_time() - cpu:.3f}")
"""

SAME_PIXELS = r"""
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
print("yes" if a.size == b.size and a.convert("RGB").tobytes() == b.convert("RGB").tobytes() else "NO")
"""


def tool(build, name):
    path = os.path.join(build, "bin", name)
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build the target {name} first")
    return path


def pillow_python():
    """A Python that has Pillow: this one, else the system's."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.access(python, os.X_OK) and subprocess.run(
                [python, "-c", "import PIL"], stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


def measured(args, env):
    """Runs args to the end, reaped by wait4 so that the child's own usage is read:
    (wall s, cpu s, peak resident MB, standard output)."""
    start = time.monotonic()
    child = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = child.stdout.read()
    err = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    if child.returncode != 0:
        sys.exit(f"{' '.join(args)} failed: {err.decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, out.decode()


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def fields(line):
    return {k: float(v) for k, v in (part.split("=") for part in line.split() if "=" in part)}


def row(what, measured_text, target_text, ratio):
    print(f"  {what:<34} {measured_text:<30} {target_text:<12} {ratio}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--photos", default=os.path.join(ROOT, "..", "shared", "photos"))
    parser.add_argument("--photo", default="mate_RainDrops.jpg", help="the sample to enlarge (else the first)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    enlarge = tool(args.build, "bench_enlarge_photos")
    opener = tool(args.build, "bench_editor_open")
    commands = tool(args.build, "bench_editor_commands")
    saver = tool(args.build, "bench_editor_save")
    photos = photos_in(args.photos)
    if not photos:
        sys.exit(f"no sample photos in {args.photos}")
    chosen = os.path.join(args.photos, args.photo)
    sample = chosen if chosen in photos else photos[0]
    djpeg = shutil.which("djpeg")
    python = pillow_python()

    temp, env = scratch_environment("tdv-editor-figures-")
    try:
        files = {}
        for mp in (24, 20):
            folder = os.path.join(temp, f"mp{mp}")
            os.makedirs(folder)
            subprocess.run([enlarge, str(mp), folder, sample], check=True, env=env)
            files[mp] = os.path.join(folder, os.path.basename(sample))
        print(f"sample {os.path.basename(sample)}; CPUs usable: {len(os.sched_getaffinity(0))}")
        print(f"  {'row':<34} {'measured':<30} {'target':<12} ratio")

        # First draw after a full-size change.
        _, _, _, out = measured([commands, files[24]], env)
        lines = out.splitlines()
        reopen_cpu = next(fields(line)["cpu"] for line in lines if line.startswith("reset_image"))
        print(f"first draw after a full-size change, {lines[0]} (cpu of the command to its canvas)")
        for line in lines[1:]:
            name, values = line.split()[0], fields(line)
            row(name, f"cpu {values['cpu']:.3f} s (wall {values['wall']:.3f})", "0.150 s",
                f"{values['cpu'] / 0.150:.2f}x")

        # Open to the first draw against djpeg.
        print(f"open the 24 MP JPEG to its first draw, whole processes, median of {args.runs}")
        if djpeg is None:
            print("  djpeg not found (package libjpeg-turbo-progs): skipped")
        else:
            editor_runs, djpeg_runs = [], []
            for _ in range(args.runs):
                editor_runs.append(measured([opener, files[24]], env))
                djpeg_runs.append(measured([djpeg, "-outfile", os.devnull, files[24]], env))
            printed = [[fields(line) | {"what": line.split()[0]} for line in r[3].splitlines() if "cpu=" in line]
                       for r in editor_runs]
            first = median([next(p["cpu"] for p in out if p["what"] == "first_draw") for out in printed])
            full = median([next(p["cpu"] for p in out if p["what"] == "full_size") for out in printed])
            ew, ec = median([r[0] for r in editor_runs]), median([r[1] for r in editor_runs])
            dw, dc = median([r[0] for r in djpeg_runs]), median([r[1] for r in djpeg_runs])
            row("to the first draw (cpu)", f"{first:.3f} s vs djpeg {dc:.3f} s", "<= 1.3x", f"{first / dc:.2f}x")
            row("to the full size in place (cpu)", f"{full:.3f} s vs djpeg {dc:.3f} s", "report", f"{full / dc:.2f}x")
            row("whole process (cpu)", f"{ec:.3f} s vs djpeg {dc:.3f} s", "report", f"{ec / dc:.2f}x")
            row("whole process (wall)", f"{ew:.3f} s vs djpeg {dw:.3f} s", "report", f"{ew / dw:.2f}x")
            print(f"  load average {os.getloadavg()[0]:.2f}")
            row("open in a running editor (cpu)", f"{reopen_cpu:.3f} s vs djpeg {dc:.3f} s", "<= 1.3x",
                f"{reopen_cpu / dc:.2f}x")

        # Save As PNG against Pillow.
        print("Save As PNG of the 20 MP photo against Pillow's default PNG save of the same pixels")
        ours = os.path.join(temp, "editor.png")
        saves, saves_as = [], []
        pillow = []
        pillow_png = os.path.join(temp, "pillow.png")
        for _ in range(max(1, args.runs // 2)):
            _, _, _, out = measured([saver, files[20], ours], env)
            for line in out.splitlines():
                if line.startswith("save_as"):
                    saves_as.append(fields(line))
                elif line.startswith("save"):
                    saves.append(fields(line))
            if python is not None:
                _, _, _, out = measured([python, "-c", PILLOW_SAVE, ours, pillow_png], env)
                pillow.append(fields(out.strip()))
        if python is None:
            print("  Pillow not found (package python3-pil): the ratios are skipped")
        for name, runs in (("save (the job alone)", saves), ("Save As (with the read back)", saves_as)):
            cpu, wall = median([r["cpu"] for r in runs]), median([r["wall"] for r in runs])
            if python is None:
                row(name, f"cpu {cpu:.3f} s, wall {wall:.3f} s", "<= 1.0x", "-")
                continue
            pc, pw = median([r["cpu"] for r in pillow]), median([r["wall"] for r in pillow])
            row(name + " (cpu)", f"{cpu:.3f} s vs Pillow {pc:.3f} s", "<= 1.0x", f"{cpu / pc:.2f}x")
            row(name + " (wall)", f"{wall:.3f} s vs Pillow {pw:.3f} s", "<= 1.0x", f"{wall / pw:.2f}x")
        if python is not None:
            same = subprocess.run([python, "-c", SAME_PIXELS, ours, pillow_png], capture_output=True,
                                  text=True, env=env).stdout.strip()
            print(f"  sizes: editor {os.path.getsize(ours) / 1e6:.2f} MB, Pillow {os.path.getsize(pillow_png) / 1e6:.2f}"
                  f" MB; same pixels: {same}")

        # Peak memory after Auto Image and one adjustment.
        _, _, peak, out = measured([opener, "--adjust", files[24]], env)
        print(f"peak resident memory, 24 MP photo opened, Auto Image, one adjustment: {peak:.1f} MB")
        for line in out.splitlines():
            if line.startswith("buffer"):
                print("  " + line[len("buffer "):])
        return 0
    finally:
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
