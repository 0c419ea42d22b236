// Rings of light spreading from the mouse. Edit this file while shader-waves runs: the
// sketch reloads it within a quarter of a second, and keeps the last version that compiled
// while an edit does not.
#version 120

uniform float time;        // seconds since the start
uniform vec2 mouse;        // the mouse, in window pixels from the top-left corner
uniform vec2 resolution;   // the window's size in pixels

void main() {
    // gl_FragCoord counts rows from the bottom; the sketch's pixels count from the top.
    vec2 p = vec2(gl_FragCoord.x, resolution.y - gl_FragCoord.y);
    float d = distance(p, mouse);
    float wave = 0.5 + 0.5 * sin(d * 0.08 - time * 3.0);
    gl_FragColor = vec4(0.1 + 0.3 * wave, 0.3 + 0.5 * wave, 0.5 + 0.5 * wave, 1.0);
}
