# What a Windows cross-build (cmake/mingw-w64.cmake) needs beyond the
# toolchain: the header-only libraries taken from the build machine, and
# GoogleTest compiled from source for the target. Included by the top-level
# CMakeLists.txt when building for Windows on another system.

set(ZU10_HOST_INCLUDE /usr/include CACHE PATH
    "Where the build machine keeps the CLI11 and nlohmann-json headers")
set(ZU10_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")

# The host's include folder itself must not reach the compiler (its C library
# headers are not the target's), so only the two libraries' folders are linked
# into a folder of their own.
set(_zu10_staged ${CMAKE_BINARY_DIR}/host-include)
set(_zu10_packages ${CMAKE_BINARY_DIR}/host-packages)
file(MAKE_DIRECTORY ${_zu10_staged} ${_zu10_packages})
foreach(_zu10_dir CLI nlohmann)
  if(NOT EXISTS ${ZU10_HOST_INCLUDE}/${_zu10_dir})
    message(FATAL_ERROR "${ZU10_HOST_INCLUDE}/${_zu10_dir} is missing: install libcli11-dev and "
                        "nlohmann-json3-dev (tools/install-deps-windows.sh)")
  endif()
  file(CREATE_LINK ${ZU10_HOST_INCLUDE}/${_zu10_dir} ${_zu10_staged}/${_zu10_dir} SYMBOLIC)
endforeach()

# Package files that find_package(CLI11) and find_package(nlohmann_json) take
# instead of the host's, which would add the whole host include folder.
foreach(_zu10_pkg "CLI11;CLI11::CLI11" "nlohmann_json;nlohmann_json::nlohmann_json")
  list(GET _zu10_pkg 0 _zu10_name)
  list(GET _zu10_pkg 1 _zu10_target)
  file(WRITE ${_zu10_packages}/${_zu10_name}Config.cmake
       "if(NOT TARGET ${_zu10_target})\n"
       "  add_library(${_zu10_target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${_zu10_target} PROPERTIES\n"
       "                        INTERFACE_INCLUDE_DIRECTORIES \"${_zu10_staged}\")\n"
       "endif()\n")
  set(${_zu10_name}_DIR ${_zu10_packages} CACHE PATH "" FORCE)
endforeach()

# GoogleTest for the target; find_package(GTest) then finds these targets.
if(ZU10_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZU10_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(_zu10_lib gtest gtest_main)
    if(NOT TARGET GTest::${_zu10_lib})
      add_library(GTest::${_zu10_lib} ALIAS ${_zu10_lib})
    endif()
  endforeach()
  file(WRITE ${_zu10_packages}/GTestConfig.cmake "# GoogleTest is built in this tree.\n")
  set(GTest_DIR ${_zu10_packages} CACHE PATH "" FORCE)
  # Test lists are read when the tests run (under Wine), not after each build.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
