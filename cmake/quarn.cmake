# One static library per subsystem folder, made of every .cpp in it.
# Platform forms that are not Linux (_mac.cpp, _win.cpp) stay out of the
# host build; the qrnmacx test build and the Windows cross build pick them.
function(qrn_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(mac|win)\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Every tests/<dir>/test_*.cpp becomes one GoogleTest program; its cases are
# registered with CTest in a fixed environment, so output does not depend on
# the shell that runs the tests.
set(QRN_TEST_ENV
  "TERM=xterm" "OVTERM=" "COLORTERM=" "RGBDEF=" "TZ=UTC" "QUARNTRACE=" "TZQUARN="
  "LC_ALL=C")
set(QRN_TEST_ENV_CMD /usr/bin/env -u OVTERM -u COLORTERM -u RGBDEF -u QUARNTRACE -u TZQUARN
  TERM=xterm TZ=UTC LC_ALL=C)

function(qrn_gtests prefix)
  cmake_parse_arguments(Q "" "" "LIBS;FIXTURES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(t ${tests})
    get_filename_component(stem ${t} NAME_WE)
    set(exe ${prefix}_${stem})
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE ${Q_LIBS} qrntestsupport GTest::gtest GTest::gtest_main)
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
