#!/bin/bash
# The gnuplot surface plots of ../shared/corpus/make_big.sh at a chosen size:
# plain HPGL/1 (gnuplot's hpgl terminal) and HP-GL/2 PE (its pcl5 terminal,
# PCL wrapper removed), each of about SEGMENTS line segments.
# With "colour" instead of a count: a small HP-GL/2 colour plot of two
# curves with axes, tics and key (82 entities), many pen and colour changes.
#   usage: make_plots.sh SEGMENTS|colour [OUTDIR]     (default OUTDIR: .)
#   writes OUTDIR/surface_SEGMENTS.hpgl and OUTDIR/surface_SEGMENTS_pe.hpgl,
#   or OUTDIR/colour.hpgl
#   needs: gnuplot (gnuplot-nox), perl
set -eu
segments=${1:?usage: make_plots.sh SEGMENTS|colour [OUTDIR]}
out=${2:-.}
mkdir -p "$out"
cd "$out"
export LC_ALL=C
# the PCL escapes go (ESC E, ESC&l#X, ESC%0B, ESC%1A ...), the HP-GL/2 bytes stay
strip_pcl() {
  perl -0777 -pe 's/\e(?:%-?\d*[A-Za-z]|[&*(][a-z]?(?:[-+]?[\d.]*[a-z])*[-+]?[\d.]*[A-Z@]|[EYZ9=])//g' "$1"
}
if [ "$segments" = colour ]; then
  gnuplot -e "set term pcl5 landscape color 8; set output 'colour.pcl'; set samples 11; plot sin(x), cos(x)"
  strip_pcl colour.pcl > colour.hpgl
  rm -f colour.pcl
  exit 0
fi
# n iso-lines of n samples in each direction: about 2 n^2 segments
n=$(awk -v s="$segments" 'BEGIN { printf "%d", sqrt(s / 2) + 0.5 }')
cat > surface.gp <<'GP'
set title "big surface" ; set xlabel "x" ; set ylabel "y" ; set zlabel "z"
set key top right
splot [-6:6][-6:6] sin(sqrt(x*x+y*y))/(sqrt(x*x+y*y)+0.1) title "sinc"
GP
gnuplot -e "set term hpgl 8; set output 'surface_$segments.hpgl'; set isosamples $n,$n; set samples $n,$n" surface.gp
gnuplot -e "set term pcl5 landscape color 8; set output 'surface_$segments.pcl'; set isosamples $n,$n; set samples $n,$n" surface.gp
strip_pcl "surface_$segments.pcl" > "surface_${segments}_pe.hpgl"
rm -f "surface_$segments.pcl" surface.gp
