# Unity builds (-DCMAKE_UNITY_BUILD=ON, as tools/test.sh and the fuzz scripts
# configure): a layer or test program compiles its files in batches, each one
# translation unit, so the common headers are parsed and their templates
# instantiated once a batch instead of once a file. With the sanitizers on,
# a batch of a dozen files compiles in less than half the time its files take
# one by one.
#
# The files below keep a translation unit of their own: each gives a helper
# in an unnamed namespace (or a test fixture type) the same name as another
# file of its layer or program does, which in one batch would be a
# redefinition. A new clash shows as a compile error of the batch; add the
# later file here.
set(KESTLUND_UNITY_ALONE
  src/kiln/Runtime.cpp
  src/kiln/gl/native/GLShaders.cpp
  src/zoro/Draw.cpp
  src/zoro/Text.cpp
  src/zoro/Visual.cpp
  src/zoro/utils/unitext/Utf8.cpp
  src/prism/Texture.cpp
  src/prism/geometry/QuadPackGeometry.cpp
  src/game/components/Handbook.cpp
  src/game/components/LayoutPaper.cpp
  src/game/components/desk/ArticleDeskFolder.cpp
  src/game/components/desk/JournalistFolders.cpp
  src/game/components/desk/LetterDeskBundle.cpp
  src/game/screenstates/DeskState.cpp
  src/game/screenstates/DistributionState.cpp
  src/game/screenstates/EndState.cpp
  src/game/screenstates/IntroState.cpp
  src/game/screenstates/LoadingState.cpp
  src/game/screenstates/MenuState.cpp
  src/game/screenstates/ScreenSprites.cpp
  tests/kiln/DecodeAudioTest.cpp
  tests/kiln/DecodeImageTest.cpp
  tests/kiln/GLBindingTest.cpp
  tests/kiln/KilnTest.cpp
  tests/kiln/WatchTest.cpp
  tests/zoro/EmitterTest.cpp
  tests/zoro/SpriteAnimationTest.cpp
  tests/prism/QuaternionTest.cpp
  tests/prism/gl/TextShapeGLTest.cpp
  tests/game/CoffeeStateTest.cpp
  tests/game/ContentFormatTest.cpp
  tests/game/DeskStateTest.cpp
  tests/game/DistributionStateTest.cpp
  tests/game/DragDropTest.cpp)

# g++ takes every file of a batch for a header, and warns of each test
# fixture in an unnamed namespace that a test's class derives from ("uses the
# anonymous namespace"): in a file compiled on its own that is no fault, and
# in a batch it is no fault either.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Called once every target is defined: source properties belong to the
# folder whose targets compile the file.
function(kestlund_unity_exclusions)
  set(files)
  foreach(f ${KESTLUND_UNITY_ALONE})
    # A file moved or renamed would silently join a batch again.
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${f})
      message(FATAL_ERROR "cmake/Unity.cmake names ${f}, which does not exist")
    endif()
    list(APPEND files ${CMAKE_SOURCE_DIR}/${f})
  endforeach()
  set(dirs ${CMAKE_SOURCE_DIR})
  if(KESTLUND_TESTS)
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/tests)
  endif()
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
