// The recorder's colour conversion of one 1024 x 768 frame, RGBA to the MP4's yuv420p:
// through the converter on 1, 2 and 4 threads (wall time, and the CPU time of every
// thread), which at the rendered size is the recorder's own, and beside it libswscale
// called bare with one colour sample per block picked (the filter the recorder used
// first) and averaged (the one it used next, and still uses for scaled frames).
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ofPixelConverter.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;

// A frame of many colours, so that no filter meets only flat areas.
std::vector<unsigned char> gradientFrame() {
    std::vector<unsigned char> rgba((size_t)kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            unsigned char* p = &rgba[((size_t)y * kWidth + x) * 4];
            p[0] = (unsigned char)x;
            p[1] = (unsigned char)y;
            p[2] = (unsigned char)(x + y);
            p[3] = 255;
        }
    return rgba;
}

void BM_Converter(benchmark::State& state) {
    std::vector<unsigned char> rgba = gradientFrame();
    ofPixelConverter converter;
    std::string error;
    if (!converter.setup(kWidth, kHeight, kWidth, kHeight, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709,
                         (int)state.range(0), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(converter.convert(rgba.data()));
}
BENCHMARK(BM_Converter)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->MeasureProcessCPUTime();

void bareConversion(benchmark::State& state, int flags) {
    std::vector<unsigned char> rgba = gradientFrame();
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight,
                                     AV_PIX_FMT_YUV420P, flags | SWS_ACCURATE_RND, nullptr,
                                     nullptr, nullptr);
    std::vector<uint8_t> y((size_t)kWidth * kHeight), u((size_t)kWidth * kHeight / 4),
        v((size_t)kWidth * kHeight / 4);
    uint8_t* dst[4] = {y.data(), u.data(), v.data(), nullptr};
    int dstStride[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
    const uint8_t* src[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {kWidth * 4, 0, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(sws_scale(sws, src, srcStride, 0, kHeight, dst, dstStride));
    sws_freeContext(sws);
}

void BM_BarePickedChroma(benchmark::State& state) {
    bareConversion(state, SWS_POINT);
}
BENCHMARK(BM_BarePickedChroma);

void BM_BareAveragedChroma(benchmark::State& state) {
    bareConversion(state, SWS_AREA);
}
BENCHMARK(BM_BareAveragedChroma);

}  // namespace

BENCHMARK_MAIN();
