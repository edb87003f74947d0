# Installation rules and the Debian package (CPack, DEB generator): the
# desktop window zu10-zez with its desktop entry and icon, the command line
# tool zu10, the pseudo-terminal unit simulator zu10-sim-pty, and the udev
# rule that gives the local user the unit's USB UART. Each program
# is installed only when this build makes it (the window needs ZU10_BUILD_GUI).
# The window and zu10 are installed by app/CMakeLists.txt.
# zu10_gzip(<file> <output variable>): the file compressed as Debian installs
# manual pages and changelogs (gzip -9n), built with everything; the file
# itself where gzip is missing.
find_program(GZIP_PROGRAM gzip)
function(zu10_gzip file var)
  get_filename_component(name ${file} NAME)
  if(NOT GZIP_PROGRAM)
    set(${var} ${file} PARENT_SCOPE)
    return()
  endif()
  set(out ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${PROJECT_BINARY_DIR}/packaging/${name}
                     COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/packaging/${name}
                     DEPENDS ${file} VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(zu10-gz-${id} ALL DEPENDS ${out})
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Each program installed with its manual page.
foreach(program zu10-sim-pty zu10 zu10-zez)
  if(TARGET ${program})
    zu10_gzip(${PROJECT_SOURCE_DIR}/packaging/${program}.1 page)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
install(TARGETS zu10-sim-pty RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zu10)
  # zu10's bash completion, where bash-completion looks for it on demand.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zu10)
endif()
# The package's copyright and changelog, where Debian keeps them.
zu10_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zu10-zez)
# The udev rule that lets the local user open the unit's chip.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-zu10-zez.rules
        DESTINATION lib/udev/rules.d)
if(TARGET zu10-zez)
  # The desktop integration goes with the window.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10-zez.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10-zez.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The configuration files' type (.LC5 / .VI10), opened by the desktop entry.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/zu10-zez.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

set(ZU10_PACKAGE_CONTACT "ZU10-Zez maintainers <zu10-zez@lumacor.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zu10-zez)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZU10_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Configuration tool for Lumacor-5 and Lumacor-10 paging transmitters")
if(TARGET zu10-zez)
  set(ZU10_PACKAGE_WINDOW "the desktop window zu10-zez, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads, edits, writes and verifies the configuration of Lumacor-5 and\n\
Lumacor-10 alarm-input radio-paging transmitters over their USB UART, saves\n\
and opens their configuration files (.LC5 / .VI10) and writes configuration\n\
reports.\n\
Includes ${ZU10_PACKAGE_WINDOW}the command line tool zu10 for scripted\n\
provisioning, and zu10-sim-pty, a simulated unit on a pseudo-terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's controls are placed for Arial; Liberation Sans has its metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
