# The benchmark chart (used by bench.sh): gnuplot -e "out='<results folder>'" bench-chart.gp
# Reads chart.tsv and chart-settings.tsv (label, ratio, bar, colour) and writes results.png.
set terminal pngcairo size 1100,1300 font "Sans,10"
set output out."/results.png"
set datafile separator "\t"
set multiplot title "Quorvel benchmarks, medians of one run (black marks: bars; green: within, red: over, grey: no bar; blue: Falkon, violet: qutebrowser)"
set grid xtics
set lmargin 50
set key off
set style fill solid 0.8 noborder
set yrange [-0.7:*]

set origin 0,0.26
set size 1,0.70
# Far slower peers would squash the rest: their bars stop at 3, their labels say the ratio.
set xrange [0:1.6<*<3]
set title "Quorvel (and peers) / bare engine"
plot out."/chart.tsv" using (0):0:(0):2:($0-0.35):($0+0.35):4:ytic(1) with boxxyerror lc rgb variable, \
     "" using 3:($0-0.42):(0):(0.84) with vectors nohead lw 3 lc rgb "black", \
     "" using ($2 < 2.8 ? $2 : 2.8):0:(sprintf(" %.3f", $2)) with labels left

set origin 0,0
set size 1,0.25
set xrange [0:16]
set title "settings read at startup: 999+999 entries / 99+99 entries; file written just before / old file"
plot out."/chart-settings.tsv" using (0):0:(0):2:($0-0.35):($0+0.35):4:ytic(1) with boxxyerror lc rgb variable, \
     "" using 3:($0-0.42):(0):(0.84) with vectors nohead lw 3 lc rgb "black", \
     "" using 2:0:(sprintf(" %.2f", $2)) with labels left
unset multiplot
