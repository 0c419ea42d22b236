#include "ofVideoJoin.h"
#include "ofQuoted.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

#include "ofFrameWriter.h"
#include "ofMuxerFile.h"

const char* const kRangeTagKey = "comment";

std::string ofFormatRangeTag(int firstFrame, int endFrame, int nTimelineFrames, int fps) {
    char text[96];
    snprintf(text, sizeof text, "swaying-column frames %d:%d of %d at %d fps", firstFrame,
             endFrame, nTimelineFrames, fps);
    return text;
}

bool ofParseRangeTag(const char* text, int& firstFrame, int& endFrame, int& nTimelineFrames,
                     int& fps) {
    int nRead = 0;
    if (text == nullptr ||
        sscanf(text, "swaying-column frames %d:%d of %d at %d fps%n", &firstFrame, &endFrame,
               &nTimelineFrames, &fps, &nRead) != 4 ||
        text[nRead] != '\0')
        return false;
    return 0 <= firstFrame && firstFrame < endFrame && endFrame <= nTimelineFrames && fps > 0;
}

namespace {

// One part, opened and checked on its own.
struct Part {
    std::string path;
    AVFormatContext* input = nullptr;
    AVStream* stream = nullptr;
    int firstFrame = 0, endFrame = 0, nTimelineFrames = 0, fps = 0;
};

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE];
    av_strerror(code, text, sizeof text);
    return text;
}

std::string quoted(const std::string& path) {
    return ofQuoted(path);
}

std::string frames(const Part& p) {
    return "frames " + std::to_string(p.firstFrame) + ":" + std::to_string(p.endFrame);
}

// Whether the samples the index promises lie within the file: a part cut short keeps the
// index at its front (it is written there) but loses the samples at its end.
bool holdsEverySample(const Part& p) {
    int64_t size = avio_size(p.input->pb);
    int n = avformat_index_get_entries_count(p.stream);
    for (int i = 0; i < n; i++) {
        const AVIndexEntry* e = avformat_index_get_entry(p.stream, i);
        if (size < 0 || e->pos + e->size > size) return false;
    }
    return true;
}

// Opens path as a part of a ranged render; false with error naming it.
bool openPart(Part& p, std::string& error) {
    std::string name = quoted(p.path);
    int status = avformat_open_input(&p.input, p.path.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = name + " is not an MP4 part: " + avError(status);
        return false;
    }
    if (strstr(p.input->iformat->name, "mp4") == nullptr ||
        avformat_find_stream_info(p.input, nullptr) < 0) {
        error = name + " is not an MP4 part (it reads as " + p.input->iformat->name + ")";
        return false;
    }
    int index = av_find_best_stream(p.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 || p.input->nb_streams != 1) {
        error = name + " is not an MP4 part: it should hold one video stream";
        return false;
    }
    p.stream = p.input->streams[index];
    const AVDictionaryEntry* tag = av_dict_get(p.input->metadata, kRangeTagKey, nullptr, 0);
    if (!ofParseRangeTag(tag != nullptr ? tag->value : nullptr, p.firstFrame, p.endFrame,
                         p.nTimelineFrames, p.fps)) {
        error = name + " notes no range of a timeline (record parts with --range or --chunk)";
        return false;
    }
    int nFrames = avformat_index_get_entries_count(p.stream);
    if (nFrames != p.endFrame - p.firstFrame || !holdsEverySample(p)) {
        error = name + " is truncated: it should hold " + frames(p) + ", " +
                std::to_string(p.endFrame - p.firstFrame) + " frames";
        return false;
    }
    return true;
}

// Whether part p can follow reference in one stream; false with error naming p.
bool matches(const Part& p, const Part& reference, std::string& error) {
    const AVCodecParameters* a = p.stream->codecpar;
    const AVCodecParameters* b = reference.stream->codecpar;
    std::string name = quoted(p.path), other = quoted(reference.path);
    if (a->width != b->width || a->height != b->height) {
        error = name + " is " + std::to_string(a->width) + "x" + std::to_string(a->height) +
                ", not " + std::to_string(b->width) + "x" + std::to_string(b->height) + " as " + other;
        return false;
    }
    if (p.fps != reference.fps) {
        error = name + " runs at " + std::to_string(p.fps) + " fps, not " +
                std::to_string(reference.fps) + " as " + other;
        return false;
    }
    if (p.nTimelineFrames != reference.nTimelineFrames) {
        error = name + " is from a timeline of " + std::to_string(p.nTimelineFrames) +
                " frames, not " + std::to_string(reference.nTimelineFrames) + " as " + other;
        return false;
    }
    // One stream has one set of parameters: the parts' must be the same bytes.
    bool bSameCoding = a->codec_id == b->codec_id && a->format == b->format &&
                       a->extradata_size == b->extradata_size &&
                       (a->extradata_size == 0 ||
                        memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
    if (!bSameCoding) {
        std::string how = a->codec_id != b->codec_id
                              ? std::string(avcodec_get_name(a->codec_id)) + " against " +
                                    avcodec_get_name(b->codec_id)
                              : std::string(avcodec_get_name(a->codec_id)) + " with other settings";
        error = name + " is encoded differently from " + other + " (" + how + ")";
        return false;
    }
    return true;
}

// The parts in timeline order cover it exactly once; false with error naming the part.
bool coverTimeline(const std::vector<Part>& parts, std::string& error) {
    int expected = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const Part& p = parts[i];
        if (p.firstFrame < expected) {
            error = quoted(p.path) + " (" + frames(p) + ") overlaps " + quoted(parts[i - 1].path) +
                    " (" + frames(parts[i - 1]) + ")";
            return false;
        }
        if (p.firstFrame > expected) {
            error = "frames " + std::to_string(expected) + ":" + std::to_string(p.firstFrame) +
                    " are in no part: a gap before " + quoted(p.path) + " (" + frames(p) + ")";
            return false;
        }
        expected = p.endFrame;
    }
    const Part& last = parts.back();
    if (expected != last.nTimelineFrames) {
        error = "frames " + std::to_string(expected) + ":" + std::to_string(last.nTimelineFrames) +
                " are in no part: a gap after " + quoted(last.path) + " (" + frames(last) + ")";
        return false;
    }
    return true;
}

