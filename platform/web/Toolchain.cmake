# The browser build: emscripten's platform with the wasm libraries that platform/web/build-libs made
# (MV_WEB_LIBS, its prefix). Found through their pkg-config files, like the desktop's.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(MV_WEB_LIBS "" CACHE PATH "Prefix of the wasm libraries (platform/web/build-libs prints it)")
# Try-compiles read this file again without the cache; they need no libraries.
if(MV_WEB_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} ${MV_WEB_LIBS}/lib/pkgconfig:${MV_WEB_LIBS}/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# The prefix lies outside emscripten's sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
