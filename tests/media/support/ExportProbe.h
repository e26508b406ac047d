/*
 * Opens a media file, copies the parameters of its container and streams into plain structs, then
 * reads to the end to count each stream's packets. Nothing in that count is decoded. The result
 * holds no FFmpeg pointer, so it outlives the demuxer, which is closed on every path that opened
 * it.
 */
#pragma once

// What an exported file holds, read back with FFmpeg: each stream's codec, layout, size, rate
// and colour tags, and the number of pictures.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <filesystem>
#include <string>
#include <vector>

namespace qc::test {

struct ExportedStream {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    std::string codec;
    std::string pixelFormat;
    std::string sampleFormat;
    std::string tag; // the four-character code
    int width = 0, height = 0;
    double frameRate = 0;
    int sampleRate = 0, channels = 0;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    // Compressed packets, which equal the pictures of a video stream only where each packet holds
    // one.
    long long packets = 0;
};

struct ExportedFile {
    bool opened = false;
    std::string container;
    double duration = 0;
    std::vector<ExportedStream> streams;

    // Null when no stream has the type; otherwise points into `streams`, so the ExportedFile must
    // outlive it.
    const ExportedStream* first(AVMediaType type) const
    {
        for (const auto& s : streams)
            if (s.type == type)
                return &s;
        return nullptr;
    }
    int count(AVMediaType type) const
    {
        int n = 0;
        for (const auto& s : streams)
            n += s.type == type;
        return n;
    }
};

inline ExportedFile probeExport(const std::filesystem::path& file)
{
    ExportedFile out;
    AVFormatContext* f = nullptr;
    // A failed open frees the context itself, so only the later failure has to close it.
    if (avformat_open_input(&f, file.c_str(), nullptr, nullptr) < 0)
        return out;
    if (avformat_find_stream_info(f, nullptr) < 0) {
        avformat_close_input(&f);
        return out;
    }
    out.opened = true;
    out.container = f->iformat->name;
    // Counted in AV_TIME_BASE units: 2000000 gives 2.0 seconds. An unknown duration is negative
    // and gives 0.
    out.duration = f->duration > 0 ? f->duration / double(AV_TIME_BASE) : 0;
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        const AVStream* st = f->streams[i];
        const AVCodecParameters* p = st->codecpar;
        ExportedStream s;
        s.type = p->codec_type;
        s.codec = avcodec_get_name(p->codec_id);
        // `format` holds a pixel or a sample format depending on the stream's type, and -1 when
        // unknown.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->format >= 0)
            s.pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(p->format));
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->format >= 0)
            s.sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(p->format));
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, p->codec_tag);
        s.tag = tag;
        s.width = p->width;
        s.height = p->height;
        // A zero denominator means no known rate; 30000/1001 gives about 29.97.
        s.frameRate = st->avg_frame_rate.den ? av_q2d(st->avg_frame_rate) : 0;
        s.sampleRate = p->sample_rate;
        s.channels = p->ch_layout.nb_channels;
        s.primaries = p->color_primaries;
        s.transfer = p->color_trc;
        s.matrix = p->color_space;
        out.streams.push_back(s);
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(f, packet) >= 0) {
        // Streams were pushed in the demuxer's order, so the packet's index finds its entry.
        out.streams[static_cast<std::size_t>(packet->stream_index)].packets++;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&f);
    return out;
}

} // namespace qc::test
