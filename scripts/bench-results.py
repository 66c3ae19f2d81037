#!/usr/bin/env python3
"""Gathers the benchmarks' figures in one CSV and writes the chart's data (used by bench.sh).

results.csv has one row per figure: bench, figure, unit, the Quorvel and bare-engine medians,
their ratio, the highest acceptable ratio (bar, empty when there is none) and the number of
samples; then, when Falkon and qutebrowser were measured, their medians and their ratio to the
same bare-engine baseline; last the highest acceptable Quorvel median (limit) of a figure held
to a value of its own instead of a ratio. A figure the program cannot take yet has no medians and
0 samples. The settings rows compare the 999 + 999 entry file (quorvel column) with the 99 + 99
one (baseline column): the read must stay under ten times as slow; and the read of a file
modified just now (quorvel column) with that of an old one (baseline): at most twice as slow.
The blocking rows' start-up figures compare starts with blocking on (quorvel column) with starts
with it turned off (baseline column).
"""
import csv
import os
import re
import sys

FIELDS = ["bench", "figure", "unit", "quorvel", "baseline", "ratio", "bar", "samples",
          "falkon", "falkon_ratio", "qutebrowser", "qutebrowser_ratio", "limit"]
# Other browsers measured by bench_startup when installed, and their colours in the chart.
PEERS = (("falkon", "Falkon", 0x4682b4), ("qutebrowser", "qutebrowser", 0x8a5fb0))


def engine_rows(out):
    rows = []
    for name in ("startup", "windows", "lifecycle", "scaling", "places", "blocking"):
        path = os.path.join(out, name + ".csv")
        if os.path.exists(path):
            with open(path, newline="", encoding="utf-8") as f:
                rows += list(csv.DictReader(f))
    return rows


def settings_rows(out):
    reads = {}
    path = os.path.join(out, "bench_settings_read.log")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"(999\+999|99\+99), +(modified .+?) +(\d+) +(\d+) +[\d.]+$", line.strip())
                if m:
                    reads[(m.group(1), m.group(2))] = float(m.group(3))
    rows = []
    for when in ("modified 1 h ago", "modified now"):
        big, small = reads.get(("999+999", when)), reads.get(("99+99", when))
        if big and small:
            rows.append({"bench": "settings", "figure": "startup read, file " + when, "unit": "us",
                         "quorvel": big, "baseline": small, "ratio": big / small, "bar": 10, "samples": 21})
    # A file written just before the start against an old one (999 + 999): at most twice the cost.
    recent, old = reads.get(("999+999", "modified now")), reads.get(("999+999", "modified 1 h ago"))
    if recent and old:
        rows.append({"bench": "settings", "figure": "startup read 999+999, modified now vs 1 h ago", "unit": "us",
                     "quorvel": recent, "baseline": old, "ratio": recent / old, "bar": 2, "samples": 21})
    return rows


def write_chart(path, rows):
    """One bar per line, bottom to top: label, ratio, bar (NaN: none), colour.

    A figure with a bar that peers were measured for gets one more line per peer, peer / bare engine.
    """
    lines = []
    for r in rows:
        ratio = float(r["ratio"] or 0)
        # A command that only schedules its work says nothing as a ratio.
        if ratio <= 0 or "until the command returns" in r["figure"]:
            continue
        bar = float(r["bar"]) if r["bar"] else None
        limit = float(r["limit"]) if r.get("limit") else None
        if bar is not None:
            colour = 0x2e8b57 if ratio <= bar else 0xcc3333
        elif limit is not None:
            colour = 0x2e8b57 if float(r["quorvel"]) <= limit else 0xcc3333
        else:
            colour = 0x999999
        label = ("%s: %s" % (r["bench"], r["figure"])).replace("\t", " ")
        lines.append("%s\t%.4f\t%s\t%d\n" % (label, ratio, "NaN" if bar is None else bar, colour))
        for key, name, peer_colour in PEERS:
            if bar is not None and r.get(key + "_ratio"):
                lines.append("%s (%s)\t%.4f\tNaN\t%d\n" % (label, name, float(r[key + "_ratio"]), peer_colour))
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(reversed(lines))


def main(out):
    engine = engine_rows(out)
    settings = settings_rows(out)
    with open(os.path.join(out, "results.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=FIELDS)
        writer.writeheader()
        writer.writerows(engine + settings)
    write_chart(os.path.join(out, "chart.tsv"), engine)
    write_chart(os.path.join(out, "chart-settings.tsv"), settings)


if __name__ == "__main__":
    main(sys.argv[1])
