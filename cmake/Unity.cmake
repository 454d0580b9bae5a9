# Unity builds (-DCMAKE_UNITY_BUILD=ON, as tools/test.sh and the fuzz scripts
# configure): a layer or test program compiles its files in batches, each one
# translation unit, so the common headers are parsed and their templates
# instantiated once a batch instead of once a file. With the sanitizers on,
# a batch of a dozen files compiles in less than half the time its files take
# one by one.
#
# Every file joins a batch, so the file-local names (helpers and constants
# in an unnamed namespace, test fixture types, macros) of one layer or test
# program must differ from file to file: in one batch two alike are a
# redefinition, or worse, an overload that quietly wins in the other file's
# calls. A clash mostly shows as a compile error of the batch: give the later
# file's name one of its own (or #undef a macro at the end of its file).
# A file listed below keeps a translation unit of its own; list one only for
# a reason a rename cannot mend, and say it beside the name.
set(KESTLUND_UNITY_ALONE)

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
