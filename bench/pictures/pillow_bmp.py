#!/usr/bin/python3
"""Times Pillow decoding the benchmark's BMP samples (run bench_pictures first)."""
import os
import sys
import tempfile
import time

from PIL import Image

folder = os.environ.get("VELQUOR_BENCH_PICTURES", os.path.join(tempfile.gettempdir(), "velquor-bench-pictures"))
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
for name in sorted(os.listdir(folder)):
    if not name.endswith(".bmp"):
        continue
    path = os.path.join(folder, name)
    best = None
    total = 0.0
    for _ in range(runs):
        start = time.perf_counter()
        with Image.open(path) as image:
            image.load()
        elapsed = time.perf_counter() - start
        total += elapsed
        best = elapsed if best is None else min(best, elapsed)
    print(f"Pillow {Image.__version__} {name}: mean {total / runs * 1000:.1f} ms, best {best * 1000:.1f} ms")
