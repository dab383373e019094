# vantrel_test_suite(<name> LABEL <label> LIBS <libs...> [DIRS <sub-folders...>])
# One GoogleTest program per folder: every .cpp beside the calling CMakeLists.txt and in the
# sub-folders named by DIRS, which mirror the sub-folders of the layer under test.
include(GoogleTest)
function(vantrel_test_suite name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;DIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${name}: no test sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 120)
endfunction()