// The joined file, written beside its name until complete.
class JoinedFile {
public:
    JoinedFile(const std::string& path_) : path(path_) {}
    // A file not finished goes.
    ~JoinedFile() {
        if (bHeaderWritten) av_write_trailer(muxer);
        output.discard(muxer);
        avformat_free_context(muxer);
        av_packet_free(&packet);
    }

    bool open(const Part& reference, std::string& error);
    bool append(const Part& part, std::string& error);
    bool finish(std::string& error);

private:
    bool failed(int status, std::string& error) {
        error = "cannot write " + quoted(path) + ": " + avError(status);
        return false;
    }

    std::string path;
    ofMuxerFile output;
    AVFormatContext* muxer = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    bool bHeaderWritten = false;
};

bool JoinedFile::open(const Part& reference, std::string& error) {
    int err = output.create(path);
    if (err != 0) return failed(AVERROR(err), error);
    packet = av_packet_alloc();
    if (packet == nullptr ||
        avformat_alloc_output_context2(&muxer, nullptr, "mp4", output.temporaryPath()) < 0 ||
        (stream = avformat_new_stream(muxer, nullptr)) == nullptr || !output.attach(muxer))
        return failed(AVERROR(ENOMEM), error);
    avcodec_parameters_copy(stream->codecpar, reference.stream->codecpar);
    stream->codecpar->codec_tag = 0;
    stream->time_base = AVRational{1, reference.fps};
    stream->avg_frame_rate = AVRational{reference.fps, 1};
    // The whole timeline is a range too, and can be told from a part by it.
    std::string range = ofFormatRangeTag(0, reference.nTimelineFrames, reference.nTimelineFrames,
                                         reference.fps);
    av_dict_set(&muxer->metadata, kRangeTagKey, range.c_str(), 0);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    int status = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    if (status < 0) return failed(status, error);
    bHeaderWritten = true;
    return true;
}

// Copies part's packets, moved to its place in the timeline.
bool JoinedFile::append(const Part& part, std::string& error) {
    int64_t offset = av_rescale_q(part.firstFrame, AVRational{1, part.fps}, stream->time_base);
    int nPackets = 0;
    for (;;) {
        int status = av_read_frame(part.input, packet);
        if (status == AVERROR_EOF) break;
        if (status < 0 || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0) {
            error = quoted(part.path) + " is truncated or damaged: " +
                    (status < 0 ? avError(status) : std::string("a frame is cut short"));
            return false;
        }
        if (nPackets++ == 0 && (packet->flags & AV_PKT_FLAG_KEY) == 0) {
            av_packet_unref(packet);
            error = quoted(part.path) + " does not start on a key frame";
            return false;
        }
        av_packet_rescale_ts(packet, part.stream->time_base, stream->time_base);
        packet->pts += offset;
        packet->dts += offset;
        packet->pos = -1;
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(muxer, packet);
        if (status < 0) return failed(status, error);
    }
    if (nPackets != part.endFrame - part.firstFrame) {
        error = quoted(part.path) + " is truncated: " + std::to_string(nPackets) + " of its " +
                std::to_string(part.endFrame - part.firstFrame) + " frames read";
        return false;
    }
    return true;
}

bool JoinedFile::finish(std::string& error) {
    int status = av_write_trailer(muxer);
    bHeaderWritten = false;
    if (status < 0) return failed(status, error);
    avio_flush(muxer->pb);
    if (muxer->pb->error < 0) return failed(muxer->pb->error, error);
    int err = output.commit(muxer);
    if (err != 0) return failed(AVERROR(err), error);
    return true;
}

bool joinOpened(const std::string& outPath, std::vector<Part>& parts, std::string& error) {
    for (Part& p : parts)
        if (!openPart(p, error)) return false;
    for (Part& p : parts)
        if (!matches(p, parts[0], error)) return false;
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.firstFrame < b.firstFrame; });
    if (!coverTimeline(parts, error)) return false;
    JoinedFile out(outPath);
    if (!out.open(parts[0], error)) return false;
    for (const Part& p : parts)
        if (!out.append(p, error)) return false;
    return out.finish(error);
}

}  // namespace

bool ofJoinVideoParts(const std::string& outPath, const std::vector<std::string>& paths,
                      std::string& error) {
    if (!ofHasExtension(outPath, ".mp4")) {
        error = quoted(outPath) + ": the joined output must end in .mp4";
        return false;
    }
    if (paths.empty()) {
        error = "--join needs at least one part";
        return false;
    }
    std::vector<Part> parts(paths.size());
    for (size_t i = 0; i < paths.size(); i++) parts[i].path = paths[i];
    bool bOk = joinOpened(outPath, parts, error);
    for (Part& p : parts) avformat_close_input(&p.input);
    return bOk;
}
