/*
 * Joins the MP4 parts of a ranged render in two stages, the first touching only the inputs and the
 * second the output. Each part is opened, its range tag read and its index counted; then the parts
 * are compared with the first one given, sorted by first frame and checked to cover the timeline.
 * Only after that is the output created, and each part's packets pass through a video decoder as a
 * check and on to the muxer with shifted timestamps, while sound packets are decoded into one
 * shared encoder. That encoder and the muxer live across all the parts, so parts must be appended
 * in timeline order and the output finished once, after the last.
 */
#include "ofVideoJoin.h"
#include "ofQuoted.h"
#include "ofSoundEncoder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ofFrameWriter.h"
#include "ofInputFile.h"
#include "ofMuxerFile.h"

const char* const kRangeTagKey = "comment";

// For frames 0 to 119 of a 300-frame timeline at 60 fps this gives "swaying-column frames 0:120 of
// 300 at 60 fps". The longest text four ints can make is 79 characters, so the buffer never cuts
// it. ofParseRangeTag reads this exact wording: change both together, or parts already recorded
// stop being recognised.
std::string ofFormatRangeTag(int firstFrame, int endFrame, int nTimelineFrames, int fps) {
    char text[96];
    snprintf(text, sizeof text, "swaying-column frames %d:%d of %d at %d fps", firstFrame,
             endFrame, nTimelineFrames, fps);
    return text;
}

// The four outputs may have been overwritten even when this returns false, so callers must not use
// them then.
bool ofParseRangeTag(const char* text, int& firstFrame, int& endFrame, int& nTimelineFrames,
                     int& fps) {
    // %n does not count towards sscanf's result, and is not reached when the text after the last
    // number differs from " fps". nRead then stays 0, text[0] is not the terminator, and the tag
    // is refused; trailing text after "fps" is refused by the same test.
    int nRead = 0;
    if (text == nullptr ||
        sscanf(text, "swaying-column frames %d:%d of %d at %d fps%n", &firstFrame, &endFrame,
               &nTimelineFrames, &fps, &nRead) != 4 ||
        text[nRead] != '\0')
        return false;
    // The end is exclusive: 0:120 of 300 passes, 120:120 is empty and fails, and 180:300 of 300
    // passes as a last part. The later code leans on this, since each accepted part has a frame at
    // least and starts no earlier than 0.
    return 0 <= firstFrame && firstFrame < endFrame && endFrame <= nTimelineFrames && fps > 0;
}

namespace {

// One part, opened and checked on its own.
struct Part {
    // Declaring the copy constructor, even as deleted, removes the implicit default one, which the
    // vector of parts needs to build its elements.
    Part() = default;
    // Its I/O context points at fd.
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    std::string path;
    // -1 while nothing is open, so that close() does not close a descriptor it never had.
    int fd = -1;
    AVIOContext* io = nullptr;
    AVFormatContext* input = nullptr;
    AVStream* stream = nullptr;
    // Points into input, as stream does; both are dead once close() has run.
    AVStream* sound = nullptr;  // the part's sound in FLAC, or none
    int firstFrame = 0, endFrame = 0, nTimelineFrames = 0, fps = 0;

