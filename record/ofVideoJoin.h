// The MP4 parts of a ranged render put back together: each part notes in its metadata
// which frames of which timeline it holds, and the join copies their H.264 streams end to
// end, in timeline order, into one file, without encoding a frame; each frame is decoded
// on the way, to find damage inside it. The parts' sound (FLAC, lossless) is decoded and
// encoded once as the file's AAC track, so that it is the unbroken recording's. Parts that do not fit together (overlapping,
// leaving a gap, or differing in size, rate or encoding), files that are not such parts
// (a FIFO or a folder included), truncated parts and parts with a frame that does not
// decode are refused with one line that names the part, and nothing is written under the
// output's name.
#pragma once

#include <string>
#include <vector>

// The metadata key a ranged MP4 carries its range under, and its text:
// "swaying-column frames A:B of N at F fps" for frames A to B-1 of a timeline of N.
extern const char* const kRangeTagKey;
std::string ofFormatRangeTag(int firstFrame, int endFrame, int nTimelineFrames, int fps);
// False unless text is such a tag with 0 <= A < B <= N and F > 0.
bool ofParseRangeTag(const char* text, int& firstFrame, int& endFrame, int& nTimelineFrames,
                     int& fps);

// Joins the parts, given in any order, into outPath (an .mp4). False with a one-line
// error, and then nothing is left under outPath or beside it. shouldStop, when given, is
// asked between frames and before each part; true ends the join that way ("interrupted
// ...") — a signal that arrives once the last frame is copied lets it complete.
bool ofJoinVideoParts(const std::string& outPath, const std::vector<std::string>& parts,
                      std::string& error, bool (*shouldStop)() = nullptr);
