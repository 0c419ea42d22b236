# The runtime as an installed package: `cmake --install` puts the library, its public
# headers, a CMake package configuration and a pkg-config file under the prefix. A sketch
# then needs only
#     find_package(SwayingColumn REQUIRED)
#     target_link_libraries(mysketch PRIVATE SwayingColumn::runtime)
# or, with plain make, `pkg-config --cflags --libs swaying-column`.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SC_PACKAGE SwayingColumn)
set(SC_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/swaying-column)
set(SC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${SC_PACKAGE})

# The headers a sketch sees, installed side by side: they include one another by bare
# name. The shared frame loop with the window state (ofFrameLoop.h) and the platform layer
# (ofPlatform.h) are the runtime's inside and stay out.
set(SC_PUBLIC_HEADERS
  app/ofMain.h
  app/ofAppBaseWindow.h
  app/ofAppGlutWindow.h
  app/ofAppRunner.h
  app/ofBaseApp.h
  events/ofEventUtils.h
  events/ofEvents.h
  graphics/ofGraphics.h
  graphics/ofBitmapFont.h
  graphics/ofImage.h
  utils/ofConstants.h
  utils/ofMath.h
  utils/ofTypes.h
  utils/ofUtils.h
)

# The same name inside this tree as outside, for a sketch added with add_subdirectory.
add_library(${SC_PACKAGE}::runtime ALIAS ofruntime)
set_target_properties(ofruntime PROPERTIES EXPORT_NAME runtime)
target_include_directories(ofruntime INTERFACE $<INSTALL_INTERFACE:${SC_INCLUDE_DIR}>)

install(TARGETS ofruntime EXPORT ${SC_PACKAGE}Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${SC_PUBLIC_HEADERS} DESTINATION ${SC_INCLUDE_DIR})
install(EXPORT ${SC_PACKAGE}Targets
  NAMESPACE ${SC_PACKAGE}::
  DESTINATION ${SC_CMAKE_DIR})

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
  DESTINATION ${SC_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so it stays right wherever
# `cmake --install --prefix` puts it.
set(SC_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH SC_PC_TO_PREFIX /${SC_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" SC_PC_TO_PREFIX "${SC_PC_TO_PREFIX}")
configure_file(cmake/swaying-column.pc.in ${CMAKE_CURRENT_BINARY_DIR}/swaying-column.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/swaying-column.pc DESTINATION ${SC_PKGCONFIG_DIR})
