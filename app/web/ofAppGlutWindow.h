// In a web page the window a sketch's main sets up is the browser's: main stays as it is
// on the desktop.
#pragma once

#include "ofAppBrowserWindow.h"

class ofAppGlutWindow : public ofAppBrowserWindow {};
