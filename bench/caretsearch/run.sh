#!/bin/sh
# Times the video caret search on a 10-minute 1080p take against ffmpeg decoding the same
# movie once. Usage: bench/caretsearch/run.sh <build dir> [work dir]
set -eu
build=${1:?build dir}
work=${2:-$(mktemp -d)}
movie="$work/screen.mov"
if [ ! -f "$movie" ]; then
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30" -t 600 \
        -c:v libx264 -preset ultrafast -crf 23 -pix_fmt yuv420p "$movie"
fi
echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in 1 2 3; do
    start=$(date +%s.%N)
    ffmpeg -hide_banner -loglevel error -i "$movie" -map 0:v -f null -
    end=$(date +%s.%N)
    echo "ffmpeg decode: $(echo "$end - $start" | bc) s"
done
QC_CARET_MOVIE="$movie" "$build/bench/bench_caretsearch" --benchmark_report_aggregates_only=true
