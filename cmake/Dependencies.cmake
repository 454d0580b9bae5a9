# Every dependency is a Debian -dev package; tools/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(LIBMD REQUIRED IMPORTED_TARGET libmd)

# The programs' allocator. A scene of many small objects is walked every
# frame, and glibc's allocator scatters them among the holes its
# construction's temporaries left; mimalloc keeps objects made in a row
# together and keeps freed pages instead of faulting them in again each frame
# (the GL driver frees and remakes its vertex buffers every frame). Not under
# the sanitizers, which bring their own.
if(NOT KESTLUND_SANITIZE AND NOT KESTLUND_FUZZ)
  find_package(mimalloc 2 REQUIRED CONFIG)
endif()