    // Has to be called by hand, as Part has no destructor. The order goes from user to used: the
    // demuxer reads through io, and io reads through fd.
    void close() {
        avformat_close_input(&input);
        ofFreeFileIo(&io);
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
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
    // An empty index passes here; openPart refuses it by comparing the count with the tag's range,
    // which is never empty.
    int n = avformat_index_get_entries_count(p.stream);
    for (int i = 0; i < n; i++) {
        // An entry at byte 900 of 200 bytes needs a file of at least 1100 bytes; in one of 1000 it
        // is missing its end.
        const AVIndexEntry* e = avformat_index_get_entry(p.stream, i);
        if (size < 0 || e->pos + e->size > size) return false;
    }
    return true;
}

// Opens path as a part of a ranged render; false with error naming it.
bool openPart(Part& p, std::string& error) {
    std::string name = quoted(p.path);
    // Read through the descriptor checked here: a FIFO given as a part would otherwise
    // hold the open for ever.
    const char* why = nullptr;
    p.fd = ofOpenRegularFile(p.path.c_str(), O_RDONLY, why);
    if (p.fd < 0) {
        error = name + " is not an MP4 part: " + why;
        return false;
    }
    // The address of fd is handed over, not its value, so the Part must not move in memory from
    // here until close().
    p.io = ofMakeFileIo(&p.fd, false);
    p.input = avformat_alloc_context();
    if (p.io == nullptr || p.input == nullptr) {
        error = "out of memory";
        return false;
    }
    p.input->pb = p.io;
    // On failure avformat_open_input frees the context and sets p.input to null, so the message
    // may use only the status, and the later close() does not free it twice.
    int status = avformat_open_input(&p.input, p.path.c_str(), nullptr, nullptr);
    if (status < 0) {
        error = name + " is not an MP4 part: " + avError(status);
        return false;
    }
    // FFmpeg's demuxer for this family has a list of names, "mov,mp4,m4a,...", hence a search
    // within the name and not a comparison.
    if (strstr(p.input->iformat->name, "mp4") == nullptr ||
        avformat_find_stream_info(p.input, nullptr) < 0) {
        error = name + " is not an MP4 part (it reads as " + p.input->iformat->name + ")";
        return false;
    }
    int index = av_find_best_stream(p.input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Beside the video, a part of a sketch with sound carries it losslessly.
    int soundIndex = av_find_best_stream(p.input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    bool bFlac = soundIndex >= 0 && p.input->streams[soundIndex]->codecpar->codec_id == AV_CODEC_ID_FLAC;
    // With a video stream found, a single stream must be that video, and two streams must be the
    // video and the FLAC sound. Anything else is refused, so append() has no third stream to lose
    // silently.
    if (index < 0 || !(p.input->nb_streams == 1 || (p.input->nb_streams == 2 && bFlac))) {
        error = name + " is not an MP4 part: it should hold one video stream, and its sound in FLAC";
        return false;
    }
    p.stream = p.input->streams[index];
    if (p.input->nb_streams == 2) p.sound = p.input->streams[soundIndex];
    const AVDictionaryEntry* tag = av_dict_get(p.input->metadata, kRangeTagKey, nullptr, 0);
    // A file without the tag passes nullptr, which the parser refuses, so a missing tag and a
    // malformed one end in the same message.
    if (!ofParseRangeTag(tag != nullptr ? tag->value : nullptr, p.firstFrame, p.endFrame,
                         p.nTimelineFrames, p.fps)) {
        error = name + " notes no range of a timeline (record parts with --range or --chunk)";
        return false;
    }
    int nFrames = avformat_index_get_entries_count(p.stream);
    // A part tagged 120:300 must list 180 samples. The count alone is not enough, as the index can
    // be whole while the data it points to is cut off.
    if (nFrames != p.endFrame - p.firstFrame || !holdsEverySample(p)) {
        error = name + " is truncated: it should hold " + frames(p) + ", " +
                std::to_string(p.endFrame - p.firstFrame) + " frames";
        return false;
    }
    return true;
}

// Whether part p can follow reference in one stream; false with error naming p.
bool matches(const Part& p, const Part& reference, std::string& error) {
    // The joined file takes its size, rate, codec settings and sound layout from one reference
    // part, so a difference let through here would describe the other parts' packets wrongly.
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
    // One sound track of one rate and layout.
    const AVCodecParameters* sa = p.sound != nullptr ? p.sound->codecpar : nullptr;
    const AVCodecParameters* sb = reference.sound != nullptr ? reference.sound->codecpar : nullptr;
    // The first half catches sound in only one of the two. Past it both pointers are null or both
    // are set, so the second half needs to test only sa before reading through both.
    if ((sa == nullptr) != (sb == nullptr) ||
        (sa != nullptr && (sa->sample_rate != sb->sample_rate ||
                           sa->ch_layout.nb_channels != sb->ch_layout.nb_channels))) {
        auto describe = [](const AVCodecParameters* c) {
            return c == nullptr ? std::string("no sound")
                                : "sound of " + std::to_string(c->ch_layout.nb_channels) +
                                      " channels at " + std::to_string(c->sample_rate) + " Hz";
        };
        error = name + " has " + describe(sa) + ", not " + describe(sb) + " as " + other;
        return false;
    }
    // One stream has one set of parameters: the parts' must be the same bytes.
    bool bSameCoding = a->codec_id == b->codec_id && a->format == b->format &&
                       a->extradata_size == b->extradata_size &&
                       (a->extradata_size == 0 ||
                        memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
    // The extradata of H.264 holds the parameter sets the decoder needs, and the output carries
    // only the reference's copy. Even parts of equal size and codec are therefore refused when
    // these bytes differ.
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
bool coverTimeline(const std::vector<const Part*>& parts, std::string& error) {
    // The first frame not yet covered. With parts 0:100 and 100:250 of 300 it goes 0, 100, 250,
    // and the check after the loop reports 250:300 as missing.
    int expected = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const Part& p = *parts[i];
        // Cannot be true for the first part, as expected is 0 and a parsed range never starts
        // below it, so parts[i - 1] exists. A part given twice also lands here: the second 0:100
        // starts before 100.
        if (p.firstFrame < expected) {
            error = quoted(p.path) + " (" + frames(p) + ") overlaps " + quoted(parts[i - 1]->path) +
                    " (" + frames(*parts[i - 1]) + ")";
            return false;
        }
        if (p.firstFrame > expected) {
            error = "frames " + std::to_string(expected) + ":" + std::to_string(p.firstFrame) +
                    " are in no part: a gap before " + quoted(p.path) + " (" + frames(p) + ")";
            return false;
        }
        expected = p.endFrame;
    }
    const Part& last = *parts.back();
    // The last part's timeline length stands for all of them, because matches() has already
    // required it to be equal.
    if (expected != last.nTimelineFrames) {
        error = "frames " + std::to_string(expected) + ":" + std::to_string(last.nTimelineFrames) +
                " are in no part: a gap after " + quoted(last.path) + " (" + frames(last) + ")";
        return false;
    }
    return true;
}

// A decoder for stream that fails on any damage, on nThreads threads; nullptr with error
// naming what (the part, or its sound).
AVCodecContext* openDecoder(const AVStream* stream, int nThreads, const std::string& what,
                            std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder == nullptr || avcodec_parameters_to_context(decoder, stream->codecpar) < 0) {
        // A null decoder has two causes, told apart by codec: no decoder for this coding, or a
        // failed allocation. A failure to copy the parameters is reported as the latter.
        error = codec == nullptr ? what + " is in a coding this program cannot decode" : "out of memory";
        avcodec_free_context(&decoder);
        return nullptr;
    }
    // Without this flag the decoder may patch over errors and return a plausible frame, and the
    // damage would go unnoticed into the output.
    decoder->err_recognition |= AV_EF_EXPLODE;
    decoder->thread_count = nThreads;
    int status = avcodec_open2(decoder, codec, nullptr);
    if (status < 0) {
        error = what + " cannot be decoded: " + avError(status);
        avcodec_free_context(&decoder);
        return nullptr;
    }
    return decoder;
}

// Decodes a part's frames as they are copied: damage inside a frame's data passes every
// check of the container and shows only to the decoder. Errors are not concealed
// (AV_EF_EXPLODE), and a frame the decoder marks as damaged counts as one.
class FrameCheck {
public:
    ~FrameCheck() {
        avcodec_free_context(&decoder);
        av_frame_free(&frame);
    }

    bool open(const Part& part, std::string& error) {
        decoder = openDecoder(part.stream, ofRecordThreads(0), quoted(part.path), error);
        frame = av_frame_alloc();
        if (decoder == nullptr || frame == nullptr) {
            // openDecoder has set its own error when it returned nullptr; only a failed frame
            // allocation needs one here.
            if (decoder != nullptr) error = "out of memory";
            return false;
        }
        firstFrame = part.firstFrame;
        path = part.path;
        return true;
    }

    // Decodes packet (nullptr: the end of the part).
    bool feed(const AVPacket* packet, std::string& error) {
        // One packet need not give one frame at once: the decoder may hold frames back for
        // reordering or for its threads. Each call therefore takes out whatever is ready, and the
        // null packet at the end brings out the rest.
        int status = avcodec_send_packet(decoder, packet);
        while (status >= 0) {
            status = avcodec_receive_frame(decoder, frame);
            if (status < 0) break;
            bool bDamaged = frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
            av_frame_unref(frame);
            if (bDamaged) return damaged(AVERROR_INVALIDDATA, error);
            nDecoded++;
        }
        // EAGAIN means the decoder wants another packet, and EOF that it is drained after the null
        // packet. Both are the normal ways out of the loop; any other status is damage.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        return damaged(status, error);
    }

    int decoded() const { return nDecoded; }

private:
    bool damaged(int status, std::string& error) {
        // The number is the frame's place in the whole timeline: in a part that starts at 120,
        // with 30 frames decoded so far, it names frame 150.
        error = quoted(path) + " is damaged: frame " + std::to_string(firstFrame + nDecoded) +
                " does not decode (" + avError(status) + ")";
        return false;
    }

    AVCodecContext* decoder = nullptr;
    AVFrame* frame = nullptr;
    std::string path;
    int firstFrame = 0;
    int nDecoded = 0;
};

// A part's FLAC sound, decoded to the 24-bit values it was made from and handed to the
// joined file's one encoder.
class SoundDecoder {
public:
    ~SoundDecoder() {
        avcodec_free_context(&decoder);
        av_frame_free(&frame);
    }

    bool open(const Part& part, std::string& error) {
        decoder = openDecoder(part.sound, 1, quoted(part.path) + "'s sound", error);
        frame = av_frame_alloc();
        if (decoder == nullptr || frame == nullptr) {
            if (decoder != nullptr) error = "out of memory";
            return false;
        }
        path = part.path;
        return true;
    }

    // Decodes packet (nullptr: the end of the part) into out.
    bool feed(const AVPacket* packet, std::vector<int>& values, ofSoundEncoder& out, std::string& error) {
        int status = avcodec_send_packet(decoder, packet);
        while (status >= 0) {
            status = avcodec_receive_frame(decoder, frame);
            if (status < 0) break;
            // FFmpeg decodes FLAC of 16 bits or fewer to 16-bit samples, so another format here
            // means the sound is not of the depth the scaling below assumes.
            if (frame->format != AV_SAMPLE_FMT_S32) {
                av_frame_unref(frame);
                error = quoted(path) + "'s sound is not the 24-bit FLAC of a part";
                return false;
            }
            const int n = frame->nb_samples * frame->ch_layout.nb_channels;
            values.resize((size_t)n);
            // S32 is an interleaved format, so data[0] holds all channels, n values in all. The
            // low 8 bits are zero, which makes the division by 256 exact for either sign:
            // 0x12345600 gives 0x123456, and -256 gives -1.
            const int32_t* in = reinterpret_cast<const int32_t*>(frame->data[0]);
            // The decoder puts the 24 bits at the top of each 32.
            for (int i = 0; i < n; i++) values[i] = in[i] / 256;
            // Taken before the unref, which resets the frame's fields.
            const int nFrames = frame->nb_samples;
            av_frame_unref(frame);
            if (!out.write24(values.data(), nFrames, error)) return false;
        }
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        error = quoted(path) + "'s sound is damaged: " + avError(status);
        return false;
    }

private:
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = nullptr;
    std::string path;
};

// The joined file, written beside its name until complete.
class JoinedFile {
public:
    JoinedFile(const std::string& path_) : path(path_) {}
    // A file not finished goes.
    ~JoinedFile() {
        // Reached with the flag set only when the join failed after the header. The trailer lets
        // the muxer release what it keeps between packets; it goes into the temporary file, which
        // is then discarded. The muxer is freed after that, since discard() still takes it.
        if (bHeaderWritten) av_write_trailer(muxer);
        output.discard(muxer);
        avformat_free_context(muxer);
        av_packet_free(&packet);
    }

    bool open(const Part& reference, std::string& error);
    // shouldStop, asked between frames, ends the join early: a signal.
    bool append(const Part& part, bool (*shouldStop)(), std::string& error);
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
    // True between a written header and its trailer, so that exactly one trailer is written, by
    // finish() or by the destructor.
    bool bHeaderWritten = false;
    int nJoined = 0;  // frames written so far
    // The parts' sound, decoded and encoded once as one AAC track: no seam between parts.
    ofSoundEncoder sound;
    // Kept here so that its memory is reused from one packet to the next.
    std::vector<int> soundValues;  // a decoded FLAC frame on the 24-bit step
};

// The order matters: the temporary file must exist before the muxer is attached to it, and both
// streams and the metadata must be in place before the header is written.
bool JoinedFile::open(const Part& reference, std::string& error) {
    int err = output.create(path);
    if (err != 0) return failed(AVERROR(err), error);
    packet = av_packet_alloc();
    if (packet == nullptr ||
        avformat_alloc_output_context2(&muxer, nullptr, "mp4", output.temporaryPath()) < 0 ||
        (stream = avformat_new_stream(muxer, nullptr)) == nullptr || !output.attach(muxer))
        return failed(AVERROR(ENOMEM), error);
    avcodec_parameters_copy(stream->codecpar, reference.stream->codecpar);
    // The tag copied from the input belongs to its container; 0 lets the MP4 muxer choose the one
    // it writes.
    stream->codecpar->codec_tag = 0;
    // Only a wish: avformat_write_header may replace it with a finer time base, so append() reads
    // the stream's value again and does not assume 1/fps.
    stream->time_base = AVRational{1, reference.fps};
    stream->avg_frame_rate = AVRational{reference.fps, 1};
    // The whole timeline is a range too, and can be told from a part by it.
    std::string range = ofFormatRangeTag(0, reference.nTimelineFrames, reference.nTimelineFrames,
                                         reference.fps);
    av_dict_set(&muxer->metadata, kRangeTagKey, range.c_str(), 0);
    // A stream cannot be added after the header, so whether the output has sound is settled here
    // from the reference part alone.
    if (reference.sound != nullptr &&
        !sound.open(muxer, ofSoundEncoder::AAC, reference.sound->codecpar->sample_rate,
                    reference.sound->codecpar->ch_layout.nb_channels, path, error))
        return false;
    AVDictionary* options = nullptr;
    // Moves the index to the front of the file when the trailer is written, so that playback can
    // start before the whole file has arrived.
    av_dict_set(&options, "movflags", "+faststart", 0);
    int status = avformat_write_header(muxer, &options);
    av_dict_free(&options);
    if (status < 0) return failed(status, error);
    bHeaderWritten = true;
    return true;
}

// Copies part's packets, moved to its place in the timeline, decoding each.
bool JoinedFile::append(const Part& part, bool (*shouldStop)(), std::string& error) {
    // Each part's own timestamps start at 0, so its first frame's place is added to them. For a
    // part starting at frame 120 at 60 fps, with an output time base of 1/15360, the offset is
    // 30720.
    int64_t offset = av_rescale_q(part.firstFrame, AVRational{1, part.fps}, stream->time_base);
    // A new decoder for each part, so that a frame leaning on a picture from the part before
    // cannot pass by finding it still in memory.
    FrameCheck check;
    if (!check.open(part, error)) return false;
    SoundDecoder soundDecoder;
    if (part.sound != nullptr && !soundDecoder.open(part, error)) return false;
    int nPackets = 0;
    for (;;) {
        if (shouldStop != nullptr && shouldStop()) {
            error = "interrupted after " + std::to_string(nJoined) +
                    " frames; the partial output was removed";
            return false;
        }
        int status = av_read_frame(part.input, packet);
        if (status == AVERROR_EOF) break;
        if (status < 0 || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0) {
            error = quoted(part.path) + " is truncated or damaged: " +
                    (status < 0 ? avError(status) : std::string("a frame is cut short"));
            return false;
        }
        // Sound packets are not copied: they are decoded here, and the encoder shared by all parts
        // carries on from where the previous part ended.
        if (part.sound != nullptr && packet->stream_index == part.sound->index) {
            bool bOk = soundDecoder.feed(packet, soundValues, sound, error);
            av_packet_unref(packet);
            if (!bOk) return false;
            continue;
        }
        if (packet->stream_index != part.stream->index) {
            av_packet_unref(packet);
            continue;
        }
        // Later frames of a part may refer only to pictures inside it. Starting on any other kind
        // of frame, it would refer back into the previous part's pictures once joined.
        if (nPackets++ == 0 && (packet->flags & AV_PKT_FLAG_KEY) == 0) {
            av_packet_unref(packet);
            error = quoted(part.path) + " does not start on a key frame";
            return false;
        }
        // Must come before the write, which takes the packet's data away. It also means a frame
        // found damaged at once is never copied.
        if (!check.feed(packet, error)) {
            av_packet_unref(packet);
            return false;
        }
        // The input and output time bases can differ. The offset is already in the output's units,
        // so it is added after the conversion.
        av_packet_rescale_ts(packet, part.stream->time_base, stream->time_base);
        packet->pts += offset;
        packet->dts += offset;
        // The byte position was that of the input file and means nothing in the output; -1 marks
        // it unknown.
        packet->pos = -1;
        packet->stream_index = stream->index;
        // Takes over the packet's reference and leaves it blank, also on failure, so neither path
        // below unrefs it.
        status = av_interleaved_write_frame(muxer, packet);
        if (status < 0) return failed(status, error);
        nJoined++;
    }
    // The index was counted in openPart, but reading can still end early; this compares what was
    // really read with the tag's range.
    if (nPackets != part.endFrame - part.firstFrame) {
        error = quoted(part.path) + " is truncated: " + std::to_string(nPackets) + " of its " +
                std::to_string(part.endFrame - part.firstFrame) + " frames read";
        return false;
    }
    // The null packet drains the samples the decoder still holds. The encoder is not drained here,
    // as the next part's sound goes on in it.
    if (part.sound != nullptr && !soundDecoder.feed(nullptr, soundValues, sound, error)) return false;
    // Brings out the frames still held back, without which the count below would fall short on an
    // undamaged part.
    if (!check.feed(nullptr, error)) return false;
    // Catches packets the decoder accepted without an error but gave no picture for.
    if (check.decoded() != nPackets) {
        error = quoted(part.path) + " is damaged: " + std::to_string(check.decoded()) +
                " of its " + std::to_string(nPackets) + " frames decode";
        return false;
    }
    return true;
}

// The sound encoder is finished first, because its last packets have to reach the muxer before the
// trailer closes the file.
bool JoinedFile::finish(std::string& error) {
    if (!sound.finish(error)) return false;
    int status = av_write_trailer(muxer);
    // Cleared before the status is looked at: even after a failed trailer the destructor must not
    // write a second one.
    bHeaderWritten = false;
    if (status < 0) return failed(status, error);
    // Writes are buffered, so a full disk may show only when the buffer is emptied. The error is
    // therefore read after the flush and before the commit.
    avio_flush(muxer->pb);
    if (muxer->pb->error < 0) return failed(muxer->pb->error, error);
    // The last step, once nothing more can fail in the writing; until here the data is only under
    // the temporary name.
    int err = output.commit(muxer);
    if (err != 0) return failed(AVERROR(err), error);
    return true;
}

// All parts are opened and compared before the output exists, so a wrong list of parts is refused
// before any frame is copied.
bool joinOpened(const std::string& outPath, std::vector<Part>& parts, bool (*shouldStop)(),
                std::string& error) {
    for (Part& p : parts) {
        if (shouldStop != nullptr && shouldStop()) {
            error = "interrupted before a frame was joined";
            return false;
        }
        if (!openPart(p, error)) return false;
    }
    for (Part& p : parts)
        if (!matches(p, parts[0], error)) return false;
    // The parts stay where they are: each one's I/O context holds the address of its
    // descriptor.
    std::vector<const Part*> order;
    // Pointers are sorted, not the parts themselves. The order being stable, two parts with the
    // same first frame keep the order they were given in, and the overlap message names the later
    // one.
    for (const Part& p : parts) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const Part* a, const Part* b) { return a->firstFrame < b->firstFrame; });
    if (!coverTimeline(order, error)) return false;
    // Local to this function, so on each early return its destructor removes the temporary file
    // while the parts are still open.
    JoinedFile out(outPath);
    if (!out.open(*order[0], error)) return false;
    for (const Part* p : order)
        if (!out.append(*p, shouldStop, error)) return false;
    return out.finish(error);
}

}  // namespace

bool ofJoinVideoParts(const std::string& outPath, const std::vector<std::string>& paths,
                      std::string& error, bool (*shouldStop)()) {
    if (!ofHasExtension(outPath, ".mp4")) {
        error = quoted(outPath) + ": the joined output must end in .mp4";
        return false;
    }
    if (paths.empty()) {
        error = "--join needs at least one part";
        return false;
    }
    // Made at its full size at once and never grown: a reallocation would have to move the parts,
    // which cannot be copied and whose I/O contexts point into them.
    std::vector<Part> parts(paths.size());
    for (size_t i = 0; i < paths.size(); i++) parts[i].path = paths[i];
    bool bOk = joinOpened(outPath, parts, shouldStop, error);
    // Runs after success and failure alike, over parts never reached too, and only once the output
    // object is gone.
    for (Part& p : parts) p.close();
    return bOk;
}
