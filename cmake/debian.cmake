# Debian packages of what cmake/package.cmake installs, one per install component:
#   swaying-column-dev   the `dev` component: libraries, headers, CMake and pkg-config files
#   swaying-column       the `program` component: swaying-column and swaying-column-record
# Made by `cpack -G DEB` in the build folder, for the /usr prefix. Included last, once every
# install rule is known. The first line of each description is the package's summary.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME swaying-column)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "swaying-column developers")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${SC_DEV_COMPONENT} ${SC_PROGRAM_COMPONENT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME swaying-column-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Runtime for OpenGL sketches (static library and headers)
The application base class with its hooks, the runner, a GLUT window with its frame loop,
core events, a clock, a log, drawing, text and screenshots, and the headless window with
the recorder, with a CMake package of two components (runtime: SwayingColumn::runtime,
record: SwayingColumn::record) and
pkg-config files (swaying-column, swaying-column-record).")
# The library is static: a sketch links what it links, so the packages with the headers,
# the .pc files and the CMake configuration of each are needed, and pkg-config or CMake to
# find them.
# The record library's headless window loads libEGL itself when it starts. TrueType text
# finds fonts by family through fontconfig; DejaVu is the family the examples ask for.
set(SC_DEV_DEPENDS "libglut-dev | freeglut3-dev" libglu1-mesa-dev libgl-dev libglx-dev
  libopengl-dev libx11-dev libpoco-dev libpng-dev libavcodec-dev libavformat-dev libavutil-dev
  libswscale-dev libswresample-dev libasound2-dev libegl1 libfreetype-dev libfontconfig-dev
  fonts-dejavu-core libimgui-dev)
string(JOIN ", " CPACK_DEBIAN_DEV_PACKAGE_DEPENDS ${SC_DEV_DEPENDS})
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "cmake (>= 3.18) | pkg-config, g++")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME swaying-column)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "A column of teal dots swaying in an OpenGL window
A 1024 x 768 window in which a column of 150 dots rises on black, swaying sideways in a
slow wave and stretching and shrinking every 6.3 seconds. Escape ends it. With it comes
swaying-column-record, which renders the same animation without a display to PNG, MP4
or GIF, and swaying-column-live, which runs a sketch from its sources and swaps each
saved edit in while it runs.")
# Their shared libraries, as dpkg-shlibdeps (dpkg-dev) finds them, and libEGL, which the
# record program loads when it starts rendering.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libegl1")
# swaying-column-live builds sketches with the runtime's headers and a C++ compiler.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "swaying-column-dev, g++")

include(CPack)
