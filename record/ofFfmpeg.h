// FFmpeg's codec and container libraries (libavcodec, libavformat), loaded the first time
// something needs them instead of when the program starts. They bring in a hundred and
// more libraries of their own, whose loading was most of a record program's start; a
// run that writes PNG frames, or renders without writing, never loads them. libavutil
// and libswscale, which the PNG writer's conversion uses and which load in a moment, stay
// linked as usual.
//
// The one path to those two libraries: every call to them goes through ofFfmpeg(), whose
// entry points have the types of FFmpeg's own functions. Code that needs a function not
// listed adds it to OF_FFMPEG_CALLS, with the library it is in, and calls
// ofLoadFfmpeg(error) before the first use, at a point that can fail with a line.
// Internal to the record library.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Every entry point used, by library.
#define OF_FFMPEG_CALLS(X)                  \
    X(avcodec, av_packet_alloc)             \
    X(avcodec, av_packet_free)              \
    X(avcodec, av_packet_rescale_ts)        \
    X(avcodec, av_packet_unref)             \
    X(avcodec, avcodec_alloc_context3)      \
    X(avcodec, avcodec_find_decoder)        \
    X(avcodec, avcodec_find_encoder)        \
    X(avcodec, avcodec_find_encoder_by_name) \
    X(avcodec, avcodec_free_context)        \
    X(avcodec, avcodec_get_name)            \
    X(avcodec, avcodec_open2)               \
    X(avcodec, avcodec_parameters_copy)     \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)       \
    X(avcodec, avcodec_receive_packet)      \
    X(avcodec, avcodec_send_frame)          \
    X(avcodec, avcodec_send_packet)         \
    X(avformat, av_find_best_stream)        \
    X(avformat, av_interleaved_write_frame) \
    X(avformat, av_read_frame)              \
    X(avformat, av_write_trailer)           \
    X(avformat, avformat_alloc_context)     \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input)       \
    X(avformat, avformat_find_stream_info)  \
    X(avformat, avformat_free_context)      \
    X(avformat, avformat_index_get_entries_count) \
    X(avformat, avformat_index_get_entry)   \
    X(avformat, avformat_new_stream)        \
    X(avformat, avformat_open_input)        \
    X(avformat, avformat_write_header)      \
    X(avformat, avio_alloc_context)         \
    X(avformat, avio_context_free)          \
    X(avformat, avio_flush)                 \
    X(avformat, avio_size)

struct ofFfmpegCalls {
#define OF_FFMPEG_MEMBER(library, name) decltype(&::name) name;
    OF_FFMPEG_CALLS(OF_FFMPEG_MEMBER)
#undef OF_FFMPEG_MEMBER
};

// Loads the libraries and looks every entry point up, once; later calls only answer.
// False with a one-line error (the library or entry point missing) when they cannot be
// loaded, and then every later call answers the same. Safe from any thread.
bool ofLoadFfmpeg(std::string& error);

// The entry points, loaded on the first call if need be; all null where they cannot be
// loaded, which a caller learns from ofLoadFfmpeg before its first use.
const ofFfmpegCalls& ofFfmpeg();
