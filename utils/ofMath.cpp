#include "ofMath.h"
#include "ofRuntimeReset.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

// The noise is compiled in under the runtime's own names, so that a sketch may build the
// same library into itself.
#define stb_perlin_noise3 ofStbPerlinNoise3
#define stb_perlin_noise3_seed ofStbPerlinNoise3Seed
#define stb_perlin_ridge_noise3 ofStbPerlinRidgeNoise3
#define stb_perlin_fbm_noise3 ofStbPerlinFbmNoise3
#define stb_perlin_turbulence_noise3 ofStbPerlinTurbulenceNoise3
#define stb_perlin_noise3_wrap_nonpow2 ofStbPerlinNoise3WrapNonpow2
#define stb_perlin_noise3_internal ofStbPerlinNoise3Internal
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

// The field repeats every 256 units; inputs beyond this are brought back into one period
// first, where the lattice arithmetic stays exact and the float-to-int steps are defined.
static const float noisePeriod = 256.0f;
static const float largestDirectNoiseInput = 1048576.0f;  // 2^20

// Where the one- and two-dimensional forms cut the three-dimensional field: off every
// lattice plane, so the noise never sits at its lattice value of 0.
static const float noisePlaneY = 0.3719f;
static const float noisePlaneZ = 0.7133f;

static const float radiansPerDegree = 0.017453292519943295f;
static const float degreesPerRadian = 57.29577951308232f;

// The seed rand() was given last, so that a run can be told how to repeat itself.
static unsigned lastSeed = 1;

void ofSeedRandom() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    lastSeed = (uint32_t)now.tv_sec ^ (uint32_t)now.tv_usec ^ (uint32_t)getpid();
    srand(lastSeed);
}

// A process starts with rand() as srand(1) leaves it.
void ofResetRandom() {
    ofSeedRandom(1);
}

void ofSeedRandom(int seed) {
    lastSeed = (unsigned)seed;
    srand(lastSeed);
}

unsigned ofGetRandomSeed() {
    return lastSeed;
}

float ofRandom(float max) {
    return ofRandom(0.0f, max);
}

float ofRandom(float min, float max) {
    // rand() / (RAND_MAX + 1) is below 1, but rounding to float may still land on the far
    // bound; the float next to it on the near side keeps the range half-open.
    double unit = (double)rand() / ((double)RAND_MAX + 1.0);
    float value = (float)((double)min + unit * ((double)max - (double)min));
    if (value == max && min != max) return nextafterf(max, min);
    return value;
}

static bool noiseInputUsable(float& v) {
    if (!isfinite(v)) return false;
    if (fabsf(v) > largestDirectNoiseInput) v = fmodf(v, noisePeriod);
    return true;
}

float ofSignedNoise(float x, float y, float z) {
    if (!noiseInputUsable(x) || !noiseInputUsable(y) || !noiseInputUsable(z)) return 0.0f;
    // Improved gradient noise stays close to -1..1 but is not proven to stay inside it.
    return ofClamp(stb_perlin_noise3(x, y, z, 0, 0, 0), -1.0f, 1.0f);
}

float ofSignedNoise(float x, float y) {
    return ofSignedNoise(x, y, noisePlaneZ);
}

float ofSignedNoise(float x) {
    return ofSignedNoise(x, noisePlaneY, noisePlaneZ);
}

float ofNoise(float x, float y, float z) {
    return (ofSignedNoise(x, y, z) + 1.0f) * 0.5f;
}

float ofNoise(float x, float y) {
    return (ofSignedNoise(x, y) + 1.0f) * 0.5f;
}

float ofNoise(float x) {
    return (ofSignedNoise(x) + 1.0f) * 0.5f;
}

float ofMap(float value, float inMin, float inMax, float outMin, float outMax, bool bClamp) {
    if (inMin == inMax) return outMin;
    float out = outMin + (value - inMin) / (inMax - inMin) * (outMax - outMin);
    return bClamp ? ofClamp(out, outMin, outMax) : out;
}

float ofClamp(float value, float min, float max) {
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    return value < lo ? lo : value > hi ? hi : value;
}

float ofLerp(float start, float stop, float amount) {
    return start + (stop - start) * amount;
}

float ofDist(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    return sqrtf(dx * dx + dy * dy);
}

// Box and Muller's transform of two uniform draws; the first is kept off 0, whose
// logarithm has no value.
float ofRandomGaussian(float mean, float deviation) {
    const double u1 = ((double)rand() + 1.0) / ((double)RAND_MAX + 1.0);
    const double u2 = (double)rand() / ((double)RAND_MAX + 1.0);
    const double normal = sqrt(-2.0 * log(u1)) * cos(2.0 * M_PI * u2);
    return (float)((double)mean + (double)deviation * normal);
}

float ofWrap(float value, float from, float to) {
    if (!isfinite(value) || !isfinite(from) || !isfinite(to) || from == to) return from;
    const float lo = from < to ? from : to;
    const float hi = from < to ? to : from;
    float wrapped = lo + fmodf(value - lo, hi - lo);
    // Bounds far apart can make the difference overflow.
    if (!isfinite(wrapped)) return from;
    if (wrapped < lo) wrapped += hi - lo;
    // A value a hair below lo comes out at hi once rounded: the range's other end.
    return wrapped >= hi ? lo : wrapped;
}

float ofSign(float value) {
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

float ofDegToRad(float degrees) {
    return degrees * radiansPerDegree;
}

float ofRadToDeg(float radians) {
    return radians * degreesPerRadian;
}

// Plain conversion of a float outside the int range, or of NaN, is undefined.
int ofTruncateToInt(float value) {
    if (isnan(value)) return 0;
    if (value >= (float)INT_MAX) return INT_MAX;
    if (value <= (float)INT_MIN) return INT_MIN;
    return (int)value;
}
