/*
 * Opens a movie, describes its streams, then passes the packets to one decoder per stream and
 * gathers what comes out in a ProbedMovie. After the last packet the decoders are drained, since
 * they can hold pictures back. All FFmpeg objects are released before the result is returned, so
 * pixel and rms work on plain copied data. A file that cannot be read gives a result with opened
 * false, which callers check first.
 */
#pragma once

// Reads a movie back with FFmpeg for tests: its tracks, every decoded picture's time and
// colours at a few points, and every sound track's samples.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qc::test {

struct ProbedTrack {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    std::string codec;
    std::string title;
    int width = 0, height = 0;
    int channels = 0, sampleRate = 0;
};

struct ProbedPicture {
    double time = 0;
    std::vector<std::uint8_t> rgb; // width × height × 3
};

struct ProbedMovie {
    // Stays false when the file cannot be opened or its streams cannot be read; everything else
    // then keeps its default.
    bool opened = false;
    std::vector<ProbedTrack> tracks;
    double duration = 0; // seconds, from the container
    // Size of the first video stream. Kept pictures are scaled to it, which lets pixel use one
    // width for all of them.
    int width = 0, height = 0;
    std::vector<ProbedPicture> pictures;
    // Counted among the sound streams, not by place in tracks: with the video stream first,
    // tracks[1] belongs to sound[0].
    std::vector<std::vector<float>> sound; // per sound track, first channel, from time zero
    std::vector<double> soundStart;        // per sound track, time of its first sample

    // Needs a movie probed with keepPictures, since rgb is empty otherwise. The picture index is
    // checked by at, but x and y are not. In a picture 160 wide, pixel (80, 48) starts at byte (48
    // * 160 + 80) * 3 = 23280.
    std::array<int, 3> pixel(std::size_t picture, int x, int y) const
    {
        const auto& p = pictures.at(picture).rgb;
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[i], p[i + 1], p[i + 2]};
    }

    // Root mean square of a sound track between two times.
    double rms(std::size_t track, double from, double to, int rate = 48000) const
    {
        const auto& s = sound.at(track);
        // Times become sample indices counted from the track's first sample, and times before it
        // become 0. With a start of 0, the span 0.1 s to 1.9 s covers samples from about 4800 to
        // 91200.
        std::size_t a = static_cast<std::size_t>(std::max(0.0, (from - soundStart[track]) * rate));
        std::size_t b = static_cast<std::size_t>(std::max(0.0, (to - soundStart[track]) * rate));
        b = std::min(b, s.size());
        // An empty span, such as one past the track's end, counts as silence and never reaches the
        // division.
        if (a >= b)
            return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(b - a));
    }
};

// keepPictures: decode colours too (costly for long movies).
inline ProbedMovie probeMovie(const std::filesystem::path& file, bool keepPictures = true)
{
    ProbedMovie movie;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0)
        return movie;
    // The context is open from here on, so an early return has to close it.
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return movie;
    }
    movie.opened = true;
    // FFmpeg marks an unknown duration with a negative value, which becomes 0 here.
    movie.duration = fmt->duration > 0 ? fmt->duration / double(AV_TIME_BASE) : 0;
    // Both lists are indexed by stream. A null decoder marks a stream to skip, and soundIndex
    // leads from a stream to its place in movie.sound.
    std::vector<AVCodecContext*> decoders(fmt->nb_streams, nullptr);
    std::vector<int> soundIndex(fmt->nb_streams, -1);
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        AVStream* st = fmt->streams[i];
        ProbedTrack t;
        t.type = st->codecpar->codec_type;
        t.codec = avcodec_get_name(st->codecpar->codec_id);
        // QuickTime files carry a track's name as its handler's name.
        if (auto* e = av_dict_get(st->metadata, "title", nullptr, 0))
            t.title = e->value;
        else if (auto* h = av_dict_get(st->metadata, "handler_name", nullptr, 0))
            t.title = h->value;
        t.width = st->codecpar->width;
        t.height = st->codecpar->height;
        t.channels = st->codecpar->ch_layout.nb_channels;
        t.sampleRate = st->codecpar->sample_rate;
        movie.tracks.push_back(t);
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        // Without a decoder the stream keeps its entry in tracks but gets none in sound, and its
        // packets are passed over.
        if (!codec)
            continue;
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], st->codecpar);
        avcodec_open2(decoders[i], codec, nullptr);
        if (t.type == AVMEDIA_TYPE_VIDEO && movie.width == 0) {
            movie.width = t.width;
            movie.height = t.height;
        }
        if (t.type == AVMEDIA_TYPE_AUDIO) {
            soundIndex[i] = static_cast<int>(movie.sound.size());
            movie.sound.emplace_back();
            // A negative start marks a track without samples so far; take then sets it from a
            // decoded frame's time.
            movie.soundStart.push_back(-1);
        }
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    // Collects the frames a decoder has ready, as one packet can yield none or several. Any
    // nonzero result ends the loop, be it a need for more input or the end of the stream.
    auto take = [&](unsigned si) {
        AVStream* st = fmt->streams[si];
        while (avcodec_receive_frame(decoders[si], frame) == 0) {
            const double t = frame->best_effort_timestamp == AV_NOPTS_VALUE
                                 ? 0
                                 : frame->best_effort_timestamp * av_q2d(st->time_base);
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                ProbedPicture p;
                p.time = t;
                if (keepPictures) {
                    // The converter is reused from picture to picture and remade only when the
                    // size or format changes.
                    sws = sws_getCachedContext(sws, frame->width, frame->height,
                                               static_cast<AVPixelFormat>(frame->format), movie.width,
                                               movie.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
                    p.rgb.resize(static_cast<std::size_t>(movie.width) * movie.height * 3);
                    std::uint8_t* dst[4] = {p.rgb.data(), nullptr, nullptr, nullptr};
                    // Rows are packed without padding, the layout that pixel counts on.
                    int dstStride[4] = {movie.width * 3, 0, 0, 0};
                    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
                }
                movie.pictures.push_back(std::move(p));
            } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                const int k = soundIndex[si];
                if (movie.soundStart[k] < 0)
                    movie.soundStart[k] = t;
                // In planar float, which FFmpeg's own AAC decoder gives, the first plane is the
                // first channel alone, so nb_samples is its full length.
                const float* data = reinterpret_cast<const float*>(frame->data[0]);
                movie.sound[k].insert(movie.sound[k].end(), data, data + frame->nb_samples);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        const unsigned si = static_cast<unsigned>(pkt->stream_index);
        if (si < decoders.size() && decoders[si]) {
            avcodec_send_packet(decoders[si], pkt);
            take(si);
        }
        av_packet_unref(pkt);
    }
    for (unsigned si = 0; si < decoders.size(); ++si) {
        if (!decoders[si])
            continue;
        // A null packet says that the input is over and makes the decoder give up the frames it
        // still holds. Without it the last pictures could be missing from the counts.
        avcodec_send_packet(decoders[si], nullptr);
        take(si);
        avcodec_free_context(&decoders[si]);
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    return movie;
}

} // namespace qc::test
