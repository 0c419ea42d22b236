// A pinhole camera worked out by hand, in double precision, to predict where a 3D scene's
// points land on the screen without the runtime's own matrices: a look-at from an eye
// towards a target with an up direction, and a vertical field of view over a w x h
// screen. Screen points are pixels from the top-left, y downwards.
#pragma once

#include <cmath>

namespace pinhole {

constexpr double kPi = 3.14159265358979;

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec cross(const Vec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    Vec unit() const { return *this * (1 / std::sqrt(dot(*this))); }
};

struct Camera {
    Vec eye, target, up;
    double fovDegrees;
    int w, h;

    double focal() const { return (h / 2.0) / std::tan(fovDegrees * kPi / 360); }
    Vec forward() const { return (target - eye).unit(); }
    Vec side() const { return forward().cross(up).unit(); }
    Vec upright() const { return side().cross(forward()); }

    void project(const Vec& p, double& sx, double& sy) const {
        const Vec d = p - eye;
        sx = w / 2.0 + side().dot(d) / forward().dot(d) * focal();
        sy = h / 2.0 - upright().dot(d) / forward().dot(d) * focal();
    }
    // The unit direction of the ray from the eye through screen point (sx, sy).
    Vec ray(double sx, double sy) const {
        const Vec f = forward(), s = side(), u = upright();
        const double a = (sx - w / 2.0) / focal(), b = -(sy - h / 2.0) / focal();
        return Vec{f.x + s.x * a + u.x * b, f.y + s.y * a + u.y * b, f.z + s.z * a + u.z * b}.unit();
    }
};

// The eye of an orbit: degrees of longitude from +z towards +x, of latitude above the
// target's level, at a distance.
inline Vec orbitEye(double longitude, double latitude, double distance) {
    const double lon = longitude * kPi / 180, lat = latitude * kPi / 180;
    return {distance * std::cos(lat) * std::sin(lon), distance * std::sin(lat),
            distance * std::cos(lat) * std::cos(lon)};
}

}  // namespace pinhole
