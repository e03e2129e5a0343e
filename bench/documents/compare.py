#!/usr/bin/python3
"""Reads the generated table document three ways in one run and prints the
times: velquor-cli tables, a plain read with a memchr line count, and Python's
csv module reading it as tab-separated text. Then the peak memory of
velquor-cli tables (and of tables --write, which also builds the saved file)
against the file's size.

usage: compare.py BUILD_FOLDER [RUNS]
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
cli = os.path.join(build, "src/cli/velquor-cli")
plain = os.path.join(build, "bench/documents/plain_line_count")
bench = os.path.join(build, "bench/documents/bench_documents")
folder = tempfile.mkdtemp(prefix="velquor-documents-")
document = os.path.join(folder, "tables.txt")
subprocess.run([bench, "--generate", document], check=True, stdout=subprocess.DEVNULL)
size = os.path.getsize(document)

csv_reader = ("import csv, sys\n"
              "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
              "    print(sum(1 for _ in csv.reader(f, delimiter='\\t')))\n")
commands = {
    "velquor-cli tables": [cli, "tables", document],
    "plain read + memchr": [plain, document],
    "python3 csv": ["/usr/bin/python3", "-c", csv_reader, document],
}


def timed(command):
    """Wall time and CPU time (user + system) of one run of the command."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


# Warm the page cache, then interleave the commands so they meet the same machine load.
for command in commands.values():
    timed(command)
samples = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        samples[name].append(timed(command))

print(f"document: {size} bytes, {runs} runs each; times of whole processes")
median = {}
for name, times in samples.items():
    walls = [w for w, _ in times]
    cpus = [c for _, c in times]
    median[name] = statistics.median(cpus)
    print(f"{name:22s} cpu min {min(cpus) * 1000:7.1f} ms  median {median[name] * 1000:7.1f} ms"
          f"   wall min {min(walls) * 1000:7.1f} ms  median {statistics.median(walls) * 1000:7.1f} ms")
# CPU time: on a shared machine the wall clock mostly measures the other processes.
print(f"velquor-cli / plain    {median['velquor-cli tables'] / median['plain read + memchr']:.2f} x cpu (target <= 2)")
print(f"python csv / velquor   {median['python3 csv'] / median['velquor-cli tables']:.1f} x cpu (target >= 5)")


def peak_kib(command):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, check=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


for name, command in (("tables", [cli, "tables", document]),
                      ("tables --write", [cli, "tables", document, "--write", document + ".out"])):
    peak = peak_kib(command) * 1024
    print(f"peak memory, velquor-cli {name:15s} {peak / 2**20:7.1f} MiB = {peak / size:.2f} x the file (target <= 4)")
os.remove(document + ".out")
os.remove(document)
os.rmdir(folder)
