// The resets of the graphics modules, each in its module's own file: what the runtime's one
// reset (ofResetRuntime) calls for graphics, and what a test of one module calls alone.
// Each field of the drawing state has exactly one of them: what lives in the drawing
// state's record (style, switches, bound targets, the renderer) is put back by
// ofResetGraphicsState, and the others reset only the state their own file keeps.
// Internal to the runtime.
#pragma once

// graphics/core/ofGraphics.cpp: background, clearing switch, style and saved styles, circle
// table, matrix stack, drawing size, bound targets, depth and lighting switches, the
// renderer. Declared with the record in ofGraphicsState.h too.
void ofResetGraphicsState();
// graphics/core/ofProgrammableBackend.cpp: its programs and buffers (forgotten), the
// choice of renderer.
void ofResetProgrammableBackend();
// The same module, with the context current and staying (between two versions of a
// sketch): its arrays off, its program out of use, its programs and buffers deleted, so
// that the reset after it leaves GL as a new window has it.
void ofReleaseProgrammableBackend();
// graphics/shapes/ofShape.cpp: the shape being built, its curve run, the tessellator.
void ofResetShapeState();
// graphics/3d/of3dGraphics.cpp: sphere resolution, the unit meshes.
void ofReset3dState();
// graphics/3d/ofLight.cpp: the GL light slots (lights in them go off).
void ofResetLightState();
// graphics/core/ofAntiAliasing.cpp: the samples asked for and the multisampled framebuffer.
void ofResetAntiAliasing();
// graphics/shapes/ofScreenshot.cpp: the folders already reported missing.
void ofResetScreenshotState();
// graphics/shapes/ofTrueTypeFont.cpp: the batch of glyph quads being gathered.
void ofResetTextState();
