# zlib and libpng, linked for real in both builds.
#  native: Debian's zlib1g-dev and libpng-dev
#  win32:  zlib from libz-mingw-w64-dev (static), libpng cross-built from
#          Debian's libpng1.6 source package by scripts/build-libpng-mingw.sh
#          into the build tree (build/win32/deps).
if(CORVANE_WINDOWS)
  set(CORVANE_DEPS ${CMAKE_BINARY_DIR}/deps)
  if(NOT EXISTS ${CORVANE_DEPS}/lib/libpng16.a)
    message(STATUS "Cross-building libpng for mingw into ${CORVANE_DEPS}")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-libpng-mingw.sh ${CORVANE_DEPS}
                    RESULT_VARIABLE png_result)
    if(NOT png_result EQUAL 0)
      message(FATAL_ERROR "libpng cross build failed")
    endif()
  endif()
  add_library(corvane_zlib STATIC IMPORTED)
  set_target_properties(corvane_zlib PROPERTIES IMPORTED_LOCATION /usr/i686-w64-mingw32/lib/libz.a)
  add_library(corvane_png STATIC IMPORTED)
  set_target_properties(corvane_png PROPERTIES
    IMPORTED_LOCATION ${CORVANE_DEPS}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_DEPS}/include
    INTERFACE_LINK_LIBRARIES corvane_zlib)
  add_library(ZLIB::ZLIB ALIAS corvane_zlib)
  add_library(PNG::PNG ALIAS corvane_png)

  # GoogleTest from Debian's sources, built with the cross compiler.
  if(CORVANE_TESTS)
    # (GoogleTest 1.12 defines the GTest:: aliases itself.)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(lib gtest gtest_main gmock)
      if(NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
      endif()
    endforeach()
  endif()
else()
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  if(CORVANE_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()
