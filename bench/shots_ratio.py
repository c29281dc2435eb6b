#!/usr/bin/env python3
"""Ratio of the mean shots of two contenders on the same boards, with the 95 %
range of the mean of the paired differences.

    bench/shots_ratio.py u/hard-fresh.txt u/reference.txt
"""
import math
import sys


def read(path):
    with open(path) as f:
        return [int(line) for line in f if line.strip()]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = read(sys.argv[1]), read(sys.argv[2])
    if len(a) != len(b) or len(a) < 2:
        sys.exit("the two files need the same boards, two or more")
    n = len(a)
    mean_a, mean_b = sum(a) / n, sum(b) / n
    diffs = [x - y for x, y in zip(a, b)]
    mean_d = sum(diffs) / n
    sd = math.sqrt(sum((d - mean_d) ** 2 for d in diffs) / (n - 1))
    half = 1.96 * sd / math.sqrt(n)
    print(f"{mean_a:.3f} / {mean_b:.3f} = {mean_a / mean_b:.4f}, 95 % range "
          f"{1 + (mean_d - half) / mean_b:.4f} to {1 + (mean_d + half) / mean_b:.4f} "
          f"({n} boards, sd of the differences {sd:.2f})")


if __name__ == "__main__":
    main()
