# The runtime as an installed package: `cmake --install` puts the libraries, their public
# headers, a CMake package configuration and pkg-config files under the prefix, and the
# programs under bin/. A sketch then needs only
#     find_package(SwayingColumn REQUIRED COMPONENTS runtime)
#     target_link_libraries(mysketch PRIVATE SwayingColumn::runtime)
# and its record program COMPONENTS record and SwayingColumn::record (no components: both).
# or, with plain make, `pkg-config --cflags --libs swaying-column`. Its headers can be named
# bare ("ofMain.h") or under the package's folder (<swaying-column/ofMain.h>).
#
# What is installed falls into two components, which cmake/debian.cmake turns into two
# Debian packages: `dev` (libraries, headers, CMake and pkg-config files) and `program`
# (the swaying-column program). Anything installed without a COMPONENT goes into `dev`.
#
# Included before the subdirectories that add libraries of their own, so that they can call
#     swaying_column_install_library(TARGET COMPONENT HEADERS...)

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SC_PACKAGE SwayingColumn)
set(SC_DEV_COMPONENT dev)
set(SC_PROGRAM_COMPONENT program)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME ${SC_DEV_COMPONENT})
set(SC_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/swaying-column)
set(SC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${SC_PACKAGE})

# Puts library TARGET into the dev component, exported as SwayingColumn::EXPORT_NAME (in
# this tree too, for add_subdirectory) in an export set of its own, which the package's
# configuration includes when the component of that name is asked for, with its HEADERS
# beside the runtime's. What the library links against must also be found by
# cmake/SwayingColumnConfig.cmake.in for that component.
function(swaying_column_install_library target export_name)
  add_library(${SC_PACKAGE}::${export_name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${SC_INCLUDE_DIR}>)
  install(TARGETS ${target} EXPORT ${SC_PACKAGE}-${export_name}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${SC_DEV_COMPONENT})
  install(EXPORT ${SC_PACKAGE}-${export_name}
    NAMESPACE ${SC_PACKAGE}::
    DESTINATION ${SC_CMAKE_DIR}
    FILE ${SC_PACKAGE}-${export_name}-targets.cmake
    COMPONENT ${SC_DEV_COMPONENT})
  if(ARGN)
    install(FILES ${ARGN} DESTINATION ${SC_INCLUDE_DIR} COMPONENT ${SC_DEV_COMPONENT})
  endif()
endfunction()

# The headers a sketch sees, installed side by side: they include one another by bare
# name. The window state and the frame loop (ofFrameLoop.h), the drawing state
# (ofGraphicsState.h), the GLUT callbacks and the platform layer (ofPlatform.h) are the
# runtime's inside and stay out.
set(SC_PUBLIC_HEADERS
  app/ofMain.h
  app/ofAppBaseWindow.h
  app/ofAppFrameLoopWindow.h
  app/ofAppGlutWindow.h
  app/ofAppRunner.h
  app/ofBaseApp.h
  app/ofLive.h
  events/ofEventUtils.h
  events/ofEvents.h
  graphics/core/ofGraphics.h
  graphics/shapes/ofBitmapFont.h
  graphics/shapes/ofImage.h
  graphics/shapes/ofPixels.h
  graphics/shapes/ofFloatPixels.h
  graphics/gl/ofTexture.h
  graphics/gl/ofFbo.h
  graphics/gl/ofShader.h
  graphics/shapes/ofMesh.h
  graphics/gl/ofVboMesh.h
  graphics/shapes/ofCurve.h
  graphics/shapes/ofShape.h
  graphics/shapes/ofPolyline.h
  graphics/shapes/ofTrueTypeFont.h
  graphics/3d/of3dGraphics.h
  graphics/3d/ofCamera.h
  graphics/3d/ofOrbitCamera.h
  graphics/3d/ofLight.h
  graphics/3d/ofMaterial.h
  utils/ofBuffer.h
  utils/ofConstants.h
  utils/ofMath.h
  utils/ofTypes.h
  utils/ofUtils.h
  sound/ofSoundStream.h
  sound/ofSoundPlayer.h
  sound/ofVideoPlayer.h
)

# Both include/ and include/swaying-column: the second for the bare names the headers use
# among themselves, the first for <swaying-column/...> where the prefix is not searched
# by default. The core comes with either component: the runtime (the GLUT window) and
# record (the headless window and the recorder) each link it.
swaying_column_install_library(ofcore core ${SC_PUBLIC_HEADERS})
swaying_column_install_library(ofruntime runtime)
install(TARGETS swaying-column
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${SC_PROGRAM_COMPONENT})

configure_package_config_file(cmake/${SC_PACKAGE}Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/${SC_PACKAGE}Config.cmake
  INSTALL_DESTINATION ${SC_CMAKE_DIR})
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${SC_PACKAGE}ConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/${SC_PACKAGE}Config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/${SC_PACKAGE}ConfigVersion.cmake
  DESTINATION ${SC_CMAKE_DIR}
  COMPONENT ${SC_DEV_COMPONENT})

# The .pc file finds the prefix from its own place, so it stays right wherever
# `cmake --install --prefix` puts it.
set(SC_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH SC_PC_TO_PREFIX /${SC_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" SC_PC_TO_PREFIX "${SC_PC_TO_PREFIX}")
configure_file(cmake/swaying-column.pc.in ${CMAKE_CURRENT_BINARY_DIR}/swaying-column.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/swaying-column.pc DESTINATION ${SC_PKGCONFIG_DIR}
  COMPONENT ${SC_DEV_COMPONENT})
