#!/usr/bin/env python3
"""Runs a command with its output thrown away; prints the seconds until its
first output, until its end, and its peak resident memory:
    first_s=... all_s=... peak_kib=..."""
import os
import resource
import subprocess
import sys
import time

start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
first = None
while True:
    chunk = p.stdout.read1(1 << 16)
    if not chunk:
        break
    if first is None:
        first = time.monotonic() - start
p.wait()
end = time.monotonic() - start
if p.returncode:
    sys.exit(p.returncode)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"first_s={first if first is not None else end:.4f} all_s={end:.4f} peak_kib={peak}")
