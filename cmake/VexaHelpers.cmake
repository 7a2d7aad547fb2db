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

# vexa_add_test_suite(<name> FOLDER <tests folder> LIBS <libs>...):
# one GoogleTest executable per library folder, registered as one CTest test.
# Tests run with a private temporary folder as TMPDIR and HOME, so they never
# write into the source tree or the user's settings.
function(vexa_add_test_suite name)
  if(NOT VEXA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  list(SORT test_sources)
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(scratch "${CMAKE_BINARY_DIR}/test-scratch/${name}")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
           "TMPDIR=${scratch}" "HOME=${scratch}/home"
           "XDG_CONFIG_HOME=${scratch}/config" "XDG_STATE_HOME=${scratch}/state"
           "QT_QPA_PLATFORM=offscreen"
           $<TARGET_FILE:${name}> --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  file(MAKE_DIRECTORY "${scratch}/home" "${scratch}/config" "${scratch}/state")
endfunction()
