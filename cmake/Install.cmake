# Install rules and the Debian package (`make install`, `make package`).
#
#   <prefix>/lib/lumivpro/bin/lumivpro        the program, its libraries beside it in ../lib
#   <prefix>/lib/lumivpro/lib/                libzephyra2.so, libkorvex.so and the program's own
#   <prefix>/bin/lumivpro                     -> the program (swayidle, xsecurelock, a terminal)
#   <prefix>/libexec/xscreensaver/lumivpro    -> the program, where XScreenSaver looks for hacks
#   <prefix>/share/xscreensaver/config/lumivpro.xml   XScreenSaver's settings for it
#   <prefix>/share/applications/screensavers/lumivpro.desktop, .../applications/lumivpro-setup.desktop
#   <prefix>/share/lumivpro/demo/             the demo show, its paths made those of this folder
include(GNUInstallDirs)

set(LUMI_INSTALL_HOME lib/lumivpro)
set(LUMI_INSTALL_DEMO ${CMAKE_INSTALL_DATADIR}/lumivpro/demo)

install(TARGETS lumivpro RUNTIME DESTINATION ${LUMI_INSTALL_HOME}/bin)
set(LUMI_INSTALL_LIBRARIES
  zephyra2 korvex lumivpro_base lumivpro_core lumivpro_windows lumivpro_player lumivpro_setup lumivpro_sources lumivpro_host
  lumi_kernel lumi_user lumi_forms lumi_forms_widgets lumi_gdi lumi_picture lumi_picture_tiff lumi_picture_webp lumi_picture_heif lumi_mmsystem)
foreach(library IN LISTS LUMI_INSTALL_LIBRARIES)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${LUMI_INSTALL_HOME}/lib)
  endif()
endforeach()

# Relative links, so that a package's files work wherever they are unpacked.
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  foreach(link bin/lumivpro:../lib/lumivpro/bin/lumivpro libexec/xscreensaver/lumivpro:../../lib/lumivpro/bin/lumivpro)
    string(REPLACE ":" ";" parts "${link}")
    list(GET parts 0 where)
    list(GET parts 1 target)
    get_filename_component(folder "${root}/${where}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(REMOVE "${root}/${where}")
    file(CREATE_LINK "${target}" "${root}/${where}" SYMBOLIC)
    message(STATUS "Installing: ${root}/${where} -> ${target}")
  endforeach()
]])

install(FILES packaging/lumivpro.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES packaging/lumivpro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES packaging/lumivpro-setup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The demo show names its files by the folder it was made in; the installed copy names its own.
if(TARGET demo-show)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${LUMI_INSTALL_DEMO}
    FILES_MATCHING PATTERN "*.*" PATTERN "Demo.lvd" EXCLUDE PATTERN "CMakeFiles" EXCLUDE PATTERN "*.cmake" EXCLUDE)
  install(CODE "set(LUMI_DEMO_BUILT \"${CMAKE_BINARY_DIR}/demo/\")
                set(LUMI_DEMO_DEST \"${LUMI_INSTALL_DEMO}\")")
  install(CODE [[
    # sed keeps the show's CR LF line ends byte for byte.
    execute_process(
      COMMAND sed -e "s|${LUMI_DEMO_BUILT}|${CMAKE_INSTALL_PREFIX}/${LUMI_DEMO_DEST}/|g" "${LUMI_DEMO_BUILT}Demo.lvd"
      OUTPUT_FILE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LUMI_DEMO_DEST}/Demo.lvd"
      COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LUMI_DEMO_DEST}/Demo.lvd")
  ]])
endif()

# make package: a Debian package with the same files, depending on the packages they need
# (found by dpkg-shlibdeps from the installed programs and libraries).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivane-pro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumivane Pro developers <lumivane-pro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slide-show screen saver with transitions, flying text and music")
set(CPACK_PACKAGE_DESCRIPTION "Lumivane Pro plays slide shows of your pictures as a screen saver: fifty-three
transitions, flying text, a sound per slide and background music. It runs in
XScreenSaver, xsecurelock and under swayidle, and shows a folder or a ZIP picture
pack as well as the shows made in its setup window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/${LUMI_INSTALL_HOME}/lib)
# The General MIDI SoundFont that the music plays through unless another is named.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xsecurelock, swayidle")
include(CPack)

# The package built, unpacked into a scratch root and run from there (not for sanitizer builds:
# the package is the release build's).
if(NOT SANITIZE AND TARGET lumivpro)
  add_test(NAME package.unpacks_and_runs COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/tests/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package.unpacks_and_runs PROPERTIES LABELS package TIMEOUT 300)
endif()
