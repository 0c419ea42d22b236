// The real program on a private Xvfb: every frame read back from its window must be the
// column for one elapsed time t, and t must keep pace with the wall clock, also after the
// window is resized from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sketch_formula.h"
#include "xharness.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const xh::Rgb kTeal{0, 200, 150};
const xh::Rgb kBlack{0, 0, 0};
using sketch::column;
using sketch::Dot;
using sketch::kDots;

// Pixel offsets from a dot's centre whose pixel centres lie within `radius` of it.
std::vector<Dot> disc(double radius) {
    std::vector<Dot> offsets;
    for (int dy = -5; dy <= 5; dy++)
        for (int dx = -5; dx <= 5; dx++)
            if ((dx + 0.5) * (dx + 0.5) + (dy + 0.5) * (dy + 0.5) <= radius * radius)
                offsets.push_back({dx, dy});
    return offsets;
}

// Dots have radius 3. Allowing a pixel either way for rasterisation, a dot's pixels within
// 2 of its centre must be teal (so is every centre in the window), and a pixel may be teal
// only within 4 of a dot's centre.
const std::vector<Dot> kInside = disc(2.0);
const std::vector<Dot> kReach = disc(4.0);

// The program reads the clock for every dot, so the dots of one frame may stand at times a
// few milliseconds apart on a busy machine: each dot may be at any time in [t, t + kSpreadMs].
constexpr int kSpreadMs = 10;

struct Match {
    int ms = -1;  // first elapsed millisecond t with the fewest mismatches
    int mismatches = std::numeric_limits<int>::max();
};

// Compares the teal mask of a frame with the predicted one at whole milliseconds, as the
// program's clock counts.
class Matcher {
public:
    explicit Matcher(const xh::Image& image) : image_(image) {
        stamp_.assign((size_t)image.width * image.height, -1);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++) {
                const xh::Rgb c = image.at(x, y);
                if (c == kTeal)
                    teal_.push_back(y * image.width + x);
                else if (c != kBlack)
                    otherPixels++;
            }
    }

    int tealPixels() const { return (int)teal_.size(); }
    int otherPixels = 0;

    // Dots whose inside is not teal at any of their allowed times, plus teal pixels out of
    // reach of every dot at every allowed time; counting stops at `limit`.
    int mismatches(int ms, int limit = std::numeric_limits<int>::max()) {
        int bad = 0;
        for (int i = 0; i < kDots && bad < limit; i++) {
            bool seen = false;
            for (int k = 0; k <= kSpreadMs && !seen; k++) seen = insideIsTeal(columnAt(ms + k)[i]);
            if (!seen) bad++;
        }
        if (bad >= limit) return bad;
        for (int k = 0; k <= kSpreadMs; k++)
            for (const Dot& d : columnAt(ms + k))
                for (const Dot& o : kReach)
                    if (inWindow(d.x + o.x, d.y + o.y))
                        stamp_[(size_t)(d.y + o.y) * image_.width + d.x + o.x] = ms;
        for (int p : teal_)
            if (stamp_[(size_t)p] != ms) bad++;
        return bad;
    }

    // The first t in [loMs, hiMs] that shows the frame, or else the closest one.
    Match best(int loMs, int hiMs) {
        Match m;
        for (int ms = std::max(0, loMs); ms <= hiMs && m.mismatches > 0; ms++) {
            const int bad = mismatches(ms, m.mismatches);
            if (bad < m.mismatches) m = {ms, bad};
        }
        return m;
    }

private:
    bool inWindow(int x, int y) const {
        return x >= 0 && y >= 0 && x < image_.width && y < image_.height;
    }

    bool insideIsTeal(const Dot& d) const {
        for (const Dot& o : kInside)
            if (inWindow(d.x + o.x, d.y + o.y) && image_.at(d.x + o.x, d.y + o.y) != kTeal)
                return false;
        return true;
    }

    const std::vector<Dot>& columnAt(int ms) {
        if (ms >= (int)columns_.size()) columns_.resize(ms + 1);
        if (columns_[ms].empty()) columns_[ms] = column((float)ms / 1000.0f, image_.width, image_.height);
        return columns_[ms];
    }

    const xh::Image& image_;
    std::vector<int> teal_;   // indices of teal pixels
    std::vector<int> stamp_;  // last candidate t whose reach covered the pixel
    std::vector<std::vector<Dot>> columns_;  // predicted dots by elapsed millisecond
};

// How far a frame read back may stand from where the wall clock puts it. Frames lag the
// wall clock by a steady 0.1 to 0.2 s on a busy machine (the program's clock starts after
// launch, and a frame is a little old when read), varying by less than 0.06 s within a
// run. A clock running 20 % slow or fast drifts past this within the seconds followed.
constexpr int kSlackMs = 250;

class SketchPicture : public ::testing::Test {
protected:
    xh::XServer server;
    const Clock::time_point launched = Clock::now();
    xh::Child program{SWAYING_COLUMN_PATH, {}, server.display()};
    Display* dpy = server.connection();
    Window win = xh::findTopLevelWindowOf(dpy, program.pid());

