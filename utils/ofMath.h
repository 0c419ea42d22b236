// Maths for sketches: seeding and drawing random numbers, smooth noise, and the small
// helpers that map, clamp, blend and measure. All of it is plain arithmetic on floats:
// no allocation, no GL, callable from any hook.
#pragma once

// Seeds the standard library's rand() from the time of day and the process id.
void ofSeedRandom();
// Seeds rand() with a fixed value, so that ofRandom gives the same sequence on every run.
void ofSeedRandom(int seed);
// The seed rand() was given last (1, rand()'s own, before any): passing it to
// ofSeedRandom(int) repeats the numbers drawn since.
unsigned ofGetRandomSeed();

// A random float in [0, max), or in [min, max) (the bounds may come in either order),
// drawn from rand(). Equal bounds give that bound.
float ofRandom(float max);
float ofRandom(float min, float max);

// Smooth gradient noise in one, two or three dimensions, in 0..1; it changes slowly over
// steps well below 1 and repeats every 256 units. The one- and two-dimensional forms read
// the three-dimensional field off its lattice, so whole-number inputs still vary. A NaN or
// infinite input gives the middle value.
float ofNoise(float x);
float ofNoise(float x, float y);
float ofNoise(float x, float y, float z);
// The same noise in -1..1 (ofNoise is (ofSignedNoise + 1) / 2).
float ofSignedNoise(float x);
float ofSignedNoise(float x, float y);
float ofSignedNoise(float x, float y, float z);

// Maps value linearly from the range inMin..inMax to outMin..outMax; with bClamp the
// result stays inside the output range. An empty input range (inMin == inMax) gives outMin.
float ofMap(float value, float inMin, float inMax, float outMin, float outMax,
            bool bClamp = false);
// value limited to min..max (the bounds may come in either order).
float ofClamp(float value, float min, float max);
// start at amount 0, stop at amount 1, a straight line between and beyond.
float ofLerp(float start, float stop, float amount);
// Distance between (x1, y1) and (x2, y2).
float ofDist(float x1, float y1, float x2, float y2);

// A normally distributed random float: mean `mean`, standard deviation `deviation`. Drawn
// from rand() as ofRandom is, so that a seed repeats it too.
float ofRandomGaussian(float mean, float deviation);
// value brought into the range between from and to by adding or taking away whole
// multiples of its width, as an angle is brought into 0..360: the lower bound is in the
// range, the upper one not (the bounds may come in either order). An empty range, or a
// value or bound that is not finite, gives from.
float ofWrap(float value, float from, float to);
// -1 for a negative value, 1 for a positive one, 0 for zero and NaN.
float ofSign(float value);

float ofDegToRad(float degrees);
float ofRadToDeg(float radians);

// Truncates toward zero like a cast, but saturates at INT_MIN and INT_MAX where the value
// is out of range, and gives 0 for NaN.
int ofTruncateToInt(float value);
