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

// The keys by name, with the values keyPressed, keyReleased and ofGetKeyPressed use. The
// ordinary ones are their character codes; the rest are special keys, the modifiers
// among them (left and right apart), which arrive on their own when pressed alone.
#define OF_KEY_BACKSPACE 8
#define OF_KEY_TAB 9
#define OF_KEY_RETURN 13
#define OF_KEY_ESC 27
#define OF_KEY_DEL 127
#define OF_KEY_F1 OF_SPECIAL_KEY_F1
#define OF_KEY_F2 OF_SPECIAL_KEY_F2
#define OF_KEY_F3 OF_SPECIAL_KEY_F3
#define OF_KEY_F4 OF_SPECIAL_KEY_F4
#define OF_KEY_F5 OF_SPECIAL_KEY_F5
#define OF_KEY_F6 OF_SPECIAL_KEY_F6
#define OF_KEY_F7 OF_SPECIAL_KEY_F7
#define OF_KEY_F8 OF_SPECIAL_KEY_F8
#define OF_KEY_F9 OF_SPECIAL_KEY_F9
#define OF_KEY_F10 OF_SPECIAL_KEY_F10
#define OF_KEY_F11 OF_SPECIAL_KEY_F11
#define OF_KEY_F12 OF_SPECIAL_KEY_F12
#define OF_KEY_LEFT OF_SPECIAL_KEY_LEFT
#define OF_KEY_UP OF_SPECIAL_KEY_UP
#define OF_KEY_RIGHT OF_SPECIAL_KEY_RIGHT
#define OF_KEY_DOWN OF_SPECIAL_KEY_DOWN
#define OF_KEY_PAGE_UP OF_SPECIAL_KEY_PAGE_UP
#define OF_KEY_PAGE_DOWN OF_SPECIAL_KEY_PAGE_DOWN
#define OF_KEY_HOME OF_SPECIAL_KEY_HOME
#define OF_KEY_END OF_SPECIAL_KEY_END
#define OF_KEY_INSERT OF_SPECIAL_KEY_INSERT
#define OF_KEY_NUM_LOCK (109 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_BEGIN (110 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_DELETE (111 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_LEFT_SHIFT (112 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_RIGHT_SHIFT (113 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_LEFT_CONTROL (114 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_RIGHT_CONTROL (115 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_LEFT_ALT (116 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_RIGHT_ALT (117 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_LEFT_SUPER (118 | OF_SPECIAL_KEY_FLAG)
#define OF_KEY_RIGHT_SUPER (119 | OF_SPECIAL_KEY_FLAG)

// The mouse buttons by GLUT's numbers; the wheel's steps arrive as presses and releases
// of the last four, and each press also as one mouseScrolled.
#define OF_MOUSE_BUTTON_LEFT 0
#define OF_MOUSE_BUTTON_MIDDLE 1
#define OF_MOUSE_BUTTON_RIGHT 2
#define OF_MOUSE_WHEEL_UP 3
#define OF_MOUSE_WHEEL_DOWN 4
#define OF_MOUSE_WHEEL_LEFT 5
#define OF_MOUSE_WHEEL_RIGHT 6
