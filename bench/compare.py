#!/usr/bin/env python3
"""Compares a Google Benchmark JSON run with a baseline run.

  bench/compare.py bench/baseline/realistic.json new.json [--slower 1.25]

Prints each benchmark found in both runs: the baseline and the new real
time, their ratio, and the peak memory counters (peak_MB) where reported.
Exits with 1 when a benchmark of the new run is slower than the baseline by
more than the --slower factor, or when its peak memory grew by more than it.

bench/baseline/realistic.json holds the last figures of bench_realistic
(Release build), bench/baseline/before.json those from before shapes were
recorded when first seen. Times of short benchmarks swing by up to 2x on a
loaded machine: compare runs made side by side.
"""
import argparse
import json
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        run = json.load(f)
    out = {}
    for b in run.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        out[b["name"]] = b
    return out


def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def main():
    p = argparse.ArgumentParser()
    p.add_argument("baseline")
    p.add_argument("new")
    p.add_argument("--slower", type=float, default=1.25,
                   help="ratio above which a figure counts as a regression")
    a = p.parse_args()
    base, new = load(a.baseline), load(a.new)
    worse = []
    print(f"{'benchmark':48} {'baseline ms':>12} {'new ms':>12} {'ratio':>7} {'peak MB':>17}")
    sys.stdout.flush()
    for name, b in base.items():
        n = new.get(name)
        if n is None:
            continue
        ratio = ms(n) / ms(b) if ms(b) > 0 else float("inf")
        peak = ""
        if "peak_MB" in b and "peak_MB" in n:
            peak = f"{b['peak_MB']:.0f} -> {n['peak_MB']:.0f}"
            if n["peak_MB"] > b["peak_MB"] * a.slower:
                worse.append(name + " (memory)")
        print(f"{name:48} {ms(b):12.4g} {ms(n):12.4g} {ratio:7.2f} {peak:>17}")
        if ratio > a.slower:
            worse.append(name)
    missing = sorted(set(base) - set(new))
    if missing:
        print(f"{len(missing)} baseline benchmarks not in the new run")
    if worse:
        print("slower than the baseline allows:", ", ".join(worse))
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:  # the output cut short (| head)
        sys.exit(0)
