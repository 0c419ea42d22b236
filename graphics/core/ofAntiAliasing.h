// The screen's multisampled framebuffer: while anti-aliasing is on, the window's picture is
// drawn into a framebuffer of its own with several samples a pixel (colour and depth), and
// resolved into the framebuffer that is the screen (GL's own in the live window, the frame's
// in the headless one) before the swap and before anything reads the screen. Owns that
// framebuffer, its size and sample count, and the count a sketch asked for; the drawing
// functions are in ofGraphics.h. Internal to the runtime: the drawing state, the frame loop
// and the screen's read-back call it.
//
// With anti-aliasing off and never on, none of these makes a GL call. The reset is
// ofResetAntiAliasing (ofRuntimeReset.h).
#pragma once

// The framebuffer drawing into the screen goes to: the multisampled one while it exists,
// else the screen's own (ofSetScreenFramebuffer).
unsigned int ofGetScreenDrawFramebuffer();

// The start of a display pass of a width x height drawable: makes the multisampled
// framebuffer when anti-aliasing was turned on or the size changed (cleared to the
// background), frees it when anti-aliasing was turned off, and binds what the pass draws
// into.
void ofAntiAliasingBeginPass(int width, int height);

// Averages the multisampled picture into the screen's framebuffer, and leaves the
// multisampled one bound for drawing. Nothing while anti-aliasing is off.
void ofResolveScreen();

// Around a read of the screen: true when the picture is multisampled, in which case it has
// been resolved (if a pass is drawing it) and the screen's framebuffer is bound for
// reading, until ofEndScreenRead binds the multisampled one back. False: nothing was done,
// and the read goes as without anti-aliasing.
bool ofBeginScreenRead();
void ofEndScreenRead();

// A new GL context has none of the old one's objects: forgets the multisampled framebuffer
// without deleting it, keeping the count asked for, which the next pass makes anew.
void ofForgetAntiAliasingObjects();
