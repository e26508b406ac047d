// Paused seeks through the movie reader alone, as the preview's decoder makes them (keeping its
// last 64 MB of pictures): the picture at 40 random times of a movie, each read on from where
// the one before left the reader (forwards, back, across key frames). Prints, as one JSON line,
// the median, 95th percentile and longest time to the picture, the first seek's (which also
// pays for the decoder's buffers and threads coming into use), and the pictures decoded on the
// way:
//   bench_seek_driver <movie> [decoder threads, 0: the decoder's choice]

#include "platform/clock/HostClock.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    using namespace qc;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <movie> [decoder threads]\n", argv[0]);
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
    auto reader = movie::MovieReader::open(argv[1], threads);
    if (!reader) {
        std::fprintf(stderr, "%s\n", reader.error().message.c_str());
        return 1;
    }
    // As the preview's frame pump keeps them.
    (*reader)->keepRecent(std::size_t{64} << 20);
    const double duration = (*reader)->info().duration;
    if (auto first = (*reader)->pictureAt(0); !first) {
        std::fprintf(stderr, "%s\n", first.error().message.c_str());
        return 1;
    }
    // The player benchmark's seed and spread of times.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, duration);
    std::vector<double> took;
    double firstMs = 0;
    long long decoded = 0;
    for (int i = 0; i < 40; ++i) {
        const double asked = HostClock::now();
        auto picture = (*reader)->pictureAt(anywhere(random), [&] {
            ++decoded;
            return false;
        });
        if (!picture) {
            std::fprintf(stderr, "%s\n", picture.error().message.c_str());
            return 1;
        }
        took.push_back((HostClock::now() - asked) * 1000);
        if (i == 0)
            firstMs = took.back();
    }
    std::sort(took.begin(), took.end());
    const auto at = [&](double q) {
        return took[static_cast<std::size_t>(std::min<double>(took.size() - 1, std::floor(q * took.size())))];
    };
    std::printf("{\"seek_median_ms\": %.1f, \"seek_p95_ms\": %.1f, \"seek_max_ms\": %.1f, \"first_seek_ms\": %.1f, "
                "\"pictures_decoded\": %lld}\n",
                at(0.5), at(0.95), took.back(), firstMs, decoded);
    return 0;
}
