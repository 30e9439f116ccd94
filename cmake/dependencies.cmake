# zlib and libpng, linked for real in both builds; corvane-host's
# libraries (CLI11, libsndfile, libebur128) in both builds too.
#  native: Debian's zlib1g-dev and libpng-dev (and libfreetype-dev for text)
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

  # corvane-host: libsndfile (without external codecs) and libebur128
  # cross-built from Debian's source packages by
  # scripts/build-host-libs-mingw.sh into the same prefix; CLI11 is
  # header-only and comes from Debian's libcli11-dev (its folder alone is
  # put on the include path: /usr/include itself would hide mingw's
  # headers). libsndfile is a DLL (LGPL: the programs load it as a file of
  # its own that can be replaced); it is copied beside the programs in the
  # build's bin folder, where wine finds it when the tests run them.
  set(CORVANE_SNDFILE_DLL ${CORVANE_DEPS}/bin/libsndfile.dll)
  # The release package carries its source (the Debian source package's
  # files) and names its version.
  set(CORVANE_SNDFILE_SOURCE_FILE ${CORVANE_DEPS}/share/corvane/libsndfile-source.txt)
  set(CORVANE_SNDFILE_SOURCE_DIR ${CORVANE_DEPS}/share/corvane/libsndfile-source)
  if(NOT EXISTS ${CORVANE_SNDFILE_DLL} OR NOT EXISTS ${CORVANE_DEPS}/lib/libsndfile.dll.a
     OR NOT EXISTS ${CORVANE_SNDFILE_SOURCE_FILE} OR NOT EXISTS ${CORVANE_SNDFILE_SOURCE_DIR}
     OR NOT EXISTS ${CORVANE_DEPS}/lib/libebur128.a)
    message(STATUS "Cross-building libsndfile and libebur128 for mingw into ${CORVANE_DEPS}")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-host-libs-mingw.sh ${CORVANE_DEPS}
                    RESULT_VARIABLE host_libs_result)
    if(NOT host_libs_result EQUAL 0)
      message(FATAL_ERROR "libsndfile/libebur128 cross build failed")
    endif()
  endif()
  add_library(corvane_sndfile SHARED IMPORTED)
  set_target_properties(corvane_sndfile PROPERTIES
    IMPORTED_LOCATION ${CORVANE_SNDFILE_DLL}
    IMPORTED_IMPLIB ${CORVANE_DEPS}/lib/libsndfile.dll.a
    INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_DEPS}/include)
  add_custom_command(OUTPUT ${CORVANE_BIN}/libsndfile.dll
    COMMAND ${CMAKE_COMMAND} -E copy ${CORVANE_SNDFILE_DLL} ${CORVANE_BIN}/libsndfile.dll
    DEPENDS ${CORVANE_SNDFILE_DLL}
    COMMENT "Copying libsndfile.dll beside the programs")
  add_custom_target(corvane_sndfile_dll ALL DEPENDS ${CORVANE_BIN}/libsndfile.dll)
  add_library(corvane_ebur128 STATIC IMPORTED)
  set_target_properties(corvane_ebur128 PROPERTIES
    IMPORTED_LOCATION ${CORVANE_DEPS}/lib/libebur128.a
    INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_DEPS}/include)
  if(NOT EXISTS /usr/include/CLI/CLI.hpp)
    message(FATAL_ERROR "CLI11 is missing (package libcli11-dev)")
  endif()
  file(MAKE_DIRECTORY ${CORVANE_DEPS}/cli11)
  file(CREATE_LINK /usr/include/CLI ${CORVANE_DEPS}/cli11/CLI SYMBOLIC)
  add_library(corvane_cli11 INTERFACE)
  target_include_directories(corvane_cli11 SYSTEM INTERFACE ${CORVANE_DEPS}/cli11)

  # GoogleTest from Debian's sources, built with the cross compiler.
  if(CORVANE_TESTS)
    # (GoogleTest 1.12 defines the GTest:: aliases itself.) Not part of the
    # release package.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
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
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
  find_package(CLI11 CONFIG REQUIRED)
  add_library(corvane_sndfile INTERFACE)
  target_link_libraries(corvane_sndfile INTERFACE PkgConfig::SNDFILE)
  add_library(corvane_ebur128 INTERFACE)
  target_link_libraries(corvane_ebur128 INTERFACE PkgConfig::EBUR128)
  add_library(corvane_cli11 INTERFACE)
  target_link_libraries(corvane_cli11 INTERFACE CLI11::CLI11)
  # FreeType renders the window's text natively (Debian's libfreetype-dev,
  # with the DejaVu fonts of fonts-dejavu-core).
  find_package(Freetype REQUIRED)
  if(CORVANE_TESTS)
    find_package(GTest REQUIRED)
  endif()
endif()
