# The release package of the win32 build: after building, `cpack` in
# build/win32 makes build/win32/package/corvane-<version>-win32.zip, to be
# unzipped into the host's folder: Gear/Effects/corvane.dll and corvane.gfx,
# tools/corvane-host.exe, libsndfile.dll (which corvane-host loads) and
# corvane-skin.exe, the install text and the licences, and in
# source/libsndfile the Debian source package libsndfile.dll was built from
# with the scripts that built it (the LGPL asks for the library's source
# beside its binary). The version is the project's (CMakeLists.txt).
set(package_files ${CMAKE_BINARY_DIR}/package-files)
set(CORVANE_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/package/INSTALL.txt ${package_files}/corvane-INSTALL.txt @ONLY NEWLINE_STYLE CRLF)

# The licences: ours, then the copyright files of the Debian packages whose
# libraries the programs contain, then the LGPL that libsndfile's names.
# The licence head names the Debian source package libsndfile.dll was built
# from ("libsndfile <Debian version>", written by the cross build).
file(STRINGS ${CORVANE_SNDFILE_SOURCE_FILE} CORVANE_SNDFILE_SOURCE LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANE_SNDFILE_SOURCE_FILE})
configure_file(${CMAKE_SOURCE_DIR}/package/LICENSE.txt ${package_files}/licence-head.txt @ONLY)
file(READ ${package_files}/licence-head.txt licence)
foreach(entry "zlib:libz-mingw-w64-dev" "libpng:libpng-dev" "libsndfile:libsndfile1-dev"
              "libebur128:libebur128-dev" "CLI11:libcli11-dev")
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 debian_package)
  string(APPEND licence "\n\n==== ${name} (Debian package ${debian_package}) ====\n\n")
  if(EXISTS /usr/share/doc/${debian_package}/copyright)
    file(READ /usr/share/doc/${debian_package}/copyright text)
    string(APPEND licence "${text}")
  else()
    string(APPEND licence "See /usr/share/doc/${debian_package}/copyright on a Debian system.\n")
  endif()
endforeach()
if(EXISTS /usr/share/common-licenses/LGPL-2.1)
  file(READ /usr/share/common-licenses/LGPL-2.1 text)
  string(APPEND licence "\n\n==== GNU Lesser General Public License 2.1 ====\n\n${text}")
endif()
# Windows line ends; written as is (the copyright files hold "@" signs).
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${package_files}/corvane-LICENSE.txt "${licence}")

install(TARGETS corvane LIBRARY DESTINATION Gear/Effects RUNTIME DESTINATION Gear/Effects COMPONENT corvane)
install(FILES ${CORVANE_SKIN_ARCHIVE} DESTINATION Gear/Effects COMPONENT corvane)
install(TARGETS corvane-host corvane-skin RUNTIME DESTINATION tools COMPONENT corvane)
install(FILES ${CORVANE_SNDFILE_DLL} DESTINATION tools COMPONENT corvane)
install(DIRECTORY ${CORVANE_SNDFILE_SOURCE_DIR}/ DESTINATION source/libsndfile COMPONENT corvane)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/build-host-libs-mingw.sh DESTINATION source/libsndfile/build/scripts
        COMPONENT corvane)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/lib/deb-src.sh DESTINATION source/libsndfile/build/scripts/lib
        COMPONENT corvane)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake DESTINATION source/libsndfile/build/cmake
        COMPONENT corvane)
install(FILES ${package_files}/corvane-INSTALL.txt ${package_files}/corvane-LICENSE.txt DESTINATION . COMPONENT corvane)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "the corvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_COMPONENTS_ALL corvane)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
include(CPack)
