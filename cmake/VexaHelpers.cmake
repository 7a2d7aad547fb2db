# Helpers shared by all library folders.
#
# vexa_glob_sources(<var> <folder>...): the .cpp files directly inside the
# folders (relative to the current source dir). Globbing keeps parallel work
# from colliding on source lists; CONFIGURE_DEPENDS picks up new files.
function(vexa_glob_sources var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# Qt headers that most sources of the Qt libraries and their tests read:
# precompiled once per target (see vexa_precompile_headers).
set(VEXA_QT_PCH_HEADERS <QString> <QFile> <QDir> <QTimer> <QImage> <QPainter> <QWidget> <QApplication>
    <QMainWindow> <QDialog> <QMenu> <QLabel> <QLineEdit> <QComboBox> <QPushButton> <QVBoxLayout>
    <QMdiArea> <QMdiSubWindow>)

# vexa_precompile_headers(<target> <header>...): compiles the headers once
# for the target and includes them in each of its sources first. Sources
# that read __DATE__ or __TIME__ are left out (see cmake/ccache-launch).
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns precompiled headers off.
function(vexa_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
  _vexa_skip_pch_for_stamped_sources(${target})
endfunction()

function(_vexa_skip_pch_for_stamped_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      file(STRINGS "${source}" stamps REGEX "__(DATE|TIME|TIMESTAMP)__")
      if(stamps)
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()

# vexa_reuse_precompiled_headers(<target> <other>): the target's sources
# include the precompiled headers of <other> (same compile flags required);
# sources reading __DATE__ or __TIME__ are left out as above.
function(vexa_reuse_precompiled_headers target other)
  target_precompile_headers(${target} REUSE_FROM ${other})
  _vexa_skip_pch_for_stamped_sources(${target})
endfunction()

option(VEXA_TEST_UNITY_BUILD "Compile the test programs as unity builds" ON)
set(VEXA_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test files per unity source of a test program")

function(_vexa_test_unity_build target folder sources skipped)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VEXA_TEST_UNITY_BATCH_SIZE})
  # GCC warns of a fixture in an anonymous namespace as a test's base unless
  # the fixture is in the file being compiled; in a batch it never is.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  foreach(file IN LISTS skipped)
    if(NOT EXISTS "${folder}/${file}")
      message(FATAL_ERROR "${target}: SKIP_UNITY names ${file}, which is not in ${folder}")
    endif()
    set_source_files_properties("${folder}/${file}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" alone REGEX "(#[ \t]*include[ \t]*[\"<][^\">]*\\.moc[\">])|__(DATE|TIME|TIMESTAMP)__")
    if(alone)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# vexa_add_test_suite(<name> FOLDER <tests folder> LIBS <libs>...
#                     [DISPLAY_SUITES <gtest pattern>] [PCH_FROM <test program>]
#                     [SKIP_UNITY <file>...]):
# one GoogleTest executable per library folder, registered as one CTest test,
# with GoogleTest as a precompiled header (compiled with -O1, see below).
# PCH_FROM reuses the precompiled header of an earlier test program of the
# same folder whose compile flags are the same (a Qt header takes about 20
# CPU seconds to precompile); with other flags the compiler would warn
# (-Winvalid-pch) and read the headers as text.
# Tests run with a private temporary folder as TMPDIR and HOME, so they never
# write into the source tree or the user's settings.
# The test programs build as unity builds: their sources are compiled in
# batches of VEXA_TEST_UNITY_BATCH_SIZE files, each batch one compile that
# reads GoogleTest, Qt and the library headers once. Files that cannot share
# a batch are compiled alone: those that include their own moc output
# ("Foo.moc") or read __DATE__/__TIME__, and those named in SKIP_UNITY (file
# names inside FOLDER), for example because a helper in their anonymous
# namespace has the same name as one of another test file of the program.
# -DVEXA_TEST_UNITY_BUILD=OFF compiles every test file alone.
# DISPLAY_SUITES names the suites that need an OpenGL context (for example
# "Ctx*"): they run as a second CTest test <name>Display on a virtual X
# server (xvfb-run, Mesa's software renderer), the rest without a display.
# A missing xvfb-run makes that test fail, never skip. Under ThreadSanitizer
# the display suites are left out (Mesa's threads are not instrumented).
function(vexa_add_test_suite name)
  if(NOT VEXA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "FOLDER;DISPLAY_SUITES;PCH_FROM" "LIBS;SKIP_UNITY" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  list(SORT test_sources)
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # GoogleTest (and Qt for the suites linking Qt6::Test) read by every source.
  set(pch <gtest/gtest.h>)
  if("Qt6::Test" IN_LIST ARG_LIBS)
    list(APPEND pch ${VEXA_QT_PCH_HEADERS} <QTest>)
  endif()
  # Test programs without Qt all read GoogleTest alone with the same flags:
  # the first one precompiles it for all of them.
  get_property(gtest_pch_owner GLOBAL PROPERTY VEXA_GTEST_PCH_OWNER)
  if(NOT ARG_PCH_FROM AND NOT "Qt6::Test" IN_LIST ARG_LIBS AND gtest_pch_owner)
    set(ARG_PCH_FROM ${gtest_pch_owner})
  endif()
  set(reuse_pch FALSE)
  if(ARG_PCH_FROM AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    if(TARGET ${ARG_PCH_FROM})
      set(reuse_pch TRUE)
    endif()
  endif()
  if(reuse_pch)
    vexa_reuse_precompiled_headers(${name} ${ARG_PCH_FROM})
  else()
    vexa_precompile_headers(${name} ${pch})
    if(NOT "Qt6::Test" IN_LIST ARG_LIBS AND NOT gtest_pch_owner)
      set_property(GLOBAL PROPERTY VEXA_GTEST_PCH_OWNER ${name})
    endif()
  endif()
  if(VEXA_TEST_UNITY_BUILD)
    _vexa_test_unity_build(${name} "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}" "${test_sources}" "${ARG_SKIP_UNITY}")
  endif()
  # The optimised build compiles the test code itself with -O1: it is set-up
  # and assertions, so -O2 only makes it slower to build; the libraries under
  # test keep their flags.
  # Qt makes the programs that link it compile with -fPIC; every test program
  # does, so the shared precompiled GoogleTest (same setting needed) serves all.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1> -fPIC)
  set(scratch "${CMAKE_BINARY_DIR}/test-scratch/${name}")
  # The endpoints of the message channel (program links, DDE) that a test
  # opens stay in its own folder, away from a running program's.
  set(env_args "TMPDIR=${scratch}" "HOME=${scratch}/home"
               "XDG_CONFIG_HOME=${scratch}/config" "XDG_STATE_HOME=${scratch}/state"
               "VEXA_IPC_DIR=${scratch}/ipc")
  set(filter)
  if(ARG_DISPLAY_SUITES)
    set(filter "--gtest_filter=-${ARG_DISPLAY_SUITES}")
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
           ${env_args} "QT_QPA_PLATFORM=offscreen"
           $<TARGET_FILE:${name}> --gtest_brief=1 ${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  file(MAKE_DIRECTORY "${scratch}/home" "${scratch}/config" "${scratch}/state")
  if(ARG_DISPLAY_SUITES AND NOT VEXA_SANITIZE STREQUAL "thread")
    find_program(VEXA_XVFB_RUN xvfb-run)
    # Leak reports of the GL driver, the X libraries and fontconfig are not ours.
    set(lsan "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-display.supp")
    if(VEXA_XVFB_RUN)
      # The virtual display has no session bus; Qt then leaves D-Bus alone.
      add_test(NAME ${name}Display COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${lsan}
               "DBUS_SESSION_BUS_ADDRESS=disabled:"
               "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1"
               ${VEXA_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
               $<TARGET_FILE:${name}> --gtest_brief=1 "--gtest_filter=${ARG_DISPLAY_SUITES}")
    else()
      add_test(NAME ${name}Display COMMAND sh -c
               "echo 'xvfb-run is missing: run scripts/setup' >&2; exit 1")
    endif()
    set_tests_properties(${name}Display PROPERTIES TIMEOUT 600)
  endif()
endfunction()