    int msSinceLaunch() const {
        return (int)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                          launched)
            .count();
    }

    // Waits until the window shows a frame drawn after this call: the picture changes
    // every few milliseconds.
    void awaitNewFrame() {
        const xh::Image now = xh::grab(dpy, win);
        ASSERT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).rgb != now.rgb; }))
            << program.stderrText();
    }

    struct Sample {
        int beforeMs = 0, afterMs = 0;  // wall clock since launch around the grab
        Match match;
    };

    // Grabs the window and finds its t among the times `range` allows for a grab at that
    // wall-clock time; fails unless the frame is exactly the column for that t on a window
    // of the expected size.
    //
    // A frame during which the program was descheduled for longer than kSpreadMs has dots
    // of two times, and a frame left on screen while the program stays descheduled falls
    // behind the wall clock: that is the machine's load, not a fault, and it does not
    // repeat on the next frames, so after a frame that does not match the window is
    // grabbed again once it shows another, up to kGrabs frames in all. A real fault shows
    // on every frame.
    template <class Range>
    Sample sample(int w, int h, Range range) {
        static constexpr int kGrabs = 3;
        Sample s;
        xh::Image image;
        int lo = 0, hi = 0;
        for (int grab = 0; grab < kGrabs; grab++) {
            s.beforeMs = msSinceLaunch();
            image = xh::grab(dpy, win);
            s.afterMs = msSinceLaunch();
            if (image.width != w || image.height != h) break;
            Matcher matcher(image);
            if (matcher.otherPixels != 0 || matcher.tealPixels() == 0) break;
            std::tie(lo, hi) = range(s);
            s.match = matcher.best(lo, hi);
            if (s.match.mismatches == 0) return s;
            if (grab + 1 < kGrabs &&
                !xh::waitFor([&] { return xh::grab(dpy, win).rgb != image.rgb; }))
                break;
        }
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        Matcher matcher(image);
        EXPECT_EQ(matcher.otherPixels, 0) << "pixels neither teal nor black";
        EXPECT_GT(matcher.tealPixels(), 0);
        std::tie(lo, hi) = range(s);
        s.match = matcher.best(lo, hi);
        EXPECT_EQ(s.match.mismatches, 0) << "no t in [" << lo << ", " << hi
                                         << "] ms shows this frame; closest " << s.match.ms
                                         << " ms";
        if (s.match.mismatches != 0) {
            const std::string path = ::testing::TempDir() + "sketch_picture_" +
                                     std::to_string(program.pid()) + ".png";
            if (xh::savePng(image, path)) ADD_FAILURE() << "frame saved as " << path;
        }
        return s;
    }

    // The first frame may show any time since launch: the program's clock starts later.
    Sample sampleAnyTime(int w, int h) {
        return sample(w, h, [](const Sample& s) { return std::pair{0, s.afterMs}; });
    }

    // Frames 0.4 s apart, each where the wall clock since `first` puts it.
    std::vector<Sample> follow(int w, int h, int frames, const Sample& first) {
        std::vector<Sample> samples;
        while ((int)samples.size() < frames && !HasFailure()) {
            const Clock::time_point next = Clock::now() + 400ms;
            xh::waitFor([&] { return Clock::now() >= next; });
            samples.push_back(sample(w, h, [&](const Sample& s) {
                return std::pair{first.match.ms + (s.beforeMs - first.afterMs) - kSlackMs,
                                 first.match.ms + (s.afterMs - first.beforeMs) + kSlackMs};
            }));
        }
        return samples;
    }

    static std::string describe(const std::vector<Sample>& samples) {
        std::ostringstream os;
        for (const Sample& s : samples)
            os << " [wall " << s.beforeMs << "-" << s.afterMs << " ms: t " << s.match.ms
               << " ms]";
        return os.str();
    }
};

TEST_F(SketchPicture, FramesAreTheColumnAtAdvancingTimesAndFollowAResize) {
    EXPECT_EQ(xh::windowSize(dpy, win), (xh::Size{1024, 768}));
    EXPECT_EQ(xh::windowTitle(dpy, win), "");

    xh::moveWindow(dpy, win, 0, 0);
    // The base dot never moves while the size stays: once it is there, frames are coming.
    ASSERT_TRUE(xh::waitFor([&] { return xh::grab(dpy, win).at(512, 672) == kTeal; }))
        << program.stderrText();
    ASSERT_NO_FATAL_FAILURE(awaitNewFrame());

    const Sample first = sampleAnyTime(1024, 768);
    ASSERT_FALSE(HasFailure());
    const std::vector<Sample> run = follow(1024, 768, 4, first);
    ASSERT_FALSE(HasFailure()) << describe(run);
    EXPECT_GT(run.back().match.ms, first.match.ms) << describe(run);

    xh::resizeWindow(dpy, win, 801, 601);
    // Only a frame drawn for the new size has its base dot there.
    ASSERT_TRUE(xh::waitFor([&] {
        const xh::Image image = xh::grab(dpy, win);
        return image.width == 801 && image.at(400, 525) == kTeal;
    })) << program.stderrText();
    ASSERT_NO_FATAL_FAILURE(awaitNewFrame());
    const std::vector<Sample> resized = follow(801, 601, 3, first);
    EXPECT_FALSE(HasFailure()) << describe(resized);
    EXPECT_TRUE(program.running());
}

}  // namespace
