// Named constants shared by the whole runtime: window modes, log levels, rectangle modes
// and key codes.
#pragma once

// Screen modes of a window, passed to setupOpenGL and returned by getWindowMode.
enum {
    OF_MODE_WINDOW = 0,      // an ordinary window
    OF_MODE_FULLSCREEN = 1,  // the window covers the screen
    OF_MODE_GAME = 2,        // GLUT game mode
};

// Log levels, lowest first; ofLog prints a message whose level is at least ofGetLogLevel().
enum {
    OF_VERBOSE = 0,
    OF_NOTICE = 1,
    OF_WARNING = 2,
    OF_ERROR = 3,
    OF_FATAL_ERROR = 4,
};

// How ofRect reads its x and y: as the top-left corner or as the centre of the rectangle.
enum {
    OF_RECTMODE_CORNER = 0,
    OF_RECTMODE_CENTER = 1,
};

// Special keys reach keyPressed/keyReleased as GLUT's special-key value with this bit set,
// so they never collide with ordinary character codes (0-255).
#define OF_SPECIAL_KEY_FLAG 256

#define OF_SPECIAL_KEY_F1 (1 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F2 (2 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F3 (3 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F4 (4 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F5 (5 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F6 (6 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F7 (7 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F8 (8 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F9 (9 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F10 (10 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F11 (11 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_F12 (12 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_LEFT (100 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_UP (101 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_RIGHT (102 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_DOWN (103 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_PAGE_UP (104 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_PAGE_DOWN (105 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_HOME (106 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_END (107 | OF_SPECIAL_KEY_FLAG)
#define OF_SPECIAL_KEY_INSERT (108 | OF_SPECIAL_KEY_FLAG)
