// Everything a sketch uses, in one include: the application base class and its hooks, the
// runner, the GLUT window, live coding (OF_LIVE_APP, and the state one version hands the
// next in an ofBuffer), the core events, the clock and the log, maths, drawing, text
// (bitmap and TrueType), images, textures, render targets, shaders, free-form shapes and
// curves, polylines, meshes, screenshots, 3D (depth, primitives, cameras, lights and
// materials), sound (the stream, players and the spectrum), movies and the constants, and
// Poco::delegate for listening to the core events.
#pragma once

#include <Poco/Delegate.h>

#include "ofConstants.h"
#include "ofTypes.h"
#include "ofUtils.h"
#include "ofMath.h"

#include "ofEventUtils.h"
#include "ofEvents.h"

#include "ofBaseApp.h"
#include "ofBuffer.h"
#include "ofLive.h"
#include "ofAppBaseWindow.h"
#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"

#include "ofGraphics.h"
#include "ofBitmapFont.h"
#include "ofImage.h"
#include "ofFbo.h"
#include "ofShader.h"
#include "ofMesh.h"
#include "ofVboMesh.h"
#include "ofShape.h"
#include "ofPolyline.h"
#include "ofTrueTypeFont.h"

#include "of3dGraphics.h"
#include "ofCamera.h"
#include "ofOrbitCamera.h"
#include "ofLight.h"
#include "ofMaterial.h"

#include "ofSoundStream.h"
#include "ofSoundPlayer.h"
#include "ofVideoPlayer.h"
