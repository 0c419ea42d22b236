// The entry points of framebuffer objects are declared by glext.h only when asked for.
#define GL_GLEXT_PROTOTYPES
#include "ofAntiAliasing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "ofGraphics.h"
#include "ofGraphicsState.h"
#include "ofRuntimeReset.h"
#include "ofUtils.h"

namespace {

struct AntiAliasingState {
    // What the sketch asked for: 0 off, else at least 2.
    int nSamplesAsked;
    // The request and the drawable size the framebuffer below was made for, or that
    // making it failed for: a count the GL refused is not tried again every frame, only
    // once another is asked or the size changes. 0 x 0 with nothing tried yet.
    int nSamplesTried;
    int width;
    int height;
    // The multisampled framebuffer and its renderbuffers; 0 while none is made.
    GLuint framebuffer;
    GLuint colorBuffer;
    GLuint depthBuffer;
    int nSamples;  // what the framebuffer was made with
};

const AntiAliasingState initialState = {0, 0, 0, 0, 0, 0, 0, 0};
AntiAliasingState aa = initialState;

GLuint screenFramebuffer() {
    return ofGetGraphicsState().screenFramebuffer;
}

void freeFramebuffer() {
    if (aa.framebuffer == 0) return;
    glDeleteFramebuffers(1, &aa.framebuffer);
    GLuint buffers[2] = {aa.colorBuffer, aa.depthBuffer};
    glDeleteRenderbuffers(2, buffers);
    aa.framebuffer = aa.colorBuffer = aa.depthBuffer = 0;
    aa.nSamples = 0;
}

// The count to make: the one asked, or the largest the GL offers, said once per request
// (the size changing makes the framebuffer again, not the request). 0: none offered.
int samplesToMake(bool bSay) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (maxSamples < 2) {
        if (bSay)
            ofLog(OF_WARNING, "ofEnableAntiAliasing: the GL offers no multisampling "
                  "(GL_MAX_SAMPLES %d); drawing stays aliased", (int)maxSamples);
        return 0;
    }
    if (aa.nSamplesAsked <= maxSamples) return aa.nSamplesAsked;
    if (bSay)
        ofLog(OF_WARNING, "ofEnableAntiAliasing: %d samples asked, the GL offers at most %d; "
              "using %d", aa.nSamplesAsked, (int)maxSamples, (int)maxSamples);
    return maxSamples;
}

// Makes the width x height framebuffer with `samples` samples, bound; false (and nothing
// left made, the screen's framebuffer bound) if the GL refuses it.
bool makeFramebuffer(int width, int height, int samples) {
    // Errors left by the sketch are not this framebuffer's.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {}
    GLuint buffers[2] = {0, 0};
    glGenRenderbuffers(2, buffers);
    aa.colorBuffer = buffers[0];
    aa.depthBuffer = buffers[1];
    glBindRenderbuffer(GL_RENDERBUFFER, aa.colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    // The GL may give more samples than asked (a count it supports, not below the one asked).
    GLint given = samples;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    glBindRenderbuffer(GL_RENDERBUFFER, aa.depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, given, GL_DEPTH_COMPONENT24, width,
                                     height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum err = glGetError();

    glGenFramebuffers(1, &aa.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, aa.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              aa.colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              aa.depthBuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    aa.nSamples = given;
    if (err == GL_NO_ERROR && status == GL_FRAMEBUFFER_COMPLETE) return true;

    if (err != GL_NO_ERROR)
        ofLog(OF_ERROR, "ofEnableAntiAliasing: cannot make a %d x %d picture of %d samples: "
              "%s; drawing stays aliased", width, height, samples,
              err == GL_OUT_OF_MEMORY ? "not enough memory" : "the GL refused it");
    else
        ofLog(OF_ERROR, "ofEnableAntiAliasing: the %d x %d picture of %d samples is "
              "incomplete (status 0x%x); drawing stays aliased", width, height, samples,
              (unsigned)status);
    freeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    return false;
}

// Averages the multisampled picture into the screen's framebuffer; the bindings are left
// split (reading the multisampled one, drawing into the screen's), for the caller to set.
// The scissor test would clip the copy, so it is off meanwhile.
void blitToScreen() {
    GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
    if (bScissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, aa.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer());
    glBlitFramebuffer(0, 0, aa.width, aa.height, 0, 0, aa.width, aa.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (bScissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

void ofEnableAntiAliasing(int samples) {
    if (samples < 0) {
        ofLog(OF_ERROR, "ofEnableAntiAliasing: %d samples refused: a count is 0 or more",
              samples);
        return;
    }
    aa.nSamplesAsked = samples <= 1 ? 0 : samples;
}

void ofDisableAntiAliasing() {
    aa.nSamplesAsked = 0;
}

int ofGetAntiAliasingSamples() {
    return aa.framebuffer != 0 ? aa.nSamples : 0;
}

unsigned int ofGetScreenDrawFramebuffer() {
    return aa.framebuffer != 0 ? aa.framebuffer : screenFramebuffer();
}

void ofAntiAliasingBeginPass(int width, int height) {
    if (aa.nSamplesAsked == 0) {
        aa.nSamplesTried = aa.width = aa.height = 0;
        if (aa.framebuffer == 0) return;
        freeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
        return;
    }
    // A drawable of no area has no picture to sample; what there is stays.
    if (width <= 0 || height <= 0) return;
    if (aa.nSamplesTried == aa.nSamplesAsked && aa.width == width && aa.height == height) {
        if (aa.framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, aa.framebuffer);
        return;
    }

    // A new request says how it falls back; a new size makes the same request again.
    int samples = samplesToMake(aa.nSamplesTried != aa.nSamplesAsked);
    aa.nSamplesTried = aa.nSamplesAsked;
    aa.width = width;
    aa.height = height;
    bool bHadOne = aa.framebuffer != 0;
    freeFramebuffer();
    if (samples == 0) {
        if (bHadOne) glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
        return;
    }
    if (!makeFramebuffer(width, height, samples)) return;
    // A new picture holds nothing yet: it starts as the background, which a frame without
    // automatic clearing then draws over.
    const float* bg = ofBgColorPtr();
    glClearColor(bg[0], bg[1], bg[2], bg[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofResolveScreen() {
    if (aa.framebuffer == 0) return;
    blitToScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, aa.framebuffer);
}

bool ofBeginScreenRead() {
    if (aa.framebuffer == 0) return false;
    // Between passes the screen holds the last frame resolved already.
    if (ofGetScreenInDisplayPass()) blitToScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    return true;
}

void ofEndScreenRead() {
    if (aa.framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, aa.framebuffer);
}

void ofForgetAntiAliasingObjects() {
    int asked = aa.nSamplesAsked;
    aa = initialState;
    aa.nSamplesAsked = asked;
}

// The context the framebuffer was made in may be gone: it is forgotten, not deleted.
void ofResetAntiAliasing() {
    aa = initialState;
}
