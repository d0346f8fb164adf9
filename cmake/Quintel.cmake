# Shared build rules: warnings, sanitizers, one static library per source
# folder and one test executable per test folder.

set(QUINTEL_WARNINGS -Wall -Wextra)
# Clang also checks, in the libraries, which lock guards what (the GUARDED_BY
# and REQUIRES marks of gui/core/RyThreadSafety.h); a breach fails the build.
set(QUINTEL_LIBRARY_WARNINGS ${QUINTEL_WARNINGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND QUINTEL_LIBRARY_WARNINGS -Wthread-safety -Werror=thread-safety)
endif()

if(QUINTEL_SANITIZE STREQUAL "address")
  # float-cast-overflow is not part of "undefined" in GCC: a double too large
  # for its integer is undefined all the same.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(QUINTEL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Xlib loads libXcursor, and with it libXrender, when a cursor is first
  # set. The loader maps a library without telling ThreadSanitizer, which
  # still remembers the writes to a large buffer freed at that place: the
  # library's data (the name "RENDER" Xlib sends) then seems raced with
  # them. Linked from the start, the library is there before any buffer.
  add_link_options(LINKER:--push-state,--no-as-needed -l:libXcursor.so.1 LINKER:--pop-state)
elseif(NOT QUINTEL_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "QUINTEL_SANITIZE must be none, address or thread")
endif()
# The sanitizer builds check, they are never timed: -O1 (the optimisation the
# sanitizers are made for: each access is still checked, the code is not
# crawling) and -g1 (function names and line tables, all that a report's
# stack trace shows, inlined calls included) compile and link in about half
# the time of -O2 -g.
if(NOT QUINTEL_SANITIZE STREQUAL "none")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

# lld links the large sanitized test executables in a fraction of the time
# the default linker takes; any build uses it where the compiler can.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUINTEL_LINKER_LLD)
if(QUINTEL_LINKER_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_package(Threads REQUIRED)

# quintel_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every .cpp of the calling folder into a static library. Headers are
# included by their path from the source root ("gui/core/RyString.h").
function(quintel_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder that has no sources yet: nothing to compile, nothing to link.
    add_library(${target} INTERFACE)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUINTEL_LIBRARY_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# quintel_test_settings(<target> <libraries...>)
# What every test object of a folder is compiled with, and the libraries the
# target links.
function(quintel_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${QUINTEL_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest)
  target_compile_definitions(${target} PRIVATE QUINTEL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# quintel_test_precompiled_headers(<target>)
# The test framework's header and the standard headers most tests include,
# parsed once per build instead of once per test file: the unoptimised test
# executables of every folder compile the same way, so they share the one
# precompiled header of quintel_test_headers (made on first use). It defines
# no macros of its own, so that each folder's own definitions stay free.
function(quintel_test_precompiled_headers target)
  if(NOT TARGET quintel_test_headers)
    set(source ${CMAKE_BINARY_DIR}/quintel_test_headers.cpp)
    file(WRITE ${source} "// The precompiled test headers are all this holds.\n")
    add_library(quintel_test_headers OBJECT ${source})
    target_compile_options(quintel_test_headers PRIVATE ${QUINTEL_WARNINGS} -O0)
    target_link_libraries(quintel_test_headers PRIVATE GTest::gtest)
    target_precompile_headers(quintel_test_headers PRIVATE
                              <gtest/gtest.h> <algorithm> <cmath> <cstdio> <cstring>
                              <memory> <string> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM quintel_test_headers)
endfunction()

# Every test's timeout only ends one that hangs: the tests bound their own
# waits by the state they wait for. The heaviest take 10 s on an idle machine
# and two minutes under AddressSanitizer with every core four times busy.
set(QUINTEL_TEST_TIMEOUT 600)

# quintel_test_folder(<name> DEPS <targets...> [THREADS])
# Builds the *_test.cpp files of the calling folder into test_<name>. Files
# named *_xinput_test.cpp move the shared X pointer and keyboard, so they go
# into test_<name>_xinput, whose tests never run beside each other (the test
# command gives each such executable a display of its own). The
# folder's *_support.cpp helpers are compiled once, into the object library
# test_<name>_support that both executables link.
# THREADS marks tests of threaded code: they also run in the ThreadSanitizer build.
function(quintel_test_folder name)
  cmake_parse_arguments(ARG "THREADS" "" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB xinput CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_xinput_test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(xinput)
    list(REMOVE_ITEM all ${xinput})
  endif()
  # One label per test (discovered tests take a single value): the folder's
  # name, with "+threads" for the tests that ctest -L threads selects and
  # "+xinput" for those that move the pointer (run apart from the others).
  set(labels ${name})
  if(ARG_THREADS)
    set(labels ${name}+threads)
  elseif(QUINTEL_SANITIZE STREQUAL "thread")
    return()
  endif()
  set(support)
  if(helpers)
    set(support test_${name}_support)
    add_library(${support} OBJECT ${helpers})
    quintel_test_settings(${support} ${ARG_DEPS})
  endif()
  foreach(kind plain xinput)
    if(kind STREQUAL "plain")
      set(exe test_${name})
      set(files ${all})
      set(props LABELS "${labels}")
    else()
      set(exe test_${name}_xinput)
      set(files ${xinput})
      set(props LABELS "${labels}+xinput" RESOURCE_LOCK xinput)
    endif()
    if(files)
      add_executable(${exe} ${files})
      quintel_test_settings(${exe} ${support} ${ARG_DEPS} GTest::gtest_main)
      # The test bodies are mostly expanded assertions, slow to optimise and
      # never the hot path: unoptimised, they compile in half the time, and
      # the sanitizers check them no less.
      target_compile_options(${exe} PRIVATE -O0)
      quintel_test_precompiled_headers(${exe})
      if(ARG_THREADS)
        add_dependencies(quintel_thread_tests ${exe})
      endif()
      gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
                           DISCOVERY_TIMEOUT ${QUINTEL_TEST_TIMEOUT}
                           PROPERTIES ${props} TIMEOUT ${QUINTEL_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
