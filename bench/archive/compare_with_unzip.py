#!/usr/bin/env python3
"""Times velquor-cli list / extract against unzip -l / unzip -p on a generated
archive of many small entries, and prints the times and the ratios.

usage: compare_with_unzip.py VELQUOR_CLI [--entries N] [--runs R] [--work FOLDER]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import zipfile


def make_archive(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for i in range(entries):
            folder = "data/tables" if i % 3 else "data/pictures"
            archive.writestr(f"{folder}/entry_{i:06d}.txt", f"Entry {i}\tvalue {i * 7}\n")


def elapsed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def best_times(ours, theirs, runs):
    """Best of several runs each, taken in turns, so that a busy spell of a
    shared machine falls on both sides alike."""
    best = [None, None]
    for _ in range(runs):
        for side, command in enumerate((ours, theirs)):
            taken = elapsed(command)
            best[side] = taken if best[side] is None else min(best[side], taken)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--entries", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--work", default=None)
    options = parser.parse_args()

    work = options.work or tempfile.mkdtemp(prefix="velquor-bench-")
    os.makedirs(work, exist_ok=True)
    archive = os.path.join(work, f"many-{options.entries}.mob")
    if not os.path.exists(archive):
        make_archive(archive, options.entries)
    with zipfile.ZipFile(archive) as z:
        last = z.namelist()[-1]
    destination = os.path.join(work, "extracted")

    rows = [
        ("list", [options.cli, "list", archive], ["unzip", "-l", archive], 0.2),
        ("extract last", [options.cli, "extract", archive, last, destination], ["unzip", "-p", archive, last], 1.5),
    ]
    print(f"archive: {archive} ({options.entries} entries, {os.path.getsize(archive)} bytes); best of {options.runs} runs")
    print(f"{'task':<14}{'velquor-cli':>14}{'unzip':>12}{'ratio':>9}{'target':>9}")
    failed = False
    for task, ours, theirs, target in rows:
        ours_time, theirs_time = best_times(ours, theirs, options.runs)
        ratio = ours_time / theirs_time
        failed |= ratio > target
        print(f"{task:<14}{ours_time * 1000:>12.1f}ms{theirs_time * 1000:>10.1f}ms{ratio:>9.3f}{'<= ' + str(target):>9}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
