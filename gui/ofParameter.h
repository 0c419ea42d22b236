// A sketch's variable with a name and a range, which a panel (ofPanel.h) shows as a slider,
// a toggle or a colour picker and writes when it is moved:
//
//     ofParameter<float> radius{"radius", 20, 1, 100};
//     ofParameter<int> count{"count", 100, 1, 500};
//     ofParameter<bool> bTrails{"trails", true};
//     ofParameter<ofColor> tint{"tint", ofColor(255, 128, 0)};
//
// It reads as its value (ofCircle(x, y, radius)) and takes one by assignment. Every value
// it is given, at construction, by assignment, from the panel or from a settings file, is
// kept within its range: past an end it is that end; a number that is not a number (NaN)
// leaves the value as it was. A range given the wrong way round is taken the right way.
// A number given no range takes any finite value, and the panel shows it as a field to
// drag rather than a slider. A colour's components are kept within 0-255.
#pragma once

#include <math.h>

#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "ofGraphics.h"

template <class T>
class ofParameter {
    static_assert(std::is_same<T, float>::value || std::is_same<T, int>::value ||
                      std::is_same<T, bool>::value || std::is_same<T, ofColor>::value,
                  "ofParameter holds a float, an int, a bool or an ofColor");

public:
    // A number within [min, max], or a bool or a colour.
    ofParameter(std::string name, const T& value, const T& min, const T& max)
        : name(std::move(name)), minValue(lowerOf(min, max)), maxValue(upperOf(min, max)),
          bRanged(true), value(minValue) {
        set(value);
    }
    ofParameter(std::string name, const T& value)
        : name(std::move(name)), minValue(widest(true)), maxValue(widest(false)), bRanged(false),
          value(minValue) {
        set(value);
    }

    const std::string& getName() const { return name; }
    const T& get() const { return value; }
    operator const T&() const { return value; }
    const T& getMin() const { return minValue; }
    const T& getMax() const { return maxValue; }
    // Whether a range was given (numbers only).
    bool hasRange() const { return bRanged; }

    // The value within the range, as above.
    void set(const T& v) { value = kept(v); }
    ofParameter& operator=(const T& v) {
        set(v);
        return *this;
    }

private:
    static float keep(float v, float lo, float hi, float before) {
        if (isnan(v)) return before;
        return v < lo ? lo : v > hi ? hi : v;
    }
    template <class U = T>
    typename std::enable_if<std::is_same<U, ofColor>::value, U>::type kept(const U& v) const {
        return ofColor(keep(v.r, 0, 255, value.r), keep(v.g, 0, 255, value.g),
                       keep(v.b, 0, 255, value.b), keep(v.a, 0, 255, value.a));
    }
    template <class U = T>
    typename std::enable_if<std::is_same<U, float>::value, U>::type kept(const U& v) const {
        return keep(v, minValue, maxValue, value);
    }
    template <class U = T>
    typename std::enable_if<std::is_same<U, int>::value || std::is_same<U, bool>::value, U>::type
    kept(const U& v) const {
        return v < minValue ? minValue : v > maxValue ? maxValue : v;
    }

    // An end that is not a finite number is no end: the widest the type has.
    static T lowerOf(const T& a, const T& b) { return finite(ordered(a, b) ? a : b, true); }
    static T upperOf(const T& a, const T& b) { return finite(ordered(a, b) ? b : a, false); }
    template <class U = T>
    static typename std::enable_if<std::is_same<U, float>::value, U>::type finite(U v, bool bLow) {
        return isfinite(v) ? v : widest(bLow);
    }
    template <class U = T>
    static typename std::enable_if<!std::is_same<U, float>::value, U>::type finite(const U& v, bool) {
        return v;
    }
    template <class U = T>
    static typename std::enable_if<!std::is_same<U, ofColor>::value, bool>::type ordered(
        const U& a, const U& b) {
        return !(b < a);  // a NaN end keeps its place, and is then no end
    }
    template <class U = T>
    static typename std::enable_if<std::is_same<U, ofColor>::value, bool>::type ordered(
        const U&, const U&) {
        return true;
    }
    template <class U = T>
    static typename std::enable_if<std::is_same<U, float>::value, U>::type widest(bool bLow) {
        return bLow ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    template <class U = T>
    static typename std::enable_if<std::is_same<U, int>::value || std::is_same<U, bool>::value,
                                   U>::type
    widest(bool bLow) {
        return bLow ? std::numeric_limits<U>::lowest() : std::numeric_limits<U>::max();
    }
    template <class U = T>
    static typename std::enable_if<std::is_same<U, ofColor>::value, U>::type widest(bool bLow) {
        return bLow ? ofColor(0, 0, 0, 0) : ofColor(255, 255, 255, 255);
    }

    std::string name;
    T minValue;
    T maxValue;
    bool bRanged;
    T value;
};
