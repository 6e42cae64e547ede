# One static library per subsystem folder, made of every .cpp in it.
# Platform forms that are not Linux (_mac.cpp, _win.cpp) stay out of the
# host build; the qrnmacx test build and the Windows cross build pick them.
# In the Windows build a name_win.cpp takes the place of its name.cpp.
function(qrn_platform_sources out)
  set(srcs ${ARGN})
  if(WIN32)
    set(kept)
    foreach(s ${srcs})
      if(s MATCHES "_mac\\.cpp$")
        continue()
      endif()
      string(REGEX REPLACE "\\.cpp$" "_win.cpp" winform ${s})
      if(NOT s MATCHES "_win\\.cpp$" AND EXISTS ${winform})
        continue()
      endif()
      list(APPEND kept ${s})
    endforeach()
    set(srcs ${kept})
  else()
    list(FILTER srcs EXCLUDE REGEX "_(mac|win)\\.cpp$")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(qrn_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  qrn_platform_sources(srcs ${srcs})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QRN_ALL_LIBRARIES ${name})
endfunction()

# The stand-ins are weak definitions.  A PE/COFF archive's index does not
# name weak definitions, and the mingw linker does not bind a weak symbol
# to its body at all, so a Windows program takes every object of the
# project's libraries (the strong body of a symbol wins over its stand-in
# as on Linux) and binds the remaining weak symbols by name, found in the
# archives just before the link.  Deferred to the end of the configuration,
# so the libraries of folders added later are in the list.
function(qrn_link_whole target)
  if(WIN32)
    cmake_language(EVAL CODE "
      cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL qrn_link_whole_now ${target})")
  endif()
endfunction()

function(qrn_link_whole_now target)
  get_property(libs GLOBAL PROPERTY QRN_ALL_LIBRARIES)
  set(files)
  foreach(l ${libs})
    list(APPEND files $<TARGET_FILE:${l}>)
  endforeach()
  set(rsp ${CMAKE_BINARY_DIR}/weak/${target}.rsp)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/weak)
  add_custom_target(${target}_weakdefs
    COMMAND bash ${PROJECT_SOURCE_DIR}/platform/windows/weakdefs.sh ${CMAKE_NM} ${rsp} ${files}
    BYPRODUCTS ${rsp} VERBATIM)
  add_dependencies(${target}_weakdefs ${libs})
  add_dependencies(${target} ${target}_weakdefs)
  target_link_options(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive @${rsp})
endfunction()

# Every tests/<dir>/test_*.cpp becomes one GoogleTest program; its cases are
# registered with CTest in a fixed environment, so output does not depend on
# the shell that runs the tests.
set(QRN_TEST_ENV
  "TERM=xterm" "OVTERM=" "COLORTERM=" "RGBDEF=" "TZ=UTC" "QUARNTRACE=" "TZQUARN="
  "LC_ALL=C")
set(QRN_TEST_ENV_CMD /usr/bin/env -u OVTERM -u COLORTERM -u RGBDEF -u QUARNTRACE -u TZQUARN
  TERM=xterm TZ=UTC LC_ALL=C)

# A test program that links the command layer fills the tables the lower
# layers reach the higher ones through (the filesystem modules' probe rows,
# FDISK mode's calls) before its cases run, as the program does at start.
function(qrn_test_layercalls target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/layercalls.cpp)
endfunction()

function(qrn_gtests prefix)
  cmake_parse_arguments(Q "" "" "LIBS;FIXTURES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(t ${tests})
    get_filename_component(stem ${t} NAME_WE)
    set(exe ${prefix}_${stem})
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${Q_LIBS} qrntestsupport GTest::gtest GTest::gtest_main)
    if(("qrncommand" IN_LIST Q_LIBS) OR ("qrnmacxui" IN_LIST Q_LIBS))
      qrn_test_layercalls(${exe})
    endif()
    # gtest_discover_tests splits an ENVIRONMENT list into separate values
    # and keeps only the first, so the fixed environment comes from env(1)
    # run in front of the test program instead.
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR
      "${QRN_TEST_ENV_CMD};QRN_FIXTURES=${CMAKE_BINARY_DIR}/fixtures;QRN_BIN=${CMAKE_BINARY_DIR}/bin")
    # Every test waits for the fixture images: a test that read an image
    # while its builder was still writing it would see half a disk.
    set(props FIXTURES_REQUIRED images)
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ${props})
  endforeach()
endfunction()
